// The document printing dialog "Imprimir" (class name "TFrmImpressao"): it lists the documents of
// the wanted kinds and prints a job with the chosen document's stored template on the report
// engine's device.
#pragma once

#include <framework/impressaovenda.h>
#include <framework/relatorio.h>

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QVariantMap>

#include <functional>
#include <memory>

class QComboBox;
class FbDatabase;
class ReportDevice;
class TClientDataSet;
class FbStatement;
class TConfiguraImpressao;
class TFrmDM;
struct ReportData;
struct ReportRecord;

// One answer of the default template store: status 0 when none came (erro says why).
struct RespostaModeloPadrao {
    int status = 0;
    QByteArray corpo;
    QString erro;
};

// What the printing reaches of the program: the data module whose database holds the documents
// and whose settings row heads them (none: nothing prints), the device that prints and previews, the default
// template store (a GET of a path under the installation's store address, "relatorios/PDV/
// PDV_000.rtm"), the opener of an exported PDF or spreadsheet, and the certificate authorities
// a shop's SMTP server may be signed by besides the system's, and a product's picture from the
// online store in a size ("@500_375.jpg"; empty when none) for the documents that print it.
struct ServicosImpressao {
    TFrmDM *dm = nullptr;
    ReportDevice *dispositivo = nullptr;
    BuscaFotoProduto fotoProduto;
    std::function<RespostaModeloPadrao(const QString &caminho)> buscaModeloPadrao;
    std::function<void(const QString &arquivo)> abreArquivo;
    QString arquivoCAEmail;
    // The counter sale's reference price of an item, for the sale and pre-sale documents.
    PrecoReferencia precoReferencia;
};

// TFrmImpressao: created with a comma-separated list of document kinds ("3", "218,81,211"); its
// CDSRelatorio holds the DOCUMENTO rows of those kinds by DOC_COD, the box DBCDocumento their
// DOC_NOM. "F8-Confirma" ends with OK. Callers use the current row without showing the dialog
// when the list holds exactly one document. The program's services come at construction, from
// the factory RegistraTelaImpressao gives the screen opener.
class TFrmImpressao : public TFrmRelatorio {
    Q_OBJECT
public:
    TFrmImpressao(QWidget *aOwner, const QString &tipos, ServicosImpressao servicos);
    // The screen opener's path: Parametro is the kind list, Parametro2 the origin.
    TFrmImpressao(QWidget *aOwner, TParametro *parametro, ServicosImpressao servicos);

    TClientDataSet *CDSRelatorio = nullptr;
    QComboBox *DBCDocumento = nullptr;
    QString OrigemTela;

    // Prints the job with its document's template: the output kind, copies and printer of the
    // DOCUMENTO row; the data from the kind's queries ("S", ordered by DOCUMENTOORDEM), the
    // screen's datasets ("T") or the built-in datasets ("C": the booklet of kind 3 from the job's
    // where texts on RECEBER, the cash statement of kind 2 and the cash closing of kind 10 from
    // their register condition, the DAV of kind 80 from its fCDSItens/fCDSSubItens, the sale
    // documents of kinds 4, 5, 6, 20 and 212). With the job's fModo miConfigura the stored
    // template opens in the device's designer over the same data (sample rows where there is
    // none) and what the operator saves is stored. A template row
    // with no text takes the store's default first. With Email().Destinatario set the report
    // goes by e-mail as a PDF instead; "E" writes a spreadsheet. Failures are shown, not thrown.
    Q_INVOKABLE void ImprimeDocumento(TConfiguraImpressao *job, bool montaPDFMarketing);

    // A template file shown on the device over the built-in datasets (see MostraModeloArquivo).
    void MostraModelo(const QString &arquivo, int tipoDocumento, TConfiguraImpressao &job, const QString &titulo);

protected:
    void FormShow() override;

private:
    void Monta();
    void CarregaDocumentos();

    ServicosImpressao m_servicos;
};

// The datasets a template of kind "T" prints: copies of the screen's datasets, each master record
// with its items (by the ";"-separated master fields, all of them without) as details.
ReportData DadosTela(const TConfiguraImpressao &job);

// The rows of a statement as the texts a template prints (dates "dd/mm/yyyy", money "1.234,56"),
// every ":NAME" of the statement set from `parametros`.
QList<ReportRecord> LinhasRelatorio(FbDatabase &db, const QString &sql, const QVariantMap &parametros = {});
// The same, each record completed by `extras` from the statement's current row.
QList<ReportRecord> LinhasRelatorio(FbDatabase &db, const QString &sql, const QVariantMap &parametros,
                                    const std::function<void(FbStatement &, ReportRecord &)> &extras);

// Makes the dialog the one the screen opener creates by class name, with the program's services.
void RegistraTelaImpressao(const ServicosImpressao &servicos);
// The same with the module and the device alone: a template with no text is then refused, not fetched.
void RegistraTelaImpressao(TFrmDM &dm, ReportDevice &dispositivo);

// The printing dialog of the document kinds `tipos` as the screen opener creates it, with the
// program's services, unshown; null when the program registered none.
std::unique_ptr<TFrmImpressao> CriaTelaImpressao(QWidget *owner, const QString &tipos);

// A template file shown on the printing device over the built-in datasets of document kind
// `tipoDocumento` (2 the cash statement and 10 the cash closing from the job's register
// condition, 3 the booklet, 80 the DAV from the job's fCDSItens/fCDSSubItens), with the
// parameters of every template and "Mascara", the product code's mask, through the printing
// dialog the screen opener creates with the program's services. Failures are thrown.
void MostraModeloArquivo(const QString &arquivo, int tipoDocumento, TConfiguraImpressao &job, const QString &titulo);

// The quantity mask of the templates: ",0." and one zero per decimal of PRS_CDQ (at most 8).
QString mascaraQuantidadeRelatorio(int casas);
