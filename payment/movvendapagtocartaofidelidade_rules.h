// "Cartão fidelidade" without widgets: the customer's card, its balance, and the choice between
// accumulating the sale's points on the card and paying part of the sale with its balance.
#pragma once

#include <core/currency.h>
#include <core/result.h>

#include <QtCore/QString>

class FbDatabase;
class TClientDataSet;

// TMovVendaPagtoCartaoFidelidadeRules: made by the dialog with the sale's customer (kind and
// document), the card proposed, the most the card may cover (the amount to pay less one cent)
// and the loyalty amount already used in the sale. The card and the customer are bound in the
// look-ups. The balance is only read: the database updates it when the sale is stored.
class TMovVendaPagtoCartaoFidelidadeRules {
public:
    enum class Escolha { Nenhuma, Acumular, Utilizar };

    TMovVendaPagtoCartaoFidelidadeRules(FbDatabase &db, const TClientDataSet &propriedade, const QString &tipo,
                                        const QString &inscricao, int cartao, const Currency &maximo,
                                        const Currency &utilizado);

    // Showing: the card's balance, the choices and, with a card, the default one.
    void Mostra();
    // Leaving the card number: the card of this customer, its balance, the choices.
    Result<> SaiCartao(int numero);
    // The card number typed down to 0: no balance, no choice.
    void CartaoZerado();
    // A choice clicked (only an enabled one is taken); the amounts follow.
    void Escolhe(Escolha escolha);
    // Leaving the amount to use.
    Result<> SaiUtilizar(const Currency &valor);
    // "F8-Confirma": a choice must be made.
    Result<> Confirma() const;

    int Cartao() const { return m_cartao; }
    Currency Saldo() const { return m_saldo; }
    // S: the sale amount the card weighs.
    Currency Venda() const { return m_maximo + m_utilizado; }
    bool AcumularHabilitado() const;
    // A sale with nothing left to pay takes no balance: the whole balance would make it negative.
    bool UtilizarHabilitado() const { return m_saldo > Currency() && m_maximo > Currency(); }
    Escolha Escolhida() const { return m_escolha; }
    Currency Acumular() const { return m_acumular; }
    Currency Utilizar() const { return m_utilizar; }

private:
    Currency moedaPropriedade(const char *campo, const Currency &padrao) const;
    void leSaldo();
    void recalcula();
    void escolhaPadrao();

    FbDatabase &m_db;
    const TClientDataSet &m_prop;
    QString m_tipo, m_inscricao;
    int m_cartao = 0;
    Currency m_maximo, m_utilizado;
    Currency m_saldo;
    Escolha m_escolha = Escolha::Nenhuma;
    Currency m_acumular, m_utilizar;
};
