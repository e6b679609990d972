/*
 * Adds extra columns to a grid by wrapping the SQL of its dataset's provider in an outer select
 * with left joins. AddFieldsGrid reads the JSON configuration of a screen and grid from TELA,
 * parses it with Le, has valida check it against the database catalogue, creates the dataset
 * fields and then stores the command built by MontaComando. valida has to run before MontaComando,
 * because it trims the names and rebuilds the join texts that are pasted into the SQL. Escreve
 * turns the same structure back into JSON.
 */
#include "fieldsconf.h"
#include "gridlayout.h"

#include <core/clientdataset.h>
#include <core/datasetprovider.h>
#include <core/sqlliteral.h>
#include <core/sqlquery.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

namespace {

const QString kAliasTab = QStringLiteral("ALIAS_TAB");
const QString kPrincipal = QStringLiteral("TAB_PRINCIPAL");

// Appends one string member to the object being written. The comma goes in front, so the first
// member of an object must pass virgula = false.
void membro(QByteArray &out, const char *nome, const QString &valor, bool virgula = true)
{
    if (virgula)
        out += ',';
    out += '"';
    out += nome;
    out += "\":";
    escreveTextoJson(out, valor);
}

// Splits a list at semicolons, trims the names and drops blank ones: "A; B;;" gives A and B. Two
// lists can therefore be compared by size in valida.
QStringList lista(const QString &texto)
{
    QStringList out;
    for (const QString &s : texto.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!s.trimmed().isEmpty())
            out << s.trimmed();
    return out;
}

QString mensagem(const QString &detalhe)
{
    return QStringLiteral("Configuração de campos adicionais da grid inválida (%1). Favor verificar!").arg(detalhe);
}

} // namespace

namespace GridFieldsJson {

// Writes the members by hand in a fixed order, with no spaces between them; QJsonObject would sort
// them by key. Le looks members up by name and does not depend on the order.
QByteArray Escreve(const TRootFieldsGrid &root)
{
    QByteArray out = "{\"tableLeft\":[";
    for (qsizetype i = 0; i < root.tableLeft.size(); ++i) {
        const TTableLeftClass &t = root.tableLeft[i];
        if (i > 0)
            out += ',';
        out += '{';
        membro(out, "campos", t.campos, false);
        membro(out, "camposADD", t.camposADD);
        membro(out, "camposLigacao", t.camposLigacao);
        membro(out, "left", t.left);
        membro(out, "tabelaLigacao", t.tabelaLigacao);
        out += '}';
    }
    out += "],\"tables\":[";
    for (qsizetype i = 0; i < root.tables.size(); ++i) {
        const TTableClass &t = root.tables[i];
        if (i > 0)
            out += ',';
        out += "{\"table\":{";
        membro(out, "alias", t.alias, false);
        out += ",\"fields\":[";
        for (qsizetype j = 0; j < t.fields.size(); ++j) {
            const TFieldsClass &f = t.fields[j];
            if (j > 0)
                out += ',';
            out += '{';
            membro(out, "dataType", f.dataType, false);
            membro(out, "displayLabel", f.displayLabel);
            out += ",\"escala\":" + QByteArray::number(f.escala);
            membro(out, "fieldName", f.fieldName);
            out += ",\"lenght\":" + QByteArray::number(f.lenght);
            membro(out, "descricao", f.descricao);
            out += '}';
        }
        out += ']';
        membro(out, "name", t.name);
        out += "}}";
    }
    out += "]}";
    return out;
}

// Throws EConvertError when the text is not a JSON object. Inside the object it is lenient: a
// missing or mistyped member becomes an empty list, an empty string or 0, and it is left to valida
// to refuse names that do not exist.
TRootFieldsGrid Le(const QByteArray &json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject())
        throw EConvertError(QStringLiteral("The input value is not a valid Object"));
    TRootFieldsGrid root;
    const QJsonObject o = doc.object();
    for (const QJsonValue &v : o.value(QStringLiteral("tableLeft")).toArray()) {
        const QJsonObject e = v.toObject();
        TTableLeftClass t;
        t.campos = e.value(QStringLiteral("campos")).toString();
        t.camposADD = e.value(QStringLiteral("camposADD")).toString();
        t.camposLigacao = e.value(QStringLiteral("camposLigacao")).toString();
        t.left = e.value(QStringLiteral("left")).toString();
        t.tabelaLigacao = e.value(QStringLiteral("tabelaLigacao")).toString();
        root.tableLeft << t;
    }
    for (const QJsonValue &v : o.value(QStringLiteral("tables")).toArray()) {
        // Each element of "tables" wraps its data in a "table" object, as Escreve writes it.
        const QJsonObject e = v.toObject().value(QStringLiteral("table")).toObject();
        TTableClass t;
        t.alias = e.value(QStringLiteral("alias")).toString();
        t.name = e.value(QStringLiteral("name")).toString();
        for (const QJsonValue &fv : e.value(QStringLiteral("fields")).toArray()) {
            const QJsonObject fo = fv.toObject();
            TFieldsClass f;
            f.dataType = fo.value(QStringLiteral("dataType")).toString();
            f.displayLabel = fo.value(QStringLiteral("displayLabel")).toString();
            f.escala = fo.value(QStringLiteral("escala")).toDouble();
            f.fieldName = fo.value(QStringLiteral("fieldName")).toString();
            f.lenght = fo.value(QStringLiteral("lenght")).toInt();
            f.descricao = fo.value(QStringLiteral("descricao")).toString();
            t.fields << f;
        }
        root.tables << t;
    }
    return root;
}

