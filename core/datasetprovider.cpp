#include "datasetprovider.h"

#include "fbdatabase.h"
#include "transactionguard.h"

#include <QtCore/QHash>

#include <map>
#include <memory>
#include <optional>

namespace {

TFieldType fieldTypeOf(const FbColumn &c, int *size)
{
    *size = 0;
    switch (c.type) {
    case FbType::SmallInt:
    case FbType::Integer:
        return ftInteger;
    case FbType::BigInt:
        return ftLargeint;
    case FbType::Numeric:
        if (c.scale <= 4) {
            *size = c.scale;
            return ftCurrency;
        }
        return ftFloat;
    case FbType::Float:
    case FbType::Double:
        return ftFloat;
    case FbType::Date:
        return ftDate;
    case FbType::Time:
        return ftTime;
    case FbType::Timestamp:
        return ftDateTime;
    case FbType::BlobText:
        return ftMemo;
    case FbType::BlobBinary:
        return ftBlob;
    case FbType::Boolean:
        return ftBoolean;
    default:
        *size = c.length;
        return ftString;
    }
}

// Table and column names go into statement text; they come from the program
// and the catalogue, but are checked anyway.
// A letter or '_' first, then letters, digits, '_' or '$' (plain ASCII). Checked for every
// column of every apply, so by hand rather than by a pattern.
const QString &checkedIdentifier(const QString &name)
{
    const auto letra = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; };
    bool ok = !name.isEmpty() && letra(name.front().unicode());
    for (qsizetype i = 1; ok && i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        ok = letra(c) || (c >= u'0' && c <= u'9') || c == u'$';
    }
    if (!ok)
        throw EDatabaseError(QStringLiteral("Invalid table or column name '%1'").arg(name));
    return name;
}

QString relationOf(const QString &origin)
{
    const qsizetype dot = origin.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : origin.left(dot);
}

QString columnOf(const TField *f)
{
    const QString origin = f->Origin();
    const qsizetype dot = origin.indexOf(QLatin1Char('.'));
    return dot < 0 ? f->FieldName() : origin.mid(dot + 1);
}

template<typename T> bool same(const QVariant &a, const QVariant &b)
{
    return *static_cast<const T *>(a.constData()) == *static_cast<const T *>(b.constData());
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    // Two values of one common type compared as that type: QVariant's own comparison looks the
    // type up first, and an update compares every column of every record it writes.
    const int t = a.typeId();
    if (t == b.typeId()) {
        switch (t) {
        case QMetaType::QString: return same<QString>(a, b);
        case QMetaType::Int: return same<int>(a, b);
        case QMetaType::LongLong: return same<qlonglong>(a, b);
        case QMetaType::Double: return same<double>(a, b);
        case QMetaType::Bool: return same<bool>(a, b);
        case QMetaType::QDate: return same<QDate>(a, b);
        default:
            if (t == qMetaTypeId<Currency>())
                return same<Currency>(a, b);
        }
    }
    return a == b;
}

// A column's declared default as the value a field of this type holds, when it is a constant
// the field can hold: a number for a number field, a quoted text for a text field. Anything
// else (CURRENT_DATE, 'NOW' for a date, NULL, an expression) gives a null: such a default is
// worked out by the engine at the insert, so the record's own value must be sent.
QVariant constantDefault(TFieldType type, const QString &source)
{
    QString t = source.trimmed();
    if (t.startsWith(QLatin1String("DEFAULT"), Qt::CaseInsensitive))
        t = t.mid(7).trimmed();
    if (t.isEmpty())
        return {};
    if (type == ftString) {
        if (t.size() < 3 || t.front() != QLatin1Char('\'') || t.back() != QLatin1Char('\''))
            return {};
        const QString inner = t.mid(1, t.size() - 2);
        // A quote inside is doubled; an empty text is stored as null by the dataset.
        QString text;
        for (qsizetype i = 0; i < inner.size(); ++i) {
            if (inner.at(i) == QLatin1Char('\'')) {
                if (i + 1 >= inner.size() || inner.at(i + 1) != QLatin1Char('\''))
                    return {};
                ++i;
            }
            text += inner.at(i);
        }
        return text;
    }
    qsizetype i = t.front() == QLatin1Char('-') ? 1 : 0;
    qsizetype digits = 0, dots = 0;
    for (; i < t.size(); ++i) {
        if (t.at(i).isDigit() && t.at(i).unicode() < 128)
            ++digits;
        else if (t.at(i) == QLatin1Char('.'))
            ++dots;
        else
            return {};
    }
    if (digits == 0 || dots > 1)
        return {};
    bool ok = false;
    switch (type) {
    case ftInteger:
        if (dots == 0)
            if (const int v = t.toInt(&ok); ok)
                return v;
        return {};
    case ftLargeint:
        if (dots == 0)
            if (const qlonglong v = t.toLongLong(&ok); ok)
                return v;
        return {};
    case ftCurrency: {
        // Only what a four-decimal money value holds exactly.
        const qsizetype dot = t.indexOf(QLatin1Char('.'));
        if (dot >= 0 && t.size() - dot - 1 > 4)
            return {};
        return QVariant::fromValue(Currency::fromString(t));
    }
    default: return {};
    }
}

} // namespace

