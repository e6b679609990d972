/*
 * Reads the Firebird system tables and turns the rows into the plain structs that the column
 * picker and the extra-field editor work on. Names are trimmed on the way into a statement and
 * again on the way out, because the catalogue stores them padded with blanks. Colunas,
 * TabelaExiste and CamposTabela each build their text, open a TSQLQuery of their own and keep
 * nothing between calls. SqlTabelas just hands back a statement for its caller to run.
 */
#include "camposbanco_rules.h"

#include <core/clientdataset.h>
#include <core/sqlliteral.h>
#include <core/sqlquery.h>

namespace {

// Names A and B come out as two quoted literals with a comma between them. An empty list gives an
// empty text, and "in ()" is not valid SQL, so callers test the list before they add the
// condition.
QString listaIn(const QStringList &nomes)
{
    QStringList q;
    for (const QString &n : nomes)
        q << SqlLiteral::quote(n.trimmed());
    return q.join(QLatin1Char(','));
}

// Blank entries are dropped and the rest trimmed: "A;; B ;" gives A and B. A text of separators
// and blanks therefore counts as an empty list in Colunas.
QStringList nomes(const QString &campos)
{
    QStringList out;
    for (const QString &c : campos.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!c.trimmed().isEmpty())
            out << c.trimmed();
    return out;
}

} // namespace

