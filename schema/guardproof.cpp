// Catalogue facts behind a guarded statement: a failure is passed over only when the
// catalogue shows the objects the statement was to make already made.
#include <schema/guardproof.h>

#include <core/fbdatabase.h>

#include <ibase.h>

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

namespace Schema {

namespace {

using Kind = CatalogFact::Kind;

// The clauses of an ALTER TABLE, split at the commas outside brackets and quotes.
QStringList topLevelClauses(const QString &text)
{
    QStringList out;
    int depth = 0;
    bool quoted = false;
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char('(')) {
            ++depth;
        } else if (!quoted && c == QLatin1Char(')')) {
            --depth;
        } else if (!quoted && depth == 0 && c == QLatin1Char(',')) {
            out << text.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    out << text.mid(start).trimmed();
    return out;
}

// Facts of one clause of ALTER TABLE <relation>; false when the clause proves nothing.
bool clauseFacts(const QString &relation, const QString &clause, QList<CatalogFact> &facts)
{
    static const QRegularExpression addConstraint(QStringLiteral("^ADD\\s+CONSTRAINT\\s+(\\w+)\\b"));
    static const QRegularExpression addPrimary(QStringLiteral("^ADD\\s+PRIMARY\\s+KEY\\b"));
    static const QRegularExpression addUnnamed(QStringLiteral("^ADD\\s+(UNIQUE|FOREIGN|CHECK)\\b"));
    static const QRegularExpression addColumn(QStringLiteral("^ADD\\s+(?:COLUMN\\s+)?(\\w+)\\s"));
    static const QRegularExpression dropConstraint(QStringLiteral("^DROP\\s+CONSTRAINT\\s+(\\w+)$"));
    static const QRegularExpression dropColumn(QStringLiteral("^DROP\\s+(?:COLUMN\\s+)?(\\w+)$"));
    static const QRegularExpression rename(QStringLiteral("^ALTER\\s+(?:COLUMN\\s+)?(\\w+)\\s+TO\\s+(\\w+)$"));
    static const QRegularExpression nullability(QStringLiteral(
        "^ALTER\\s+(?:COLUMN\\s+)?(\\w+)\\s+(SET|DROP)\\s+(DEFAULT|NOT\\s+NULL)$"));
    QRegularExpressionMatch m;
    if ((m = addConstraint.match(clause)).hasMatch()) {
        facts.append({Kind::Constraint, relation, m.captured(1), true});
    } else if (addPrimary.match(clause).hasMatch()) {
        facts.append({Kind::PrimaryKey, relation, QString(), true});
    } else if (addUnnamed.match(clause).hasMatch()) {
        return false;
    } else if ((m = addColumn.match(clause)).hasMatch()) {
        facts.append({Kind::Column, relation, m.captured(1), true});
    } else if ((m = dropConstraint.match(clause)).hasMatch()) {
        facts.append({Kind::Constraint, relation, m.captured(1), false});
    } else if ((m = dropColumn.match(clause)).hasMatch()) {
        facts.append({Kind::Column, relation, m.captured(1), false});
    } else if ((m = nullability.match(clause)).hasMatch()) {
        // Setting a default again does not fail; only its drop can, where there is none.
        if (m.captured(2) == QLatin1String("SET") && m.captured(3) == QLatin1String("DEFAULT"))
            return false;
        facts.append({m.captured(3) == QLatin1String("DEFAULT") ? Kind::Default : Kind::NotNull, relation,
                      m.captured(1), m.captured(2) == QLatin1String("SET")});
    } else if ((m = rename.match(clause)).hasMatch()) {
        facts.append({Kind::Column, relation, m.captured(1), false});
        facts.append({Kind::Column, relation, m.captured(2), true});
    } else {
        return false;
    }
    return true;
}

Kind kindOf(const QString &word)
{
    if (word == QLatin1String("TABLE") || word == QLatin1String("VIEW"))
        return Kind::Relation;
    if (word == QLatin1String("INDEX"))
        return Kind::Index;
    if (word == QLatin1String("GENERATOR") || word == QLatin1String("SEQUENCE"))
        return Kind::Generator;
    if (word == QLatin1String("EXCEPTION"))
        return Kind::Exception;
    if (word == QLatin1String("DOMAIN"))
        return Kind::Domain;
    if (word == QLatin1String("TRIGGER"))
        return Kind::Trigger;
    if (word == QLatin1String("PROCEDURE"))
        return Kind::Procedure;
    return Kind::Role;
}

bool holds(FbTransaction &tr, const CatalogFact &fact)
{
    QString sql;
    switch (fact.kind) {
    case Kind::Relation:
        sql = QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = :N");
        break;
    case Kind::Column:
        sql = QStringLiteral("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = :R "
                             "and RDB$FIELD_NAME = :N");
        break;
    case Kind::Default:
        sql = QStringLiteral("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = :R "
                             "and RDB$FIELD_NAME = :N and RDB$DEFAULT_SOURCE is not null");
        break;
    case Kind::NotNull:
        sql = QStringLiteral("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = :R "
                             "and RDB$FIELD_NAME = :N and RDB$NULL_FLAG = 1");
        break;
    case Kind::Index:
        sql = QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME = :N");
        break;
    case Kind::Constraint:
        sql = QStringLiteral("select count(*) from RDB$RELATION_CONSTRAINTS where RDB$RELATION_NAME = :R "
                             "and RDB$CONSTRAINT_NAME = :N");
        break;
    case Kind::PrimaryKey:
        sql = QStringLiteral("select count(*) from RDB$RELATION_CONSTRAINTS where RDB$RELATION_NAME = :R "
                             "and RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' and RDB$CONSTRAINT_NAME <> :N");
        break;
    case Kind::Generator:
        sql = QStringLiteral("select count(*) from RDB$GENERATORS where RDB$GENERATOR_NAME = :N");
        break;
    case Kind::Exception:
        sql = QStringLiteral("select count(*) from RDB$EXCEPTIONS where RDB$EXCEPTION_NAME = :N");
        break;
    case Kind::Domain:
        sql = QStringLiteral("select count(*) from RDB$FIELDS where RDB$FIELD_NAME = :N");
        break;
    case Kind::Trigger:
        sql = QStringLiteral("select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME = :N");
        break;
    case Kind::Procedure:
        sql = QStringLiteral("select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_NAME = :N");
        break;
    case Kind::Role:
        sql = QStringLiteral("select count(*) from RDB$ROLES where RDB$ROLE_NAME = :N");
        break;
    }
    FbStatement st(tr, sql);
    st.setParam(QStringLiteral("N"), fact.name);
    if (sql.contains(QLatin1String(":R")))
        st.setParam(QStringLiteral("R"), fact.relation);
    st.execute();
    const bool found = st.next() && st.value(0).toInt() > 0;
    st.close();
    return found == fact.present;
}

} // namespace

QList<CatalogFact> expectedFacts(const QString &sql)
{
    const QString text = sql.simplified().remove(QLatin1Char('"')).toUpper();
    static const QRegularExpression create(QStringLiteral(
        "^CREATE\\s+(?:UNIQUE\\s+)?(?:(?:ASC|ASCENDING|DESC|DESCENDING)\\s+)?"
        "(TABLE|VIEW|INDEX|GENERATOR|SEQUENCE|EXCEPTION|DOMAIN|TRIGGER|PROCEDURE|ROLE)\\s+(\\w+)\\b"));
    static const QRegularExpression drop(QStringLiteral(
        "^DROP\\s+(TABLE|VIEW|INDEX|GENERATOR|SEQUENCE|EXCEPTION|DOMAIN|TRIGGER|PROCEDURE|ROLE)\\s+(\\w+)$"));
    static const QRegularExpression alterTable(QStringLiteral("^ALTER\\s+TABLE\\s+(\\w+)\\s+(.+)$"));
    QList<CatalogFact> facts;
    QRegularExpressionMatch m;
    if ((m = create.match(text)).hasMatch()) {
        facts.append({kindOf(m.captured(1)), QString(), m.captured(2), true});
    } else if ((m = drop.match(text)).hasMatch()) {
        facts.append({kindOf(m.captured(1)), QString(), m.captured(2), false});
    } else if ((m = alterTable.match(text)).hasMatch()) {
        const QString relation = m.captured(1);
        for (const QString &clause : topLevelClauses(m.captured(2))) {
            if (!clauseFacts(relation, clause, facts))
                return {};
        }
    }
    return facts;
}

namespace {

QStringList columnList(const QString &text)
{
    QStringList out;
    for (const QString &c : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << c.trimmed();
    return out;
}

void clausePrerequisites(const QString &relation, const QString &clause, QList<CatalogFact> &facts)
{
    static const QRegularExpression key(QStringLiteral(
        "^ADD\\s+(?:CONSTRAINT\\s+\\w+\\s+)?(?:PRIMARY\\s+KEY|UNIQUE|FOREIGN\\s+KEY)\\s*\\(([\\w\\s,]+)\\)"
        "(?:\\s+REFERENCES\\s+(\\w+)\\s*(?:\\(([\\w\\s,]+)\\))?)?"));
    static const QRegularExpression alterColumn(QStringLiteral(
        "^ALTER\\s+(?:COLUMN\\s+)?(\\w+)\\s+(?:TYPE|SET|DROP|POSITION)\\b"));
    const QRegularExpressionMatch changed = alterColumn.match(clause);
    if (changed.hasMatch()) {
        facts.append({Kind::Column, relation, changed.captured(1), true});
        return;
    }
    const QRegularExpressionMatch m = key.match(clause);
    if (!m.hasMatch())
        return;
    for (const QString &c : columnList(m.captured(1)))
        facts.append({Kind::Column, relation, c, true});
    const QString referenced = m.captured(2);
    if (referenced.isEmpty())
        return;
    facts.append({Kind::Relation, QString(), referenced, true});
    for (const QString &c : columnList(m.captured(3)))
        facts.append({Kind::Column, referenced, c, true});
}

} // namespace

QList<CatalogFact> prerequisiteFacts(const QString &sql)
{
    const QString text = sql.simplified().remove(QLatin1Char('"')).toUpper();
    static const QRegularExpression alterTable(QStringLiteral("^ALTER\\s+TABLE\\s+(\\w+)\\s+(.+)$"));
    static const QRegularExpression index(QStringLiteral(
        "^CREATE\\s+(?:UNIQUE\\s+)?(?:(?:ASC|ASCENDING|DESC|DESCENDING)\\s+)?INDEX\\s+\\w+\\s+ON\\s+(\\w+)"
        "\\s*(?:\\(([\\w\\s,]+)\\))?"));
    QList<CatalogFact> facts;
    QRegularExpressionMatch m;
    if ((m = alterTable.match(text)).hasMatch()) {
        const QString relation = m.captured(1);
        facts.append({Kind::Relation, QString(), relation, true});
        for (const QString &clause : topLevelClauses(m.captured(2)))
            clausePrerequisites(relation, clause, facts);
    } else if ((m = index.match(text)).hasMatch()) {
        facts.append({Kind::Relation, QString(), m.captured(1), true});
        for (const QString &c : columnList(m.captured(2)))
            facts.append({Kind::Column, m.captured(1), c, true});
    }
    return facts;
}

bool missingPrerequisite(FbTransaction &tr, const QString &sql)
{
    for (const CatalogFact &f : prerequisiteFacts(sql)) {
        if (!holds(tr, f))
            return true;
    }
    return false;
}

bool rowAlreadyThere(const QString &sql, const FbError &error)
{
    static const QRegularExpression insert(QStringLiteral("^\\s*INSERT\\s+INTO\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    return insert.match(sql).hasMatch()
           && (error.hasGds(isc_unique_key_violation) || error.hasGds(isc_no_dup));
}

namespace {
const QRegularExpression &indexStatement()
{
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(?:ALTER\\s+TABLE\\s+(\\w+)\\s+ADD\\s+(?:CONSTRAINT\\s+\\w+\\s+)?(?:PRIMARY\\s+KEY|UNIQUE|FOREIGN\\s+KEY)\\b|"
        "CREATE\\s+(?:UNIQUE\\s+)?(?:(?:ASC|ASCENDING|DESC|DESCENDING)\\s+)?INDEX\\s+\\w+\\s+ON\\s+(\\w+))"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}
} // namespace

bool buildsIndex(const QString &sql)
{
    return indexStatement().match(sql).hasMatch();
}

QString indexedTable(const QString &sql)
{
    const QRegularExpressionMatch m = indexStatement().match(sql);
    if (!m.hasMatch())
        return {};
    return (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)).toUpper();
}

bool keyRefusedByRows(const QString &sql, const FbError &error)
{
    return buildsIndex(sql)
           && (error.hasGds(isc_foreign_key) || error.hasGds(isc_unique_key_violation) || error.hasGds(isc_no_dup));
}

bool alreadyThere(FbTransaction &tr, const QString &sql)
{
    const QList<CatalogFact> facts = expectedFacts(sql);
    if (facts.isEmpty())
        return false;
    for (const CatalogFact &f : facts) {
        if (!holds(tr, f))
            return false;
    }
    return true;
}

} // namespace Schema
