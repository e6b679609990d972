// The till's start-up checks after the main frame first shows, the station's printer options
// and cheque-printer port, the release of pre-sale reservations and the contingency warning.
#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <functional>

class ChequePrinterPorts;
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

// What the start-up checks do outside the database and the printer: the frame's labels and
// items, the input block, and the parts of the program still to come. Every entry may stay
// empty; the defaults say what happens then.
struct PassosInicio {
    std::function<void(bool bloquear)> bloqueiaEntrada;            // default BloqueiaEntradaUsuario
    std::function<void(const QString &estado)> habilitaBotao;
    std::function<void(const QString &estado)> statusCupom;        // LblStatusCupom
    std::function<void(const QString &texto)> blocoX;              // LblBlocoX, repainted at once
    std::function<void()> habilitaVenda;                           // MenMovVenda enabled
    std::function<void()> inicializaTEF;
    // The day's stock for the printer's date and time.
    std::function<void(const QDateTime &dataHora)> montaEstoqueDiario;
    // Posts to the till a card sale whose posting was lost; default: the data module's
    // UpdateVendaCartao. The sale finish replaces it with its own posting.
    std::function<void(int movimento)> postaVendaCartao;
    // The Bloco X driver's three steps ("Estoque", "ReducaoZ", "Pendencias") and the last
    // Z reduction; nothing runs until the Bloco X files exist.
    std::function<void(const QString &etapa)> etapaBlocoX;
    std::function<void()> gravaUltimaReducaoZ;
    // One line of the start-up log; default InicializacaoPDV.log in the log folder.
    std::function<void(const QString &linha)> log;
};

// InicializacaoPDV: TimerTefTimer of the main frame, run once per run by the frame's one-shot
// timer. It works on the data module's connection, write transaction, printer, printer
// station, auxiliary file and settings row; it shows its messages through the message
// service and releases the input block on every way out. The printer's own failures never
// stop the start; a sale that could not be cancelled in the database is reported, never
// announced as cancelled.
class InicializacaoPDV {
public:
    InicializacaoPDV(FbDatabase &conexao, FbTransaction &gravacao, TPdvECF &ecf, EcfStation &estacao,
                     PafAuxiliaryFile &auxiliar, TArquivoAuxiliar &registro, const TClientDataSet &propriedade,
                     TInformacaoFilial *infFilial = nullptr);

    void setPassos(const PassosInicio &passos) { m_passos = passos; }

    void TimerTefTimer();

    // Frees the open pre-sale documents reserved by that machine address; every reservation
    // with an empty one. Database errors reach the caller after the rollback.
    static void LiberaReservaDAV(FbDatabase &conexao, const QString &MAC);
    // The warning about notes sent in contingency (EPEC model 55, off-line model 65); empty
    // when there is none.
    static QString AvisaNotasContingencia(FbDatabase &conexao);

private:
    void verificacoesECF();
    QString estado();
    void bloqueia(bool bloquear);
    void registra(const QString &linha);
    int vendaPendente(bool cartao, QDate *data);

    FbDatabase &m_conexao;
    FbTransaction &m_gravacao;
    TPdvECF &m_ecf;
    EcfStation &m_estacao;
    PafAuxiliaryFile &m_auxiliar;
    TArquivoAuxiliar &m_registro;
    const TClientDataSet &m_prop;
    TInformacaoFilial *m_infFilial;
    PassosInicio m_passos;
};