namespace CamposBancoRules {

QList<ColunaItem> Colunas(FbDatabase &db, const QString &tabela, const QString &campos, bool escolhidos)
{
    const QStringList lista = nomes(campos);
    QList<ColunaItem> out;
    // With nothing chosen the name filter below would be left out and the whole table would come
    // back, so the empty result is returned here without a query.
    if (escolhidos && lista.isEmpty())
        return out;
    // The key mark comes from the index behind the table's primary-key constraint: a column that
    // is one of its segments gets '1'. With a key of two columns both are marked.
    QString sql = QStringLiteral(
        "select RRF.RDB$FIELD_NAME as CAMPO, \r"
        "       iif(exists(select first 1 1 \r"
        "                  from RDB$RELATION_CONSTRAINTS RCN \r"
        "                  inner join RDB$INDEX_SEGMENTS ISG on RCN.RDB$INDEX_NAME = ISG.RDB$INDEX_NAME and "
        "ISG.RDB$FIELD_NAME = RRF.RDB$FIELD_NAME \r"
        "                  where RCN.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' \r"
        "                    and RCN.RDB$RELATION_NAME = RRF.RDB$RELATION_NAME), '1', '') as PRIMARY_KEY \r"
        "from RDB$RELATION_FIELDS RRF \r"
        "where RRF.RDB$RELATION_NAME = ")
        + SqlLiteral::quote(tabela.trimmed());
    if (!lista.isEmpty())
        sql += (escolhidos ? QStringLiteral("  and RRF.RDB$FIELD_NAME in (") : QStringLiteral("  and RRF.RDB$FIELD_NAME not in ("))
            + listaIn(lista) + QStringLiteral(") ");
    // '1' sorts above the blank mark, so descending order puts the key columns first. The order
    // inside each of the two groups is not fixed by the statement.
    sql += QStringLiteral(" order by PRIMARY_KEY desc ");
    TSQLQuery q(db);
    q.SetCommandText(sql);
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        out << ColunaItem{q.FieldByName(QStringLiteral("CAMPO"))->AsString().trimmed(), QString(), -1,
                          q.FieldByName(QStringLiteral("PRIMARY_KEY"))->AsString() == QLatin1String("1")};
    return out;
}

QString SqlTabelas(const QString &exceto)
{
    return QStringLiteral("select RDB$RELATION_NAME as TABELA \r"
                          "from RDB$RELATIONS \r"
                          "where ((RDB$SYSTEM_FLAG = 0) \r"
                          "   or (RDB$SYSTEM_FLAG is null)) \r"
                          "  and (RDB$VIEW_SOURCE is null) \r"
                          "  and RDB$RELATION_NAME <> ")
        + SqlLiteral::quote(exceto.trimmed()) + QStringLiteral("order by RDB$RELATION_NAME ");
}

// The filter repeats the one in SqlTabelas. Change both together, or the picker would offer tables
// that this check refuses. Asking for the table named in `exceto` gives false, since the two name
// conditions exclude each other.
bool TabelaExiste(FbDatabase &db, const QString &tabela, const QString &exceto)
{
    TSQLQuery q(db);
    q.SetCommandText(QStringLiteral("select RDB$RELATION_NAME as TABELA \r"
                                    "from RDB$RELATIONS \r"
                                    "where ((RDB$SYSTEM_FLAG = 0) \r"
                                    "   or (RDB$SYSTEM_FLAG is null)) \r"
                                    "  and (RDB$VIEW_SOURCE is null) \r"
                                    "  and RDB$RELATION_NAME <> ")
                     + SqlLiteral::quote(exceto.trimmed()) + QStringLiteral("  and RDB$RELATION_NAME = ")
                     + SqlLiteral::quote(tabela.trimmed()));
    q.Open();
    return !q.IsEmpty();
}

// Reads type, size and scale from RDB$FIELDS through each column's field source. Firebird stores
// decimals as a negative scale, so the sign is turned: a NUMERIC(15,2) held as type 16 with scale
// -2 comes out as 'ftBCD', size 15, scale 2. A VARCHAR (type 37) gives its length as the size.
QList<CampoEditor> CamposTabela(FbDatabase &db, const QString &tabela, const QHash<QString, QString> &dicionario,
                                const QStringList &somente)
{
    // The kind names the stored configuration uses, by Firebird field type.
    QString sql = QStringLiteral(
        "select RRF.RDB$FIELD_NAME as CAMPO, cast(trim(substring(RRF.RDB$DESCRIPTION from 1 for 250)) as varchar(250)) as DESCRICAO, "
        "case RFL.RDB$FIELD_TYPE when 7 then 'ftInteger' when 8 then 'ftInteger' when 10 then 'ftFloat' "
        "when 12 then 'ftDate' when 13 then 'ftDataTime' when 14 then 'ftString' when 16 then 'ftBCD' "
        "when 27 then 'ftBCD' when 35 then 'ftDataTime' when 37 then 'ftString' else null end as TIPO_CAMPO, "
        "iif(RFL.RDB$FIELD_TYPE = 37, RFL.RDB$FIELD_LENGTH, coalesce(RFL.RDB$FIELD_PRECISION, 0)) as TAMANHO, "
        "-coalesce(RFL.RDB$FIELD_SCALE, 0) as ESCALA, RFL.RDB$FIELD_TYPE as TIPO "
        "from RDB$RELATION_FIELDS RRF "
        "inner join RDB$FIELDS RFL on RFL.RDB$FIELD_NAME = RRF.RDB$FIELD_SOURCE "
        "where RRF.RDB$RELATION_NAME = ")
        + SqlLiteral::quote(tabela.trimmed());
    if (!somente.isEmpty())
        sql += QStringLiteral("   and RRF.RDB$FIELD_NAME in (") + listaIn(somente) + QStringLiteral(") ");
    sql += QStringLiteral(" order by RRF.RDB$FIELD_POSITION");
    TSQLQuery q(db);
    q.SetCommandText(sql);
    q.Open();
    QList<CampoEditor> out;
    for (q.First(); !q.Eof(); q.Next()) {
        // The raw type number is selected for this test. Other types that the case list does not
        // name still get a row, with a null kind.
        if (q.FieldByName(QStringLiteral("TIPO"))->AsInteger() == 261)
            continue;   // BLOB
        CampoEditor c;
        c.campo = q.FieldByName(QStringLiteral("CAMPO"))->AsString().trimmed();
        c.descricao = q.FieldByName(QStringLiteral("DESCRICAO"))->AsString().trimmed();
        c.tipoCampo = q.FieldByName(QStringLiteral("TIPO_CAMPO"))->AsString();
        c.tamanho = q.FieldByName(QStringLiteral("TAMANHO"))->AsInteger();
        c.escala = q.FieldByName(QStringLiteral("ESCALA"))->AsInteger();
        c.tabela = tabela.trimmed();
        c.aliasTab = QStringLiteral("TAB_PRINCIPAL");
        // The lookup is case-sensitive on the trimmed catalogue name. State 1 alone does not get a
        // field stored: MontaConfiguracao takes states 2 and 3.
        if (dicionario.contains(c.campo)) {
            c.colunaAdd = 1;
            c.titulo = dicionario.value(c.campo);
        }
        out << c;
    }
    return out;
}

} // namespace CamposBancoRules
