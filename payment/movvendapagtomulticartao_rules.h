// The rules of "Pagamento com múltiplos cartões": the card part of a payment split over card
// lines, each typed from a POS receipt or charged through the TEF API or the classic TEF client,
// and the POS lines registered with the state MF-e integrator when the station has one.
#pragma once

#include <core/currency.h>
#include <core/result.h>

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <memory>
#include <optional>

class FbDatabase;
class TCFeSAT;
class TEsperaIntegrador;
class TClientDataSet;
class TFrmDM;
class TSistema;

// The MF-e integrator as the POS road uses it: a payment registered for a POS terminal, and the
// state of a registered payment.
class TMFePagamentoPos {
public:
    // What the terminal answered for a payment.
    struct TStatus {
        QString codigoPagamento, codigoAutorizacao, tipo, instituicaoFinanceira;
        int parcelas = 0;
        double valorPagamento = 0;
        int idFila = 0;
    };
    virtual ~TMFePagamentoPos() = default;
    // A payment of `valor` on the POS terminal `serial`: its identifier, 0 when the integrator
    // gave none. Exchange failures throw.
    virtual int EnviarPagamento(const QString &serial, const Currency &valor) = 0;
    // Empty when the integrator did not answer.
    virtual std::optional<TStatus> VerificarStatus(int idPagamento) = 0;
    // The fiscal answer that ties a paid payment to the coupon `documento` once its sale is
    // stored. Throws when the validator did not take it.
    virtual void RespostaFiscal(int idPagamento, const QString &nsu, const QString &autorizacao,
                                const QString &documento) = 0;
    // The payment given back on its terminal. Throws when it was not.
    virtual void Estorna(int idPagamento) = 0;
};

// TMovVendaPagtoMultiCartaoRules: over the payment form's card lines (CDSCartao) and the
// instalments of the charged cards (CDSTEF), for the card amount. It writes no database row.
// A charged line (one with an NSU) is never charged again nor removed; a refused card leaves the
// earlier ones charged and pending in their client; giving the dialog up undoes every card it
// charged. It never shows a box: a refusal is its text, and FocoRecusa() names the control to
// focus; an empty text on a refusal was explained by the TEF dialogs.
class TMovVendaPagtoMultiCartaoRules {
public:
    // Who opened the dialog: the counter sale's payment form, the fiscal-note sale's (POS
    // contracts only) or another screen.
    enum class TChamador { Pagamento, PagamentoNotaFiscal, Outro };
    // A card contract as the lines need it.
    struct TContrato {
        bool existe = false;
        int sts = 0;            // 1 POS, 2 TEF, 3 inactive, 4 TEF API
        bool permite[6] = {};   // CTC_CCA, CTC_CCP, CTC_CCD, CTC_CDA, CTC_CDP, CTC_CDD
        int bandeira = 0;       // CTC_BAN
        QString gerenciador;    // CTC_GER
        QStringList bandeiras;  // ADC_BDC, two digits each; empty: all
    };
    using TLista = QList<QPair<int, QString>>;
    // What the POS confirmation found; SemResposta: the integrator did not answer, the customer
    // may have paid.
    enum class TPos { Confirmado, Superior, NaoEncontrado, SemResposta };

    TMovVendaPagtoMultiCartaoRules(TFrmDM &dm, TClientDataSet &cartoes, TClientDataSet &tef, const Currency &total,
                                   const QString &cupom);
    ~TMovVendaPagtoMultiCartaoRules();

    // The caller and the instalments of its sale's payment condition.
    void SetChamador(TChamador chamador, int parcelasVenda = 0)
    {
        m_chamador = chamador;
        m_parcelasVenda = parcelasVenda;
    }
    // The station's MF-e integrator; the program's wiring makes one over the station's CF-e set-up.
    void SetMFe(TMFePagamentoPos *mfe) { m_mfe = mfe; }

    Currency Total() const { return m_total; }
    Currency Soma() const;

    static TContrato Contrato(FbDatabase &conexao, int rede);
    // The instalments of payment condition `cdp`: its count when monthly, else its day columns used.
    static int QtdParcelasVenda(FbDatabase &conexao, int cdp);
    // The networks offered: contracts not inactive, "code-name"; POS ones only for the fiscal-note sale.
    TLista Redes() const;
    // Brand 0 and the brands the contract's administrator accepts (all when it names none).
    TLista Bandeiras(int rede) const;
    // The transaction kinds the contract allows, with their list texts.
    static TLista Transacoes(const TContrato &contrato);
    static QString TextoTransacao(int transacao);

    // The current line's network chosen: its flags, kind and instalments follow the contract.
    void Rede(int rede);
    // The current line's transaction chosen; refused when the contract does not allow it.
    Result<> Transacao(int transacao);
    // Enter in the amount: the checks of the line, then the amount kept.
    Result<> Valor(const Currency &valor);
    // After an accepted amount: where the operator goes next (a control name); a new line for the
    // rest when the lines fall short and the last one was left, or the later lines share it.
    QString AvancaValor();
    // The lines after the current one share what the lines up to it leave of the card amount.
    void RedistribuiValores();
    // Enter in the instalments.
    Result<> Parcelas(int parcelas);

