// The DANFE print component: one fiscal document (an NF-e note or batch, a correction letter, a
// cancellation event or note summaries) read into its report datasets, written as their JSON and
// rendered through the document-template engine with the template and options of the parameter
// text (Name=value lines). TzovNFe drives it (zovnfeimpressao.cpp); the events print their
// correction letters through it the same way.
#pragma once

#include <core/reportengine.h>
#include <kit/nfe/zovnfetype.h>

#include <QtCore/QString>

#include <memory>

class TClientDataSet;
class TzovVerUdidu;

namespace nfe {

class TzovNFeDanfeDados;

// The print data of a document that is not a note: one dataset "Dados" of string fields filled
// from Xml, the document's text or the name of a file that holds it.
class TzovDadosImpressaoEvento {
public:
    virtual ~TzovDadosImpressaoEvento();
    TzovDadosImpressaoEvento(const TzovDadosImpressaoEvento &) = delete;
    TzovDadosImpressaoEvento &operator=(const TzovDadosImpressaoEvento &) = delete;

    TClientDataSet *DataSource() const { return FDataSet.get(); }
    QString Xml, LineDelimiter;
    // Empties the dataset and fills it; a failure leaves the rows made so far.
    virtual void PopulaDataSet();
    void LimparDataSet();

protected:
    TzovDadosImpressaoEvento(TzovVerUdidu &aUtils, const QStringList &aCampos);
    virtual void PopularDados() = 0;
    // Xml, or the content of the file it names.
    QString Documento() const;
    void SetCampo(const char *aCampo, const QString &aValor);

    TzovVerUdidu &FUtils;
    std::unique_ptr<TClientDataSet> FDataSet;
};

// The latest correction letter (highest nSeqEvento) of the text.
class TzovCCeDadosImpressao : public TzovDadosImpressaoEvento {
public:
    explicit TzovCCeDadosImpressao(TzovVerUdidu &aUtils);

protected:
    void PopularDados() override;
};

class TzovCancDadosImpressao : public TzovDadosImpressaoEvento {
public:
    explicit TzovCancDadosImpressao(TzovVerUdidu &aUtils);
    void SetDiretorioLogErro(const QString &aPasta) { FDiretorioLogErro = aPasta; }

protected:
    void PopularDados() override;

private:
    QString FDiretorioLogErro;
};

// One row per resNFe of the text, in document order.
class TzovResumoDadosImpressao : public TzovDadosImpressaoEvento {
public:
    explicit TzovResumoDadosImpressao(TzovVerUdidu &aUtils);
    void PopulaDataSet() override;

protected:
    void PopularDados() override;
};

class TzovNFeDanfe {
public:
    TzovNFeDanfe();
    ~TzovNFeDanfe();
    TzovNFeDanfe(const TzovNFeDanfe &) = delete;
    TzovNFeDanfe &operator=(const TzovNFeDanfe &) = delete;

    TVersaoManual Versao() const { return fVersaoManual; }
    // A new data object of the version with the phrases' defaults.
    void SetVersao(TVersaoManual aVersao);
    TzovNFeDanfeDados *Dados() const { return fDados.get(); }
    // The document (its text or a file that holds it) and the parameter text of the next run.
    QString XML, Params, DiretorioLogErro;
    // Where printing, preview and the designer go; without one they are refused (export works).
    void SetDispositivo(ReportDevice *aDispositivo) { m_dispositivo = aDispositivo; }

    // One run each: parameters, data, the engine, then the datasets emptied. Any failure is
    // raised again as EzovException with its message, and nothing is printed.
    void Imprimir();
    void Visualizar();
    // Writes ExportFileName in ExportFormat (1 PDF, 2 HTML).
    void Exportar();
    // True when the operator saved the template.
    bool Editar();

    // What the engine keeps from one run to the next; each run rewrites what its keys say.
    struct PrintSettings {
        QString ReportFile, PrinterName, ExportFileName, DataJson, LogoFile;
        int Copies = 1;
        int ExportFormat = 1;
        int Duplex = 0;
    };
    const PrintSettings &Configuracao() const { return m_print; }
    // The next run without a format exports a PDF, whatever an earlier run asked for.
    void RestaurarFormatoExportacao() { m_print.ExportFormat = 1; }

    TzovCCeDadosImpressao &DadosCCe();
    TzovCancDadosImpressao &DadosCanc();
    TzovResumoDadosImpressao &DadosResumo();

private:
    using Operacao = ReportRun::Operacao;
    bool Executar(Operacao aOperacao);
    QString Parametro(const QString &aNome) const;
    void CarregarParametros();
    void CarregarDados();
    QString GetArquivoModelo();
    // The document's text wrapped in one root, for the kind checks.
    QString DocumentoComRaiz() const;
    QString Documento() const;
    bool IsCCe();
    bool IsCancelamento();
    bool IsResumo();
    void LimparDados();
    TzovVerUdidu &GetUtils();

    std::unique_ptr<TzovNFeDanfeDados> fDados;
    std::unique_ptr<TzovCCeDadosImpressao> fDadosCCe;
    std::unique_ptr<TzovCancDadosImpressao> fDadosCanc;
    std::unique_ptr<TzovResumoDadosImpressao> fDadosResumo;
    std::unique_ptr<TzovVerUdidu> FUtils;
    TVersaoManual fVersaoManual = vm60;
    QString fModeloRetrato, fModeloPaisagem;
    PrintSettings m_print;
    ReportDevice *m_dispositivo = nullptr;
};

} // namespace nfe