// The alias comes from the first three letters: CIDADE gives CID_ALIAS. The configured tables must
// use this same alias, since valida looks it up.
QString AliasTabela(const QString &tabela) { return tabela.left(3) + QStringLiteral("_ALIAS"); }

// Pairs the two lists by position. CIDADE, CID_ALIAS, campos CLI_CID and camposLigacao CID_COD
// give " left outer join CIDADE CID_ALIAS on CID_ALIAS.CID_COD = TAB_PRINCIPAL.CLI_CID". The
// leading space matters, because MontaComando appends the text directly after the previous join.
// The loop stops at the shorter list; valida refuses lists of different sizes beforehand.
QString MontaLeft(const QString &tabela, const QString &alias, const QStringList &campos, const QStringList &camposLigacao)
{
    QStringList pares;
    for (qsizetype k = 0; k < campos.size() && k < camposLigacao.size(); ++k)
        pares << alias + QLatin1Char('.') + TConfFields::Identificador(camposLigacao[k]) + QStringLiteral(" = ") + kPrincipal
                + QLatin1Char('.') + TConfFields::Identificador(campos[k]);
    return QStringLiteral(" left outer join ") + TConfFields::Identificador(tabela) + QLatin1Char(' ') + alias
        + QStringLiteral(" on ") + pares.join(QStringLiteral(" and "));
}

// Returns false, leaving `tipo` untouched, for the types that get no field here. An unknown or
// empty name counts as a string.
bool TipoCampo(const QString &dataType, int *tipo)
{
    const QString k = dataType.trimmed();
    TFieldType t;
    if (k == QLatin1String("ftInteger"))
        t = ftInteger;
    else if (k == QLatin1String("ftBCD"))
        t = ftCurrency;   // exact decimal, as the provider reads NUMERIC
    else if (k == QLatin1String("ftCurrency") || k == QLatin1String("ftFloat") || k == QLatin1String("ftDate")
             || k == QLatin1String("ftTime") || k == QLatin1String("ftDateTime"))
        return false;
    else
        t = ftString;
    if (tipo)
        *tipo = t;
    return true;
}

} // namespace GridFieldsJson