TDataSetProvider::TDataSetProvider(FbDatabase &db, const QString &sql) : m_db(db), m_sql(sql) {}

void TDataSetProvider::fetch(TClientDataSet &ds, const QVariantMap &params)
{
    std::unique_ptr<FbTransaction> own;
    FbTransaction *tr = m_transaction;
    if (!tr || !tr->isActive()) {
        // A plain read needs no transaction of its own: starting one costs a disk write.
        if (m_plainSql.isNull() || m_plainSql != m_sql) {
            m_plain = FbDatabase::isPlainSelect(m_sql);
            m_plainSql = m_sql;
        }
        if (m_plain) {
            tr = &m_db.readTransaction();
        } else {
            own = std::make_unique<FbTransaction>(m_db);
            tr = own.get();
        }
    }
    FbStatement st(*tr, m_sql);
    for (const QString &name : st.paramNames())
        st.setParam(name, params.value(name.toUpper()));
    st.execute();
    const QList<FbColumn> &columns = st.columns();

    QString table = m_tableName.toUpper();
    if (table.isEmpty())
        for (const FbColumn &c : columns)
            if (!c.relation.isEmpty()) {
                table = c.relation;
                break;
            }
    const bool define = ds.FieldCount() == 0;
    std::vector<std::pair<int, int>> map;  // column -> field
    for (int i = 0; i < columns.size(); ++i) {
        const FbColumn &c = columns[i];
        TField *f = ds.FindField(c.name);
        // The engine names relations in upper case, as `table` is: the exact match is the common one.
        const bool fromTable =
            !c.relation.isEmpty() && (c.relation == table || c.relation.compare(table, Qt::CaseInsensitive) == 0);
        if (!f && define) {
            int size = 0;
            const TFieldType type = fieldTypeOf(c, &size);
            f = ds.AddField(c.name, type, size, !c.nullable && fromTable);
            f->m_nativeBoolean = c.type == FbType::Boolean;
        }
        if (!f || f->FieldKind() != fkData)
            continue;
        if (f->Origin().isEmpty()) {
            f->SetOrigin(c.relation.isEmpty() ? QString() : c.relation + QLatin1Char('.') + c.field);
            // Joined and computed columns are shown, never written back.
            if (!fromTable)
                f->SetProviderFlags(f->ProviderFlags() & ~(pfInUpdate | pfInWhere | pfInKey));
            if (f->Origin().isEmpty())
                f->SetOrigin(QStringLiteral("?.") + c.name);
        }
        map.push_back({i, f->Index()});
    }

    const int fieldCount = ds.FieldCount();
    ds.beginLoad();
    try {
        while (st.next()) {
            std::vector<QVariant> values(static_cast<size_t>(fieldCount));
            for (const auto &[col, fi] : map) {
                QVariant v = st.value(col);
                if (v.isNull())
                    continue;
                const TField *f = ds.Fields(fi);
                switch (f->DataType()) {
                case ftInteger:
                    if (v.typeId() != QMetaType::Int) v = f->toStorage(v);
                    break;
                case ftLargeint:
                    if (v.typeId() != QMetaType::LongLong) v = f->toStorage(v);
                    break;
                case ftString:
                case ftMemo:
                    if (v.typeId() == QMetaType::QString) {
                        if (v.toString().isEmpty()) v = QVariant();
                    } else {
                        v = f->toStorage(v);
                    }
                    break;
                default:
                    v = f->toStorage(v);
                    break;
                }
                values[size_t(fi)] = std::move(v);
            }
            ds.loadRecord(std::move(values));
        }
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        ds.endLoad();
        throw;
    }
    ds.endLoad();
    st.close();
    if (own)
        own->commit();
}

