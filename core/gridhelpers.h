// What every grid of the till shares: searching while typing in the column of order,
// sorting by a column, saving the rows as an HTML page, and the page header and printer
// mapping of text reports. No widgets here: the grid wiring is in widgets/gridhelpers_view.h.
#pragma once

#include <core/clientdataset.h>

#include <QtCore/QChar>
#include <QtCore/QString>
#include <QtCore/QStringList>

// The typed search text is one for the whole program (one grid has the keyboard at a
// time), as is the caption that the screen showed before the search started.
QString TextoPesquisa();
// Forgets the typed text and the remembered caption (a new screen takes the keyboard).
void ReiniciaPesquisa();
// The caption a selection screen shows while nothing is typed.
void SetTituloPesquisa(const QString &titulo);
QString TituloPesquisa();

// One key typed on a grid whose dataset is ordered by `campo`. `dataSet` null means the
// grid has no data. `caption` is the screen's title, changed to show what is searched.
// Keys: Backspace (8) drops a character; null, Enter and Tab end the search.
void PesquisaIncremental(TClientDataSet *dataSet, QString &caption, QChar tecla, TFieldType tipoCampo,
                         const QString &campo);

// The same for the selection and filter dialogs: `titulo` is their fixed caption, decimal
// columns take one ",", a text column ordered descending is searched by a partial
// case-insensitive locate. `areaTransferencia` is what Ctrl+V (22) appends on a development
// workstation.
void PesquisaIncrementalGrid(QString &caption, const QString &titulo, QChar tecla, TFieldType tipoCampo,
                             const QString &campo, TClientDataSet *dataSet, const QString &areaTransferencia = {});

// Orders the dataset by `campo` with the index "Crescente"/"Decrescente" + campo. `ordem` 0
// toggles (descending only when that very ascending index is in use), 1 ascending,
// 2 descending; `posicaoExtra` 1 puts `campoExtra` after `campo`, 2 before, 0 leaves it out.
// False when nothing was sorted (closed dataset, unknown field).
bool OrdenaDataSet(TClientDataSet &dataSet, const QString &campo, int posicaoExtra, const QString &campoExtra,
                   int ordem);

// Writes the rows as an HTML page to `arquivo` (trimmed; its extension becomes ".html"),
// or to "C:\<dataset name>.html" of the mapped Windows folders when it is empty. Values are
// HTML-escaped. The dataset comes back to its record and state. False when the file
// could not be written; *gravado gets the path.
bool ExportaHTML(TClientDataSet &dataSet, const QString &arquivo, QString *gravado = nullptr);

// The text-report printer of the data module: lines and columns, as the report pages use. The
// document itself is core/textpage.h; `fontes` are its TextFace values.
class TextReportPrinter {
public:
    virtual ~TextReportPrinter();
    // Text starting at the column, in the document's default type.
    virtual void Imp(int linha, int coluna, const QString &texto) = 0;
    // Text ending in the column before (right-aligned), in the default type.
    virtual void ImpD(int linha, int coluna, const QString &texto) = 0;
    // The same in the given type faces.
    virtual void ImpF(int linha, int coluna, const QString &texto, unsigned fontes) = 0;
    virtual void ImpD(int linha, int coluna, const QString &texto, unsigned fontes) = 0;
    virtual void Novapagina() = 0;
    // "NAME=KIND" entries that map installed printers to the printer kinds.
    virtual QStringList Mapeamento() const = 0;
    virtual void SetMapeamento(const QStringList &mapeamento) = 0;
    virtual void SelecionaImpressora(const QString &nome) = 0;
};

// Title and date/time on `linha`, subtitle and "Pagina: 0001" on the next one, in normal type,
// the right texts ending in column colunaDireita (placed right at colunaDireita + 1).
void ImprimeCabecalhoRDprint(TextReportPrinter &documento, const QString &titulo, int linha, int colunaDireita,
                             int pagina, const QString &subtitulo);

// Printer mapping of the text reports. Not "S": false, nothing changes. Roll printer
// (`bobina`): true when an installed printer's name contains "BOBINA". Otherwise the
// standard mapping is set and the answer is false.
bool ConfiguraImpressoraRDprint(TextReportPrinter &documento, bool bobina, const QString &habilitado,
                                const QStringList &impressorasInstaladas);
