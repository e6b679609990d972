// The DANFCE: the report datasets built from an authorised, contingency or preview NFC-e XML
// (TzovNFCeDanfceDados and its manual versions), and the report component that hands them to the
// document-template engine with the note's QR-code text (TzovNFCeDanfce). The component TzovNFCe
// drives both (zovnfceimpressao.cpp) and prints on ESC/POS roll printers through their library.
#pragma once

#include <core/currency.h>
#include <core/reportengine.h>
#include <kit/nfce/zovnfcetype.h>

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class TClientDataSet;
class TzovVerUdidu;

namespace nfce {

class TzovNFCe;

// Helpers the DANFE's datasets share: thousands points on an integer part ("1234" "1.234"), the
// lines of a text at CR LF, CR or LF, and an XML value with its character references and
// entities decoded.
QString danfceMilhar(const QString &inteiro);
QStringList danfceLinhas(const QString &texto);
QString danfceTexto(const QString &v);

// The complementary information box of both DANFEs, NFC-e and NF-e, broken as it is printed; each
// model joins the lines its own way. danfeCortaLinhas: the text's lines as typed, a line wider
// than `cols` cut into pieces of `cols`, the first `rows` in `primeira` and every line after them
// whole in `resto`. danfeQuebraPalavras: the words laid into lines narrower than `cols`, each line
// ending with CR LF; once the words would pass `cols` x `rows` characters, the rest goes to
// `resto` as one run of words. `cols` is at least 1.
void danfeCortaLinhas(QStringList linhas, int cols, int rows, QStringList &primeira, QStringList &resto);
void danfeQuebraPalavras(const QStringList &palavras, int cols, int rows, QString &primeira, QString &resto);

// The parties both DANFEs print: aValor reads a tag of the party's group, aSetCampo sets a field
// of the note's record. Each model adds its own document and fields.
// An empty report dataset with the name the templates know it by.
std::unique_ptr<TClientDataSet> danfeDataSet(const char *aNome);
using DanfeValor = std::function<QString(const char *tag)>;
using DanfeSetCampo = std::function<void(const QString &campo, const QString &valor)>;
// The issuer, all but EmitCNPJ.
void danfeEmitente(const DanfeValor &aValor, const DanfeSetCampo &aSetCampo);
// The recipient's name, state registration and address with phone and e-mail, all but DestCNPJ
// and DestEnd.
void danfeDestinatario(const DanfeValor &aValor, const DanfeSetCampo &aSetCampo);
// The delivery place's address, all but EntCNPJ.
void danfeEntrega(const DanfeValor &aValor, const DanfeSetCampo &aSetCampo);
// The volumes' summary the header prints: with two or more volumes and aImprimirVolume, "VER INF.
// COMP." in kind, brand and numbering and the sums by aSomados; else the quantity, kind, brand,
// numbering, gross and net weight of the volume aUnico as read.
void danfeResumoVolumes(bool aImprimirVolume, const QList<QStringList> &aVolumes, const QStringList &aUnico,
                        const DanfeSetCampo &aSetCampo, const std::function<void()> &aSomados);
// A value of the DANFEs' records in the Brazilian form ("1.234,56", "-0,05", "3") read exactly
// to four decimals; empty or unreadable reads 0. Both DANFEs sum on these, never on doubles,
// which lose cents on large totals and on halves.
Currency danfeLeBR(QString v);
// Two decimals, half away from zero, "." thousands and "," decimals: 1.234,56.
QString danfeDuasCasasBR(Currency v);
// The volumes' quantity (column 0), gross (4) and net (5) weight summed, each read by danfeLeBR.
struct DanfeVolumesSomados {
    Currency quantidade, bruto, liquido;
};
DanfeVolumesSomados danfeSomaVolumes(const QList<QStringList> &aVolumes);
// The shortest form with "," for decimals ("12,5", "3").
QString danfeCurtoBR(Currency v);

// The eleven in-memory datasets of the DANFCE: "Dados", one record per note, and its details on
// "nNF" (items, collection, volumes, referenced documents, payments, contributor observations).
// Every value is text already in the Brazilian form. Used by TzovNFCeDanfce only; raises
// EzovNFCeReportException with the fixed messages of the checks.
class TzovNFCeDanfceDados {
public:
    explicit TzovNFCeDanfceDados(TzovVerUdidu &aUtils);
    virtual ~TzovNFCeDanfceDados();
    TzovNFCeDanfceDados(const TzovNFCeDanfceDados &) = delete;
    TzovNFCeDanfceDados &operator=(const TzovNFCeDanfceDados &) = delete;

