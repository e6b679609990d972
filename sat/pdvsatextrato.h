// The SAT receipt ("extrato"): what both receipt layouts share, and the roll-printer layout.
#pragma once

#include <sat/cfe.h>
#include <sat/cfecanc.h>
#include <core/pdvposprinter.h>
#include <core/reportengine.h>

#include <QtCore/QIODevice>
#include <QtCore/QPointer>
#include <QtGui/QImage>

class TPdvSAT;

enum TPdvSATExtratoLayOut { lCompleto, lResumido, lCancelamento };
enum TPdvSATExtratoFiltro { fiNenhum, fiPDF, fiHTML, fiSVG, fiPNG };
enum TAutoSimNao { rAuto, rSim, rNao };

// The receipt base: which document is printed (given, or the linked SAT component's), the kind of
// receipt, the settings the layouts read, the QR-code content and the consumer-app message. The
// documents are references; the receipt owns neither. Linked to a TPdvSAT both ways: each clears the
// other's link when destroyed.
class TPdvSATExtratoClass {
public:
    TPdvSATExtratoClass() = default;
    virtual ~TPdvSATExtratoClass();
    TPdvSATExtratoClass(const TPdvSATExtratoClass &) = delete;
    TPdvSATExtratoClass &operator=(const TPdvSATExtratoClass &) = delete;

    TPdvSAT *PdvSAT() const { return m_pdvSAT; }
    void SetPdvSAT(TPdvSAT *AValue);

    virtual void ImprimirExtrato(TCFe *ACFe = nullptr);
    virtual void ImprimirExtratoResumido(TCFe *ACFe = nullptr);
    virtual void ImprimirExtratoCancelamento(TCFe *ACFe = nullptr, TCFeCanc *ACFeCanc = nullptr);
    virtual void ImprimirExtrato(QIODevice *AStream, TCFe *ACFe = nullptr);
    virtual void ImprimirExtratoResumido(QIODevice *AStream, TCFe *ACFe = nullptr);
    virtual void ImprimirExtratoCancelamento(QIODevice *AStream, TCFe *ACFe = nullptr, TCFeCanc *ACFeCanc = nullptr);

    static QString CalcularConteudoQRCode(const QString &ID, const QDateTime &dEmi_hEmi, Currency vCFe,
                                          const QString &CNPJCPF, const QString &assinaturaQRCODE);

    TCFe *CFe() const { return m_cfe; }
    TCFeCanc *CFeCanc() const { return m_cfeCanc; }
    TPdvSATExtratoLayOut LayOut() const { return m_layOut; }

    bool ImprimeQRCode = true;
    bool ImprimeMsgOlhoNoImposto = true;
    bool ImprimeCPFNaoInformado = true;
    QImage PictureLogo;
    TPdvSATExtratoFiltro Filtro = fiNenhum;
    QString MsgAppQRCode;
    bool ImprimeEmUmaLinha = true;
    bool ImprimeDescAcrescItem = true;
    bool ImprimeCodigoEan = false;
    bool ImprimeQRCodeLateral = true;
    bool ImprimeLogoLateral = true;
    bool FormularioContinuo = true;

    // The settings every fiscal-document report has.
    QString Impressora;
    QString NomeDocumento;
    int NumCopias = 1;
    bool MostraPreview = true;
    bool MostraSetup = false;
    bool MostraStatus = true;
    QString Logo;
    QString Sistema;
    QString Site;
    double MargemSuperior = 0.8;
    double MargemInferior = 0.8;
    double MargemEsquerda = 0.6;
    double MargemDireita = 0.51;
    int CasasDecimais_qCom = 4;
    int CasasDecimais_vUnCom = 2;
    QString MaskqCom = QStringLiteral(",0.0000");
    QString MaskvUnCom = QStringLiteral(",0.00");
    QString PathPDF;
    bool UsaSeparadorPathPDF = false;
    // The file the last PDF or HTML output wrote.
    QString ArquivoPDF;
    // The PDF folder: PathPDF, with "SAT" below it when UsaSeparadorPathPDF is set.
    QString GetPathPDF() const;

protected:
    // Picks the document(s) and the layout; throws EPdvSATErro when there is none.
    void SetDocumentos(TCFe *ACFe, TCFeCanc *ACFeCanc, TPdvSATExtratoLayOut ALayOut, QIODevice *AStream = nullptr);
    QIODevice *Stream() const { return m_stream; }
    void SetStreamNulo() { m_stream = nullptr; }

private:
    friend class TPdvSAT;
    TPdvSAT *m_pdvSAT = nullptr;
    TCFe *m_cfe = nullptr;
    TCFeCanc *m_cfeCanc = nullptr;
    TPdvSATExtratoLayOut m_layOut = lCompleto;
    QIODevice *m_stream = nullptr;
};