QStringList TDataSetProvider::primaryKey(FbTransaction &transaction, const QString &table)
{
    const QString key = table.toUpper();
    auto it = m_keys.constFind(key);
    if (it != m_keys.constEnd())
        return *it;
    FbStatement st(transaction,
                   QStringLiteral("select trim(s.RDB$FIELD_NAME) from RDB$RELATION_CONSTRAINTS rc "
                                  "join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = rc.RDB$INDEX_NAME "
                                  "where rc.RDB$RELATION_NAME = :TABELA and rc.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                                  "order by s.RDB$FIELD_POSITION"));
    st.setParam(QStringLiteral("TABELA"), key);
    st.execute();
    QStringList columns;
    while (st.next())
        columns << st.value(0).toString().trimmed();
    m_keys.insert(key, columns);
    return columns;
}

QHash<QString, QString> TDataSetProvider::columnDefaults(FbTransaction &transaction, const QString &table)
{
    const QString key = table.toUpper();
    auto it = m_defaults.constFind(key);
    if (it != m_defaults.constEnd())
        return *it;
    FbStatement st(
        transaction,
        QStringLiteral("select trim(rf.RDB$FIELD_NAME), coalesce(rf.RDB$DEFAULT_SOURCE, f.RDB$DEFAULT_SOURCE) "
                       "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                       "where rf.RDB$RELATION_NAME = :TABELA and f.RDB$COMPUTED_BLR is null "
                       "and coalesce(rf.RDB$DEFAULT_SOURCE, f.RDB$DEFAULT_SOURCE) is not null"));
    st.setParam(QStringLiteral("TABELA"), key);
    st.execute();
    QHash<QString, QString> defaults;
    while (st.next())
        defaults.insert(st.value(0).toString().trimmed(), st.value(1).toString());
    m_defaults.insert(key, defaults);
    return defaults;
}

// A dataset's table, its columns and their names, and its key: the same for each of its records
// (a sale's items are many records of one dataset) and for every apply while the dataset keeps
// the fields it was worked out from.
struct TDataSetProvider::Shape {
    QString table;
    std::vector<const TField *> cols;
    std::vector<QString> names; // the column of each of cols
    std::vector<const TField *> key;
    bool keyKnown = false;
    // Each column's constant default as its field holds it (null: none, or not a constant).
    std::vector<QVariant> defaults;
    bool defaultsKnown = false;
    // The insert of each set of columns a record fills (one byte per column of cols).
    QHash<QByteArray, QString> inserts;
    // The update or delete of each set of columns a record changes and of where columns, each
    // with or without a value (see Writer::apply).
    QHash<QByteArray, QString> changes;

    // What the above was worked out from: the provider's table and every field as it stood.
    struct Seen {
        const TField *field;
        TFieldKind kind;
        TProviderFlags flags;
        QString name;
        QString origin;
    };
    QString tableName;
    std::vector<Seen> seen;

    void remember(const TClientDataSet &ds, const QString &providerTable)
    {
        tableName = providerTable;
        seen.clear();
        seen.reserve(size_t(ds.FieldCount()));
        for (int i = 0; i < ds.FieldCount(); ++i) {
            const TField *f = ds.Fields(i);
            seen.push_back({f, f->FieldKind(), f->ProviderFlags(), f->FieldName(), f->Origin()});
        }
    }
    // A name kept from the field shares its text until the field's is changed: the common case
    // needs no comparison of characters.
    static bool mesmoTexto(const QString &a, const QString &b)
    {
        return a.size() == b.size() && (a.constData() == b.constData() || a == b);
    }
    bool fits(const TClientDataSet &ds, const QString &providerTable) const
    {
        if (providerTable != tableName || size_t(ds.FieldCount()) != seen.size())
            return false;
        for (int i = 0; i < ds.FieldCount(); ++i) {
            const TField *f = ds.Fields(i);
            const Seen &s = seen[size_t(i)];
            if (f != s.field || f->FieldKind() != s.kind || f->ProviderFlags() != s.flags
                || !mesmoTexto(f->FieldName(), s.name) || !mesmoTexto(f->Origin(), s.origin))
                return false;
        }
        return true;
    }
};

// Writes one dataset's records: builds the statements once per column set.
struct TDataSetProvider::Writer {
    TDataSetProvider &provider;
    FbTransaction &transaction;
    std::map<QString, std::unique_ptr<FbStatement>> statements;

    FbStatement &statement(const QString &sql)
    {
        auto &slot = statements[sql];
        if (!slot)
            slot = std::make_unique<FbStatement>(transaction, sql);
        return *slot;
    }

    static TDataSetProvider *providerOf(TClientDataSet &ds, TDataSetProvider &fallback)
    {
        return ds.Provider() ? ds.Provider() : &fallback;
    }

    QString tableOf(TClientDataSet &ds)
    {
        TDataSetProvider *p = providerOf(ds, provider);
        if (!p->TableName().isEmpty())
            return p->TableName().toUpper();
        for (int i = 0; i < ds.FieldCount(); ++i) {
            const QString rel = relationOf(ds.Fields(i)->Origin());
            if (!rel.isEmpty() && rel != QLatin1String("?"))
                return rel.toUpper();
        }
        throw EDatabaseError(QStringLiteral("Unable to resolve records. Table name not found."));
    }

    // Data fields that belong to the table (all data fields when the dataset was never fetched).
    std::vector<const TField *> columnsOf(TClientDataSet &ds, const QString &table)
    {
        bool anyOrigin = false;
        for (int i = 0; i < ds.FieldCount(); ++i)
            anyOrigin = anyOrigin || !ds.Fields(i)->Origin().isEmpty();
        std::vector<const TField *> out;
        for (int i = 0; i < ds.FieldCount(); ++i) {
            const TField *f = ds.Fields(i);
            if (f->FieldKind() != fkData)
                continue;
            if (anyOrigin) {
                const QString &origin = f->Origin();
                const qsizetype dot = origin.indexOf(QLatin1Char('.'));
                if (QStringView(origin).left(dot < 0 ? 0 : dot).compare(table, Qt::CaseInsensitive) != 0)
                    continue;
            }
            out.push_back(f);
        }
        return out;
    }

    static QVariant param(const TField *f, const QVariant &v)
    {
        if (f->m_nativeBoolean && !v.isNull())
            return v.toString() == QLatin1String("S");
        return v;
    }

    std::map<const TClientDataSet *, Shape *> shapes;

    Shape &shapeOf(TClientDataSet &ds)
    {
        const auto it = shapes.find(&ds);
        if (it != shapes.end())
            return *it->second;
        TDataSetProvider *p = providerOf(ds, provider);
        std::shared_ptr<Shape> &kept = provider.m_shapes[&ds];
        if (!kept || !kept->fits(ds, p->TableName())) {
            auto s = std::make_shared<Shape>();
            s->table = checkedIdentifier(tableOf(ds));
            s->cols = columnsOf(ds, s->table);
            s->names.reserve(s->cols.size());
            for (const TField *f : s->cols)
                s->names.push_back(columnOf(f));
            s->remember(ds, p->TableName());
            kept = std::move(s);
        }
        return *shapes.emplace(&ds, kept.get()).first->second;
    }

    void apply(TClientDataSet &ds, TDataRecord &rec)
    {
        Shape &shape = shapeOf(ds);
        const QString &table = shape.table;
        const std::vector<const TField *> &cols = shape.cols;
        TDataSetProvider *p = providerOf(ds, provider);
        if (rec.status == usInserted) {
            if (!shape.defaultsKnown) {
                const QHash<QString, QString> declared = p->columnDefaults(transaction, table);
                shape.defaults.assign(cols.size(), QVariant());
                for (size_t c = 0; c < cols.size(); ++c)
                    if (const auto d = declared.constFind(shape.names[c].toUpper()); d != declared.constEnd())
                        shape.defaults[c] = constantDefault(cols[c]->DataType(), *d);
                shape.defaultsKnown = true;
            }
            QByteArray filled(qsizetype(cols.size()), '\0');
            QVariantList values;
            // At most one per column: grown once, not by doubling on every record.
            values.reserve(qsizetype(cols.size()));
            std::optional<size_t> byDefault;
            for (size_t c = 0; c < cols.size(); ++c) {
                const TField *f = cols[c];
                const QVariant &v = rec.values[size_t(f->Index())];
                if (!(f->ProviderFlags() & pfInUpdate) || v.isNull())
                    continue;
                // The engine stores a column's constant default itself: every value sent costs
                // the insert its conversion (a sale's item holds fourteen zero sizes).
                const QVariant &d = shape.defaults[c];
                if (!d.isNull() && d.typeId() == v.typeId() && sameValue(v, d)) {
                    if (!byDefault)
                        byDefault = c;
                    continue;
                }
                filled[qsizetype(c)] = 1;
                values << param(f, v);
            }
            // A record of defaults alone is still a row: it sends one of them.
            if (values.isEmpty() && byDefault) {
                filled[qsizetype(*byDefault)] = 1;
                values << param(cols[*byDefault], rec.values[size_t(cols[*byDefault]->Index())]);
            }
            if (values.isEmpty())
                return;
            if (shape.inserts.size() >= 256 && !shape.inserts.contains(filled))
                shape.inserts.clear();
            QString &sql = shape.inserts[filled];
            if (sql.isEmpty()) {
                QStringList names, marks;
                for (size_t c = 0; c < cols.size(); ++c) {
                    if (!filled[qsizetype(c)])
                        continue;
                    names << checkedIdentifier(shape.names[c]);
                    marks << QStringLiteral("?");
                }
                sql = QStringLiteral("insert into %1 (%2) values (%3)")
                          .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
            }
            FbStatement &st = statement(sql);
            for (int i = 0; i < values.size(); ++i)
                st.setParam(i, values[i]);
            st.execute();
            return;
        }

        const std::vector<QVariant> &old = rec.original.empty() ? rec.values : rec.original;
        // The statement's text follows from which columns the record changed and which where
        // columns hold a value: kept by those, so each record only collects its values.
        QByteArray shapeKey;
        shapeKey.reserve(qsizetype(cols.size()) * 2 + 1);
        shapeKey += rec.status == usModified ? 'U' : 'D';
        QVariantList values;
        values.reserve(qsizetype(cols.size()));
        std::vector<size_t> sets;
        if (rec.status == usModified) {
            for (size_t c = 0; c < cols.size(); ++c) {
                const TField *f = cols[c];
                const size_t i = size_t(f->Index());
                const bool changed = (f->ProviderFlags() & pfInUpdate) && !sameValue(rec.values[i], old[i]);
                shapeKey += changed ? '1' : '0';
                if (!changed)
                    continue;
                sets.push_back(c);
                values << param(f, rec.values[i]);
            }
            if (sets.empty())
                return;
        }

        // Where: the key (flagged, or the table's primary key), plus the other
        // columns the update mode asks for.
        if (!shape.keyKnown) {
            std::vector<const TField *> key;
            for (const TField *f : cols)
                if (f->ProviderFlags() & pfInKey)
                    key.push_back(f);
            if (key.empty()) {
                const QStringList pk = p->primaryKey(transaction, table);
                for (const QString &c : pk)
                    for (size_t j = 0; j < cols.size(); ++j)
                        if (shape.names[j].compare(c, Qt::CaseInsensitive) == 0)
                            key.push_back(cols[j]);
                if (key.size() != size_t(pk.size()))
                    key.clear();
            }
            shape.key = std::move(key);
            shape.keyKnown = true;
        }
        std::vector<const TField *> where = shape.key;
        if (p->UpdateMode() != upWhereKeyOnly) {
            for (const TField *f : cols) {
                if (!(f->ProviderFlags() & pfInWhere) || f->DataType() == ftBlob || f->DataType() == ftMemo)
                    continue;
                if (std::find(where.begin(), where.end(), f) != where.end())
                    continue;
                const size_t i = size_t(f->Index());
                if (p->UpdateMode() == upWhereChanged && (rec.status != usModified || sameValue(rec.values[i], old[i])))
                    continue;
                where.push_back(f);
            }
        }
        if (where.empty())
            throw EDatabaseError(QStringLiteral("Unable to find record. No key specified."));
        shapeKey += '|';
        for (const TField *f : where) {
            const QVariant &v = old[size_t(f->Index())];
            const int i = f->Index();
            shapeKey += char(i & 0xff);
            shapeKey += char((i >> 8) & 0xff);
            shapeKey += v.isNull() ? 'n' : 'v';
            if (!v.isNull())
                values << param(f, v);
        }
        if (shape.changes.size() >= 256 && !shape.changes.contains(shapeKey))
            shape.changes.clear();
        QString &sql = shape.changes[shapeKey];
        if (sql.isEmpty()) {
            QStringList setTexts, conditions;
            for (size_t c : sets)
                setTexts << checkedIdentifier(shape.names[c]) + QStringLiteral(" = ?");
            for (const TField *f : where) {
                const QString column = checkedIdentifier(columnOf(f));
                conditions << column + (old[size_t(f->Index())].isNull() ? QStringLiteral(" is null")
                                                                          : QStringLiteral(" = ?"));
            }
            sql = rec.status == usModified
                ? QStringLiteral("update %1 set %2 where %3")
                      .arg(table, setTexts.join(QStringLiteral(", ")), conditions.join(QStringLiteral(" and ")))
                : QStringLiteral("delete from %1 where %2").arg(table, conditions.join(QStringLiteral(" and ")));
        }
        FbStatement &st = statement(sql);
        for (int i = 0; i < values.size(); ++i)
            st.setParam(i, values[i]);
        st.execute();
        if (st.rowsAffected() == 0)
            throw EDatabaseError(DatabaseTexts::recordChanged());
    }
};

TDataSetProvider::ApplyResult TDataSetProvider::applyUpdates(TClientDataSet &root, int maxErrors)
{
    ApplyResult result;
    std::unique_ptr<TransactionGuard> guard;
    if (m_transaction && m_transaction->isActive())
        guard = std::make_unique<TransactionGuard>(*m_transaction);
    else
        guard = std::make_unique<TransactionGuard>(m_db);
    Writer writer{*this, guard->transaction(), {}, {}};
    bool stop = false;

    auto kindOf = [](const TDataRecord *r) {
        return r->status == usInserted ? ukInsert : (r->status == usDeleted ? ukDelete : ukModify);
    };
    auto applyOne = [&](TClientDataSet &ds, TDataRecord *rec) {
        if (stop)
            return;
        try {
            writer.apply(ds, *rec);
            result.applied.push_back({&ds, rec});
        } catch (const FbError &e) {
            result.errors.push_back({&ds, rec, kindOf(rec), e.message(), e.gdsCodes()});
        } catch (const EDatabaseError &e) {
            result.errors.push_back({&ds, rec, kindOf(rec), e.message(), e.gdsCodes()});
        }
        if (maxErrors >= 0 && int(result.errors.size()) > maxErrors)
            stop = true;
    };
    std::function<void(TClientDataSet &)> deletes = [&](TClientDataSet &ds) {
        for (TClientDataSet *d : ds.Details())
            if (d->Active())
                deletes(*d);
        for (TDataRecord *rec : ds.changedRecords())
            if (rec->status == usDeleted)
                applyOne(ds, rec);
    };
    std::function<void(TClientDataSet &)> upserts = [&](TClientDataSet &ds) {
        for (TDataRecord *rec : ds.changedRecords())
            if (rec->status != usDeleted)
                applyOne(ds, rec);
        for (TClientDataSet *d : ds.Details())
            if (d->Active())
                upserts(*d);
    };
    // Details' deletes first, so the master's rows they hang on can go last.
    for (TClientDataSet *d : root.Details())
        if (d->Active())
            deletes(*d);
    upserts(root);
    for (TDataRecord *rec : root.changedRecords())
        if (rec->status == usDeleted)
            applyOne(root, rec);

    if (stop) {
        guard->rollback();
        result.applied.clear();
        return result;
    }
    try {
        guard->commit();
        result.committed = true;
        if (guard->isNested())
            result.owner = &guard->transaction();
    } catch (const FbError &e) {
        if (!result.applied.empty()) {
            auto [ds, rec] = result.applied.front();
            result.errors.push_back({ds, rec, kindOf(rec), e.message(), e.gdsCodes()});
        }
        result.applied.clear();
        result.committed = false;
    }
    return result;
}