QString TConfFields::Identificador(const QString &nome)
{
    // Plain upper-case names pass as they are. Others are quoted, with inner quotes doubled,
    // because Firebird folds unquoted names to upper case: Nome becomes "Nome" in quotes and keeps
    // its case.
    static const QRegularExpression simples(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    if (simples.match(nome).hasMatch())
        return nome;
    QString q = nome;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// The original command becomes the derived table TAB_PRINCIPAL, so its result must contain the key
// columns in `chaves` and the columns the joins compare. The default table is joined again as
// ALIAS_TAB on its primary key, which matches at most one row and so does not multiply the result.
// Aliases and join texts go in as they stand, so `root` must have passed through valida.
QString TConfFields::MontaComando(const QString &inner, const QString &tabela, const QStringList &chaves,
                                  const TRootFieldsGrid &root)
{
    QString selecao;
    for (const TTableClass &t : root.tables)
        for (const TFieldsClass &f : t.fields) {
            // Each column brings its own leading comma, since the list follows "TAB_PRINCIPAL.*";
            // with no columns the select stays valid.
            const QString qualificado = t.alias + QLatin1Char('.') + Identificador(f.fieldName.trimmed());
            if (!inner.contains(qualificado))
                selecao += QLatin1Char(',') + qualificado;
        }
    QString condicao;
    for (const QString &k : chaves)
        condicao += kAliasTab + QLatin1Char('.') + Identificador(k) + QStringLiteral(" = ") + kPrincipal + QLatin1Char('.')
            + Identificador(k) + QStringLiteral(" and ");
    // Each pair ends in " and ", five characters; cutting four removes the last "and " and leaves
    // a space before whatever follows.
    condicao.chop(4);
    QString joins = QStringLiteral("left outer join ") + Identificador(tabela) + QLatin1Char(' ') + kAliasTab
        + QStringLiteral(" on ") + condicao;
    for (const TTableLeftClass &l : root.tableLeft)
        joins += l.left + QLatin1Char('\r');
    return QStringLiteral("select TAB_PRINCIPAL.* \r") + selecao + QLatin1Char(' ') + QLatin1Char('\r')
        + QStringLiteral("from (") + QLatin1Char('\r') + inner + QStringLiteral(") as ") + kPrincipal + QLatin1Char('\r')
        + joins;
}

namespace {

// User tables (no views, no system tables) and their columns, as the catalogue names them.
class Catalogo {
public:
    explicit Catalogo(FbDatabase &db) : m_db(db) {}
    // The name must match the catalogue exactly, including case; views and system tables count as
    // not found.
    bool tabela(const QString &nome)
    {
        TSQLQuery q(m_db);
        q.SetCommandText(QStringLiteral("select 1 from RDB$RELATIONS where RDB$RELATION_NAME = :NOME "
                                        "and coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_SOURCE is null"));
        q.SetParam(QStringLiteral("NOME"), nome);
        q.Open();
        return !q.IsEmpty();
    }
    // Columns are read once per table and kept for the life of this object, so checking many
    // fields costs one query per table. The reference points into the hash: use it before asking
    // for another table, as an insertion may move the entries.
    const QSet<QString> &colunas(const QString &tabela)
    {
        auto it = m_colunas.find(tabela);
        if (it != m_colunas.end())
            return *it;
        QSet<QString> set;
        TSQLQuery q(m_db);
        // Catalogue names are padded with blanks; without the trim the lookups in the set would
        // fail.
        q.SetCommandText(QStringLiteral("select trim(RDB$FIELD_NAME) as CAMPO from RDB$RELATION_FIELDS "
                                        "where RDB$RELATION_NAME = :NOME"));
        q.SetParam(QStringLiteral("NOME"), tabela);
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            set.insert(q.FieldByName(QStringLiteral("CAMPO"))->AsString());
        return *m_colunas.insert(tabela, set);
    }

private:
    FbDatabase &m_db;
    QHash<QString, QSet<QString>> m_colunas;
};

} // namespace

// Returns an empty string when the configuration is accepted, otherwise the message for the
// operator, stopping at the first problem. It also changes `root`: aliases and field names are
// trimmed and the join texts rebuilt, even for entries checked before a later one is refused.
QString TConfFields::valida(TRootFieldsGrid &root)
{
    Catalogo cat(FConexao);
    if (FTableDefault.isEmpty() || !cat.tabela(FTableDefault))
        return mensagem(QStringLiteral("tabela ") + FTableDefault);
    // Aliases a configured table may use. The two fixed ones both stand for the default table; the
    // joined tables are added as they pass.
    QHash<QString, QString> tabelaDoAlias{{kAliasTab, FTableDefault}, {kPrincipal, FTableDefault}};
    for (TTableLeftClass &l : root.tableLeft) {
        const QString tabela = l.tabelaLigacao.trimmed();
        if (tabela.isEmpty() || !cat.tabela(tabela))
            return mensagem(QStringLiteral("tabela ") + tabela);
        const QStringList campos = lista(l.campos);
        const QStringList ligacao = lista(l.camposLigacao);
        // The lists are matched by position, so they need the same number of names, and at least
        // one, or the join would have no condition.
        if (campos.isEmpty() || campos.size() != ligacao.size())
            return QStringLiteral("Chaves incompatíveis. Favor verificar!");
        for (const QString &c : campos)
            if (!cat.colunas(FTableDefault).contains(c))
                return mensagem(QStringLiteral("campo ") + c);
        for (const QString &c : ligacao)
            if (!cat.colunas(tabela).contains(c))
                return mensagem(QStringLiteral("campo ") + c);
        const QString alias = GridFieldsJson::AliasTabela(tabela);
        // The alias is written without quotes into the SQL, so it has to be a plain upper-case
        // name; a table called cidade would give cid_ALIAS and is refused.
        if (!QRegularExpression(QStringLiteral("^[A-Z][A-Z0-9_$]*$")).match(alias).hasMatch())
            return mensagem(QStringLiteral("tabela ") + tabela);
        // The stored join text is never used: it is made again from the checked names.
        l.left = GridFieldsJson::MontaLeft(tabela, alias, campos, ligacao);
        tabelaDoAlias.insert(alias, tabela);
    }
    for (TTableClass &t : root.tables) {
        t.alias = t.alias.trimmed();
        // An alias not registered above gives an empty table name, which covers a missing alias
        // and one whose join is absent.
        const QString tabela = tabelaDoAlias.value(t.alias);
        if (tabela.isEmpty())
            return mensagem(QStringLiteral("apelido ") + t.alias);
        for (TFieldsClass &f : t.fields) {
            f.fieldName = f.fieldName.trimmed();
            if (!cat.colunas(tabela).contains(f.fieldName))
                return mensagem(QStringLiteral("campo ") + f.fieldName);
        }
    }
    return QString();
}

// An empty result means that the columns were added or that there was nothing to do: no dataset,
// no provider, no TELA row or a blank text. Any other result is a refusal message, and then
// neither the fields nor the SQL have been changed. Malformed JSON is not reported this way: the
// exception from Le reaches the caller.
QString TConfFields::AddFieldsGrid()
{
    if (!FDataSet || !FDataSet->Provider())
        return QString();
    TSQLQuery tela(FConexao);
    tela.SetCommandText(QStringLiteral("select TEL_FID from TELA where TEL_FOR = :TEL_FOR  and TEL_GRD = :TEL_GRD"));
    tela.SetParam(QStringLiteral("TEL_FOR"), FNameTela);
    tela.SetParam(QStringLiteral("TEL_GRD"), FGrid);
    tela.Open();
    if (tela.IsEmpty())
        return QString();
    const QString texto = tela.FieldByName(QStringLiteral("TEL_FID"))->AsString();
    if (texto.trimmed().isEmpty())
        return QString();
    TRootFieldsGrid root = GridFieldsJson::Le(texto.toUtf8());
    const QString recusa = valida(root);
    if (!recusa.isEmpty())
        return recusa;

    TDataSetProvider *provider = FDataSet->Provider();
    const QString inner = provider->SQL();
    for (const TTableClass &t : root.tables)
        for (const TFieldsClass &f : t.fields) {
            const QString titulo = f.displayLabel.trimmed();
            TField *campo = FDataSet->FindField(f.fieldName);
            int tipo = ftString;
            // Fields are created only while the dataset is closed. A field that exists already
            // keeps its type and just takes the configured title.
            if (!campo && !FDataSet->Active()) {
                if (GridFieldsJson::TipoCampo(f.dataType, &tipo)) {
                    // The length is passed for strings alone; an ftInteger or ftBCD column gets 0.
                    campo = FDataSet->AddField(f.fieldName, TFieldType(tipo), tipo == ftString ? f.lenght : 0);
                    campo->SetDisplayLabel(titulo);
                    // Read only: these columns are never written back.
                    campo->SetProviderFlags(campo->ProviderFlags() & ~pfInUpdate);
                }
            } else if (campo && campo->DisplayLabel() != titulo) {
                campo->SetDisplayLabel(titulo);
            }
        }

    // Finds the primary key columns of the default table through the index behind the constraint.
    // No order is asked for, as MontaComando joins the comparisons with "and" and their order does
    // not change the result.
    TSQLQuery chaves(FConexao);
    chaves.SetCommandText(
        QStringLiteral("select trim(RRF.RDB$FIELD_NAME) as CAMPO  \r"
                       "from RDB$RELATION_FIELDS RRF  \r"
                       "inner join RDB$RELATION_CONSTRAINTS RCN on RCN.RDB$RELATION_NAME = RRF.RDB$RELATION_NAME  \r"
                       "inner join RDB$INDEX_SEGMENTS ISG on RCN.RDB$INDEX_NAME = ISG.RDB$INDEX_NAME and "
                       "ISG.RDB$FIELD_NAME = RRF.RDB$FIELD_NAME  \r"
                       "where RRF.RDB$RELATION_NAME = ")
        + SqlLiteral::quote(FTableDefault) + QStringLiteral("\r") + QStringLiteral("  and RCN.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "));
    chaves.Open();
    QStringList pk;
    for (chaves.First(); !chaves.Eof(); chaves.Next())
        pk << chaves.FieldByName(QStringLiteral("CAMPO"))->AsString();

    // Done last, from the text taken in `inner` before the change, so a refusal or an exception
    // further up leaves the provider with its original command.
    provider->SetSQL(MontaComando(inner, FTableDefault, pk, root));
    return QString();
}
