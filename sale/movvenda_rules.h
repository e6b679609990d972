// The rules of the counter-sale screen of the fiscal-printer mode: its datasets, the resumed
// sale of this printer, the buttons by printer state, the sale totals and the error texts.
#pragma once

#include <access/geraocorrenciasenha.h>
#include <core/clientdataset.h>
#include <core/currency.h>
#include <core/databaseerror.h>
#include <core/dm_rules.h>
#include <core/result.h>
#include <fiscal/ecf/dm_conciliacupom.h>
#include <sale/vendadatasets.h>

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>
#include <memory>
#include <optional>

class CouponCancelView;
class EcfStation;
class ServicosVenda;
class TDataSetProvider;
class TFrmDM;
class TLibProdutoPreco;

// What HabilitaBotao decided, in the order the screen applies it.
struct TBotoesVenda {
    QString estado;
    bool inclui = false;
    bool cancelaItem = false;
    bool devolucao = false;
    bool pagamento = false;
    bool dav = false;
    bool clienteVisivel = false;
    bool removeCliente = false;
    bool incluiAPartir = false;
    bool consignadoVisivel = false;
    bool consignado = false;
};

// The answer to Esc once the operator confirmed "Deseja sair da venda?".
struct TSaidaVenda {
    bool fecha = false;
    QString estado;     // the state read and shown, empty when not read
    QString mensagem;   // the warning to show, empty when none
};

// TMovVendaRules: one per open sale screen, made by TFrmMovVenda with the data module, the
// printer station, the program's sale services and the screen's view (tests make it on a database
// copy, the printer emulator and fakes). It owns the sale's datasets, which the payment, return,
// consignment and pre-sale screens reach through the sale screen. It never opens a box: rules
// answer texts and the screen shows them. The item road (TItens) gives itself when it is made; what
// needs it before is refused and logged, never skipped. Database and printer errors reach the caller.
// The database refused a record of the sale while its change log was written (AplicaVenda).
class EVendaRecusada : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};

class TMovVendaRules : public VendaComDataSets {
public:
    // What the item road does for the rest of the sale (TMovVendaItens).
    class TItens {
    public:
        virtual ~TItens() = default;
        // Makes sure the sale has an open coupon and a stored header; true = go on.
        virtual bool AbreCupom(bool Consignado) = 0;
        // The printer's open coupon brought in step with the database (items the printer registered
        // after the last commit stored, or the coupon cancelled).
        virtual TConciliacaoCupom ConciliaCupom() = 0;
        // The RFID tags and unique codes of a resumed sale.
        virtual void CarregaEpcUnico() = 0;
        // The on-screen tape rebuilt from the printer (resumed sale in "VENDA").
        virtual void RefazBobinaTela() = 0;
    };

    // What the rules ask of the sale screen and the main frame behind it.
    class TVisao {
    public:
        virtual ~TVisao() = default;
        // The main frame's "Cancela cupom" (Esc in "VENDA"/"PAGAMENTO").
        virtual void CancelaCupomPrincipal() = 0;
        // True once when the main frame's cancellation asked the screen to stay (its tag 99), which
        // it then resets.
        virtual bool PrincipalPedeFicar() = 0;
        // The main frame's mirror of the printer state.
        virtual void HabilitaBotaoPrincipal(const QString &estado) = 0;
        // The header edit was cancelled: the screen clears the customer strip.
        virtual void AposCancelarCabecalho() = 0;
        // What the sale's own coupon cancels show on the screen and clean up (TEF).
        virtual CouponCancelView &TelaCancelamento() = 0;
    };

    TMovVendaRules(TFrmDM &dm, EcfStation &estacao, ServicosVenda &servicos, TVisao &visao);
    TFrmDM &Dm() const override { return m_dm; }
    ~TMovVendaRules() override;
    TMovVendaRules(const TMovVendaRules &) = delete;
    TMovVendaRules &operator=(const TMovVendaRules &) = delete;

    // --- datasets (the sets themselves are VendaComDataSets') ---
    TDataSetProvider &DSPCadastro() const { return *m_dspCadastro; }

