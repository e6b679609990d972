// The rules of the base data screen that need no widgets: the direction of a column sort, the
// checks and rows of the spreadsheet export (plain and by size grid), and the print job that a
// screen hands to the document printing dialog.
#pragma once

#include <framework/gridlayout.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class QObject;
class TClientDataSet;
class TField;
class XlsxWriter;

namespace FormZeltoRules {

// A column the title click may sort by: not calculated, not a memo, not the selection mark
// (component CDSCADASTROSELECAO).
bool CampoOrdenavel(const TField *field);
// The direction of the next sort on `campo`. At the first sort of the screen (`primeiraVez` 0)
// the grid's stored direction decides ("C" ascending, anything else descending) and
// `primeiraVez` grows; later a sort is descending only when the ascending index of this very
// field is in use.
bool OrdemDescendente(int &primeiraVez, const QString &indexGrid, const QString &indiceAtual, const QString &campo);
// Puts the index "Crescente"/"Decrescente" + campo in use and removes the oldest definition,
// so the list does not grow with each click.
void AplicaOrdem(TClientDataSet &dataSet, const QString &campo, bool descendente);

// "Sem informações para exportar." for a dataset that is not browsing, or browses no record;
// empty when the export may go on.
QString VerificaDadosExportacao(const TClientDataSet *dataSet);
// "Usuário sem permissão para exportação de dados!" when the user row has USU_EXEL "N".
QString VerificaPermissaoExportacao(const TClientDataSet *qryAcesso);
// The title's first 30 characters without ":", "/", "?", "[", "]" and "#".
QString NomePlanilha(const QString &titulo);

// Where a screen's export rows go (the hooks a descendant may override).
struct LayoutExcel {
    int linhaInicial = 0;       // GetLinhaInicialExcel
    QString linhaTitulo = QStringLiteral("1");
    int deslocamentoLinha = 1;  // record n is at worksheet row n + this
};
// Writes the visible fields of the dataset: the titles (bold), then every record; a record
// whose GRUPOEXCEL is 0 (integer) or a non-empty text is bold. The dataset comes back to its
// record.
void PreencheExcel(TClientDataSet &dataSet, XlsxWriter &planilha, const LayoutExcel &layout = {});

// The copy that ExportaGridExcel writes: every field of the source except blobs, hidden, then
// the grid's columns shown in their order with the source's titles and display formats.
void MontaCopiaGrid(TClientDataSet &origem, const QList<TColumn> &colunas, TClientDataSet &copia);

// "Exporta excel grade": the rows by size grid, a header row "Grade" before each new grid
// after the first, the first grid's labels as titles of GRD_G01..GRD_G14.
bool TemGrade(const TClientDataSet &dataSet, int gridTag);
void MontaDataSetGrade(TClientDataSet &origem, const QList<TColumn> &colunas, TClientDataSet &grade);

} // namespace FormZeltoRules

// The e-mail of a printed document: when Destinatario is set the report goes as a PDF attachment
// named NomeArquivo (also the subject) to that address over the SMTP server HostAddress:Port
// (explicit TLS), instead of printing. The password lives only in the job.
class TEmailImpressao {
public:
    QString Destinatario;
    QString Conteudo;
    QString Port;
    QString HostAddress;
    QString NomeArquivo;
    QString PassWord;
    QString UserName;
    QString FromAddress;
    bool MostraMsg = true;
    bool AutenticacaoSSL = false;
    int AutenticacaoTLS = 0;
    int MetodoTLS = 0;
    bool Autenticacao = false;
    QString ClientID;
    QString ClientSecret;
    QString EmailAPI;
};

enum class TModoImpressao { miConfigura, miImprime };

// The description of one document print job, filled by the screen and printed by the document
// printing dialog (opened by class name "TFrmImpressao", method ImprimeDocumento). The screen
// does not free it. The job owns its e-mail record and its three client datasets; datasets a
// caller puts in fCDSItens/fCDSSubItens, and the screen datasets of fDSItens..., stay the caller's.
class TConfiguraImpressao {
public:
    TConfiguraImpressao();
    ~TConfiguraImpressao();
    TConfiguraImpressao(const TConfiguraImpressao &) = delete;
    TConfiguraImpressao &operator=(const TConfiguraImpressao &) = delete;

    int fCodigoDocto = 0;       // the template group, then the chosen template's DOC_DOT
    int fCodigoRelatorio = 0;   // the chosen template's DOC_COD
    TClientDataSet *fDSItens = nullptr;
    TClientDataSet *fDSSubItens = nullptr;
    TClientDataSet *fDSTotalizador = nullptr;
    QString FMasterFields;
    QString fFiltros;
    // The conditions of a template's header and item queries, for a document printed from
    // stored rows rather than a screen's datasets; program text only, never typed text.
    QString fWhereCampos;
    QString fWhereItens;
    // Whole queries in place of the kind's own (a receipt's text handed as one selected row).
    QString fSqlCampos;
    QString fSqlItens;
    QString fSqlSubItens;
    QString fWhereSubItens;
    // When set, the items query goes on with " UNION ALL " + the kind's DOT_SQU + " " + this.
    QString fWhereUnion;
    // The field the report breaks on (template parameters ppQuebra, ppDestacarQuebra) and
    // whether the break is highlighted (ppDestaqueQuebra).
    QString fQuebra;
    QString fDestaqueQuebra;
    // The kind's DOT_TIP, copied by the printing: "S" queries, "T" the screen's datasets, "C"
    // the built-in datasets.
    QString fTipo;
    QString fTitulo;
    // Written by the printing: the station's printer of the document, else its DOC_IMP.
    QString fImpressora;
    // The data a built-in document prints: for the DAV its header (current record) and items.
    TClientDataSet *fCDSItens = nullptr;
    TClientDataSet *fCDSSubItens = nullptr;
    TClientDataSet *fCDSEtiqueta = nullptr;
    bool fMostraFoto = false;
    bool fLimpaImagem = false;
    TModoImpressao fModo = TModoImpressao::miImprime;
    // Labels per note of the transport labels (0: the first note's pieces) and the packing
    // lists of the sale documents.
    int fNroPaginas = 0;
    TEmailImpressao &Email() { return *m_email; }
    const TEmailImpressao &Email() const { return *m_email; }

    // The template's name in the store: PDV003_012 for kind 3 and document 12; the shared
    // header and footer have fixed names.
    QString FileName() const;

    // Every open client dataset that `dono` owns gets, in place of its index definitions, one
    // descending index per field named field + "_DESC"; the index in use stays.
    static void OrdenacaoDescrenteCDSs(QObject &dono);

private:
    std::unique_ptr<TEmailImpressao> m_email;
    std::unique_ptr<TClientDataSet> m_cdsItens, m_cdsSubItens, m_cdsEtiqueta;
};
