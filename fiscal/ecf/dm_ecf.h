// The fiscal printer of the station: its set-up from the station INI, its state by name
// and the check before a paper consumer invoice.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>
#include <optional>

class EadComponent;
class TArquivoAuxiliar;
class TClientDataSet;
class TInformacaoFilial;
class TMemIniFile;
class TPdvECF;
class TSistema;

// The station's printer codes, kept for the run and handed to the printer by the sale,
// payment, receivables and cash screens: the payment-form index per tender, the
// non-fiscal totalizer index per manual cash operation, and the station type (0 drives
// the fiscal printer, 1 issues pre-sale documents only).
struct EcfStationCodes {
    QString DinheiroECF;
    QString ChequeECF;
    QString CartaoPOSECF;
    QString CrediarioECF;
    QString BoletoECF;
    QString DepositoECF;
    QString DevolucaoECF;
    QString CreditoECF;
    QString PresenteECF;
    QString PixECF;
    QString TEFCartaoECF;
    QString TEFConsChequeECF;
    QString CNFSangriaECF;
    QString CNFSuprimentoECF;
    QString CNFPagamentoECF;
    QString CNFRecebimentoECF;
    int TipoPDV = 0;
};

// What the set-up does to the sale screen while it is open: its tape memo (MmCupom), its
// three counters (0 until known) and its button refresh.
struct EcfSaleScreen {
    std::function<void(const QString &linha)> mmCupom;
    int *pNumCOO = nullptr;
    int *pNumCRO = nullptr;
    int *pNumCCF = nullptr;
    std::function<void(const QString &estado)> habilitaBotao;
};

// EcfStation is TFrmDM.VerificaECF, VerificaEstadoECF and VerificaImpressoraEmLinha over
// the data module's printer. The data module owns one and keeps it for the run; the
// codes it read stay readable between calls. The state answer shows no message; the set-up
// lets printer errors reach the caller after finishing its own work; only the consumer
// invoice check shows a box.
class EcfStation {
public:
    // iniEstacao: the station INI (the program's is caminhoIniEstacao of its system).
    EcfStation(TPdvECF &ecf, const QString &iniEstacao);

    // ViduRID_PAF_ECF.ini in the system's data folder.
    static QString caminhoIniEstacao(const TSistema &sistema);
    // The station INI this station reads.
    QString iniEstacao() const { return m_ini; }
    // The component's fixed settings, given once when the data module creates it; files
    // the printer signs go through `ead` when given.
    static void ConfiguraPadrao(TPdvECF &ecf, EadComponent *ead = nullptr);

    void setPropriedade(const TClientDataSet *propriedade) { m_propriedade = propriedade; }
    void setInfFilial(const TInformacaoFilial *infFilial) { m_infFilial = infFilial; }
    // The open sale screen, or null while it is closed.
    // Leaving screen: the printer must stop writing to its tape memo.
    void setSaleScreen(const EcfSaleScreen *tela);

    const EcfStationCodes &codigos() const { return m_codigos; }
    // The model index of the station INI (pImpECF).
    int pImpECF() const { return m_pImpECF; }

    // Reads the station INI again and configures and activates the printer (a station
    // whose type is not 0 leaves it inactive). Input is blocked while it activates and
    // released in every case; an activation error raises EPdvECFError after the tape
    // mirror and header are set.
    void VerificaECF();
    // "LIVRE", "VENDA", "PAGAMENTO", "RELATÓRIO", "NAO FISCAL", "REQUER X", "REQUER Z",
    // "NÃO INICIALIZADA", "DESCONHECIDO", "BLOQUEADA". Always "LIVRE" in the electronic-note
    // mode; "REQUER Z" reads "LIVRE" from 00:00:00 to 01:59:59 of the printer clock.
    // Printer errors reach the caller.
    QString VerificaEstadoECF();
    // True when a paper consumer invoice may be written: no printer on line, or the one on
    // line is not the registered one. Otherwise shows "Para gerar nota fiscal de venda a
    // consumidor o ECF deve estar Off-Line!" and answers false.
    bool VerificaImpressoraEmLinha(const TArquivoAuxiliar &registro);

private:
    // The serial line as the station file sets it; a key it lacks or cannot read leaves
    // the printer's setting as it is.
    struct LinhaEstacao {
        QString porta;
        std::optional<int> baud, data, parity, stop, handShake;
        std::optional<bool> softFlow, hardFlow, controlaPorta;
    };
    // Both from the station file as VerificaECF read it, once.
    void leCodigos(const TMemIniFile &ini);
    void leLinha(const TMemIniFile &ini);
    void configuraLinha();
    void ajustaMemoParams();
    QString propriedade(const char *campo) const;

    TPdvECF &m_ecf;
    QString m_ini;
    const TClientDataSet *m_propriedade = nullptr;
    const TInformacaoFilial *m_infFilial = nullptr;
    const EcfSaleScreen *m_tela = nullptr;
    EcfStationCodes m_codigos;
    int m_pImpECF = 0;
    LinhaEstacao m_linha;
    // The station file's bytes the codes and line above were read from: a file that still
    // holds them is not parsed again.
    std::optional<QByteArray> m_iniLido;
};