    // --- life cycle ---
    // The creation of the screen: settings, printer state (a managerial report left open is
    // closed), salespeople, payment-form names, the header select on this printer's serial and
    // the resumed sale, the quantity format. Answers the till text "CAIXA LIVRE"/"CAIXA FECHADO".
    QString Carrega();
    // The showing: the printer's open coupon is first reconciled with the sale (ConciliaCupom);
    // an interrupted sale is then resumed with the printer in "VENDA" (counters read, tape
    // rebuilt) and cancelled with its coupon in "PAGAMENTO". Answers what the operator must be
    // told (a coupon cancelled, and why), empty when nothing.
    QString RetomaVenda();
    // Opens the header select again (after every write of the sale).
    // vendaNova: the code of a sale whose header was just stored, so none of its items or
    // instalments can exist yet; when it is the one read back they are not looked for.
    void RecarregaVenda(int vendaNova = 0) override;
    // Writes the header's change log (items and instalments with it) inside the open write
    // transaction. A refused record throws EVendaRecusada with the first refusal's text and the
    // engine's codes (a conflict with another till can then be tried again). With mostraRecusa the
    // datasets' own reconcile handlers still see every refusal but a conflict. Nothing pending
    // counts as a refusal.
    void AplicaVenda(bool mostraRecusa = true);
    // The header select, with :SERIE for the printer serial.
    QString pSQLEntradaVenda;
    // The first 20 characters of the printer serial of the PAF auxiliary file.
    QString NumeroSerie() const;

    // --- state and totals ---
    // The state used: Estado with the ESC/ECF model (index 13) when not empty, else a fresh
    // printer state; then the buttons.
    TBotoesVenda HabilitaBotao(const QString &Estado);
    QString VerificaCaixa() const;
    // The sale totals, only while the header is being edited or inserted.
    void CalculaTotalVenda() override;
    // After "Deseja sair da venda?" was answered Yes.
    TSaidaVenda SaidaVenda();
    // "Remove cliente": done (also when there is nothing to do), or the refusal to show.
    Result<> RemoveCliente();
    QString GetResumoVenda() const override;
    // The transient message: start it, and one timer tick (true: empty the label now).
    void MensagemSistema() { mSegMensagem = 0; }
    bool TickMensagem(bool labelComTexto);
    // The occurrences collected during the sale, written with the open till in a transaction of
    // their own (the close of the screen); without an open till they are dropped. A refused
    // write reaches the log and the list is kept.
    void GravaOcorrenciasVenda();

    // --- fields of the screen (the sale's shared working state is in VendaEmCurso) ---
    QString pEstado;
    int mSegMensagem = 0;
    int mMOV_CDP = 0, mMOV_FLJ = 0;
    QString mProduto;
    QString PRO_MD5;
    bool mAtualizaMd5 = false;
    bool mProdutoBip = false;
    int pNumCOO = 0, pNumCRO = 0, pNumCCF = 0;
    QString mDOF_MOD;
    int mTransportador = 0, mFrete = 0;
    bool mAplicacaoAtiva = true;
    bool mTransacaoTef = false;
    int TEFQtdParcelas = 0;
    Currency mDavVendaDesconto, mDavVendaAcrescimo;
    bool rfidVisivel = false;
    // Per-installation switch: one salesperson and this option on give the sale the till's operator.
    static bool &VendedorUnicoNoCaixa();

    // --- what the other parts of the sale reach through the rules ---
    // The item road: given by TMovVendaItens when it is made over these rules, taken back when it goes.
    void LigaItens(TItens &itens) { m_itens = &itens; }
    void SoltaItens(const TItens &itens)
    {
        if (m_itens == &itens)
            m_itens = nullptr;
    }
    // The coupon opening of the item road (consignment); without one it is refused and logged.
    bool AbreCupom(bool Consignado) override;
    // The screen's side of a coupon cancel made by the sale itself.
    CouponCancelView &TelaCancelamento() const { return m_visao.TelaCancelamento(); }
    // The daily stock snapshot for the printer's date and time, when the day has not had one yet.
    void MontaEstoqueDiario(const QDateTime &dataHoraECF);

private:
    QString propriedade(const char *campo) const;
    QString estadoECF();
    void montaDatasets();
    void montaSelectCabecalho();
    // Whether this printer has a sale not closed yet, by the header select's own conditions.
    bool vendaAbertaNaImpressora();
    void novoCabecalho(TClientDataSet &ds);
    bool cancelaCupomPadrao(int movimento);

    TFrmDM &m_dm;
    EcfStation &m_estacao;
    ServicosVenda &m_servicos;
    TVisao &m_visao;
    TItens *m_itens = nullptr;
    UsuarioAtual m_usuario;
    std::unique_ptr<DmRules> m_dmRules;
};
