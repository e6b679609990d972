// Cashback on the outside platform: the programme and its campaigns, the people sent with a sale,
// the platform's client (post a sale, cancel it, a customer's balance), the redemption dialog's
// rules and the services the sale's close and the coupon cancel reach it through.
#pragma once

#include <core/currency.h>
#include <core/result.h>
#include <fiscal/ecf/dm_cancelacupom.h>
#include <sale/movvenda_fechamento.h>

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

class FbDatabase;
class TClientDataSet;
class TFrmDM;

struct TVirudaParametro {
    int PRS_PCSB = 0;
    QString URL, ID, KEY;
};

struct TVOPessoaViruda {
    QString Codigo, FDocumento, Nome, FCelular, Email, Sexo;
    QDate Nascimento;
    QString Endereco, Tipo;
    int Numero = 0;
    QString Complemento, Bairro, Municipio, UF, CEP;
    // Digits only.
    QString Documento() const;
    // The mobile's digits as "(99) 99999-9999" when they are exactly 11, otherwise empty.
    QString Celular() const;
};

struct TVOItemViruda {
    QString Codigo;
    Currency Valor;
};

struct TVOVendaViruda {
    TVOPessoaViruda Cliente, Vendedor, Guia;
    Currency ValorResgatado;
    QString CodigoMovimento;
    QList<TVOItemViruda> Itens;
};

struct TVORetornoViruda {
    bool Sucesso = false;
    QString Autenticacao, Erro;
    Currency ValorCashback;
};

struct TVORetornoSaldoViruda {
    bool Sucesso = false;
    Currency SaldoCliente, PercentualVenda;
    bool Ilimitado = false;
    Currency ValorMaximo, ValorMinimo;
    QString Erro;
};

// The programme and its campaigns as this database keeps them.
class TDAOCashbackViruda {
public:
    explicit TDAOCashbackViruda(FbDatabase &db) : m_db(db) {}
    // The programme exists and uses the outside platform (CSB_TIP 1).
    bool VerificaPlataforma(int programa);
    // True when no campaign of the programme can apply (no 'F' or 'T' campaign and no product
    // listed by another active one).
    bool VerificaCampanha(int programa);
    TVirudaParametro GetCashbackById(int programa);

private:
    FbDatabase &m_db;
};

class TDAOPessoa {
public:
    explicit TDAOPessoa(FbDatabase &db) : m_db(db) {}
    TVOPessoaViruda GetClienteById(const QString &inscricao);
    TVOPessoaViruda GetVendedorById(int codigo);
    TVOPessoaViruda GetGuiaById(const QString &inscricao);

private:
    FbDatabase &m_db;
};

// The best campaign of a product in a price list and the items a sale hands the platform.
class TDAOCampanhaViruda {
public:
    struct Campanha {
        int codigo = 0;
        QString uid;
        Currency percentual;
    };
    struct Item {
        int produto = 0;
        Currency subtotal;
    };
    TDAOCampanhaViruda(FbDatabase &db, int programa) : m_db(db), m_programa(programa) {}
    // The active campaign of the programme with the highest percentage that takes the product in
    // price list `pauta`; codigo 0 when none does. A filter campaign whose stored selection is not
    // a plain condition on the product's own columns is left out and logged.
    Campanha MelhorCampanha(int produto, int pauta);
    bool ExisteCampanha(int produto, int pauta);
    // One item per campaign with the share of each sale item actually paid; `pergunta` answers
    // "Deseja gerar cashback?" (asked only when some campaign has a platform id); No codes every
    // item "CASHBACK_0".
    QList<TVOItemViruda> CalculaCampanha(const QList<Item> &itens, int pauta, const Currency &total,
                                         const Currency &deducao, const std::function<bool(const QString &)> &pergunta);

private:
    FbDatabase &m_db;
    int m_programa;
};

// Where the platform's failed calls leave their request and reply ("LogViruda" in the data log
// folder unless a test gives one).
struct CashbackConfig {
    // Empty: the exchanges are not written down.
    QString pastaLog;
    QString arquivoCA;
    int timeoutMs = 30000;
};

// The platform's REST client: the headers x-client-id and x-api-key (never logged) from the
// programme's row; errors never leave it, each answer says whether it worked.
class TControllerCashbackViruda {
public:
    TControllerCashbackViruda(FbDatabase &db, CashbackConfig config = {});
    TVORetornoViruda Grava(int programa, TVOVendaViruda venda);
    TVORetornoViruda Cancela(int programa, const QString &id, const QString &motivo);
    TVORetornoSaldoViruda Saldo(int programa, const QString &documento);
    // The post's body as it travels, for a sale already completed with its people.
    static QByteArray CorpoGerar(const TVOVendaViruda &venda, QByteArray *serializado = nullptr);

private:
    void log(const QString &arquivo, const QStringList &linhas) const;
    FbDatabase &m_db;
    CashbackConfig m_config;
};

// The redemption dialog "Cashback": the kind of redemption the balance answer allows, the texts,
// the amount proposed and the confirmation's checks. `aPagar` is what is still to pay.
class TMovVendaCashbackRules {
public:
    TMovVendaCashbackRules(const TVORetornoSaldoViruda &saldo, const Currency &aPagar, const Currency &resgatado);
    int Tipo() const { return m_tipo; }
    QString Titulo() const;
    QString Saldo() const;
    QString Legenda1() const;
    QString Valor1() const;
    QString Legenda2() const;
    QString Valor2() const;
    // The amount the edit starts with: the one redeemed already, or the proposal.
    Currency Proposta() const { return m_proposta; }
    Result<> Confirma(const Currency &valor) const;

private:
    TVORetornoSaldoViruda m_saldo;
    Currency m_aPagar, m_resgatado, m_proposta;
    int m_tipo = 2;
};

// ServicoCashbackVenda: the cashback of the sale's close. Before the coupon closes the redeemed
// amount is checked against the balance again, less what other sales hold of it, and held in the
// database (ReservasSaldo), and the campaign items are computed (the operator answers "Deseja
// gerar cashback?"); after the commit the sale is posted with them and the hold goes.
class ServicoCashbackVenda : public ServicoSaldoVenda {
public:
    ServicoCashbackVenda(TFrmDM &dm, TControllerCashbackViruda &controller);
    QString Reserva(VendaEmCurso &venda) override;
    void Posta(int MOV_COD) override;
    void Libera() override;
    QString Servico() const override;
    QByteArray Pedido(int MOV_COD) override;
    // Throws with the platform's text when it did not take the post.
    void PostaPedido(int MOV_COD, const QByteArray &pedido) override;
    TRetornoPost Retorno() const override { return m_retorno; }

private:
    // The sale's hold of the customer's balance goes (given up, or posted).
    void liberaReserva();

    TFrmDM &m_dm;
    TControllerCashbackViruda &m_controller;
    int m_programa = 0;
    int m_movimento = 0;
    bool m_reservado = false;
    bool m_posta = false;
    TVOVendaViruda m_venda;
    TRetornoPost m_retorno;
};

// The coupon cancel's cashback: a sale is cancelled at the platform by the id it got.
class CashbackServiceViruda : public CashbackService {
public:
    CashbackServiceViruda(FbDatabase &db, TControllerCashbackViruda &controller) : m_db(db), m_controller(controller) {}
    bool VerificaPlataforma(int programa) override;
    ServiceAnswer VerificaCancelamento(int programa, const QString &venda, const QString &motivo) override;
    ServiceAnswer Cancela(int programa, const QString &venda, const QString &motivo) override;

private:
    FbDatabase &m_db;
    TControllerCashbackViruda &m_controller;
};
