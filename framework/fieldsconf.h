// Extra grid columns kept in TELA.TEL_FID: the stored JSON, and the wrap of a grid's query in an
// outer query that joins the extra tables and selects the extra columns. No widgets.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <platform/pdverror.h>

class FbDatabase;
class TClientDataSet;

// One extra column.
struct TFieldsClass {
    QString dataType;
    QString displayLabel;
    double escala = 0;
    QString fieldName;
    int lenght = 0;
    QString descricao;
};

// The extra columns of one table, read under an alias.
struct TTableClass {
    QString alias;
    QList<TFieldsClass> fields;
    QString name;
};

// One joined table.
struct TTableLeftClass {
    QString campos;         // main-table key columns, ";"-separated
    QString camposADD;      // joined-table columns chosen (editor only)
    QString camposLigacao;  // joined-table key columns, paired by position
    QString left;           // the join clause as the editor wrote it
    QString tabelaLigacao;
};

struct TRootFieldsGrid {
    QList<TTableLeftClass> tableLeft;
    QList<TTableClass> tables;
};

namespace GridFieldsJson {
// Members in stored order, no white space, plain ASCII (non-ASCII as \uXXXX).
QByteArray Escreve(const TRootFieldsGrid &root);
// Throws EConvertError when the text is not a JSON object; missing members read empty / 0.
TRootFieldsGrid Le(const QByteArray &json);
// Alias the editor gives a joined table: its first three characters and "_ALIAS".
QString AliasTabela(const QString &tabela);
// " left outer join T A on A.k1 = TAB_PRINCIPAL.c1 and ..." from the two key lists.
QString MontaLeft(const QString &tabela, const QString &alias, const QStringList &campos,
                  const QStringList &camposLigacao);
// The field kind of a stored kind name: "ftString", "ftInteger", "ftBCD" give a field object;
// every other name none (a "ftDataTime" column reads as text).
bool TipoCampo(const QString &dataType, int *tipo);
} // namespace GridFieldsJson

// TConfFields: one per screen. The caller sets FNameTela (the screen's class name), FGrid (the
// grid's name), FTableDefault (the screen's main table) and FDataSet (the grid's client dataset,
// fed through its provider) and calls AddFieldsGrid. Every table, column and alias that comes
// from TEL_FID is checked against the database catalogue, and the joins are rebuilt from those
// names; a stored configuration that fails the check changes nothing and answers the message.
class TConfFields {
public:
    explicit TConfFields(FbDatabase &conexao) : FConexao(conexao) {}

    QString FNameTela;
    QString FGrid;
    QString FTableDefault;
    TClientDataSet *FDataSet = nullptr;

    // Empty when applied or when there is nothing to apply; else the refusal text. Errors of the
    // database reach the caller (FbError), as does EConvertError for a text that is no object.
    QString AddFieldsGrid();
    // The outer query for an inner query and a parsed configuration (no database access: the
    // names must already be checked). `chaves` are the main table's primary-key columns.
    static QString MontaComando(const QString &inner, const QString &tabela, const QStringList &chaves,
                                const TRootFieldsGrid &root);
    // A checked identifier as it goes into SQL: plain upper-case names as they are, others quoted.
    static QString Identificador(const QString &nome);

private:
    QString valida(TRootFieldsGrid &root);
    FbDatabase &FConexao;
};