    // F2: a new line like the last one for the rest of the amount; the current line must name
    // its administrator, brand and (typed) transaction first.
    Result<> Adicional();
    // F4: a charged line stays; the only line stays; another goes and its amount joins the last.
    Result<> Exclui();
    // F8: every line checked, then each uncharged TEF line charged through its contract's client.
    Result<> Confirma();
    // The control the last refusal sends the operator back to (empty when it names none).
    QString FocoRecusa() const { return m_foco; }
    // The last F8 was refused because the TEF layer cancelled this payment's cards: the dialog
    // closes with Cancel.
    bool CanceladoPeloTef() const { return m_canceladoTef; }
    // The dialog given up: every card it charged is undone through its client and the lines lose
    // their NSU; CDSTEF keeps nothing. A POS payment announced to a terminal goes only when the
    // validator reports nothing taken; one paid, or not answered, stays pending and is named in
    // the failure thrown ("... estorne o pagamento no POS."), after every other card was undone.
    void Cancela();
    // The POS payments of `cartoes` given back as the payment is left: one the validator reports
    // nothing taken for goes (its line loses the identifier, NSU and authorisation); one paid, or
    // not answered, stays pending for its coupon and is named in the texts returned, with what
    // the cashier must do.
    static QStringList DevolvePos(TMFePagamentoPos &mfe, TClientDataSet &cartoes);
    // The cards of CDSTEF undone: the payment form given up after the dialog.
    static void DesfazCartoes(TFrmDM &dm, TClientDataSet &cartoes, TClientDataSet &tef);

    // "Conectar POS": the lines registered with the MF-e (each once, with its own terminal). An
    // exchange failure refuses with the amount and the terminal: the integrator may have taken
    // the request and the customer paid, so the cashier checks the terminal before trying again
    // (and Cancela names it again).
    Result<> ConectaPos();
    // "Confirmar pagamento POS": every registered line still without NSU asked for its payment.
    // An integrator that does not answer gives SemResposta with its failure and the payment the
    // customer may have made.
    TPos ConfirmaPagamentoPos(QString &texto);
    // The station has the MF-e (CFESAT.ini), and whether its POS buttons show.
    static bool MFeAtivo(const TSistema &sistema);
    static bool MFeBotoesPos(const TSistema &sistema);

    // Due date of instalment `i` of a card of kind `transacao` charged `hoje`; weekends move to
    // Monday, holidays do not count.
    static QDate Vencimento(int transacao, int i, const QDate &hoje);

private:
    Failure recusa(const QString &texto, const QString &foco);
    // The TEF layer cancelled the cards: a refusal without text.
    Failure canceladoPeloTef();
    Result<> linhaCompleta();
    void parcelas(const QDate &hoje, bool carteira);
    Result<> cobraTefApi();
    Result<> cobraTef();
    Result<> enviaPagamentosPos();
    // What the cashier must do about an announcement that got no answer (no final stop).
    static QString avisoSemResposta(const QString &serial, const Currency &valor);
    QString marcador() const;
    QString integracao(bool tef) const;

    TFrmDM &m_dm;
    TClientDataSet &m_cartoes;
    TClientDataSet &m_tef;
    Currency m_total;
    QString m_cupom;
    TChamador m_chamador = TChamador::Outro;
    int m_parcelasVenda = 0;
    TMFePagamentoPos *m_mfe = nullptr;
    QString m_foco;
    bool m_canceladoTef = false;
    // Announcements of this dialog that got no answer: the terminal may hold the customer's money.
    struct TSemResposta {
        QString serial;
        Currency valor;
    };
    QList<TSemResposta> m_semResposta;
};

// The station's MF-e for the POS road: the wrapper made at the first request from the station's
// CF-e issuer record (CFESAT.ini), the coupon number as the integrator's session.
class TMFePagamentoPosEstacao : public TMFePagamentoPos {
public:
    TMFePagamentoPosEstacao(FbDatabase &conexao, const TSistema &sistema, const QString &cupom);
    ~TMFePagamentoPosEstacao() override;
    int EnviarPagamento(const QString &serial, const Currency &valor) override;
    std::optional<TStatus> VerificarStatus(int idPagamento) override;
    void RespostaFiscal(int idPagamento, const QString &nsu, const QString &autorizacao,
                        const QString &documento) override;
    // The validator has no reversal: the operator gives the money back on the terminal. Done
    // once the validator answers the payment without a payment code; until then this refuses
    // with what the operator must do and the payment stays pending.
    void Estorna(int idPagamento) override;
    // The screen that shows the integrator's waits (not owned).
    void SetEspera(TEsperaIntegrador *espera);

private:
    TCFeSAT &sat();

    FbDatabase &m_conexao;
    const TSistema &m_sistema;
    QString m_cupom;
    std::unique_ptr<TCFeSAT> m_sat;
    TEsperaIntegrador *m_espera = nullptr;
};