    // Fills the datasets from Xml. aParamsAvancados is the report's whole parameter text; only its
    // line "ParamsAvancados" (options separated by ";") is read.
    void PopulaDataSet(const QString &aParamsAvancados);
    // Empties, closes and opens again every dataset.
    void ReiniciaDataSets();

    TClientDataSet *DataSource() const { return fDataSet.get(); }
    TClientDataSet *DataSourceItens() const { return fDataSetItens.get(); }
    TClientDataSet *DataSourceCobranca() const { return fDataSetCobranca.get(); }
    TClientDataSet *DataSourceVolume() const { return fDataSetVolume.get(); }
    TClientDataSet *DataSourceRefNFe() const { return fDataSetRefNFe.get(); }
    TClientDataSet *DataSourceRefNF1A() const { return fDataSetRefNF1A.get(); }
    TClientDataSet *DataSourceRefProdutor() const { return fDataSetRefProdutor.get(); }
    TClientDataSet *DataSourceRefCupomFiscal() const { return fDataSetRefCupomFiscal.get(); }
    TClientDataSet *DataSourceRefCTe() const { return fDataSetRefCTe.get(); }
    TClientDataSet *DataSourcePagamentos() const { return fDataSetPagamentos.get(); }
    TClientDataSet *DataSourceInfAdicObservacaoFisco() const { return fDataSetInfAdicObservacaoFisco.get(); }
    // The nine the report gets, in the report's order.
    QList<TClientDataSet *> DataSourcesRelatorio() const;

    QString Xml, FraseContingencia, FraseHomologacao, ProtocoloEPEC, DataHoraEPEC, LineDelimiter, DiretorioLogErro;
    bool ValidarRegrasNegocio = true;
    // Below 1 counts as 1: a note's additional information is always cut into lines.
    int InfCplMaxCol = 68;
    int InfCplMaxRow = 7;
    bool ImprimirVolume = false, ExibirDetalhamento = false, ExibirAcrescimoEDesconto = false;
    bool ImprimirTarjaCancelada = false, InfCplQuebrarLinhaAut = false, ImprimirFrete = false;
    bool ImprimirFreteProduto = false, ImprimirISSQNProduto = false, ImprimecAut = false, MensagemIcmsMonofasico = false;

    // The Brazilian forms of the XML's decimals ("1234.5" "1.234,5"; empty "0,00").
    static QString FormataValor(const QString &aValor);
    static QString FormataDuasCasas(const QString &aValor);
    static QString FormataQuatroCasas(const QString &aValor);
    static QString DescricaoFormaPagamento(const QString &aTPag);
    // The additional information cut into its first part and its continuation.
    void DivideObsContribuinte(const QString &aTexto, int aMaxCol, int aMaxRow, QString &aPrimeira, QString &aContinuacao) const;
    // The last note read.
    QString NotaAtual() const { return fXmlNF; }

protected:
    virtual void PopulaItem(const QString &aXmlDet, const QString &aItem);
    virtual void PopulaCodigoBarras();
    virtual void PopulaTransporte();
    virtual void PopulaIdentificacao();
    virtual void ValidaXml() = 0;
    virtual int GetTipoEmissao() = 0;
    virtual void PopulaObsFisco(const QString &aXmlObsCont);
    // The payments: one per detPag from manual 6.0 on, one per pag before.
    virtual bool PagamentoPorDetPag() const { return false; }

    // The first element of that local name in the note, without the namespace declaration and
    // with its character references decoded; with aTrocarDelimitador the line delimiter becomes a
    // line break first.
    QString Grupo(const QString &aTag, bool aTrocarDelimitador = false) const;
    QString Valor(const QString &aTag, const QString &aXml) const;
    void SetCampo(const QString &aCampo, const QString &aValor);
    QString Campo(const QString &aCampo) const;
    [[noreturn]] void Falha(const QString &aMensagem) const;

    TzovVerUdidu &FUtils;
    QString fXmlNF;

private:
    void CriaCampos();
    void PreparaXml();
    QString ExtraiNota(int i);
    void PopulaEmitente();
    void PopulaDestinatario();
    void PopulaMensagemFisco();
    void PopulaEntrega();
    void PopulaTotais();
    void PopulaVeiculo();
    void PopulaVolumes();
    void PopulaResumoVolumes();
    void PopulaInfAdicionais();
    void PopulaTotalISSQN();
    void PopulaDigestValue();
    void PopulaTextoLivre(const QString &aParams);
    void PopulaQRCodeLateral(const QString &aParams);
    void PopulaIdentificacaoVia(const QString &aParams);
    void PopulaItens(const QString &aNota);
    void PopulaReferenciadas(const QString &aNota);
    void PopulaPagamentos(const QString &aNota, const QString &aParams);
    void PopulaCobranca();
    void PopulaObsFiscoLista();
    QString MontaTextoIcmsMonofasico() const;
    QString MontaTextoVolumes() const;