// The receipt as tagged lines in the roll printer's buffer; also gives the MF-e fiscal print text.
// It cannot write to a stream. User texts (descriptions, notes) are escaped so they never act as tags.
class TPdvSATExtratoESCPOS : public TPdvSATExtratoClass {
public:
    TPdvPosPrinter *PosPrinter() const { return m_posPrinter; }
    void SetPosPrinter(TPdvPosPrinter *AValue) { m_posPrinter = AValue; }
    TAutoSimNao ImprimeChaveEmUmaLinha = rAuto;
    bool AjusteDeAlturaLogoLateral = false;

    using TPdvSATExtratoClass::ImprimirExtrato;
    using TPdvSATExtratoClass::ImprimirExtratoCancelamento;
    using TPdvSATExtratoClass::ImprimirExtratoResumido;
    void ImprimirExtrato(TCFe *ACFe = nullptr) override;
    void ImprimirExtratoResumido(TCFe *ACFe = nullptr) override;
    void ImprimirExtratoCancelamento(TCFe *ACFe = nullptr, TCFeCanc *ACFeCanc = nullptr) override;
    void ImprimirExtrato(QIODevice *AStream, TCFe *ACFe = nullptr) override;
    void ImprimirExtratoResumido(QIODevice *AStream, TCFe *ACFe = nullptr) override;
    void ImprimirExtratoCancelamento(QIODevice *AStream, TCFe *ACFe = nullptr, TCFeCanc *ACFeCanc = nullptr) override;

    QString GerarImpressaoFiscalMFe(TCFe *ACFe = nullptr);

private:
    TPdvPosPrinter &Impressora_();
    bool ModoQRLateral() const;
    bool ModoLogoLateral() const;
    int W() const;
    int N() const;
    void Linha(const QString &texto);
    void GerarCabecalho(bool cancelamento);
    void GerarItens();
    void GerarTotais();
    void GerarTotaisCancelamento();
    void GerarPagamentos();
    void GerarObsFisco();
    void GerarDadosEntrega();
    void GerarObsContribuinte(bool resumido);
    void GerarRodape(bool cancelamento);
    void GerarRodapeCancelamento();
    void GerarChave(const QString &chave, bool cancelamento);
    void GerarFechamento();
    void Imprimir();

    QPointer<TPdvPosPrinter> m_posPrinter;
};

// What the report layouts add: the paper and the logo's box, sizes in screen pixels (96 per inch).
class TPdvSATExtratoReportClass : public TPdvSATExtratoClass {
public:
    TPdvSATExtratoReportClass()
    {
        MargemSuperior = 2;
        MargemEsquerda = 2;
        MargemDireita = 2;
        MargemInferior = 4;
    }
    // 302 is 80 mm paper.
    int LarguraBobina = 302;
    int EspacoFinal = 0;
    int LogoWidth = 77;
    int LogoHeigth = 50;
    bool LogoStretch = false;
    bool LogoAutoSize = true;
    bool LogoCenter = true;
    bool LogoVisible = true;
};

// The receipt as a report on roll-paper pages, laid out by the document engine: written as PDF or
// HTML (or PDF into a stream), or, with `Filtro` fiNenhum, printed or previewed through the report
// device the program gives (the desktop's printers, its printer dialog when MostraSetup, and the
// preview window). The margins are in millimetres. SVG and PNG output are refused.
class TPdvSATExtratoFortes : public TPdvSATExtratoReportClass {
public:
    ReportDevice *Dispositivo() const { return m_dispositivo; }
    void SetDispositivo(ReportDevice *AValue) { m_dispositivo = AValue; }

    using TPdvSATExtratoClass::ImprimirExtrato;
    using TPdvSATExtratoClass::ImprimirExtratoCancelamento;
    using TPdvSATExtratoClass::ImprimirExtratoResumido;
    void ImprimirExtrato(TCFe *ACFe = nullptr) override;
    void ImprimirExtratoResumido(TCFe *ACFe = nullptr) override;
    void ImprimirExtratoCancelamento(TCFe *ACFe = nullptr, TCFeCanc *ACFeCanc = nullptr) override;
    void ImprimirExtrato(QIODevice *AStream, TCFe *ACFe = nullptr) override;
    void ImprimirExtratoResumido(QIODevice *AStream, TCFe *ACFe = nullptr) override;
    void ImprimirExtratoCancelamento(QIODevice *AStream, TCFe *ACFe = nullptr, TCFeCanc *ACFeCanc = nullptr) override;

    // The logo the report shows: `Logo`'s file when it loads, else PictureLogo; none when hidden.
    QImage LogoDoRelatorio() const;
    // The receipt of the chosen documents on the engine's grid, one roll page, the access key's
    // two Code 128 barcodes, the QR code and the logo included: what is printed, previewed and
    // written as PDF or HTML.
    QList<ReportPage> GerarPaginas() const;

private:
    void Executar();
    // The receipt's record, group by group, in the order GerarPaginas fills it.
    void camposCabecalho(ReportRecord &r) const;
    void camposItens(ReportRecord &r) const;
    void camposTotais(ReportRecord &r) const;
    void camposVenda(ReportRecord &r) const;
    void camposRodapes(ReportRecord &r) const;
    QList<ReportPage> paginasDoExtrato(const ReportRecord &r) const;

    ReportDevice *m_dispositivo = nullptr;
};
