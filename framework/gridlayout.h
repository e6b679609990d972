// Grid layouts per user kept in table TELA: the column list of a grid, its layout JSON, who may
// arrange grids, and reading and writing the rows. No widgets: the grid binds to these.
#pragma once

#include <core/result.h>

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

class FbDatabase;
class TClientDataSet;

// One column of a data grid: the field it shows (which the dataset may lack), its title and
// width in pixels (0: from the field's display width).
struct TColumn {
    QString FieldName;
    QString Title;
    int Width = 0;
    bool Visible = true;
};

// One element of the stored layout ("fields" array of TEL_CCU).
struct TFieldsDTO {
    QString displayName;
    int displayWidth = 0;
    QString fieldName;
    int width = 0;
};

// The in-memory record of one grid of a screen: its default sort field and direction.
struct TListGrid {
    QString fDBGrid;              // the grid's component name
    QString fIndexGrid = QStringLiteral("C");
    QString fOrdemDefault;
};

namespace GridLayout {

// The layout JSON exactly as stored: one object {"fields":[...]} with the members of each
// element in the order displayName, displayWidth, fieldName, width; no white space; every
// UTF-16 unit below 32 or above 127 as \uXXXX (upper-case hex) except the one-letter escapes,
// and "/" escaped too, so the bytes are plain ASCII.
QByteArray EscreveJson(const QList<TFieldsDTO> &fields);
// Any JSON object: the last "fields" member wins; a missing displayWidth or width reads as 0.
// A failure (with the parser's reason) when the text is no JSON object.
Result<QList<TFieldsDTO>> LeJson(const QByteArray &json);

// The stored elements of the grid's columns that have a field, displayWidth always -1.
QList<TFieldsDTO> ElementosDasColunas(const QList<TColumn> &colunas);
// The columns of a stored layout: elements without fieldName give none. A displayWidth of 0
// or more becomes the display width of the dataset's field (the column keeps its default
// width); a negative one lets "width" apply.
QList<TColumn> ColunasDoLayout(const QList<TFieldsDTO> &fields, TClientDataSet *dataSet);
// "Restaurar padrão": one column per visible field, in field order, with its display label.
QList<TColumn> ColunasPadrao(const TClientDataSet &dataSet);
// The column chooser's list (NOME_CAMPO, DESCRICAO_CAMPO, TAMANHO_CAMPO): rows without a
// field name are skipped; a size above 0 is the width.
QList<TColumn> ColunasDoSeletor(TClientDataSet &lista);

// The current user's key: USU_COL of the user row when it has the field and it is above 0,
// else 1.
int ChaveUsuario(const TClientDataSet *qryAcesso);
// A supervisor, or a user row with USU_CTP "S".
bool PodeConfigurarGrid(bool supervisor, const TClientDataSet *qryAcesso);

} // namespace GridLayout

// The TELA rows of the layouts. Rows are keyed by screen, grid and user, so users keep their own
// layouts. Database errors reach the caller as FbError.
class TelaLayoutStore {
public:
    explicit TelaLayoutStore(FbDatabase &db) : m_db(db) {}

    struct Linha {
        bool encontrada = false;
        QString ind;      // TEL_IND trimmed
        QString tpi;      // TEL_TPI trimmed
        QByteArray ccu;   // TEL_CCU
        QByteArray col;   // TEL_COL (legacy)
    };
    Linha Le(const QString &tela, const QString &grid, int usuario) const;
    // Writes the user's row in a transaction of its own (TEL_COL cleared); rolls back and
    // rethrows on failure.
    void Grava(const QString &tela, const QString &grid, int usuario, const QByteArray &ccu, const QString &ind,
               const QString &tpi) const;

private:
    FbDatabase &m_db;
};

// A JSON string as the stored grid settings have it: quoted, with '/' escaped and every
// character outside printable ASCII written as \uXXXX, so other programs read it unchanged.
void escreveTextoJson(QByteArray &out, const QString &texto);
