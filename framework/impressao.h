// The document printing dialog "Imprimir" (class name "TFrmImpressao"): it lists the documents of
// the wanted kinds and prints a job with the chosen document's stored template on the report
// engine's device.
#pragma once

#include <framework/relatorio.h>

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QVariantMap>

#include <functional>

class QComboBox;
class FbDatabase;
class ReportDevice;
class TClientDataSet;
class TConfiguraImpressao;
struct ReportData;
struct ReportRecord;

// TFrmImpressao: created with a comma-separated list of document kinds ("3", "218,81,211"); its
// CDSRelatorio holds the DOCUMENTO rows of those kinds by DOC_COD, the box DBCDocumento their
// DOC_NOM. "F8-Confirma" ends with OK. Callers use the current row without showing the dialog
// when the list holds exactly one document.
class TFrmImpressao : public TFrmRelatorio {
    Q_OBJECT
public:
    TFrmImpressao(QWidget *aOwner, const QString &tipos);
    // The screen opener's path: Parametro is the kind list, Parametro2 the origin.
    TFrmImpressao(QWidget *aOwner, TParametro *parametro);

    TClientDataSet *CDSRelatorio = nullptr;
    QComboBox *DBCDocumento = nullptr;
    QString OrigemTela;

    // Prints the job with its document's template: the output kind, copies and printer of the
    // DOCUMENTO row; the data from the kind's queries ("S", ordered by DOCUMENTOORDEM), the
    // screen's datasets ("T") or the built-in datasets ("C": the booklet of kind 3 from the job's
    // where texts on RECEBER, the cash statement of kind 2 and the cash closing of kind 10 from
    // their register condition, the DAV of kind 80 from its fCDSItens/fCDSSubItens). A template row
    // with no text takes the store's default first. With Email().Destinatario set the report
    // goes by e-mail as a PDF instead; "E" writes a spreadsheet. Failures are shown, not thrown.
    Q_INVOKABLE void ImprimeDocumento(TConfiguraImpressao *job, bool montaPDFMarketing);

    // The device prints, previews and saves; the program's is the desktop's.
    static void SetDispositivo(ReportDevice *dispositivo);

protected:
    void FormShow() override;

private:
    void Monta();
    void CarregaDocumentos();
};

// The datasets a template of kind "T" prints: copies of the screen's datasets, each master record
// with its items (by the ";"-separated master fields, all of them without) as details.
ReportData DadosTela(const TConfiguraImpressao &job);

// The rows of a statement as the texts a template prints (dates "dd/mm/yyyy", money "1.234,56"),
// every ":NAME" of the statement set from `parametros`.
QList<ReportRecord> LinhasRelatorio(FbDatabase &db, const QString &sql, const QVariantMap &parametros = {});

// One answer of the default template store: status 0 when none came (erro says why).
struct RespostaModeloPadrao {
    int status = 0;
    QByteArray corpo;
    QString erro;
};

// What the printing reaches of the program: the device that prints and previews, the default
// template store (a GET of a path under the installation's store address, "relatorios/PDV/
// PDV_000.rtm"), the opener of an exported PDF or spreadsheet, and the certificate authorities
// a shop's SMTP server may be signed by besides the system's, and a product's picture from the
// online store in a size ("@500_375.jpg"; empty when none) for the documents that print it.
struct ServicosImpressao {
    ReportDevice *dispositivo = nullptr;
    std::function<QByteArray(int produto, const QString &tamanho)> fotoProduto;
    std::function<RespostaModeloPadrao(const QString &caminho)> buscaModeloPadrao;
    std::function<void(const QString &arquivo)> abreArquivo;
    QString arquivoCAEmail;
};

// Makes the dialog the one the screen opener creates by class name, with the program's services.
void RegistraTelaImpressao(const ServicosImpressao &servicos);
// The same with the device alone: a template with no text is then refused, not fetched.
void RegistraTelaImpressao(ReportDevice &dispositivo);

// A template file shown on the printing device over the built-in datasets of document kind
// `tipoDocumento` (2 the cash statement and 10 the cash closing from the job's register
// condition, 3 the booklet, 80 the DAV from the job's fCDSItens/fCDSSubItens), with the
// parameters of every template and "Mascara", the product code's mask. Failures are thrown.
void MostraModeloArquivo(const QString &arquivo, int tipoDocumento, TConfiguraImpressao &job, const QString &titulo);

// The picture a sale document's item prints (its FOTO), in the size the built-in documents ask
// for; empty when the program gave no picture service, pictures are off or none is found.
QByteArray FotoProdutoDocumento(int produto);

// The quantity mask of the templates: ",0." and one zero per decimal of PRS_CDQ (at most 8).
QString mascaraQuantidadeRelatorio(int casas);