    // The note's volumes as read (quantity, kind, brand, numbering, gross and net weight).
    QList<QStringList> m_volumes;
    std::unique_ptr<TClientDataSet> fDataSetVolume, fDataSetCobranca, fDataSetItens, fDataSet, fDataSetRefNFe, fDataSetRefNF1A,
        fDataSetRefProdutor, fDataSetRefCupomFiscal, fDataSetRefCTe, fDataSetPagamentos, fDataSetInfAdicObservacaoFisco;
};

class TzovNFCeDanfceDados202 : public TzovNFCeDanfceDados {
public:
    using TzovNFCeDanfceDados::TzovNFCeDanfceDados;

protected:
    void PopulaTransporte() override;
    void PopulaIdentificacao() override;
    void ValidaXml() override;
    int GetTipoEmissao() override { return 1; }
};

class TzovNFCeDanfceDados30 : public TzovNFCeDanfceDados202 {
public:
    using TzovNFCeDanfceDados202::TzovNFCeDanfceDados202;

protected:
    void PopulaCodigoBarras() override;
    void PopulaIdentificacao() override;
    // Authorised notes only (cStat 100, or 150 authorised late) with their protocol number.
    void ValidaXml() override;
    int GetTipoEmissao() override;
};

class TzovNFCeDanfceDados40 : public TzovNFCeDanfceDados30 {
public:
    using TzovNFCeDanfceDados30::TzovNFCeDanfceDados30;

protected:
    void PopulaItem(const QString &aXmlDet, const QString &aItem) override;
    void PopulaTransporte() override;
    void PopulaIdentificacao() override;
};

// Manuals 5.0, 5.0a and 5.0b.
class TzovNFCeDanfceDados50 : public TzovNFCeDanfceDados40 {
public:
    using TzovNFCeDanfceDados40::TzovNFCeDanfceDados40;
};

// Manual 6.0.
class TzovNFCeDanfceDados60 : public TzovNFCeDanfceDados50 {
public:
    using TzovNFCeDanfceDados50::TzovNFCeDanfceDados50;

protected:
    void PopulaIdentificacao() override;
    bool PagamentoPorDetPag() const override { return true; }
};

// The report component: the parameter text (Name=value lines) turned into the data object's
// settings, the template chosen by the note's tpImp, the QR-code text, then one run of the
// engine: print, preview, export or the template designer. The CSC never reaches it: the QR-code
// text of a note that lacks one is the component's (TzovNFCe::GetLinkQRCode). Every failure of a
// run is raised again as EzovException with its message.
class TzovNFCeDanfce {
public:
    explicit TzovNFCeDanfce(TzovNFCe &aComponente);
    ~TzovNFCeDanfce();

    TVersaoManual Versao() const { return fVersaoManual; }
    // A new data object with the phrases' defaults.
    void SetVersao(TVersaoManual aVersao);
    TzovNFCeDanfceDados *Dados() const { return fDados.get(); }
    QString XML, Params, DiretorioLogErro;
    // Where printing, preview and the designer go; none refuses them (export still works).
    void SetDispositivo(ReportDevice *aDispositivo) { m_dispositivo = aDispositivo; }

    void Imprimir();
    void Visualizar();
    // Writes the file of parameter "SalvarComo" in the format of "FormatoExportacao" (1 PDF, 2
    // HTML, 3 text).
    void Exportar();
    // True when the operator saved the template.
    bool Editar();

    // What the last run used, for the callers' checks.
    QString ReportFile() const { return m_reportFile; }
    QString ReportDataJson() const { return m_reportData; }
    int Copies() const { return m_copias; }

private:
    using Operacao = ReportRun::Operacao;
    bool Executar(Operacao aOperacao);
    void PreparaParametros();
    void CarregaRelatorio();
    QString ObtemArquivoModelo();
    QString ObtemUrlQrCode();
    QString Parametro(const QString &aNome) const;
    TzovVerUdidu &Utils();

    TzovNFCe &m_componente;
    std::unique_ptr<TzovVerUdidu> FUtils;
    std::unique_ptr<TzovNFCeDanfceDados> fDados;
    TVersaoManual fVersaoManual = vm60;
    QString fModeloDanfce, fModeloDanfceMensagemEletronica, fUFConfigIni;
    // The issuer's logo file (parameter "LogotipoEmitente"), shown as the template's picture "Logo".
    QString m_logo;
    QString m_reportFile, m_reportData, m_printerName, m_saveAs;
    int m_copias = 1;
    int m_formato = 1;
    ReportDevice *m_dispositivo = nullptr;
};

} // namespace nfce
