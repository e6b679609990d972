// The till's start-up checks after the main frame first shows, the station's printer options
// and cheque-printer port, the release of pre-sale reservations and the contingency warning.
#pragma once

#include <core/operacoesexternas.h>

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

class ChequePrinterPorts;
class CouponCancellation;
class CouponCancelServices;
class TPdvTEFD;
class TSistema;
class ServicoSaldoVenda;
class EcfStation;
class FbDatabase;
class FbTransaction;
class PafAuxiliaryFile;
class TArquivoAuxiliar;
class TClientDataSet;
class TInformacaoFilial;
class TPdvECF;

// The station's printer options of ViduRID_PAF_ECF.ini, section "Propriedade Sistema".
struct OpcoesImpressoras {
    bool leitoraCMC7 = false;     // ChkLeitoraCMC7_Checked
    int impressoraCheque = 0;     // 1 PertoChek, 3 Bematech DP-20, 4 PertoPay; others: no port
    QString portaCheque = QStringLiteral("COM1");
    QString velocidadeCheque = QStringLiteral("2400");
    int intervaloDAV = 5;         // EdtIntervalo_Text
    int viasTef = 1;              // EdtViasTef_Value
    bool negrito = false;         // true when ChkNegrito_Checked reads "False"

    static OpcoesImpressoras le(const QString &iniEstacao);
    // "COM1:2400,N,8,1".
    QString configuracaoPorta() const;
};

// The station values the other screens read, filled by InicializaImpressoras.
OpcoesImpressoras &opcoesEstacao();

// Opens the cheque printer's port by its type; answers the message to show, empty when the
// port opened or no port is handled.
QString AbrePortaCheque(ChequePrinterPorts &portas, const OpcoesImpressoras &opcoes);
// Closes the port of the configured type (the frame's close).
void FechaPortaCheque(ChequePrinterPorts &portas, const OpcoesImpressoras &opcoes);

// PassosInicio: what the start-up checks do outside the database and the printer, given at
// construction by the main frame: its labels and items (nothing shown unless the frame shows
// it), the input block and the start-up log (the program's own unless a test keeps them), the
// card-sale posting, and the steps of the parts of the program still to come (TEF, the daily
// stock screen, Bloco X), which do nothing until those parts arrive.
class PassosInicio {
public:
    virtual ~PassosInicio();

    virtual void BloqueiaEntrada(bool bloquear);   // BloqueiaEntradaUsuario
    // One line of the start-up log: InicializacaoPDV.log in the log folder.
    virtual void Registra(const QString &linha);
    // Posts to the till a card sale whose posting was lost: the cancellation's UpdateVendaCartao.
    virtual void PostaVendaCartao(int movimento, CouponCancellation &cancelamento);

    virtual void HabilitaBotao(const QString &) {}
    virtual void StatusCupom(const QString &) {}   // LblStatusCupom
    virtual void BlocoX(const QString &) {}        // LblBlocoX, repainted at once
    virtual void HabilitaVenda() {}                // MenMovVenda enabled

    virtual void InicializaTEF() {}
    // The day's stock screen for the printer's date and time.
    virtual void MontaEstoqueDiario(const QDateTime &) {}
    // The Bloco X driver's three steps ("Estoque", "ReducaoZ", "Pendencias") and the last
    // Z reduction; nothing runs until the Bloco X files exist.
    virtual void EtapaBlocoX(const QString &) {}
    virtual void GravaUltimaReducaoZ() {}
};

// InicializacaoPDV: TimerTefTimer of the main frame, run once per run by the frame's one-shot
// timer. It works on the data module's connection, write transaction, printer, printer
// station, auxiliary file and settings row; it shows its messages through the message
// service and releases the input block on every way out. The printer's own failures never
// stop the start; a sale that could not be cancelled in the database is reported, never
// announced as cancelled.
class InicializacaoPDV {
public:
    // `cancelamento`: the outside services a cancelled sale reverses; `tef`: the station's card
    // clients, whose pending approvals are settled against the stored sales (null: none);
    // `saldos`: the gift-card and cashback services, which get the posts stored sales still owe.
    InicializacaoPDV(FbDatabase &conexao, const TSistema &sistema, FbTransaction &gravacao, TPdvECF &ecf, EcfStation &estacao,
                     PafAuxiliaryFile &auxiliar, TArquivoAuxiliar &registro, const TClientDataSet &propriedade,
                     PassosInicio &passos, CouponCancelServices &cancelamento, TPdvTEFD *tef,
                     QList<ServicoSaldoVenda *> saldos, TInformacaoFilial *infFilial = nullptr);

    void TimerTefTimer();

    // Frees the open pre-sale documents reserved by that machine address; every reservation
    // with an empty one. Database errors reach the caller after the rollback.
    static void LiberaReservaDAV(FbDatabase &conexao, const QString &MAC);
    // Frees the consignment shipments this station was settling when it stopped.
    static void LiberaReservaRemessa(FbDatabase &conexao, const QString &estacao);
    // The warning about notes sent in contingency (EPEC model 55, off-line model 65); empty
    // when there is none.
    static QString AvisaNotasContingencia(FbDatabase &conexao);
    // The NFC-e still to be sent to the authority (in typing, rejected, in a lot, or issued off
    // line without a protocol), one "Série.: … Num.: …" line each, as the start tells the
    // cashier after a stop in the middle of a sale; empty when there is none.
    static QString AvisaNfcePendentes(FbDatabase &conexao);

private:
    void verificacoesECF();
    void acertaDinheiroExterno();
    void avisaPixSemVenda();
    QString estado();
    void bloqueia(bool bloquear);
    void registra(const QString &linha);
    int vendaPendente(bool cartao, QDate *data);
    // What the cashier is told of a sale the start cancelled (or could not): its coupon and the
    // amount that was rung up, under `rotulo`.
    QString cupomCancelado(int mov, const QString &rotulo);
    // The cards of that sale given back, one line each with its amount; empty when none. They
    // leave the list of cards this start gave back, which the cashier hears of only once.
    QString cartoesDesfeitos(int mov);
    // The cards this start gave back that no cancelled sale's message named: told at the end.
    void avisaCartoesDesfeitos();
    // The card clients failed before any card was settled (`erro`): the cashier is told so and
    // what to check.
    void avisaCartoesSemAcerto(const QString &erro);

    FbDatabase &m_conexao;
    const TSistema &m_sistema;
    FbTransaction &m_gravacao;
    TPdvECF &m_ecf;
    EcfStation &m_estacao;
    PafAuxiliaryFile &m_auxiliar;
    TArquivoAuxiliar &m_registro;
    const TClientDataSet &m_prop;
    TInformacaoFilial *m_infFilial;
    PassosInicio &m_passos;
    CouponCancelServices &m_cancelamento;
    TPdvTEFD *m_tef;
    QList<ServicoSaldoVenda *> m_saldos;
    QList<TRecuperacaoCartoes::Desfeito> m_desfeitos;
};
