// The rules of the base data screen that need no widgets: the direction of a column sort, the
// checks and rows of the spreadsheet export (plain and by size grid), and the print job that a
// screen hands to the document printing dialog.
#pragma once

#include <framework/gridlayout.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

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

// The description of one document print job, filled by the screen and printed by the document
// printing dialog (opened by class name "TFrmImpressao", method ImprimeDocumento). The screen
// does not free it.
class TConfiguraImpressao {
public:
    int fCodigoDocto = 0;       // the template group, then the chosen template's DOC_DOT
    int fCodigoRelatorio = 0;   // the chosen template's DOC_COD
    TClientDataSet *fDSItens = nullptr;
    TClientDataSet *fDSSubItens = nullptr;
    TClientDataSet *fDSTotalizador = nullptr;
    QString FMasterFields;
    QString fFiltros;
    // The conditions of a template's header and item queries, for a document printed from
    // stored rows rather than a screen's datasets.
    QString fWhereCampos;
    QString fWhereItens;
    // Whole queries in place of the kind's own (a receipt's text handed as one selected row).
    QString fSqlCampos;
    QString fSqlItens;
    QString fSqlSubItens;
    QString fWhereSubItens;
    // The kind's DOT_TIP, copied by the printing: "S" queries, "T" the screen's datasets.
    QString fTipo;
    QString fTitulo;

    // The template's name in the store: PDV003_012 for kind 3 and document 12; the shared
    // header and footer have fixed names.
    QString FileName() const;
};
