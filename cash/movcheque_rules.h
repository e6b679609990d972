// The rules of "Movimento de Cheques": the list by status and the maintenance of cheques typed by
// hand.
#pragma once

#include <core/currency.h>
#include <core/result.h>

#include <QtCore/QDate>
#include <QtCore/QString>

class FbDatabase;
class FbTransaction;
class TClientDataSet;

// One CHEQUE row as the screen edits it.
struct ChequeRegistro {
    QDate CHQ_DTA;
    int CHQ_PER = 0;
    int CHQ_MCX = 0;
    QString CHQ_COD;  // as typed: an empty code is refused
    int CHQ_ORI = 0;
    QString CHQ_STS;
    QDate CHQ_DTE, CHQ_DTV;
    QString CHQ_TPC, CHQ_INF;
    int CHQ_FUN = 0;
    QString CHQ_BCO, CHQ_AGE, CHQ_CTA;
    int CHQ_NRO = 0;
    QString CHQ_CMP;
    Currency CHQ_VLR, CHQ_VLT;
    QString CHQ_TER, CHQ_ENO, CHQ_ETI, CHQ_EIN, CHQ_EIE, CHQ_EDD, CHQ_EFO;
    int CHQ_TIF = 0;
    QString CHQ_BKP;
    int CHQ_PLA = 0;
};

// Where a refused save puts the focus.
enum class CampoCheque { Nenhum, Codigo, Plano, Banco, Agencia, Conta, Numero, Valor };

struct RecusaCheque {
    QString mensagem;
    CampoCheque campo = CampoCheque::Nenhum;
};

enum class BotaoCheque { Inclui, Altera, Exclui };

// TMovChequeRules: one per screen, over the connection and the settings row. `Parametro` is the
// till date as dd/mm/yyyy, `Parametro2` the till period, `whereOrigem` the opener's condition
// (the till's drill-down: one movement's cheques). Messages are answered, never shown here.
class TMovChequeRules {
public:
    TMovChequeRules(FbDatabase &conexao, const TClientDataSet &propriedade, const QString &Parametro,
                    const QString &Parametro2, const QString &whereOrigem);

    // "Manual", "Contas a receber", ... "Adiantamento receber"; empty for other codes.
    static QString origemTexto(int CHQ_ORI);
    // The list's "Situação": "Em Aberto", "Pagamento", "Enviado".
    static QString situacaoLista(const QString &CHQ_STS);
    // The record tab's "Situação": "Em Aberto", "Baixado", "Enviado".
    static QString situacaoFicha(const QString &CHQ_STS);

    bool planoVisivel() const;
    QDate mDataBase() const { return m_dataBase; }
    int periodo() const { return m_periodo; }

    // Every column of CHEQUE with CLI_RAZ, FUN_NOM, PLA_NOM, STAUS and ORIGEM.
    QString mSQLEntrada() const;
    // The list when the screen opens: the opener's condition, else the open cheques.
    QString sqlInicial() const;
    // F12: status box index 0 "Em Aberto", 1 "Pagamento", 2 "Enviado", 3 "Todos"; the opener's
    // condition is dropped.
    QString sqlConsulta(int situacao) const;

    // F2, F3, F4 enabled.
    static bool botaoHabilitado(BotaoCheque botao, bool painelVisivel, bool navegando, bool direito, bool selecaoEmUso,
                                bool permissao, int linhas);

    // The values of a new cheque of this till (CHQ_COD the next within date, period and movement 0).
    ChequeRegistro Novo(FbTransaction &transacao) const;
    Result<> PodeAlterar(const ChequeRegistro &c) const;
    Result<> PodeExcluir(const ChequeRegistro &c) const;
    // F8, in the screen's order; nullopt when it may be saved (CHQ_VLT then takes the value).
    std::optional<RecusaCheque> ValidaGravacao(const ChequeRegistro &c) const;
    // While altering a cheque of another origin than 1 only the bank data, the issuer and the
    // due date stay editable.
    static bool camposPrincipaisEditaveis(const ChequeRegistro &c) { return c.CHQ_ORI == 1; }

    // The customer number as it leaves its field: digits only, "EX" left-padded to 6, tested by
    // kind (the validator's own message on refusal).
    static Result<QString> NormalizaInscricao(const QString &tipo, const QString &numero);

private:
    FbDatabase &m_conexao;
    const TClientDataSet &m_propriedade;
    QDate m_dataBase;
    int m_periodo = 0;
    QString m_whereOrigem;
};
