/*
 * Keeps a table of records in memory, with an edit buffer, a change log, master-detail links,
 * filters, indexes and a file format. m_records owns the rows; m_view points to those that pass
 * the filter and the master's key, in index order, and m_cur is a position in it. Field reads go
 * through activeValues, which picks an override record, the buffer or the current record. Post
 * moves the buffer into a record and keeps the former values as its original, and ApplyUpdates
 * sends the changed records of a whole master-detail tree to the top master's provider.
 */
#include "clientdataset.h"

#include "datasetfilter.h"
#include "datasetprovider.h"
#include "fbdatabase.h"
#include "transactionguard.h"
#include "formats.h"

#include <QtCore/QDataStream>
#include <QtCore/QPointer>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QVarLengthArray>
#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <cmath>
#include <cstring>

namespace {

// stored() hands out a reference, so the null it gives when there is no value has to outlive the
// call.
const QVariant &nullVariant()
{
    static const QVariant v;
    return v;
}

bool isCurrency(const QVariant &v) { return v.metaType() == QMetaType::fromType<Currency>(); }

bool isText(const QVariant &v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray
        || v.typeId() == QMetaType::QChar;
}

// Delphi's Round: halves go to the even neighbour.
qint64 bankersRound(double d) { return qint64(std::nearbyint(d)); }

qint64 bankersRound(Currency c) { return c.roundHalfEven(); }

QDate parseDate(const QString &text, bool *ok)
{
    static const QRegularExpression rx(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})\\s*$"));
    const auto m = rx.match(text);
    *ok = false;
    if (!m.hasMatch())
        return {};
    int year = m.captured(3).toInt();
    // Two-digit years pivot at 50: 49 becomes 2049 and 50 becomes 1950. A year of four digits is
    // taken as it is.
    if (m.captured(3).size() == 2)
        year += year < 50 ? 2000 : 1900;
    // The pattern checks the shape alone; QDate refuses days such as 31/02, and *ok then reports
    // it.
    const QDate d(year, m.captured(2).toInt(), m.captured(1).toInt());
    *ok = d.isValid();
    return d;
}

QTime parseTime(const QString &text, bool *ok)
{
    static const QRegularExpression rx(QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?(?:[.,](\\d{1,3}))?\\s*$"));
    const auto m = rx.match(text);
    *ok = false;
    if (!m.hasMatch())
        return {};
    // The fraction is padded on the right to milliseconds, so ",5" is 500 and not 5. Seconds left
    // out read as 0.
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                  m.captured(4).isEmpty() ? 0 : m.captured(4).leftJustified(3, QLatin1Char('0')).toInt());
    *ok = t.isValid();
    return t;
}

QDateTime parseDateTime(const QString &text, bool *ok)
{
    // Trimmed first, so that a space found afterwards stands between date and time. The date part
    // is required: a time alone fails in parseDate.
    const QString t = text.trimmed();
    const qsizetype space = t.indexOf(QLatin1Char(' '));
    const QDate d = parseDate(space < 0 ? t : t.left(space), ok);
    if (!*ok)
        return {};
    QTime time(0, 0);
    if (space >= 0) {
        time = parseTime(t.mid(space + 1), ok);
        if (!*ok)
            return {};
    }
    return QDateTime(d, time);
}

QString dateText(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
QString timeText(const QTime &t) { return t.toString(QStringLiteral("hh:mm:ss")); }

QString fieldAccessError(const TField &f, const char *type)
{
    return QStringLiteral("Cannot access field '%1' as type %2").arg(f.DisplayName(), QLatin1String(type));
}

} // namespace

// ===========================================================================
// TField

TField::TField(TClientDataSet *dataSet, const QString &name, TFieldType type, int size, TFieldKind kind)
    : m_dataSet(dataSet), m_name(name), m_type(type), m_kind(kind), m_size(size)
{
    switch (type) {
    case ftString: m_displayWidth = size > 0 ? size : 20; break;
    case ftBoolean: m_displayWidth = 1; break;
    case ftDate: m_displayWidth = 10; break;
    case ftTime: m_displayWidth = 8; break;
    case ftDateTime: m_displayWidth = 18; break;
    default: m_displayWidth = 10; break;
    }
    // Calculated and look-up fields start without provider flags; SetProviderFlags can still give
    // them some, as loading a file does.
    if (kind != fkData)
        m_providerFlags = 0;
}

void TField::SetLookup(const QString &keyFields, TClientDataSet *lookupDataSet, const QString &lookupKeyFields,
                       const QString &lookupResultField)
{
    // Names and dataset are just noted here. computeCalcFields resolves them at each run, so the
    // look-up dataset may be opened or given its fields later.
    m_keyFields = keyFields;
    m_lookupDataSet = lookupDataSet;
    m_lookupKeyFields = lookupKeyFields;
    m_lookupResultField = lookupResultField;
}

// Every typed getter reads through here. The result is a reference into the live buffer or record
// and does not hold across a write, a post or a scroll.
const QVariant &TField::stored() const
{
    if (m_kind != fkData)
        m_dataSet->refreshCalcFields();
    const std::vector<QVariant> *values = m_dataSet->activeValues();
    // internalPost empties the buffer before Post leaves the editing state, so the vector can be
    // shorter than the field list; a read in that moment gives null.
    if (!values || size_t(m_index) >= values->size())
        return nullVariant();
    return (*values)[size_t(m_index)];
}

QVariant TField::Value() const { return stored(); }

QVariant TField::OldValue() const
{
    const TClientDataSet *ds = m_dataSet;
    // A stored 10 changed to 12 gives 10 while editing, from the record's values, and 10 after the
    // post, from its original. Edited again to 15 it is still 10, since the original is kept from
    // the first change. New records have no old value.
    const TDataRecord *rec = ds->m_state == dsEdit ? ds->m_editing
                                                   : (ds->m_state == dsInsert ? nullptr : ds->currentRecord());
    if (ds->m_override || !rec || rec->status == usInserted)
        return QVariant();
    return rec->original.empty() ? rec->values[size_t(m_index)] : rec->original[size_t(m_index)];
}

bool TField::IsNull() const { return stored().isNull(); }

// The one conversion into a field's storage type, used for writes, link keys, searches and files.
// Null comes back as an invalid variant, blank text as null in the types that parse it, and a
// value the type cannot take throws EDatabaseError, which the link and search code catches to mean
// "no such row".
QVariant TField::toStorage(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    // A value already of the stored type is kept as it is, as the conversions below would.
    switch (value.typeId()) {
    case QMetaType::Int:
        if (m_type == ftInteger)
            return value;
        break;
    case QMetaType::LongLong:
        if (m_type == ftLargeint)
            return value;
        break;
    case QMetaType::QDate:
        if (m_type == ftDate)
            return value;
        break;
    case QMetaType::QString:
        if (m_type == ftString || m_type == ftMemo) {
            const QString &s = *static_cast<const QString *>(value.constData());
            // Empty text and text over the field's size leave the short way, because the general
            // conversion below turns the first into null and cuts the second.
            if (!s.isEmpty() && (m_type == ftMemo || m_size <= 0 || s.size() <= m_size))
                return value;
        }
        break;
    default:
        if (m_type == ftCurrency && isCurrency(value))
            return value;
        break;
    }
    const QString text = isText(value) ? value.toString() : QString();
    switch (m_type) {
    case ftInteger:
    case ftLargeint: {
        qint64 n = 0;
        if (isText(value)) {
            if (text.trimmed().isEmpty())
                return QVariant();
            bool ok = false;
            n = text.trimmed().toLongLong(&ok);
            // The parse is done in 64 bits, so a text such as "3000000000" is refused for an
            // ftInteger field and accepted for an ftLargeint one.
            if (!ok || (m_type == ftInteger && (n < INT_MIN || n > INT_MAX)))
                throw EDatabaseError(DatabaseTexts::invalidInteger(text, DisplayName()));
        } else if (isCurrency(value)) {
            n = bankersRound(value.value<Currency>());
        } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            // Halves go to the even neighbour under the default rounding mode: 2.5 becomes 2 and
            // 3.5 becomes 4.
            n = bankersRound(value.toDouble());
        } else if (value.typeId() == QMetaType::Bool) {
            n = value.toBool() ? 1 : 0;
        } else {
            bool ok = false;
            n = value.toLongLong(&ok);
            if (!ok)
                throw EDatabaseError(DatabaseTexts::invalidInteger(value.toString(), DisplayName()));
        }
        return m_type == ftInteger ? QVariant(int(n)) : QVariant(qlonglong(n));
    }
    case ftCurrency: {
        if (isCurrency(value))
            return value;
        if (isText(value)) {
            if (text.trimmed().isEmpty())
                return QVariant();
            Currency c;
            // Text is read in two ways before it is refused: first by the program's own number
            // format, then by Currency::fromString.
            if (!TryStrToCurr(text, &c)) {
                bool ok = false;
                c = Currency::fromString(text.trimmed(), &ok);
                if (!ok)
                    throw EDatabaseError(DatabaseTexts::invalidFloat(text, DisplayName()));
            }
            return QVariant::fromValue(c);
        }
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            return QVariant::fromValue(Currency::fromDouble(value.toDouble()));
        bool ok = false;
        const qint64 n = value.toLongLong(&ok);
        if (!ok)
            throw EDatabaseError(DatabaseTexts::invalidFloat(value.toString(), DisplayName()));
        // A whole number is scaled to raw units, so 7 is kept as 7.0000.
        return QVariant::fromValue(Currency::fromRaw(n * Currency::Scale));
    }
    case ftFloat: {
        if (isCurrency(value))
            return value.value<Currency>().toDouble();
        if (isText(value)) {
            if (text.trimmed().isEmpty())
                return QVariant();
            double d = 0;
            if (!TryStrToFloat(text, &d)) {
                bool ok = false;
                d = text.trimmed().toDouble(&ok);
                if (!ok)
                    throw EDatabaseError(DatabaseTexts::invalidFloat(text, DisplayName()));
            }
            return d;
        }
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            throw EDatabaseError(DatabaseTexts::invalidFloat(value.toString(), DisplayName()));
        return d;
    }
    case ftString:
    case ftMemo: {
        QString s;
        if (isText(value))
            s = text;
        else if (isCurrency(value))
            s = CurrToStr(value.value<Currency>());
        else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            s = FloatToStr(value.toDouble());
        else if (value.typeId() == QMetaType::QDate)
            s = dateText(value.toDate());
        else if (value.typeId() == QMetaType::QDateTime)
            s = dateText(value.toDate()) + QLatin1Char(' ') + timeText(value.toDateTime().time());
        else if (value.typeId() == QMetaType::Bool)
            s = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        else
            s = value.toString();
        // An empty text is kept as null, as the original's datasets did.
        if (s.isEmpty())
            return QVariant();
        // Text that is too long is cut without an error: "ABCDE" in a field of size 3 is kept as
        // "ABC".
        if (m_type == ftString && m_size > 0 && s.size() > m_size)
            s.truncate(m_size);
        return s;
    }
    case ftBoolean: {
        // A boolean field holds the text "S" or "N", not a bool, which is why the link and hash
        // code below treats it as text.
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? QStringLiteral("S") : QStringLiteral("N");
        if (isText(value)) {
            // Upper-cased first, so "sim", "True" and "y" are all accepted. Any word outside the
            // two lists throws instead of counting as false.
            const QString t = text.trimmed().toUpper();
            if (t.isEmpty())
                return QVariant();
            if (t == QLatin1String("S") || t == QLatin1String("T") || t == QLatin1String("TRUE")
                || t == QLatin1String("1") || t == QLatin1String("Y") || t == QLatin1String("SIM"))
                return QStringLiteral("S");
            if (t == QLatin1String("N") || t == QLatin1String("F") || t == QLatin1String("FALSE")
                || t == QLatin1String("0") || t == QLatin1String("NÃO") || t == QLatin1String("NAO"))
                return QStringLiteral("N");
            throw EDatabaseError(QStringLiteral("'%1' is not a valid boolean value for field '%2'")
                                     .arg(text, DisplayName()));
        }
        return value.toLongLong() != 0 ? QStringLiteral("S") : QStringLiteral("N");
    }
    case ftDate: {
        if (value.typeId() == QMetaType::QDate)
            return value;
        // The time of day is dropped here. Numbers are not read as day counts: they reach the
        // throw at the end.
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().date();
        if (isText(value)) {
            if (text.trimmed().isEmpty())
                return QVariant();
            bool ok = false;
            const QDate d = parseDate(text, &ok);
            if (!ok)
                throw EDatabaseError(DatabaseTexts::invalidDate(text));
            return d;
        }
        throw EDatabaseError(fieldAccessError(*this, "Date"));
    }
    case ftTime: {
        if (value.typeId() == QMetaType::QTime)
            return value;
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().time();
        if (isText(value)) {
            if (text.trimmed().isEmpty())
                return QVariant();
            bool ok = false;
            const QTime t = parseTime(text, &ok);
            if (!ok)
                throw EDatabaseError(DatabaseTexts::invalidTime(text));
            return t;
        }
        throw EDatabaseError(fieldAccessError(*this, "Time"));
    }
    case ftDateTime: {
        if (value.typeId() == QMetaType::QDateTime)
            return value;
        if (value.typeId() == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0));
        if (isText(value)) {
            if (text.trimmed().isEmpty())
                return QVariant();
            bool ok = false;
            const QDateTime dt = parseDateTime(text, &ok);
            if (!ok)
                throw EDatabaseError(DatabaseTexts::invalidDateTime(text));
            return dt;
        }
        throw EDatabaseError(fieldAccessError(*this, "DateTime"));
    }
    case ftBlob:
        if (value.typeId() == QMetaType::QByteArray)
            return value.toByteArray().isEmpty() ? QVariant() : value;
        // Text enters a blob as Latin-1, the encoding textOf and AsBytes use to read it back.
        if (value.typeId() == QMetaType::QString)
            return value.toString().isEmpty() ? QVariant() : QVariant(value.toString().toLatin1());
        throw EDatabaseError(fieldAccessError(*this, "Blob"));
    }
    return QVariant();
}

QString TField::textOf(const QVariant &v) const
{
    // Text fields hold a QString: shared as it is, without the variant's conversion.
    if (v.typeId() == QMetaType::QString && (m_type == ftString || m_type == ftMemo))
        return *static_cast<const QString *>(v.constData());
    if (v.isNull())
        return QString();
    switch (m_type) {
    case ftInteger:
    case ftLargeint:
        return QString::number(v.toLongLong());
    case ftCurrency:
        return CurrToStr(v.value<Currency>());
    case ftFloat:
        return FloatToStr(v.toDouble());
    case ftDate:
        return dateText(v.toDate());
    case ftTime:
        return timeText(v.toTime());
    case ftDateTime: {
        const QDateTime dt = v.toDateTime();
        // A date-time at exactly midnight is shown as a date alone, so a text read back through
        // parseDateTime gives the same value.
        return dt.time() == QTime(0, 0) ? dateText(dt.date()) : dateText(dt.date()) + QLatin1Char(' ') + timeText(dt.time());
    }
    case ftBlob:
        return QString::fromLatin1(v.toByteArray());
    default:
        return v.toString();
    }
}

QString TField::displayTextOf(const QVariant &v) const
{
    if (m_displayFormat.isEmpty() || v.isNull())
        return textOf(v);
    switch (m_type) {
    case ftInteger:
    case ftLargeint:
    case ftFloat:
        return FormatFloat(m_displayFormat, v.toDouble());
    case ftCurrency:
        return FormatFloat(m_displayFormat, v.value<Currency>());
    case ftDate:
        return FormatDateTime(m_displayFormat, v.toDate());
    case ftTime:
        // A time alone is given 30/12/1899, Delphi's day zero, because the formatter takes a full
        // date-time.
        return FormatDateTime(m_displayFormat, QDateTime(QDate(1899, 12, 30), v.toTime()));
    case ftDateTime:
        return FormatDateTime(m_displayFormat, v.toDateTime());
    default:
        return textOf(v);
    }
}

QString TField::AsString() const { return textOf(stored()); }

QString TField::DisplayText() const
{
    // The handler's flag tells the two uses apart: true here for showing, false in Text() for the
    // text to be edited.
    if (OnGetText)
        return OnGetText(*this, true);
    return displayTextOf(stored());
}

QString TField::Text() const
{
    if (OnGetText)
        return OnGetText(*this, false);
    return AsString();
}

int TField::AsInteger() const { return int(AsLargeInt()); }

// Null reads as 0. Currency and float round halves to even, a boolean gives 1 for "S", and text
// that is not a whole number throws, empty text being stored as null already.
qint64 TField::AsLargeInt() const
{
    const QVariant &v = stored();
    if (v.isNull())
        return 0;
    switch (m_type) {
    case ftInteger:
    case ftLargeint:
        return v.toLongLong();
    case ftCurrency:
        return bankersRound(v.value<Currency>());
    case ftFloat:
        return bankersRound(v.toDouble());
    case ftBoolean:
        return v.toString() == QLatin1String("S") ? 1 : 0;
    case ftString:
    case ftMemo: {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw EDatabaseError(DatabaseTexts::invalidInteger(v.toString(), DisplayName()));
        return n;
    }
    default:
        throw EDatabaseError(fieldAccessError(*this, "Integer"));
    }
}

// Null reads as zero. Text goes through TryStrToCurr alone here, without the second reading that
// toStorage gives it.
Currency TField::AsCurrency() const
{
    const QVariant &v = stored();
    if (v.isNull())
        return Currency();
    switch (m_type) {
    case ftCurrency:
        return v.value<Currency>();
    case ftInteger:
    case ftLargeint:
        return Currency::fromRaw(v.toLongLong() * Currency::Scale);
    case ftFloat:
        return Currency::fromDouble(v.toDouble());
    case ftString:
    case ftMemo: {
        Currency c;
        if (!TryStrToCurr(v.toString(), &c))
            throw EDatabaseError(DatabaseTexts::invalidFloat(v.toString(), DisplayName()));
        return c;
    }
    default:
        throw EDatabaseError(fieldAccessError(*this, "Currency"));
    }
}

double TField::AsFloat() const
{
    const QVariant &v = stored();
    if (v.isNull())
        return 0;
    switch (m_type) {
    case ftCurrency:
        return v.value<Currency>().toDouble();
    case ftInteger:
    case ftLargeint:
    case ftFloat:
        return v.toDouble();
    case ftString:
    case ftMemo: {
        double d = 0;
        if (!TryStrToFloat(v.toString(), &d))
            throw EDatabaseError(DatabaseTexts::invalidFloat(v.toString(), DisplayName()));
        return d;
    }
    default:
        throw EDatabaseError(fieldAccessError(*this, "Float"));
    }
}

// Null gives an invalid QDateTime, which AsDate and AsTime pass on as an invalid date or time. A
// date is read as its midnight and a time as that time on 30/12/1899.
QDateTime TField::AsDateTime() const
{
    const QVariant &v = stored();
    if (v.isNull())
        return {};
    switch (m_type) {
    case ftDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case ftTime:
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    case ftDateTime:
        return v.toDateTime();
    case ftString:
    case ftMemo: {
        bool ok = false;
        const QDateTime dt = parseDateTime(v.toString(), &ok);
        if (!ok)
            throw EDatabaseError(DatabaseTexts::invalidDateTime(v.toString()));
        return dt;
    }
    default:
        throw EDatabaseError(fieldAccessError(*this, "DateTime"));
    }
}

QDate TField::AsDate() const { return AsDateTime().date(); }
QTime TField::AsTime() const
{
    const QDateTime dt = AsDateTime();
    return dt.isValid() ? dt.time() : QTime();
}

bool TField::AsBoolean() const
{
    const QVariant &v = stored();
    if (v.isNull())
        return false;
    switch (m_type) {
    case ftInteger:
    case ftLargeint:
        return v.toLongLong() != 0;
    case ftCurrency:
        return !v.value<Currency>().isZero();
    case ftFloat:
        return v.toDouble() != 0;
    case ftBoolean:
    case ftString:
    case ftMemo: {
        // Text is judged by its first letter: "Sim", "true" and "Yes" are true, and so is "1",
        // while "10" is false. A boolean field passes the same way through its stored "S".
        const QString s = v.toString().trimmed().toUpper();
        return s.startsWith(QLatin1Char('S')) || s.startsWith(QLatin1Char('T')) || s.startsWith(QLatin1Char('Y'))
            || s == QLatin1String("1");
    }
    default:
        throw EDatabaseError(fieldAccessError(*this, "Boolean"));
    }
}

QByteArray TField::AsBytes() const
{
    const QVariant &v = stored();
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return AsString().toLatin1();
}

void TField::SetValue(const QVariant &value)
{
    // Asked for before the conversion, so a dataset that is not being edited, or a read-only
    // field, is refused before anything else happens.
    std::vector<QVariant> *values = m_dataSet->writableValues(this);
    QVariant converted = toStorage(value);
    QVariant &slot = (*values)[size_t(m_index)];
    // The new value is put in place before the handler runs, because the handler reads it through
    // the field. If it throws, the old value returns and fieldChanged is not reached. Writes made
    // by a calculation run under an override and are not validated.
    if (OnValidate && m_dataSet->m_override == nullptr) {
        // The check sees the calculated fields of the record before this write.
        m_dataSet->refreshCalcFields();
        QVariant old = slot;
        slot = std::move(converted);
        try {
            OnValidate(*this);
        } catch (...) {
            // Undone here; the failure goes on to the handler that shows and logs it.
            (*values)[size_t(m_index)] = std::move(old);
            throw;
        }
    } else {
        slot = std::move(converted);
    }
    // Runs after the value is settled, so calculated fields, OnChange and listeners see an
    // accepted value.
    m_dataSet->fieldChanged(this);
}

// An empty text is written as null, as toStorage would make it.
void TField::SetAsString(const QString &text) { SetValue(text.isEmpty() ? QVariant() : QVariant(text)); }
void TField::SetAsInteger(int value) { SetValue(value); }
void TField::SetAsLargeInt(qint64 value) { SetValue(qlonglong(value)); }
void TField::SetAsCurrency(Currency value) { SetValue(QVariant::fromValue(value)); }
void TField::SetAsFloat(double value) { SetValue(value); }
void TField::SetAsDateTime(const QDateTime &value) { SetValue(value.isValid() ? QVariant(value) : QVariant()); }
void TField::SetAsDate(const QDate &value) { SetValue(value.isValid() ? QVariant(value) : QVariant()); }
void TField::SetAsTime(const QTime &value) { SetValue(value.isValid() ? QVariant(value) : QVariant()); }
void TField::SetAsBoolean(bool value) { SetValue(value); }
void TField::Clear() { SetValue(QVariant()); }

// ===========================================================================
// TAggregate

namespace {

// Adds or subtracts two variants in the wider of their types: money wins over double, double over
// whole numbers. The integer 5 minus the money 2.50 gives the money 2.50. A null on either side
// makes the result null.
QVariant combine(const QVariant &a, const QVariant &b, int sign)
{
    if (a.isNull() || b.isNull())
        return QVariant();
    if (isCurrency(a) || isCurrency(b)) {
        auto cur = [](const QVariant &v) {
            return isCurrency(v) ? v.value<Currency>()
                                 : (v.typeId() == QMetaType::Double ? Currency::fromDouble(v.toDouble())
                                                                    : Currency::fromRaw(v.toLongLong() * Currency::Scale));
        };
        return QVariant::fromValue(sign > 0 ? cur(a) + cur(b) : cur(a) - cur(b));
    }
    if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
        return sign > 0 ? a.toDouble() + b.toDouble() : a.toDouble() - b.toDouble();
    return qlonglong(sign > 0 ? a.toLongLong() + b.toLongLong() : a.toLongLong() - b.toLongLong());
}

} // namespace

QVariant TAggregate::Value() const
{
    if (!m_active || !m_dataSet->m_aggregatesActive || m_dataSet->m_state == dsInactive)
        return QVariant();
    // The cached result stands for as long as the dataset's generation is the one it was worked
    // out for; otherwise all terms are computed again.
    if (m_generation == m_dataSet->m_generation)
        return m_cached;
    QVariant result;
    bool first = true;
    for (const Term &t : m_terms) {
        // A field of -1 stands for COUNT(*); its empty name makes Count return the number of rows
        // in view.
        const QString field = t.field >= 0 ? m_dataSet->Fields(t.field)->FieldName() : QString();
        QVariant v;
        if (t.function == QLatin1String("SUM")) v = m_dataSet->Sum(field);
        else if (t.function == QLatin1String("COUNT")) v = m_dataSet->Count(field);
        else {
            const TField *f = m_dataSet->Fields(t.field);
            QVariant acc;
            qint64 n = 0;
            for (const TDataRecord *r : m_dataSet->m_view) {
                const QVariant &x = r->values[size_t(t.field)];
                if (x.isNull()) continue;
                ++n;
                // AVG adds up here and divides after the loop by the rows that had a value: 10,
                // null and 20 give 15, not 10.
                if (t.function == QLatin1String("AVG")) { acc = acc.isNull() ? x : combine(acc, x, 1); continue; }
                const int c = acc.isNull() ? 0 : compareFieldValues(f->DataType(), x, acc, false);
                if (acc.isNull() || (t.function == QLatin1String("MIN") ? c < 0 : c > 0)) acc = x;
            }
            if (t.function == QLatin1String("AVG") && n > 0) {
                if (isCurrency(acc)) acc = QVariant::fromValue(acc.value<Currency>() / n);
                else acc = acc.toDouble() / double(n);
            }
            v = acc;
        }
        if (first) {
            // A leading minus subtracts the first term from a whole zero, which lets combine
            // choose the result type from the term itself.
            result = t.sign < 0 ? combine(QVariant(qlonglong(0)), v, -1) : v;
            first = false;
        } else {
            // One null term makes the whole expression null: SUM(A)-SUM(B) has no value when B is
            // null in every row, even if A has a sum.
            result = combine(result, v, t.sign);
        }
    }
    m_cached = result;
    m_generation = m_dataSet->m_generation;
    return result;
}

// ===========================================================================
// TClientDataSet: fields

namespace {

// Records written under a caller's open transaction: merged at once, put back in the change log
// as they were if that transaction rolls back. Kept beside the datasets, which any thread may use.
struct AwaitingOwner {
    // Used as an address to recognise the transaction.
    const FbTransaction *owner;
    TBookmark id;
    TUpdateStatus status;
    // The values the database held before the write, as the change log had them.
    std::vector<QVariant> original;
    // Set when the write was a deletion: the record then lives here, having left the dataset's
    // m_deleted.
    std::unique_ptr<TDataRecord> deleted;
};

// One list per dataset, guarded by one mutex for all. A dataset has an entry just while some of
// its records wait for a transaction to end.
struct AwaitingOwners {
    std::mutex mutex;
    std::unordered_map<const TClientDataSet *, std::vector<AwaitingOwner>> records;
};

AwaitingOwners &awaitingOwners()
{
    static AwaitingOwners a;
    return a;
}

// The first write of a record in one owner's unit is what a rollback brings back.
void rememberAwaitingOwner(const TClientDataSet *ds, AwaitingOwner a)
{
    AwaitingOwners &all = awaitingOwners();
    const std::lock_guard<std::mutex> lock(all.mutex);
    std::vector<AwaitingOwner> &list = all.records[ds];
    const auto same = std::find_if(list.begin(), list.end(),
                                   [&](const AwaitingOwner &o) { return o.owner == a.owner && o.id == a.id; });
    if (same == list.end()) {
        list.push_back(std::move(a));
    } else if (a.deleted && !same->deleted && same->status != usInserted) {
        // A record written earlier in this transaction and now deleted in it keeps its first
        // status and original, which are what the database returns to; the deleted record joins
        // them so that it can be put back.
        same->deleted = std::move(a.deleted);
    }
}

// Moves out the records that wait for this owner and leaves those of other transactions. The
// dataset's entry goes when its list is empty, so a second call for the same owner gets nothing.
std::vector<AwaitingOwner> takeAwaitingOwner(const TClientDataSet *ds, const FbTransaction *owner)
{
    AwaitingOwners &all = awaitingOwners();
    const std::lock_guard<std::mutex> lock(all.mutex);
    std::vector<AwaitingOwner> taken;
    const auto it = all.records.find(ds);
    if (it == all.records.end())
        return taken;
    std::vector<AwaitingOwner> &list = it->second;
    for (auto a = list.begin(); a != list.end();) {
        if (a->owner == owner) {
            taken.push_back(std::move(*a));
            a = list.erase(a);
        } else {
            ++a;
        }
    }
    if (list.empty())
        all.records.erase(it);
    return taken;
}

// After this a transaction that ends finds nothing to restore. Needed when the records are cleared
// or the dataset is destroyed, since the ids kept would refer to rows that are gone.
void forgetAwaitingOwner(const TClientDataSet *ds)
{
    AwaitingOwners &all = awaitingOwners();
    const std::lock_guard<std::mutex> lock(all.mutex);
    all.records.erase(ds);
}

} // namespace

// Groups a detail's records by the hash of their link values, so that a move of the master looks
// at one bucket instead of every record. The pointers are not owned. Within a bucket the records
// keep the order of m_records, because an unindexed view shows them in that order.
struct TClientDataSet::DetailIndex {
    std::vector<int> fields;   // the link fields the buckets were made of
    std::unordered_map<size_t, std::vector<TDataRecord *>> buckets;
    // False means the buckets may not be read; detailRecords then builds them again.
    bool built = false;

    size_t hashOf(const TClientDataSet &ds, const std::vector<QVariant> &values) const;
    void build(const TClientDataSet &ds);
};

TClientDataSet::TClientDataSet(QObject *parent) : QObject(parent) {}

TClientDataSet::~TClientDataSet()
{
    // Both sides of a link hold plain pointers, so they are undone here: the master forgets this
    // detail, and this dataset's own details are left without a master.
    forgetAwaitingOwner(this);
    if (m_master) {
        auto &d = m_master->m_details;
        d.erase(std::remove(d.begin(), d.end(), this), d.end());
    }
    for (TClientDataSet *d : m_details)
        d->m_master = nullptr;
}

TField *TClientDataSet::addField(const QString &name, TFieldType type, int size, TFieldKind kind)
{
    // Fields can be added just while closed, because a field's index is a position in every
    // record's value vector and open records have their size already.
    checkInactive();
    // The index is keyed by the upper-case name, so "Nome" and "NOME" count as duplicates.
    const QString key = name.toUpper();
    if (m_fieldIndex.contains(key))
        throw EDatabaseError(QStringLiteral("Duplicate field name '%1'").arg(name));
    std::unique_ptr<TField> f(new TField(this, name, type, size, kind));
    f->m_index = int(m_fields.size());
    m_fieldIndex.insert(key, f->m_index);
    // Makes the look-up hints that say "no such field" out of date, since the new field may be the
    // one they were about.
    ++m_fieldsVersion;
    if (kind != fkData)
        ++m_calcFieldCount;
    if (kind == fkLookup)
        ++m_lookupFieldCount;
    m_fields.push_back(std::move(f));
    return m_fields.back().get();
}

TField *TClientDataSet::AddField(const QString &name, TFieldType type, int size, bool required)
{
    TField *f = addField(name, type, size, fkData);
    f->SetRequired(required);
    return f;
}

TField *TClientDataSet::AddCalcField(const QString &name, TFieldType type, int size)
{
    return addField(name, type, size, fkCalculated);
}

TField *TClientDataSet::AddInternalCalcField(const QString &name, TFieldType type, int size)
{
    return addField(name, type, size, fkInternalCalc);
}

TField *TClientDataSet::AddLookupField(const QString &name, TFieldType type, int size, const QString &keyFields,
                                       TClientDataSet *lookupDataSet, const QString &lookupKeyFields,
                                       const QString &lookupResultField)
{
    TField *f = addField(name, type, size, fkLookup);
    f->SetLookup(keyFields, lookupDataSet, lookupKeyFields, lookupResultField);
    return f;
}

// Destroys the field objects, so pointers received from AddField or FindField must not be used
// after it.
void TClientDataSet::ClearFields()
{
    checkInactive();
    m_fields.clear();
    m_fieldIndex.clear();
    ++m_fieldsVersion;
    m_calcFieldCount = 0;
    m_lookupFieldCount = 0;
}

TClientDataSet::FieldHint &TClientDataSet::hintFor(const void *text) const
{
    if (!m_fieldHints)
        m_fieldHints = std::make_unique<FieldHint[]>(kFieldHints);
    // Every bit of the address counts: literals packed side by side differ in their low bits
    // only, and a slot by the upper ones had them evict each other on every look-up.
    const quint64 h = quint64(quintptr(text)) * 0x9E3779B97F4A7C15ull;
    return m_fieldHints[size_t(h >> 32) % kFieldHints];
}

int TClientDataSet::indexByText(const QString &name) const
{
    // The keys are upper case: the name is tried as given first and upper-cased just when that
    // fails.
    const auto it = m_fieldIndex.constFind(name);
    return it != m_fieldIndex.constEnd() ? it.value() : m_fieldIndex.value(name.toUpper(), -1);
}

int TClientDataSet::fieldIndex(const QString &name) const
{
    // Names are nearly always written as stored (upper case): found as given, no upper-case
    // copy is made, which a sale's screen would otherwise pay on every field it reads.
    // Names are unique whatever their case, so a field whose name is this text is the answer.
    FieldHint &hint = hintFor(name.constData());
    if (hintHolds(hint, name.constData(), name))
        return hint.index;
    // A name this dataset lacks, asked again by the same text: kept by a copy of the text, so
    // its characters cannot change while the hint holds them.
    if (hint.index < 0 && hint.missing.constData() == name.constData() && hint.missing.size() == name.size()
        && hint.fields == m_fieldsVersion && !name.isNull())
        return -1;
    const int i = indexByText(name);
    // A hint is kept when the text is exactly the field's name. A name found through another case
    // leaves the slot as it was and is looked up in full each time.
    if (i >= 0 && m_fields[size_t(i)]->FieldName() == name)
        hint = FieldHint{name.constData(), i, {}, 0};
    else if (i < 0)
        hint = FieldHint{nullptr, -1, name, m_fieldsVersion};
    return i;
}

int TClientDataSet::fieldIndex(QLatin1String name) const
{
    FieldHint &hint = hintFor(name.data());
    if (hintHolds(hint, name.data(), name))
        return hint.index;
    // A literal this dataset lacks, asked again: the same characters at the same address.
    if (hint.index < 0 && hint.text == name.data() && hint.fields == m_fieldsVersion && hint.missing == name
        && name.data())
        return -1;
    // Looked up by a copy that leaves no hint of its own: its address is gone at the return.
    const int i = indexByText(QString(name));
    if (i >= 0 && m_fields[size_t(i)]->FieldName() == name)
        hint = FieldHint{name.data(), i, {}, 0};
    else if (i < 0)
        hint = FieldHint{name.data(), -1, QString(name), m_fieldsVersion};
    return i;
}

TField *TClientDataSet::FindField(const QString &name) const
{
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : m_fields[size_t(i)].get();
}

TField *TClientDataSet::FindField(QLatin1String name) const
{
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : m_fields[size_t(i)].get();
}

TField *TClientDataSet::FieldByName(const QString &name) const
{
    TField *f = FindField(name);
    if (!f) {
        const QString text = DatabaseTexts::fieldNotFound(name);
        throw EDatabaseError(Name().isEmpty() ? text : Name() + QStringLiteral(": ") + text);
    }
    return f;
}

TField *TClientDataSet::FieldByName(QLatin1String name) const
{
    // Found names need no QString. The copy is made on failure alone, where the other overload
    // raises the error with the dataset's name in front.
    if (TField *f = FindField(name))
        return f;
    return FieldByName(QString(name));
}

QStringList TClientDataSet::FieldNames() const
{
    QStringList out;
    for (const auto &f : m_fields)
        out << f->FieldName();
    return out;
}

// Splits "A;B" and gives the field positions in the order written. That order pairs master fields
// with detail fields and search fields with their values. An unknown name throws.
std::vector<int> TClientDataSet::fieldList(const QString &names) const
{
    std::vector<int> out;
    for (const QString &n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        out.push_back(FieldByName(n.trimmed())->Index());
    return out;
}

bool TClientDataSet::hasCalcFields() const { return m_calcFieldCount > 0; }

// ===========================================================================
// state helpers

void TClientDataSet::checkActive() const
{
    if (m_state == dsInactive)
        throw EDatabaseError(DatabaseTexts::dataSetClosed());
}

void TClientDataSet::checkInactive() const
{
    if (m_state != dsInactive)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
}

TDataRecord *TClientDataSet::currentRecord() const
{
    // Null for an empty view. During an insert this is still the row that was current before, so
    // callers that mean the new record test for dsInsert first.
    return m_cur >= 0 && size_t(m_cur) < m_view.size() ? m_view[size_t(m_cur)] : nullptr;
}

// The override comes first so that a filter, a calculation or a display handler, which read
// through the same field objects, see the record they were called for instead of the current one.
// The buffer comes next, so unposted edits are seen by every reader.
const std::vector<QVariant> *TClientDataSet::activeValues() const
{
    if (m_override)
        return m_override;
    if (m_state == dsEdit || m_state == dsInsert)
        return &m_buffer;
    TDataRecord *r = currentRecord();
    return r ? &r->values : nullptr;
}

std::vector<QVariant> *TClientDataSet::writableValues(const TField *field)
{
    if (m_override) {
        // Under an override, just the calculation handler may write, and just to fields that are
        // not plain data; its writes go to the record being computed, which need not be the
        // buffer.
        if (m_overrideState == dsCalcFields && m_calcTarget && field->FieldKind() != fkData)
            return m_calcTarget;
        throw EDatabaseError(DatabaseTexts::notEditing());
    }
    if (m_state != dsEdit && m_state != dsInsert)
        throw EDatabaseError(DatabaseTexts::notEditing());
    if (field->ReadOnly() || field->FieldKind() == fkLookup)
        throw EDatabaseError(DatabaseTexts::fieldReadOnly(field->DisplayName()));
    // A calculated field written by hand keeps what is written, as it would after the change
    // that was left pending.
    if (field->FieldKind() != fkData)
        refreshCalcFields();
    // Marks the field for bufferChanged, which compares the marked fields when the record is
    // posted.
    if (m_state == dsEdit && size_t(field->Index()) < m_written.size())
        m_written[size_t(field->Index())] = 1;
    return &m_buffer;
}

// Runs fn with all field reads directed to the given values. The former override is put back on
// return and on failure, so calls may nest, such as a calculation started inside another record's
// handler. The values must stay alive and in place while fn runs.
void TClientDataSet::withRecord(const std::vector<QVariant> &values, TDataSetState state,
                                const std::function<void()> &fn) const
{
    const auto *savedOverride = m_override;
    const TDataSetState savedState = m_overrideState;
    m_override = &values;
    m_overrideState = state;
    try {
        fn();
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        m_override = savedOverride;
        m_overrideState = savedState;
        throw;
    }
    m_override = savedOverride;
    m_overrideState = savedState;
}

void TClientDataSet::fieldChanged(TField *field)
{
    // Writes by a calculation handler end here: they neither mark the record as modified nor tell
    // anyone, as the computation itself belongs to a change already under way.
    if (m_override)
        return;
    // A plain calculated field is left out, so filling one does not turn an untouched record into
    // one that CheckBrowseMode posts.
    if (field->FieldKind() == fkData || field->FieldKind() == fkInternalCalc)
        m_modified = true;
    if (field->FieldKind() == fkData && hasCalcFields()) {
        // With calculation on read and no look-up fields, the work is left for the first read of a
        // calculated field, so ten writes in a row cost one run of the handler. Otherwise it is
        // done at once.
        if (m_calcOnRead && m_lookupFieldCount == 0 && OnCalcFields)
            m_calcPending = true;
        else
            computeCalcFields(m_buffer);
    }
    // Called after the calculated fields are renewed or marked pending, so the handler reads
    // values that include this change.
    if (field->OnChange)
        field->OnChange(*field);
    notifyRow(currentViewRow(), field);
}

void TClientDataSet::setState(TDataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    notifyState();
}

void TClientDataSet::refreshCalcFields() const
{
    // Does nothing inside an override, where the reader is looking at another record's values and
    // the pending work belongs to the buffer.
    if (!m_calcPending || m_override || (m_state != dsEdit && m_state != dsInsert))
        return;
    // Only the edit buffer is ever pending; its calculated fields are what it shows.
    const_cast<TClientDataSet *>(this)->computeCalcFields(const_cast<TClientDataSet *>(this)->m_buffer);
}

// Fills the calculated and look-up fields of one value vector, which may be the buffer, a stored
// record or a row being loaded. Look-ups are filled first, so the OnCalcFields handler can use
// them.
void TClientDataSet::computeCalcFields(std::vector<QVariant> &values)
{
    // The pending mark is taken off before the handler runs, so a calculated field read inside it
    // does not start the computation again. m_calcWritten tells bufferChanged to compare these
    // fields too.
    if (&values == &m_buffer) {
        m_calcPending = false;
        m_calcWritten = true;
    }
    if (!hasCalcFields())
        return;
    for (const auto &f : m_fields) {
        // Calculated fields start each run as null, so the handler need not clear them. Internally
        // calculated ones keep the value they had.
        if (f->FieldKind() == fkCalculated)
            values[size_t(f->Index())] = QVariant();
        else if (f->FieldKind() == fkLookup) {
            // Fields are filled in their own order, so a look-up whose key is another look-up
            // field needs that one defined before it.
            QVariant v;
            if (f->LookupDataSet() && f->LookupDataSet()->Active()) {
                QVariantList keys;
                bool anyNull = false;
                for (int k : fieldList(f->KeyFields())) {
                    keys << values[size_t(k)];
                    anyNull = anyNull || values[size_t(k)].isNull();
                }
                // A null in any key field gives a null result without a search. The value found is
                // converted to this field's own type.
                if (!anyNull && !keys.isEmpty())
                    v = f->toStorage(f->LookupDataSet()->Lookup(f->LookupKeyFields(), keys, f->LookupResultField()));
            }
            values[size_t(f->Index())] = v;
        }
    }
    if (!OnCalcFields)
        return;
    // Saved like the override, so that a computation started inside another one writes to its own
    // record and then hands the target back.
    std::vector<QVariant> *savedTarget = m_calcTarget;
    m_calcTarget = &values;
    try {
        withRecord(values, dsCalcFields, [&] { OnCalcFields(*this); });
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        m_calcTarget = savedTarget;
        throw;
    }
    m_calcTarget = savedTarget;
}

void TClientDataSet::recalcAll()
{
    if (!hasCalcFields())
        return;
    for (auto &r : m_records)
        computeCalcFields(r->values);
}

// ===========================================================================
// notifications

void TClientDataSet::connectNotify(const QMetaMethod &signal)
{
    // Never cleared: a dataset that had a control keeps telling, as before.
    m_listened = true;
    QObject::connectNotify(signal);
}

void TClientDataSet::notifyDataSetChanged()
{
    // touch() runs even when the controls are disabled: the data has changed whether or not anyone
    // is told now.
    touch();
    if (ControlsDisabled()) {
        m_pendingReset = true;
        return;
    }
    emitDataSetChanged();
    if (OnDataChange)
        OnDataChange(*this, nullptr);
}

void TClientDataSet::notifyRow(int viewRow, TField *field)
{
    touch();
    if (ControlsDisabled()) {
        m_pendingReset = true;
        return;
    }
    if (m_listened)
        emit rowChanged(viewRow);
    if (OnDataChange)
        OnDataChange(*this, field);
}

void TClientDataSet::emitCurrentChanged()
{
    if (m_listened)
        emit currentChanged(currentViewRow());
}

void TClientDataSet::emitDataSetChanged()
{
    if (m_listened)
        emit dataSetChanged();
}

void TClientDataSet::emitStateChanged()
{
    if (m_listened)
        emit stateChanged(int(m_state));
}

void TClientDataSet::notifyState()
{
    if (ControlsDisabled()) {
        m_pendingReset = true;
        return;
    }
    emitStateChanged();
    if (OnStateChange)
        OnStateChange(*this);
}

void TClientDataSet::EnableControls()
{
    // Calls nest, and just the last one tells. It sends state, data and position once in place of
    // all that was held back, whether or not something changed. A call without a matching
    // DisableControls does nothing.
    if (m_disableCount > 0 && --m_disableCount == 0) {
        m_pendingReset = false;
        emitStateChanged();
        if (OnStateChange)
            OnStateChange(*this);
        emitDataSetChanged();
        emitCurrentChanged();
        if (OnDataChange)
            OnDataChange(*this, nullptr);
    }
}

// Moves the position and makes the details follow, which happens with the controls disabled too.
// m_bof and m_eof are left to the caller, as they depend on how the move was made.
void TClientDataSet::setCurrent(int viewIndex)
{
    m_cur = viewIndex;
    if (!ControlsDisabled())
        emitCurrentChanged();
    masterMoved();
}

// ===========================================================================
// opening and closing

void TClientDataSet::SetParam(const QString &name, const QVariant &value) { m_params.insert(name.toUpper(), value); }

void TClientDataSet::clearRecords()
{
    // The view goes first because it holds pointers to the records. Change log, edit buffer,
    // fetched keys and master key go as well; the fields, the index, the filter and the state
    // stay.
    m_view.clear();
    m_records.clear();
    dropDetailIndex();
    m_deleted.clear();
    forgetAwaitingOwner(this);
    m_buffer.clear();
    m_editing = nullptr;
    m_cur = -1;
    m_bof = m_eof = true;
    m_modified = false;
    m_fetchedKeys.clear();
    m_hasLastMasterKey = false;
    touch();
}

void TClientDataSet::finishOpen()
{
    // The order matters: the link, the index and the filter are resolved first, because
    // rebuildView uses all three, and each may throw while the dataset is still closed.
    resolveLink();
    m_index = resolveIndex();
    ensureFilter();
    m_state = dsBrowse;
    if (m_master) {
        // The master's key has to be in place before the view is built, or no record would be in
        // range.
        m_lastMasterKey = masterKey();
        m_hasLastMasterKey = true;
    }
    rebuildView();
    m_cur = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    notifyState();
    notifyDataSetChanged();
    if (!ControlsDisabled())
        emitCurrentChanged();
    // Forgetting the details' last key makes masterMoved treat each of them as moved, even when
    // the first row has the key they had before.
    for (TClientDataSet *d : m_details)
        d->m_hasLastMasterKey = false;
    masterMoved();
    if (AfterOpen)
        AfterOpen(*this);
    if (!m_view.empty() && AfterScroll)
        AfterScroll(*this);
}

void TClientDataSet::CreateDataSet()
{
    if (Active())
        Close();
    // Opens an empty dataset from its field definitions, without a provider. With no fields there
    // would be nothing to hold a value, so it is refused.
    if (m_fields.empty())
        throw EDatabaseError(QStringLiteral("Cannot create a dataset without fields"));
    clearRecords();
    finishOpen();
}

void TClientDataSet::Open()
{
    if (Active())
        return;
    if (!m_provider)
        throw EDatabaseError(DatabaseTexts::noProvider());
    clearRecords();
    QVariantMap params = m_params;
    // The master's current key is added to the parameters under both names: a link of ID to ID_PAI
    // sets ID and ID_PAI, so the query may use either.
    if (m_master && m_master->Active()) {
        // The detail's own fields may not exist before the first fetch: go by the names.
        const QStringList masterNames = m_masterFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        const QStringList detailNames = m_detailFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        m_master->refreshCalcFields();
        const std::vector<QVariant> *mv = m_master->activeValues();
        std::vector<QVariant> key;
        for (qsizetype i = 0; i < masterNames.size(); ++i) {
            const QVariant v = mv ? (*mv)[size_t(m_master->FieldByName(masterNames[i].trimmed())->Index())] : QVariant();
            key.push_back(v);
            params.insert(masterNames[i].trimmed().toUpper(), v);
            if (i < detailNames.size())
                params.insert(detailNames[i].trimmed().toUpper(), v);
        }
        // Noted as fetched, so that masterMoved does not ask the provider for the same rows again.
        // A master still being inserted is left out.
        if (mv && m_master->m_state != dsInsert)
            m_fetchedKeys.push_back(key);
    }
    // Runs while the dataset is still inactive, the state in which addField accepts new fields.
    // finishOpen then builds the view and calls the events.
    m_provider->fetch(*this, params);
    // Details that fetch per master start again with this master's rows.
    for (TClientDataSet *d : m_details) {
        if (d->Active() && d->m_provider) {
            d->clearRecords();
            d->notifyDataSetChanged();
        }
    }
    finishOpen();
}

void TClientDataSet::Close()
{
    if (!Active())
        return;
    // Called before anything is cleared, so a handler that throws keeps the dataset open with its
    // records.
    if (BeforeClose)
        BeforeClose(*this);
    clearRecords();
    m_state = dsInactive;
    notifyState();
    notifyDataSetChanged();
    // With this dataset closed the details receive an empty key, which no record matches, so their
    // views become empty while their records stay.
    masterMoved();
    if (AfterClose)
        AfterClose(*this);
}

void TClientDataSet::SetActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

void TClientDataSet::Refresh()
{
    checkActive();
    CheckBrowseMode();
    // Closing drops the change log, so unsent changes would be lost; the caller has to apply or
    // cancel them first.
    if (ChangeCount() > 0)
        throw EDatabaseError(QStringLiteral("Must apply updates before refreshing data"));
    if (!m_provider)
        throw EDatabaseError(DatabaseTexts::noProvider());
    const int recNo = RecNo();
    DisableControls();
    try {
        Close();
        Open();
        // The position is kept by number, not by record: row 8 of a reload that brings 5 rows
        // becomes row 5. The controls are disabled meanwhile, and EnableControls tells them once.
        if (recNo > 0 && !m_view.empty())
            m_cur = std::min(recNo, RecordCount()) - 1;
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        EnableControls();
        throw;
    }
    masterMoved();
    EnableControls();
}

// Removes the records without logging them as deleted, so ApplyUpdates has nothing to send for
// them. An edit in progress is dropped without the cancel events.
void TClientDataSet::EmptyDataSet()
{
    checkActive();
    if (m_state == dsEdit || m_state == dsInsert) {
        m_buffer.clear();
        m_editing = nullptr;
        m_state = dsBrowse;
        notifyState();
    }
    // Emptied, a detail still follows the same master row: rows appended next take its key and
    // must stay in view.
    const std::vector<QVariant> masterKey = m_lastMasterKey;
    const bool hasMasterKey = m_hasLastMasterKey;
    clearRecords();
    m_lastMasterKey = masterKey;
    m_hasLastMasterKey = hasMasterKey;
    notifyDataSetChanged();
    masterMoved();
}

void TClientDataSet::beginLoad() { m_loading = true; }

void TClientDataSet::loadRecord(std::vector<QVariant> &&values)
{
    auto r = std::make_unique<TDataRecord>();
    r->values = std::move(values);
    // A row shorter than the field list is filled up with nulls, which gives the calculated fields
    // their places.
    r->values.resize(m_fields.size());
    // Ids go on counting across reloads, since clearRecords does not reset the counter. A bookmark
    // from before a reload thus finds no row instead of a wrong one.
    r->id = m_nextId++;
    if (hasCalcFields())
        computeCalcFields(r->values);
    m_records.push_back(std::move(r));
    detailIndexAppended(m_records.back().get());
}

void TClientDataSet::endLoad()
{
    m_loading = false;
    // Rows that come for a dataset already open, such as a detail's for a new master row, are
    // shown now. On a first opening finishOpen does it.
    if (m_state != dsInactive) {
        rebuildView();
        notifyDataSetChanged();
    }
}

// ===========================================================================
// view: filter, index, detail range

void TClientDataSet::resolveLink()
{
    // Runs once per link: filled m_masterFields mean it is done. It waits until both datasets have
    // fields, so a link may be set before either is defined, and the users of the link call it
    // first.
    if (!m_master || !m_masterFields.empty() || m_masterFieldNames.isEmpty())
        return;
    if (m_master->FieldCount() == 0 || FieldCount() == 0)
        return;
    m_masterFields = m_master->fieldList(m_masterFieldNames);
    m_detailFields = fieldList(m_detailFieldNames);
    if (m_masterFields.size() != m_detailFields.size())
        throw EDatabaseError(QStringLiteral("Master and detail fields do not match"));
}

// Parses a filter text that was set before the dataset had fields, when its names could not be
// resolved.
void TClientDataSet::ensureFilter()
{
    if (!m_filterExpr && !m_filterText.trimmed().isEmpty() && !m_fields.empty())
        m_filterExpr = std::make_unique<FilterExpression>(m_filterText, *this);
}

std::vector<QVariant> TClientDataSet::masterKey() const
{
    if (!m_master || m_master->m_state == dsInactive)
        return {};
    m_master->refreshCalcFields();
    // Taken from the active values, so the details follow the key in the master's buffer even
    // before it is posted.
    const std::vector<QVariant> *mv = m_master->activeValues();
    if (!mv)
        return {};
    std::vector<QVariant> key;
    key.reserve(m_masterFields.size());
    for (int f : m_masterFields)
        key.push_back((*mv)[size_t(f)]);
    return key;
}

std::vector<QVariant> TClientDataSet::linkValues(const std::vector<QVariant> &values,
                                                 const std::vector<int> &fields) const
{
    std::vector<QVariant> out;
    out.reserve(fields.size());
    for (int f : fields)
        out.push_back(values[size_t(f)]);
    return out;
}

namespace {

// Just trailing blanks are dropped: "AB  " links to "AB", while " AB" does not. The result is a
// view into s, which must outlive it.
QStringView textoSemBrancosFinais(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return QStringView(s).left(n);
}

// The types listed are compared by value. Text, memo and boolean fields fall to the default, a
// boolean being stored as "S" or "N".
bool comparadoComoTexto(TFieldType type)
{
    switch (type) {
    case ftInteger: case ftLargeint: case ftCurrency: case ftFloat: case ftDate: case ftTime: case ftDateTime: case ftBlob:
        return false;
    default:
        return true;
    }
}

// A detail's range of its master's key, prepared once for a walk over the detail's records (a
// view is rebuilt on every move of the master): the key is converted to the detail's storage
// only for records that store it differently, and text is compared in place.
class MasterRange {
public:
    // The parts point into the fields and the key, so neither may change or go away while the
    // range is in use. The key must have a value for each detail field, in the same order.
    MasterRange(const std::vector<std::unique_ptr<TField>> &fields, const std::vector<int> &detailFields,
                const std::vector<QVariant> &key, bool hasKey)
        : m_none(!hasKey || key.empty())
    {
        if (m_none)
            return;
        for (size_t i = 0; i < detailFields.size(); ++i) {
            Part p;
            p.field = size_t(detailFields[i]);
            p.def = fields[p.field].get();
            p.key = &key[i];
            p.keyNull = p.key->isNull();
            p.text = comparadoComoTexto(p.def->DataType()) && p.key->typeId() == QMetaType::QString;
            if (p.text)
                p.keyText = textoSemBrancosFinais(*static_cast<const QString *>(p.key->constData()));
            m_parts.push_back(std::move(p));
        }
    }

    // Says whether a record's link values equal the key. It is not const because the converted key
    // is kept after the first record that needs it.
    bool contains(const std::vector<QVariant> &values)
    {
        if (m_none)
            return false;
        for (Part &p : m_parts) {
            const QVariant &value = values[p.field];
            const bool valueText = value.typeId() == QMetaType::QString;
            if (p.text && valueText) {
                const QStringView v = textoSemBrancosFinais(*static_cast<const QString *>(value.constData()));
                // Link text is compared unit by unit, so case counts: "ab" does not belong to
                // "AB".
                if (v.size() != p.keyText.size()
                    || std::memcmp(v.data(), p.keyText.data(), size_t(v.size()) * sizeof(QChar)) != 0)
                    return false;
                continue;
            }
            // A null key matches records whose link field is null. That is how rows entered under
            // a master without a key yet stay in view.
            if (p.keyNull) {
                if (valueText || !value.isNull())  // text held is never null
                    return false;
                continue;
            }
            // A key held as a 32-bit integer and a field stored in 64 bits differ in type though
            // equal in value. The key is converted once, and a failure is remembered too.
            if (p.key->metaType() != value.metaType()) {
                if (p.conversion == Conversion::NotTried) {
                    try {
                        p.converted = p.def->toStorage(*p.key);
                        p.conversion = Conversion::Done;
                    } catch (const EDatabaseError &) {
                        // A key of another type than the field takes cannot be one of its values: compared as it is.
                        p.conversion = Conversion::Failed;
                    }
                }
                if (p.conversion == Conversion::Failed
                    || compareFieldValues(p.def->DataType(), value, p.converted, false) != 0)
                    return false;
            } else if (compareFieldValues(p.def->DataType(), value, *p.key, false) != 0) {
                return false;
            }
        }
        return true;
    }

private:
    enum class Conversion { NotTried, Done, Failed };
    struct Part {
        size_t field = 0;
        const TField *def = nullptr;
        const QVariant *key = nullptr;
        bool keyNull = false;
        bool text = false;
        QStringView keyText;
        QVariant converted;
        Conversion conversion = Conversion::NotTried;
    };
    bool m_none;
    QVarLengthArray<Part, 2> m_parts; // links are of one or two fields: no allocation per range
};

} // namespace

namespace {

// A hash that link values equal under the detail's comparison share: text without its trailing
// blanks, numbers, money and dates by value, null apart. Values that hash alike are still told
// apart by the range itself, so the hash may be coarser than the comparison, never finer.
size_t hashDeLigacao(TFieldType type, const QVariant &value)
{
    constexpr size_t nulo = 0x51ed27u;
    if (comparadoComoTexto(type)) {
        // Text held is hashed as text even when empty; null has its own hash. The range treats the
        // two as different in the same way.
        if (value.typeId() != QMetaType::QString && value.isNull())
            return nulo;
        const QString texto = value.typeId() == QMetaType::QString ? *static_cast<const QString *>(value.constData()) : value.toString();
        qsizetype n = texto.size();
        // Drops every kind of trailing white space, more than the range does. That is allowed: it
        // can put two values in one bucket but cannot separate two that link.
        while (n > 0 && texto.at(n - 1).isSpace())
            --n;
        return qHash(QStringView(texto).left(n));
    }
    if (value.isNull())
        return nulo;
    switch (type) {
    case ftInteger:
    case ftLargeint:
        return qHash(value.toLongLong());
    case ftCurrency:
        return qHash(value.value<Currency>().raw());
    case ftFloat: {
        const double d = value.toDouble();
        // Minus zero equals zero but has other bits, so both are hashed as 0.0. All NaN values
        // share one hash for the same reason.
        return std::isnan(d) ? 0x7ff8u : qHash(d == 0 ? 0.0 : d);
    }
    case ftDate:
        return qHash(value.toDate().toJulianDay());
    case ftTime:
        return qHash(value.toTime().msecsSinceStartOfDay());
    case ftDateTime: {
        const QDateTime d = value.toDateTime();
        return d.isValid() ? qHash(d.toMSecsSinceEpoch()) : 0x1d7u;
    }
    default:
        return qHash(value.toByteArray());
    }
}

// The result depends on the order, so building and searching must combine the link fields in the
// same sequence.
void combinaHash(size_t &seed, size_t h) { seed ^= h + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2); }

} // namespace

size_t TClientDataSet::DetailIndex::hashOf(const TClientDataSet &ds, const std::vector<QVariant> &values) const
{
    size_t h = 0;
    for (int f : fields)
        combinaHash(h, hashDeLigacao(ds.m_fields[size_t(f)]->DataType(), values[size_t(f)]));
    return h;
}

void TClientDataSet::DetailIndex::build(const TClientDataSet &ds)
{
    fields = ds.m_detailFields;
    buckets.clear();
    // Walking m_records in order is what gives each bucket that order.
    for (const auto &r : ds.m_records)
        buckets[hashOf(ds, r->values)].push_back(r.get());
    built = true;
}

// Only plain data fields link through the index: calculated ones change without a post.
static bool indexavel(const TClientDataSet &ds, const std::vector<int> &fields)
{
    if (fields.empty())
        return false;
    for (int f : fields)
        if (ds.Fields(f)->FieldKind() != fkData)
            return false;
    return true;
}

// Gives the records that may belong to the current master. A null pointer means the index cannot
// be used and all records must be walked; an empty list means no record belongs to this key.
// Callers must keep the two apart.
const std::vector<TDataRecord *> *TClientDataSet::detailRecords()
{
    static const std::vector<TDataRecord *> nenhum;
    if (!m_master || !m_hasLastMasterKey || m_lastMasterKey.size() != m_detailFields.size() || !indexavel(*this, m_detailFields))
        return nullptr;
    if (!m_detailIndex)
        m_detailIndex = std::make_unique<DetailIndex>();
    DetailIndex &ix = *m_detailIndex;
    // A link changed since the last build asks for new buckets, as the old ones were hashed over
    // other fields.
    if (!ix.built || ix.fields != m_detailFields)
        ix.build(*this);
    // The key as the range compares it: text as it is, anything else in the detail's storage.
    size_t h = 0;
    for (size_t i = 0; i < m_detailFields.size(); ++i) {
        const TField *f = m_fields[size_t(m_detailFields[i])].get();
        const QVariant &k = m_lastMasterKey[i];
        if ((comparadoComoTexto(f->DataType()) && k.typeId() == QMetaType::QString) || k.isNull()) {
            combinaHash(h, hashDeLigacao(f->DataType(), k));
            continue;
        }
        try {
            combinaHash(h, hashDeLigacao(f->DataType(), f->toStorage(k)));
        } catch (const EDatabaseError &) {
            // A master key the detail's fields cannot hold links no detail record.
            return &nenhum;
        }
    }
    // Equal hashes do not prove equal keys, so the caller still tests each record against the
    // range.
    const auto it = ix.buckets.find(h);
    return it == ix.buckets.end() ? &nenhum : &it->second;
}

// To be used for a record put at the end of m_records; anywhere else it would break the bucket's
// order, and the index has to be dropped instead.
void TClientDataSet::detailIndexAppended(TDataRecord *record)
{
    if (m_detailIndex && m_detailIndex->built)
        m_detailIndex->buckets[m_detailIndex->hashOf(*this, record->values)].push_back(record);
}

// Must run while the record still has the values it was indexed with, as they lead to its bucket.
// If it is not found there, the index no longer fits the records and is dropped, to be built again
// at the next use.
void TClientDataSet::detailIndexRemoved(TDataRecord *record)
{
    if (!m_detailIndex || !m_detailIndex->built)
        return;
    const auto it = m_detailIndex->buckets.find(m_detailIndex->hashOf(*this, record->values));
    if (it == m_detailIndex->buckets.end()) {
        dropDetailIndex();
        return;
    }
    auto &bucket = it->second;
    const auto at = std::find(bucket.begin(), bucket.end(), record);
    if (at == bucket.end()) {
        dropDetailIndex();
        return;
    }
    bucket.erase(at);
    if (bucket.empty())
        m_detailIndex->buckets.erase(it);
}

void TClientDataSet::dropDetailIndex()
{
    if (m_detailIndex) {
        m_detailIndex->built = false;
        m_detailIndex->buckets.clear();
    }
}

// A dataset without a master has every record in range; one with a master but no known key has
// none.
bool TClientDataSet::inMasterRange(const std::vector<QVariant> &values) const
{
    if (!m_master)
        return true;
    return MasterRange(m_fields, m_detailFields, m_lastMasterKey, m_hasLastMasterKey).contains(values);
}

// The master's range is tested whether or not filtering is on. With filtering on, the expression
// and then the handler must both accept the record, and the handler is not asked about records
// already refused.
bool TClientDataSet::passes(const TDataRecord *record)
{
    if (m_master && !inMasterRange(record->values))
        return false;
    if (!m_filtered)
        return true;
    if (m_filterExpr && !m_filterExpr->matches(record->values, m_filterOptions))
        return false;
    if (OnFilterRecord) {
        bool accept = true;
        // Run as an override, so the handler reads the candidate's fields through the usual
        // getters without moving the current record.
        withRecord(record->values, dsFilter, [&] { accept = OnFilterRecord(*this); });
        return accept;
    }
    return true;
}

std::vector<TClientDataSet::IndexField> TClientDataSet::resolveIndex() const
{
    std::vector<IndexField> out;
    if (m_fields.empty())
        return out;
    // Field names set directly win over a named index and sort ascending, with case counting. With
    // neither set the list stays empty, and the view follows the order of m_records.
    if (!m_indexFieldNames.isEmpty()) {
        for (int f : fieldList(m_indexFieldNames))
            out.push_back({f, false, false});
        return out;
    }
    if (m_indexName.isEmpty())
        return out;
    for (const TIndexDef &def : m_indexDefs) {
        if (def.name.compare(m_indexName, Qt::CaseInsensitive) != 0)
            continue;
        for (const QString &name : def.fields) {
            const int f = FieldByName(name)->Index();
            // A field is descending when the whole index is, or when it is named among the index's
            // own descending fields. Case works in the same way.
            const bool desc = (def.options & ixDescending)
                || def.descFields.contains(name, Qt::CaseInsensitive);
            const bool ci = (def.options & ixCaseInsensitive)
                || def.caseInsFields.contains(name, Qt::CaseInsensitive);
            out.push_back({f, desc, ci});
        }
        return out;
    }
    throw EDatabaseError(DatabaseTexts::indexNotFound(m_indexName));
}

// The first field that differs decides, turned round when it is descending. Records equal in all
// index fields give 0, which leaves their order to the caller.
int TClientDataSet::compareRecords(const std::vector<QVariant> &a, const std::vector<QVariant> &b) const
{
    for (const IndexField &ix : m_index) {
        int c = compareFieldValues(m_fields[size_t(ix.field)]->DataType(), a[size_t(ix.field)], b[size_t(ix.field)],
                                   ix.caseIns);
        if (ix.desc)
            c = -c;
        if (c != 0)
            return c;
    }
    return 0;
}

void TClientDataSet::rebuildView(const TDataRecord *keep)
{
    // The current record is remembered by address and looked for again after the rebuild, so it
    // stays current wherever sorting puts it.
    const TDataRecord *cur = keep ? keep : currentRecord();
    const int oldCur = m_cur;
    m_view.clear();
    const std::vector<TDataRecord *> *candidatos = m_master ? detailRecords() : nullptr;
    m_view.reserve(candidatos ? candidatos->size() : m_records.size());
    if (candidatos && candidatos->empty()) {
        // A master row without detail rows, as every new one: nothing to walk or sort.
    } else if (candidatos && !m_filtered) {
        MasterRange range(m_fields, m_detailFields, m_lastMasterKey, m_hasLastMasterKey);
        for (TDataRecord *r : *candidatos)
            if (range.contains(r->values))
                m_view.push_back(r);
    } else if (candidatos) {
        for (TDataRecord *r : *candidatos)
            if (passes(r))
                m_view.push_back(r);
    } else if (m_master && !m_filtered) {
        MasterRange range(m_fields, m_detailFields, m_lastMasterKey, m_hasLastMasterKey);
        for (const auto &r : m_records)
            if (range.contains(r->values))
                m_view.push_back(r.get());
    } else {
        for (const auto &r : m_records)
            if (passes(r.get()))
                m_view.push_back(r.get());
    }
    if (!m_index.empty())
        std::stable_sort(m_view.begin(), m_view.end(), [this](const TDataRecord *a, const TDataRecord *b) {
            return compareRecords(a->values, b->values) < 0;
        });
    m_cur = -1;
    if (cur) {
        auto it = std::find(m_view.begin(), m_view.end(), cur);
        if (it != m_view.end())
            m_cur = int(it - m_view.begin());
    }
    // If the current record is no longer in view, the position is kept instead: the fifth of five
    // rows gone leaves position 3, the last of four.
    if (m_cur < 0 && !m_view.empty())
        m_cur = std::clamp(oldCur, 0, int(m_view.size()) - 1);
    if (m_view.empty())
        m_bof = m_eof = true;
    touch();
}

// Puts a record that is not in the view at its place and makes it current. A record the filter or
// the master's key refuses stays in m_records but is not shown, and the position is just brought
// back into range.
void TClientDataSet::placeInView(TDataRecord *record, int preferred)
{
    if (!passes(record)) {
        if (m_cur >= int(m_view.size()))
            m_cur = int(m_view.size()) - 1;
        if (m_cur < 0 && !m_view.empty())
            m_cur = 0;
        return;
    }
    int pos;
    if (!m_index.empty()) {
        // The place after all records with an equal key, as a new stable sort would give a record
        // added last.
        auto it = std::upper_bound(m_view.begin(), m_view.end(), record,
                                   [this](const TDataRecord *a, const TDataRecord *b) {
                                       return compareRecords(a->values, b->values) < 0;
                                   });
        pos = int(it - m_view.begin());
    } else {
        // Without an index the caller's position is used, brought into the range from 0 to the end
        // of the view.
        pos = std::clamp(preferred, 0, int(m_view.size()));
    }
    m_view.insert(m_view.begin() + pos, record);
    m_cur = pos;
}

void TClientDataSet::Resync()
{
    checkActive();
    rebuildView();
    notifyDataSetChanged();
    masterMoved();
}

int TClientDataSet::findRecordIndex(const TDataRecord *record) const
{
    for (size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i].get() == record)
            return int(i);
    return -1;
}

// ===========================================================================
// master-detail

void TClientDataSet::SetMasterSource(TClientDataSet *master, const QString &masterFields,
                                     const QString &detailFields)
{
    // Taken off the old master's list first, so that its moves no longer reach this dataset.
    if (m_master) {
        auto &d = m_master->m_details;
        d.erase(std::remove(d.begin(), d.end(), this), d.end());
    }
    m_master = master;
    m_masterFieldNames = masterFields;
    m_detailFieldNames = detailFields;
    m_masterFields.clear();
    m_detailFields.clear();
    m_hasLastMasterKey = false;
    if (master)
        master->m_details.push_back(this);
    // A closed dataset keeps just the names; the link is resolved when it opens.
    if (Active() && master) {
        resolveLink();
        master->masterMoved();
    }
}

void TClientDataSet::fetchDetailRows()
{
    // A master being inserted has no rows in the database yet, so there is nothing to fetch. The
    // same reason holds below for one posted but still marked as inserted.
    if (!m_provider || !m_master || m_master->m_state == dsInsert)
        return;
    const std::vector<QVariant> key = masterKey();
    if (key.empty() || std::any_of(key.begin(), key.end(), [](const QVariant &v) { return v.isNull(); }))
        return;
    const TDataRecord *mrec = m_master->currentRecord();
    if (mrec && mrec->status == usInserted)
        return;
    // Each key is fetched once while the detail is open. Going back to a master row shows what is
    // in memory, including edits not yet applied.
    for (const auto &k : m_fetchedKeys) {
        bool same = k.size() == key.size();
        for (size_t i = 0; same && i < k.size(); ++i)
            same = k[i] == key[i];
        if (same)
            return;
    }
    // Rows already here for this master (added or kept since) mean it was fetched.
    for (const auto *list : {&m_records, &m_deleted}) {
        for (const auto &r : *list) {
            // A deleted row is judged by the values the database still has. Without it, a master
            // whose details were all deleted here would be fetched again and show them once more.
            const std::vector<QVariant> &v = r->status == usDeleted ? r->original : r->values;
            bool same = true;
            for (size_t i = 0; same && i < m_detailFields.size(); ++i)
                same = compareFieldValues(Fields(m_detailFields[i])->DataType(), v[size_t(m_detailFields[i])],
                                          Fields(m_detailFields[i])->toStorage(key[i]), false) == 0;
            if (same) {
                m_fetchedKeys.push_back(key);
                return;
            }
        }
    }
    m_fetchedKeys.push_back(key);
    QVariantMap params = m_params;
    for (size_t i = 0; i < m_masterFields.size(); ++i) {
        // As in Open, the key goes under the master's and the detail's field names, so the same
        // query serves both ways of fetching.
        params.insert(m_master->Fields(m_masterFields[i])->FieldName().toUpper(), key[i]);
        params.insert(Fields(m_detailFields[i])->FieldName().toUpper(), key[i]);
    }
    // The new rows join those of other masters in m_records. The view is not rebuilt here:
    // masterMoved does that next.
    m_provider->fetch(*this, params);
}

// Brings each open detail to this dataset's current key, and their own details after them. It is
// called after moves, posts, cancels and deletions, so it has to cost little when the key is the
// same.
void TClientDataSet::masterMoved()
{
    for (TClientDataSet *d : m_details) {
        if (d->m_state == dsInactive)
            continue;
        d->resolveLink();
        // The key as masterKey() gives it, in place: a move of a master with many details would
        // otherwise allocate a key per detail, most of them the key the detail already has.
        QVarLengthArray<QVariant, 2> key;
        // A closed master, or one without a current row, leaves the key empty, which no detail
        // record matches.
        if (m_state != dsInactive) {
            refreshCalcFields();
            if (const std::vector<QVariant> *mv = activeValues())
                for (int f : d->m_masterFields)
                    key.append((*mv)[size_t(f)]);
        }
        if (d->m_hasLastMasterKey && size_t(key.size()) == d->m_lastMasterKey.size()) {
            bool same = true;
            // Null is compared apart from the value, so that a null key and a zero or empty one
            // are not mistaken for each other.
            for (qsizetype i = 0; same && i < key.size(); ++i)
                same = key[i].isNull() == d->m_lastMasterKey[size_t(i)].isNull() && key[i] == d->m_lastMasterKey[size_t(i)];
            if (same)
                continue;
        }
        // A detail edit in progress is posted or cancelled while the old key is still in place, so
        // it ends under the master it was made for.
        if (d->m_state == dsEdit || d->m_state == dsInsert)
            d->CheckBrowseMode();
        d->m_lastMasterKey.assign(std::make_move_iterator(key.begin()), std::make_move_iterator(key.end()));
        d->m_hasLastMasterKey = true;
        d->fetchDetailRows();
        d->rebuildView();
        d->m_cur = d->m_view.empty() ? -1 : 0;
        d->m_bof = true;
        d->m_eof = d->m_view.empty();
        d->notifyDataSetChanged();
        if (!d->ControlsDisabled())
            d->emitCurrentChanged();
        // The detail has moved to its first row, so its own details have a new key as well.
        d->masterMoved();
        if (d->AfterScroll)
            d->AfterScroll(*d);
    }
}

// Carries a changed master key over to the detail records that have the old one. For a new master
// the old key is all nulls, so the rows entered before it had a key are taken over.
void TClientDataSet::cascadeKeyChange(const std::vector<QVariant> &oldKey, const std::vector<QVariant> &newKey)
{
    for (TClientDataSet *d : m_details) {
        if (d->m_state == dsInactive)
            continue;
        d->resolveLink();
        const std::vector<int> &masterFields = d->m_masterFields;
        // The old key in the detail's storage, once for all its records.
        std::vector<QVariant> stored;
        stored.reserve(d->m_detailFields.size());
        bool convertible = true;
        for (size_t i = 0; convertible && i < d->m_detailFields.size(); ++i) {
            try {
                stored.push_back(d->Fields(d->m_detailFields[i])->toStorage(oldKey[size_t(masterFields[i])]));
            } catch (const EDatabaseError &) {
                // An old key the detail's fields cannot hold has no detail records to move.
                convertible = false;
            }
        }
        if (!convertible) {
            // Makes the next masterMoved treat the detail as moved, whether or not any row was
            // changed.
            d->m_hasLastMasterKey = false;
            continue;
        }
        // With the index only the old key's bucket is looked at; its records keep their order.
        const bool indexed = d->m_detailIndex && d->m_detailIndex->built && d->m_detailIndex->fields == d->m_detailFields
            && indexavel(*d, d->m_detailFields);
        std::vector<TDataRecord *> candidates;
        size_t oldHash = 0;
        if (indexed) {
            for (size_t i = 0; i < d->m_detailFields.size(); ++i)
                combinaHash(oldHash, hashDeLigacao(d->Fields(d->m_detailFields[i])->DataType(), stored[i]));
            const auto it = d->m_detailIndex->buckets.find(oldHash);
            if (it == d->m_detailIndex->buckets.end()) {
                // No row carries the old key (a new master's, as a rule): nothing to carry over.
                d->m_hasLastMasterKey = false;
                continue;
            }
            // A copy, since the bucket itself is changed further down.
            candidates = it->second;
        } else {
            candidates.reserve(d->m_records.size());
            for (const auto &r : d->m_records)
                candidates.push_back(r.get());
        }
        const std::vector<QVariant> to = linkValues(newKey, masterFields);
        std::vector<TDataRecord *> moved;
        for (TDataRecord *r : candidates) {
            bool match = true;
            for (size_t i = 0; match && i < d->m_detailFields.size(); ++i) {
                const TField *f = d->Fields(d->m_detailFields[i]);
                const QVariant &value = r->values[size_t(f->Index())];
                // A new master's records take over the detail rows without a key (text held is
                // never null): most rows are told apart without a comparison.
                if (stored[i].isNull())
                    match = value.typeId() != QMetaType::QString && value.isNull();
                else
                    match = compareFieldValues(f->DataType(), value, stored[i], false) == 0;
            }
            if (!match)
                continue;
            // The row now differs from the database, so it joins the change log with its former
            // values as the original. A row already modified keeps its older original, and an
            // inserted one stays inserted.
            if (r->status == usUnmodified && d->m_logChanges) {
                r->original = r->values;
                r->status = usModified;
            }
            for (size_t i = 0; i < d->m_detailFields.size(); ++i)
                r->values[size_t(d->m_detailFields[i])] = d->Fields(d->m_detailFields[i])->toStorage(to[i]);
            moved.push_back(r);
        }
        if (indexed && !moved.empty()) {
            auto &buckets = d->m_detailIndex->buckets;
            auto &from = buckets[oldHash];
            from.erase(std::remove_if(from.begin(), from.end(),
                                      [&moved](TDataRecord *r) { return std::find(moved.begin(), moved.end(), r) != moved.end(); }),
                       from.end());
            if (from.empty())
                buckets.erase(oldHash);
            // All the moved rows have the same new link values, so the hash of the first serves
            // for all.
            const size_t newHash = d->m_detailIndex->hashOf(*d, moved.front()->values);
            auto &into = buckets[newHash];
            // Rows of a key that has rows already would have to be merged in natural order.
            if (into.empty())
                into = std::move(moved);
            else
                d->dropDetailIndex();
        }
        d->m_hasLastMasterKey = false;
    }
}

void TClientDataSet::deleteDetailRowsOf(const std::vector<QVariant> &masterValues)
{
    for (TClientDataSet *d : m_details) {
        if (d->m_state == dsInactive)
            continue;
        d->resolveLink();
        const std::vector<QVariant> key = linkValues(masterValues, d->m_masterFields);
        // Collected first and removed afterwards, because removeRecord changes the list being
        // walked.
        std::vector<TDataRecord *> doomed;
        for (auto &r : d->m_records) {
            bool match = true;
            for (size_t i = 0; match && i < d->m_detailFields.size(); ++i) {
                const TField *f = d->Fields(d->m_detailFields[i]);
                QVariant k = key[i];
                try {
                    k = f->toStorage(k);
                } catch (const EDatabaseError &) {
                    // A master key the detail's fields cannot hold is no detail record's.
                    match = false;
                    break;
                }
                match = compareFieldValues(f->DataType(), r->values[size_t(f->Index())], k, false) == 0;
            }
            if (match)
                doomed.push_back(r.get());
        }
        for (TDataRecord *r : doomed) {
            // Deepest rows first: this row's values are still needed to find its own details. Each
            // removal is logged, so ApplyUpdates has the deletions of every level to send.
            d->deleteDetailRowsOf(r->values);
            d->removeRecord(r, true);
        }
        d->m_hasLastMasterKey = false;
    }
}

// ===========================================================================
// editing

void TClientDataSet::newBuffer()
{
    // Emptied in place: a post moves the buffer into its record, so it is mostly empty here.
    m_buffer.clear();
    m_buffer.resize(m_fields.size());
    for (const auto &f : m_fields) {
        if (f->DefaultExpression().isEmpty())  // most fields have none
            continue;
        const QString expr = f->DefaultExpression().trimmed();
        if (expr.isEmpty() || f->FieldKind() == fkCalculated || f->FieldKind() == fkLookup)
            continue;
        QString literal = expr;
        // A quoted default loses its quotes and has doubled ones made single: 'O''K' becomes O'K.
        // An unquoted number has its point turned into a comma, 1.5 into 1,5, the form toStorage
        // tries first.
        if (literal.size() >= 2 && literal.startsWith(QLatin1Char('\'')) && literal.endsWith(QLatin1Char('\'')))
            literal = literal.mid(1, literal.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        else if (f->DataType() == ftCurrency || f->DataType() == ftFloat)
            literal.replace(QLatin1Char('.'), QLatin1Char(','));
        m_buffer[size_t(f->Index())] = f->toStorage(literal);
    }
    resolveLink();
    // The master's key straight from its values (masterKey() without the copy).
    if (m_master && m_master->m_state != dsInactive) {
        // Done after the defaults, so the link fields of a new detail row have the master's key
        // even if a default was set for them.
        m_master->refreshCalcFields();
        if (const std::vector<QVariant> *mv = m_master->activeValues())
            for (size_t i = 0; i < m_detailFields.size() && i < m_masterFields.size(); ++i)
                m_buffer[size_t(m_detailFields[i])] =
                    Fields(m_detailFields[i])->toStorage((*mv)[size_t(m_masterFields[i])]);
    }
}

void TClientDataSet::Append()
{
    beginInsert(true);
}

void TClientDataSet::Insert()
{
    beginInsert(false);
}

// Append puts the new record after the last one, Insert before the current one; the
// events and the buffer set-up are the same.
void TClientDataSet::beginInsert(bool append)
{
    checkActive();
    // An edit in progress is posted first, or cancelled if untouched. The insert position is taken
    // later because this can change the view.
    CheckBrowseMode();
    if (BeforeInsert)
        BeforeInsert(*this);
    if (BeforeScroll)
        BeforeScroll(*this);
    if (append) {
        m_append = true;
        m_insertPos = int(m_view.size());
    } else {
        // An insert into an empty view is the same as an append.
        m_append = m_view.empty();
        m_insertPos = m_cur < 0 ? 0 : m_cur;
    }
    newBuffer();
    m_editing = nullptr;
    // The state changes before OnNewRecord, since the handler sets starting values through the
    // fields and they refuse a write outside editing.
    setState(dsInsert);
    try {
        if (OnNewRecord)
            OnNewRecord(*this);
        computeCalcFields(m_buffer);
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        m_buffer.clear();
        setState(dsBrowse);
        throw;
    }
    // Cleared after OnNewRecord, so starting values do not count as input: a new record nobody
    // touched is cancelled by CheckBrowseMode, not posted.
    m_modified = false;
    m_bof = m_eof = false;
    notifyDataSetChanged();
    if (!ControlsDisabled())
        emitCurrentChanged();
    // The details now follow the new record's key, mostly null at this point, and show just the
    // rows that have the same.
    masterMoved();
    if (AfterInsert)
        AfterInsert(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

void TClientDataSet::Edit()
{
    checkActive();
    if (m_state == dsEdit || m_state == dsInsert)
        return;
    // With no record to edit, an insert is started, so the caller can write fields either way.
    if (m_view.empty()) {
        Insert();
        return;
    }
    if (BeforeEdit)
        BeforeEdit(*this);
    m_editing = currentRecord();
    // Edits go to a copy; the record keeps its values until the post, which is what makes Cancel
    // and OldValue simple.
    m_buffer = m_editing->values;
    // No field counts as written yet. bufferChanged later uses these marks to tell a real change
    // from a record just opened and posted.
    m_written.assign(m_buffer.size(), 0);
    m_calcWritten = false;
    m_calcPending = false;
    m_modified = false;
    setState(dsEdit);
    if (AfterEdit)
        AfterEdit(*this);
}

void TClientDataSet::checkRequired()
{
    // Read-only and calculated fields are not asked for, as the user could not fill them.
    for (const auto &f : m_fields)
        if (f->Required() && !f->ReadOnly() && f->FieldKind() == fkData && m_buffer[size_t(f->Index())].isNull())
            throw EDatabaseError(DatabaseTexts::fieldRequired(f->DisplayName()));
}

void TClientDataSet::checkUnique(const std::vector<QVariant> &values, const TDataRecord *self) const
{
    for (const TIndexDef &def : m_indexDefs) {
        if (!(def.options & ixUnique))
            continue;
        std::vector<std::pair<int, bool>> fields;
        for (const QString &n : def.fields)
            fields.push_back({FieldByName(n)->Index(), (def.options & ixCaseInsensitive)
                                                            || def.caseInsFields.contains(n, Qt::CaseInsensitive)});
        // Looks at all records, including those the filter or the master's key hides, so the
        // conflicting row need not be on view. Deleted ones are not in this list.
        for (const auto &r : m_records) {
            if (r.get() == self)
                continue;
            bool same = true;
            for (const auto &[f, ci] : fields) {
                if (compareFieldValues(m_fields[size_t(f)]->DataType(), r->values[size_t(f)], values[size_t(f)], ci) != 0) {
                    same = false;
                    break;
                }
            }
            if (same)
                throw EDatabaseError(DatabaseTexts::keyViolation());
        }
    }
}

bool TClientDataSet::bufferChanged(const std::vector<QVariant> &stored) const
{
    // Without marks that fit the buffer all values are compared. Otherwise just the written fields
    // are, and the calculated ones if they were computed, so a value written back as it was does
    // not count as a change.
    if (m_written.size() != m_buffer.size() || stored.size() != m_buffer.size())
        return stored != m_buffer;
    for (size_t i = 0; i < m_buffer.size(); ++i) {
        if ((m_written[i] || (m_calcWritten && m_fields[i]->FieldKind() != fkData)) && !(stored[i] == m_buffer[i]))
            return true;
    }
    return false;
}

void TClientDataSet::internalPost()
{
    // All that can refuse the record runs before anything is changed, so after a failure the
    // buffer is whole and Post can try again.
    refreshCalcFields();
    checkRequired();
    checkUnique(m_buffer, m_editing);
    std::vector<QVariant> oldKey;
    const bool inserting = m_state == dsInsert;
    if (!m_details.empty()) {
        // A new record's old key is all nulls, which cascadeKeyChange uses to find the detail rows
        // entered before their master had a key.
        oldKey = inserting ? std::vector<QVariant>(m_fields.size()) : m_editing->values;
    }
    TDataRecord *rec;
    if (inserting) {
        auto r = std::make_unique<TDataRecord>();
        r->values = std::move(m_buffer);
        r->status = m_logChanges ? usInserted : usUnmodified;
        r->id = m_nextId++;
        rec = r.get();
        if (m_append || m_insertPos >= int(m_view.size())) {
            m_records.push_back(std::move(r));
            detailIndexAppended(rec);
        } else {
            // The record also takes its place in m_records, before the row it was inserted at.
            // Otherwise the next rebuild of an unindexed view would move it to the end.
            const int at = findRecordIndex(m_view[size_t(m_insertPos)]);
            m_records.insert(at < 0 ? m_records.end() : m_records.begin() + at, std::move(r));
            // A record put in the middle would break the order inside a bucket, so the index is
            // built again when next needed.
            dropDetailIndex();
        }
        placeInView(rec, m_insertPos);
    } else {
        rec = m_editing;
        // A post without a real change leaves the record's status alone, so nothing is sent for
        // it.
        if (bufferChanged(rec->values)) {
            // Checked before the values are replaced: a changed link value belongs in another
            // bucket.
            for (int f : m_detailFields) {
                if (!(rec->values[size_t(f)] == m_buffer[size_t(f)])) {
                    dropDetailIndex();
                    break;
                }
            }
            // Just the first change since the last apply saves an original, so after several posts
            // it still holds what the database has.
            if (rec->status == usUnmodified && m_logChanges) {
                // The stored values become the original as they are: the buffer replaces them.
                rec->original = std::move(rec->values);
                rec->status = usModified;
            }
            rec->values = std::move(m_buffer);
        }
        // Taken out of the view and placed anew, because the changed values may sort elsewhere or
        // no longer pass the filter.
        auto it = std::find(m_view.begin(), m_view.end(), rec);
        int pos = it == m_view.end() ? m_cur : int(it - m_view.begin());
        if (it != m_view.end())
            m_view.erase(it);
        placeInView(rec, pos);
    }
    m_buffer.clear();
    m_editing = nullptr;
    if (!m_details.empty()) {
        bool keyChanged = false;
        for (TClientDataSet *d : m_details) {
            d->resolveLink();
            for (int f : d->m_masterFields)
                keyChanged = keyChanged || !(oldKey[size_t(f)] == rec->values[size_t(f)]);
        }
        // Run after the record has its new values and before masterMoved, so the detail rows
        // already have the new key when their view is rebuilt.
        if (keyChanged)
            cascadeKeyChange(oldKey, rec->values);
    }
}

void TClientDataSet::Post()
{
    checkActive();
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    if (BeforePost)
        BeforePost(*this);
    // OnPostError decides what follows a failure: daRetry runs the checks again, for a handler
    // that corrected a field; daAbort throws EAbort; anything else throws the error on. In the
    // last two the dataset stays in edit or insert with its buffer. BeforePost is not repeated.
    for (;;) {
        try {
            internalPost();
            break;
        } catch (const EDatabaseError &e) {
            const TDataAction action = OnPostError ? OnPostError(*this, e) : daFail;
            if (action == daRetry)
                continue;
            if (action == daAbort)
                throw EAbort();
            throw;
        }
    }
    m_modified = false;
    if (m_view.empty())
        m_bof = m_eof = true;
    setState(dsBrowse);
    notifyDataSetChanged();
    if (!ControlsDisabled())
        emitCurrentChanged();
    masterMoved();
    if (AfterPost)
        AfterPost(*this);
}

void TClientDataSet::Cancel()
{
    // Harmless outside editing, which lets AppendRecord and RevertRecord call it without a test.
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    if (BeforeCancel)
        BeforeCancel(*this);
    m_buffer.clear();
    m_calcPending = false;
    m_editing = nullptr;
    m_modified = false;
    if (m_view.empty())
        m_bof = m_eof = true;
    setState(dsBrowse);
    notifyDataSetChanged();
    if (!ControlsDisabled())
        emitCurrentChanged();
    // The details may have followed a key that was just in the buffer; this brings them back to
    // the stored one.
    masterMoved();
    if (AfterCancel)
        AfterCancel(*this);
}

// Ends an edit before the dataset moves, sorts or filters. A modified record is posted, which can
// throw and so stop the caller's operation; an untouched one is cancelled.
void TClientDataSet::CheckBrowseMode()
{
    checkActive();
    if (m_state == dsEdit || m_state == dsInsert) {
        if (m_modified)
            Post();
        else
            Cancel();
    }
}

void TClientDataSet::AppendRecord(const QVariantList &values)
{
    Append();
    try {
        // Values go by field position. An invalid variant leaves the field's default in place, and
        // values beyond the last field are ignored.
        for (int i = 0; i < values.size() && i < FieldCount(); ++i)
            if (m_fields[size_t(i)]->FieldKind() == fkData && values[i].isValid())
                m_fields[size_t(i)]->SetValue(values[i]);
        Post();
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        Cancel();
        throw;
    }
}

// Takes a record out of the view, the records and the index. With log set, it is kept in m_deleted
// for ApplyUpdates; otherwise it is destroyed here and the pointer is no longer good.
void TClientDataSet::removeRecord(TDataRecord *record, bool log)
{
    auto vit = std::find(m_view.begin(), m_view.end(), record);
    if (vit != m_view.end()) {
        const int pos = int(vit - m_view.begin());
        m_view.erase(vit);
        // Just a row before the current one shifts the position. When the current row goes, the
        // position stays and so names the next: B removed from A, B, C leaves C current.
        if (pos < m_cur)
            --m_cur;
    }
    if (m_cur >= int(m_view.size()))
        m_cur = int(m_view.size()) - 1;
    const int at = findRecordIndex(record);
    if (at < 0)
        return;
    detailIndexRemoved(record);
    std::unique_ptr<TDataRecord> owned = std::move(m_records[size_t(at)]);
    m_records.erase(m_records.begin() + at);
    // A record that was inserted and not yet applied is unknown to the database, so it goes
    // without a trace.
    if (!log || !m_logChanges || owned->status == usInserted)
        return;
    // A modified record keeps the original it has, since that is what the database still holds.
    if (owned->status == usUnmodified)
        owned->original = owned->values;
    owned->status = usDeleted;
    m_deleted.push_back(std::move(owned));
}

void TClientDataSet::Delete()
{
    checkActive();
    // A record being inserted is in no list yet, so deleting it is the same as cancelling it.
    if (m_state == dsInsert) {
        Cancel();
        return;
    }
    if (m_view.empty())
        throw EDatabaseError(DatabaseTexts::dataSetEmpty());
    if (m_state == dsEdit) {
        m_buffer.clear();
        m_editing = nullptr;
        m_modified = false;
        setState(dsBrowse);
    }
    if (BeforeDelete)
        BeforeDelete(*this);
    if (BeforeScroll)
        BeforeScroll(*this);
    TDataRecord *rec = currentRecord();
    // The details go first, while the record's values are still there to find them by. The pointer
    // must not be used after removeRecord.
    if (!m_details.empty())
        deleteDetailRowsOf(rec->values);
    removeRecord(rec, true);
    m_bof = m_eof = m_view.empty();
    notifyDataSetChanged();
    if (!ControlsDisabled())
        emitCurrentChanged();
    masterMoved();
    if (AfterDelete)
        AfterDelete(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

// ===========================================================================
// navigation

void TClientDataSet::doScroll(const std::function<void()> &move)
{
    // A handler that throws here stops the move before anything has changed.
    if (BeforeScroll)
        BeforeScroll(*this);
    move();
    if (AfterScroll)
        AfterScroll(*this);
}

void TClientDataSet::First()
{
    checkActive();
    CheckBrowseMode();
    doScroll([this] {
        setCurrent(m_view.empty() ? -1 : 0);
        m_bof = true;
        m_eof = m_view.empty();
    });
}

void TClientDataSet::Last()
{
    checkActive();
    CheckBrowseMode();
    doScroll([this] {
        setCurrent(int(m_view.size()) - 1);
        m_eof = true;
        m_bof = m_view.empty();
    });
}

int TClientDataSet::MoveBy(int distance)
{
    checkActive();
    CheckBrowseMode();
    // Nothing happens, and no scroll event is called, when the move goes past an end already
    // reached. This is what ends a loop of Next() until Eof.
    if (distance == 0 || (distance > 0 && m_eof) || (distance < 0 && m_bof))
        return 0;
    int moved = 0;
    doScroll([&] {
        m_bof = m_eof = false;
        // A move past an end stops at the last or first row and sets the flag. From position 3 of
        // five rows, a move of 5 aims at 8, stops at 4 and returns 1.
        int target = m_cur + distance;
        if (target >= int(m_view.size())) {
            target = int(m_view.size()) - 1;
            m_eof = true;
        }
        if (target < 0) {
            target = m_view.empty() ? -1 : 0;
            m_bof = true;
        }
        moved = target - m_cur;
        if (target != m_cur)
            setCurrent(target);
    });
    return moved;
}

void TClientDataSet::Next() { MoveBy(1); }
void TClientDataSet::Prior() { MoveBy(-1); }

// Counts from 1. It is -1 when closed, without rows, or during an insert, as the new record has no
// number yet.
int TClientDataSet::RecNo() const
{
    if (m_state == dsInsert || m_state == dsInactive || m_cur < 0)
        return -1;
    return m_cur + 1;
}

void TClientDataSet::SetRecNo(int recNo)
{
    checkActive();
    CheckBrowseMode();
    // A number out of range is ignored without an error.
    if (recNo < 1 || recNo > RecordCount() || recNo == RecNo())
        return;
    doScroll([&] {
        m_bof = m_eof = false;
        setCurrent(recNo - 1);
    });
}

TBookmark TClientDataSet::GetBookmark() const
{
    // A bookmark is the record's id and not a position, so it holds across sorting and filtering.
    // A record being inserted has none and gives 0.
    const TDataRecord *r = m_state == dsEdit ? m_editing : (m_state == dsInsert ? nullptr : currentRecord());
    return r ? r->id : 0;
}

bool TClientDataSet::BookmarkValid(TBookmark bookmark) const
{
    return bookmark != 0 && std::any_of(m_view.begin(), m_view.end(),
                                        [bookmark](const TDataRecord *r) { return r->id == bookmark; });
}

void TClientDataSet::GotoBookmark(TBookmark bookmark)
{
    checkActive();
    CheckBrowseMode();
    // Searched after CheckBrowseMode, because a post can move rows. A record that exists but is
    // filtered out counts as not found.
    auto it = std::find_if(m_view.begin(), m_view.end(), [bookmark](const TDataRecord *r) { return r->id == bookmark; });
    if (it == m_view.end())
        throw EDatabaseError(QStringLiteral("Record not found"));
    const int target = int(it - m_view.begin());
    doScroll([&] {
        m_bof = m_eof = false;
        setCurrent(target);
    });
}

// ===========================================================================
// searching

int TClientDataSet::matchRecord(const std::vector<int> &fields, const QVariantList &values,
                                TLocateOptions options) const
{
    // The values are converted once to the fields' storage types, then compared with each row in
    // view. Missing values at the end of the list are searched for as null.
    std::vector<QVariant> wanted;
    for (size_t i = 0; i < fields.size(); ++i) {
        const TField *f = m_fields[size_t(fields[i])].get();
        const QVariant v = int(i) < values.size() ? values[int(i)] : QVariant();
        // A partial text is kept as given, since cutting it to the field's size could make a
        // longer text match.
        if ((options & loPartialKey) && (f->DataType() == ftString || f->DataType() == ftMemo)) {
            wanted.push_back(v.isNull() ? QVariant() : QVariant(v.toString()));
            continue;
        }
        try {
            wanted.push_back(f->toStorage(v));
        } catch (const EDatabaseError &) {
            // A value the field cannot hold is in no record: not found.
            return -1;
        }
    }
    const bool ci = options & loCaseInsensitive;
    // Goes through the view in order and stops at the first match, so hidden rows are not found
    // and the index decides among equals.
    for (size_t r = 0; r < m_view.size(); ++r) {
        bool all = true;
        for (size_t i = 0; all && i < fields.size(); ++i) {
            const TField *f = m_fields[size_t(fields[i])].get();
            const QVariant &have = m_view[r]->values[size_t(fields[i])];
            if ((options & loPartialKey) && (f->DataType() == ftString || f->DataType() == ftMemo)
                && !wanted[i].isNull()) {
                all = !have.isNull()
                    && have.toString().startsWith(wanted[i].toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
            } else {
                all = compareFieldValues(f->DataType(), have, wanted[i], ci) == 0;
            }
        }
        if (all)
            return int(r);
    }
    return -1;
}

bool TClientDataSet::Locate(const QString &keyFields, const QVariantList &values, TLocateOptions options)
{
    checkActive();
    CheckBrowseMode();
    const int found = matchRecord(fieldList(keyFields), values, options);
    // The position stays when nothing is found, but an edit in progress has been posted or
    // cancelled by then.
    if (found < 0)
        return false;
    doScroll([&] {
        m_bof = m_eof = false;
        setCurrent(found);
    });
    return true;
}

QVariant TClientDataSet::Lookup(const QString &keyFields, const QVariantList &values,
                                const QString &resultFields) const
{
    if (m_state == dsInactive)
        return QVariant();
    // Searches without moving and calls no scroll events, so look-up fields can use it during a
    // calculation. It reads stored values, not an edit in progress.
    const int found = matchRecord(fieldList(keyFields), values, 0);
    if (found < 0)
        return QVariant();
    const std::vector<int> result = fieldList(resultFields);
    // One result field gives its value directly, several give a list in the order asked.
    if (result.size() == 1)
        return m_view[size_t(found)]->values[size_t(result[0])];
    QVariantList out;
    for (int f : result)
        out << m_view[size_t(found)]->values[size_t(f)];
    return out;
}

bool TClientDataSet::FindKey(const QVariantList &values)
{
    checkActive();
    CheckBrowseMode();
    if (m_index.empty())
        throw EDatabaseError(QStringLiteral("No index currently active"));
    // Fewer values than index fields search by the leading fields alone.
    std::vector<int> fields;
    for (size_t i = 0; i < m_index.size() && int(i) < values.size(); ++i)
        fields.push_back(m_index[i].field);
    // The option holds for the whole search: one index field that ignores case makes all the text
    // fields ignore it.
    TLocateOptions opts = 0;
    for (size_t i = 0; i < fields.size(); ++i)
        if (m_index[i].caseIns)
            opts |= loCaseInsensitive;
    const int found = matchRecord(fields, values, opts);
    if (found < 0)
        return false;
    doScroll([&] {
        m_bof = m_eof = false;
        setCurrent(found);
    });
    return true;
}

void TClientDataSet::FindNearest(const QVariantList &values)
{
    checkActive();
    CheckBrowseMode();
    if (m_index.empty())
        throw EDatabaseError(QStringLiteral("No index currently active"));
    std::vector<QVariant> key(m_fields.size());
    const size_t n = std::min(m_index.size(), size_t(values.size()));
    for (size_t i = 0; i < n; ++i) {
        try {
            key[size_t(m_index[i].field)] = m_fields[size_t(m_index[i].field)]->toStorage(values[int(i)]);
        } catch (const EDatabaseError &) {
            // A value the field cannot hold is looked for as given, as the nearest key.
            key[size_t(m_index[i].field)] = values[int(i)];
        }
    }
    // Tells whether a row sorts before the key, using the index's own direction and case rule over
    // the fields given. The rest of the index is left out, so the first row of a partial key is
    // found.
    auto before = [&](const TDataRecord *r) {
        for (size_t i = 0; i < n; ++i) {
            const IndexField &ix = m_index[i];
            int c = compareFieldValues(m_fields[size_t(ix.field)]->DataType(), r->values[size_t(ix.field)],
                                       key[size_t(ix.field)], ix.caseIns);
            if (ix.desc)
                c = -c;
            if (c != 0)
                return c < 0;
        }
        return false;
    };
    // A binary search, which depends on the view being sorted by m_index. It lands on the first
    // row not before the key: among 10, 20 and 30, a search for 25 stops at 30, and one for 40 on
    // the last row, also 30.
    auto it = std::partition_point(m_view.begin(), m_view.end(), before);
    int target = it == m_view.end() ? int(m_view.size()) - 1 : int(it - m_view.begin());
    doScroll([&] {
        m_bof = m_eof = false;
        if (target >= 0)
            setCurrent(target);
    });
}

// ===========================================================================
// indexes and filters

void TClientDataSet::AddIndex(const QString &name, const QString &fields, TIndexOptions options,
                              const QString &descFields, const QString &caseInsFields)
{
    TIndexDef def;
    def.name = name;
    auto split = [](const QString &s) {
        QStringList out;
        for (const QString &p : s.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            out << p.trimmed();
        return out;
    };
    def.fields = split(fields);
    def.options = options;
    def.descFields = split(descFields);
    def.caseInsFields = split(caseInsFields);
    // With fields defined, a wrong name is refused now. Without them the names are checked when
    // the index is first used.
    for (const QString &f : def.fields)
        if (!m_fields.empty())
            FieldByName(f);
    auto it = std::find_if(m_indexDefs.begin(), m_indexDefs.end(),
                           [&](const TIndexDef &d) { return d.name.compare(name, Qt::CaseInsensitive) == 0; });
    // The same name in any case replaces the old definition, and if that index is in use the view
    // is sorted again at once.
    if (it != m_indexDefs.end())
        *it = def;
    else
        m_indexDefs.push_back(def);
    if (Active() && m_indexName.compare(name, Qt::CaseInsensitive) == 0) {
        m_index = resolveIndex();
        rebuildView();
        notifyDataSetChanged();
    }
}

void TClientDataSet::DeleteIndex(const QString &name)
{
    auto it = std::find_if(m_indexDefs.begin(), m_indexDefs.end(),
                           [&](const TIndexDef &d) { return d.name.compare(name, Qt::CaseInsensitive) == 0; });
    if (it == m_indexDefs.end())
        throw EDatabaseError(DatabaseTexts::indexNotFound(name));
    m_indexDefs.erase(it);
    // Removing the index in use returns the view to the order of m_records.
    if (m_indexName.compare(name, Qt::CaseInsensitive) == 0)
        SetIndexName(QString());
}

QStringList TClientDataSet::IndexNames() const
{
    QStringList out;
    for (const TIndexDef &d : m_indexDefs)
        out << d.name;
    return out;
}

bool TClientDataSet::HasIndex(const QString &name) const { return IndexNames().contains(name, Qt::CaseInsensitive); }

void TClientDataSet::SetIndexName(const QString &name)
{
    if (Active())
        CheckBrowseMode();
    if (!name.isEmpty() && !HasIndex(name))
        throw EDatabaseError(DatabaseTexts::indexNotFound(name));
    // A named index and direct field names exclude each other, so setting one clears the other.
    m_indexName = name;
    m_indexFieldNames.clear();
    if (Active()) {
        m_index = resolveIndex();
        rebuildView();
        notifyDataSetChanged();
    }
}

void TClientDataSet::SetIndexFieldNames(const QString &fields)
{
    if (Active())
        CheckBrowseMode();
    const QString old = m_indexFieldNames;
    m_indexFieldNames = fields;
    m_indexName.clear();
    // On a closed dataset the names are just kept; an unknown one throws later, when finishOpen
    // resolves the index.
    if (Active()) {
        try {
            m_index = resolveIndex();
        } catch (...) {
            // Undone here; the failure goes on to the handler that shows and logs it.
            m_indexFieldNames = old;
            m_index = resolveIndex();
            throw;
        }
        rebuildView();
        notifyDataSetChanged();
    }
}

QStringList TClientDataSet::IndexFields() const
{
    QStringList out;
    for (const IndexField &ix : m_index)
        out << m_fields[size_t(ix.field)]->FieldName();
    return out;
}

void TClientDataSet::SetFilter(const QString &filter)
{
    std::unique_ptr<FilterExpression> expr;
    // Parsed before anything is stored, so a text with an error throws and leaves the former
    // filter in force.
    if (!filter.trimmed().isEmpty() && !m_fields.empty())
        expr = std::make_unique<FilterExpression>(filter, *this);
    m_filterText = filter;
    m_filterExpr = std::move(expr);
    // While filtering is off the text is just kept. With it on, the view is rebuilt and starts
    // again from the first row.
    if (Active() && m_filtered) {
        CheckBrowseMode();
        rebuildView();
        m_cur = m_view.empty() ? -1 : 0;
        m_bof = true;
        m_eof = m_view.empty();
        notifyDataSetChanged();
        if (!ControlsDisabled())
            emitCurrentChanged();
        masterMoved();
    }
}

void TClientDataSet::SetFiltered(bool filtered)
{
    if (filtered == m_filtered)
        return;
    if (Active())
        CheckBrowseMode();
    // Parsed before the switch is set, so a wrong filter text throws with the filtering still as
    // it was.
    ensureFilter();
    m_filtered = filtered;
    if (Active()) {
        rebuildView();
        m_cur = m_view.empty() ? -1 : 0;
        m_bof = true;
        m_eof = m_view.empty();
        notifyDataSetChanged();
        if (!ControlsDisabled())
            emitCurrentChanged();
        masterMoved();
    }
}

void TClientDataSet::SetFilterOptions(TFilterOptions options)
{
    m_filterOptions = options;
    if (Active() && m_filtered) {
        rebuildView();
        m_cur = m_view.empty() ? -1 : 0;
        notifyDataSetChanged();
        masterMoved();
    }
}

// ===========================================================================
// aggregates

TAggregate *TClientDataSet::AddAggregate(const QString &name, const QString &expression)
{
    // One term: a sign, a function and a field or "*". \G ties the match to the given position, so
    // no text between terms is passed over unnoticed.
    static const QRegularExpression term(
        QStringLiteral("\\G\\s*([+-]?)\\s*(sum|count|min|max|avg)\\s*\\(\\s*(\\*|[A-Za-z_][A-Za-z0-9_$]*)\\s*\\)\\s*"),
        QRegularExpression::CaseInsensitiveOption);
    auto agg = std::make_unique<TAggregate>();
    agg->m_dataSet = this;
    agg->m_name = name;
    agg->m_expression = expression;
    qsizetype pos = 0;
    bool first = true;
    while (pos < expression.size()) {
        const auto m = term.match(expression, pos);
        // The first term may do without a sign, the later ones may not: "SUM(A)-SUM(B)" gives
        // terms with signs 1 and -1, while "SUM(A) SUM(B)" is refused.
        if (!m.hasMatch() || (!first && m.captured(1).isEmpty()))
            throw EDatabaseError(QStringLiteral("Invalid aggregate expression '%1'").arg(expression));
        TAggregate::Term t;
        t.sign = m.captured(1) == QLatin1String("-") ? -1 : 1;
        t.function = m.captured(2).toUpper();
        t.field = m.captured(3) == QLatin1String("*") ? -1 : FieldByName(m.captured(3))->Index();
        // "*" makes sense for a count of rows and for no other function.
        if (t.field < 0 && t.function != QLatin1String("COUNT"))
            throw EDatabaseError(QStringLiteral("Invalid aggregate expression '%1'").arg(expression));
        agg->m_terms.push_back(t);
        pos = m.capturedEnd();
        first = false;
    }
    if (agg->m_terms.empty())
        throw EDatabaseError(QStringLiteral("Invalid aggregate expression '%1'").arg(expression));
    // An aggregate of the same name is replaced, and pointers to the former one are no longer
    // good.
    auto it = std::find_if(m_aggregates.begin(), m_aggregates.end(),
                           [&](const auto &a) { return a->AggregateName().compare(name, Qt::CaseInsensitive) == 0; });
    if (it != m_aggregates.end())
        m_aggregates.erase(it);
    m_aggregates.push_back(std::move(agg));
    return m_aggregates.back().get();
}

namespace {

// Case-blind equality of two names of one length: plain ASCII compared by hand (a sale's
// aggregates are a dozen names of one length, asked many times a close), anything else by Qt.
bool mesmoNomeSemCaixa(const QString &a, const QString &b)
{
    const auto minuscula = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    // Both names must have the same length, which FindAggregate checks first; the index runs over
    // a and is used on b as well.
    for (qsizetype i = a.size() - 1; i >= 0; --i) {
        const char16_t x = a.at(i).unicode(), y = b.at(i).unicode();
        if (x >= 128 || y >= 128)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        if (minuscula(x) != minuscula(y))
            return false;
    }
    return true;
}

} // namespace

TAggregate *TClientDataSet::FindAggregate(const QString &name) const
{
    // Names of another length never match, even case-blind: the length is compared first.
    for (const auto &a : m_aggregates)
        if (a->AggregateName().size() == name.size() && mesmoNomeSemCaixa(a->AggregateName(), name))
            return a.get();
    return nullptr;
}

QVariant TClientDataSet::AggregateValue(const QString &name) const
{
    const TAggregate *a = FindAggregate(name);
    if (!a)
        throw EDatabaseError(QStringLiteral("Aggregate '%1' not found").arg(name));
    return a->Value();
}

QVariant TClientDataSet::Sum(const QString &fieldName) const
{
    // No rows, or nothing but nulls, gives null and not zero. The sum covers the rows in view, so
    // a filter or the master's key changes it, and it does not include an unposted buffer.
    if (m_state == dsInactive || m_view.empty())
        return QVariant();
    const TField *f = FieldByName(fieldName);
    const size_t i = size_t(f->Index());
    bool any = false;
    switch (f->DataType()) {
    case ftCurrency: {
        // Added up in the field's own type, so money stays exact.
        Currency total;
        for (const TDataRecord *r : m_view)
            if (!r->values[i].isNull()) { total += r->values[i].value<Currency>(); any = true; }
        return any ? QVariant::fromValue(total) : QVariant();
    }
    case ftInteger:
    case ftLargeint: {
        qint64 total = 0;
        for (const TDataRecord *r : m_view)
            if (!r->values[i].isNull()) { total += r->values[i].toLongLong(); any = true; }
        return any ? QVariant(qlonglong(total)) : QVariant();
    }
    case ftFloat: {
        double total = 0;
        for (const TDataRecord *r : m_view)
            if (!r->values[i].isNull()) { total += r->values[i].toDouble(); any = true; }
        return any ? QVariant(total) : QVariant();
    }
    default:
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be summed").arg(f->DisplayName()));
    }
}

QVariant TClientDataSet::Count(const QString &fieldName) const
{
    // An empty view gives null. With rows in view, a field that is null in all of them gives 0.
    if (m_state == dsInactive || m_view.empty())
        return QVariant();
    if (fieldName.isEmpty() || fieldName == QLatin1String("*"))
        return int(m_view.size());
    const size_t i = size_t(FieldByName(fieldName)->Index());
    int n = 0;
    for (const TDataRecord *r : m_view)
        if (!r->values[i].isNull())
            ++n;
    return n;
}

// ===========================================================================
// change log

int TClientDataSet::ChangeCount() const
{
    // Counts deleted, inserted and modified records, and those of the details at every level. An
    // edit not yet posted is not among them.
    int n = int(m_deleted.size());
    for (const auto &r : m_records)
        if (r->status != usUnmodified)
            ++n;
    for (const TClientDataSet *d : m_details)
        n += d->ChangeCount();
    return n;
}

TUpdateStatus TClientDataSet::UpdateStatus() const
{
    if (m_state == dsInsert)
        return usInserted;
    const TDataRecord *r = currentRecord();
    return r ? r->status : usUnmodified;
}

// Gives this dataset's own changes, the deleted ones last, in a list of its own, so the caller may
// change the records' lists while walking it.
std::vector<TDataRecord *> TClientDataSet::changedRecords() const
{
    std::vector<TDataRecord *> out;
    for (const auto &r : m_records)
        if (r->status != usUnmodified)
            out.push_back(r.get());
    for (const auto &r : m_deleted)
        out.push_back(r.get());
    return out;
}

// Takes one record back to what the database has. It does not rebuild the view, so callers do that
// afterwards. For an inserted record the pointer is no longer good on return.
void TClientDataSet::revert(TDataRecord *record)
{
    switch (record->status) {
    case usModified:
        // The original may have other link values, which would leave the record in the wrong
        // bucket.
        dropDetailIndex();
        record->values = record->original;
        record->original.clear();
        record->status = usUnmodified;
        if (hasCalcFields())
            computeCalcFields(record->values);
        break;
    case usInserted:
        removeRecord(record, false);
        break;
    case usDeleted: {
        auto it = std::find_if(m_deleted.begin(), m_deleted.end(), [record](const auto &p) { return p.get() == record; });
        if (it == m_deleted.end())
            return;
        std::unique_ptr<TDataRecord> owned = std::move(*it);
        m_deleted.erase(it);
        owned->values = owned->original;
        owned->original.clear();
        owned->status = usUnmodified;
        if (hasCalcFields())
            computeCalcFields(owned->values);
        // The record returns at the end of m_records, so without an index it is shown last and not
        // in its former place.
        m_records.push_back(std::move(owned));
        detailIndexAppended(m_records.back().get());
        break;
    }
    case usUnmodified:
        break;
    }
}

// Accepts a change as done. A deleted record is destroyed here; any other becomes unmodified with
// its values as they are.
void TClientDataSet::mergeRecord(TDataRecord *record)
{
    if (record->status == usDeleted) {
        auto it = std::find_if(m_deleted.begin(), m_deleted.end(), [record](const auto &p) { return p.get() == record; });
        if (it != m_deleted.end())
            m_deleted.erase(it);
        return;
    }
    record->status = usUnmodified;
    record->original.clear();
}

void TClientDataSet::CancelUpdates()
{
    checkActive();
    Cancel();
    // Details go before their master, so their rows have their old keys again by the time the
    // master's row returns.
    for (TClientDataSet *d : m_details)
        if (d->Active())
            d->CancelUpdates();
    // The list is a copy, which matters because revert adds to and removes from the lists it was
    // made from.
    for (TDataRecord *r : changedRecords())
        revert(r);
    rebuildView();
    m_bof = m_eof = m_view.empty();
    notifyDataSetChanged();
    masterMoved();
}

// Takes the current record back into editing after it was posted but not applied, with its posted
// values in the buffer, as if Post had not been called. If the record's status does not fit the
// state asked for, nothing happens.
void TClientDataSet::reopenPosted(TDataSetState state)
{
    checkActive();
    TDataRecord *rec = m_state == dsBrowse ? currentRecord() : nullptr;
    if (!rec)
        return;
    const bool insere = state == dsInsert && rec->status == usInserted;
    const bool altera = state == dsEdit && rec->status == usModified;
    if (!insere && !altera)
        return;
    std::vector<QVariant> values = rec->values;
    if (insere) {
        const int pos = m_cur;
        // The record leaves the lists without a log entry, as it will be added again by the next
        // post. Its position becomes the insert position.
        removeRecord(rec, false);
        rebuildView();
        m_insertPos = qBound(0, pos, int(m_view.size()));
        m_append = m_insertPos >= int(m_view.size());
        m_editing = nullptr;
    } else {
        dropDetailIndex();
        // The record gets its original values back, so Cancel shows those, and a new post compares
        // with them and saves them as the original again.
        rec->values = std::move(rec->original);
        rec->original.clear();
        rec->status = usUnmodified;
        m_editing = rec;
    }
    m_buffer = std::move(values);
    // Which fields were written the first time is no longer known, so all count as written and
    // bufferChanged compares each one.
    m_written.assign(m_buffer.size(), 1);
    m_calcWritten = true;
    m_calcPending = false;
    // Set so that CheckBrowseMode posts the record again; with it false an untouched record would
    // be cancelled and its values lost.
    m_modified = true;
    m_bof = m_eof = false;
    setState(state);
    notifyDataSetChanged();
    if (!ControlsDisabled())
        emitCurrentChanged();
}

void TClientDataSet::RevertRecord()
{
    checkActive();
    if (m_state == dsEdit || m_state == dsInsert) {
        Cancel();
    }
    TDataRecord *r = currentRecord();
    if (!r || r->status == usUnmodified)
        return;
    revert(r);
    rebuildView();
    notifyDataSetChanged();
    masterMoved();
}

// Accepts all changes, those of the open details too, without sending anything to the provider.
// Deleted records are dropped for good.
void TClientDataSet::MergeChangeLog()
{
    checkActive();
    for (TClientDataSet *d : m_details)
        if (d->Active())
            d->MergeChangeLog();
    for (auto &r : m_records) {
        r->status = usUnmodified;
        r->original.clear();
    }
    m_deleted.clear();
    touch();
}

int TClientDataSet::ApplyUpdates(int maxErrors)
{
    // A detail passes the call up, so the whole tree is sent from its top master and a detail is
    // not applied without its master's changes.
    if (m_master)
        return m_master->ApplyUpdates(maxErrors);
    checkActive();
    CheckBrowseMode();
    // Edits still open in the details are ended first, level by level, so that their changes are
    // counted and sent.
    std::function<void(TClientDataSet *)> settle = [&](TClientDataSet *ds) {
        for (TClientDataSet *d : ds->m_details) {
            if (d->Active()) {
                d->CheckBrowseMode();
                settle(d);
            }
        }
    };
    settle(this);
    if (ChangeCount() == 0)
        return 0;
    if (!m_provider)
        throw EDatabaseError(DatabaseTexts::noProvider());
    TDataSetProvider::ApplyResult result = m_provider->applyUpdates(*this, maxErrors);
    if (result.committed) {
        std::vector<TClientDataSet *> waiting;
        for (auto &[ds, rec] : result.applied) {
            if (result.owner) {
                // The row is the owner's until it ends: the record is remembered as it was in
                // the change log (the first write of this unit counts), a deleted one kept. The
                // merge below drops the original, so it is moved here, not copied.
                AwaitingOwner a{result.owner, rec->id, rec->status, std::move(rec->original), nullptr};
                // The deleted record is moved out of m_deleted, so it no longer counts as a
                // change, yet can be put back if the owner's transaction rolls back.
                if (rec->status == usDeleted) {
                    auto del = std::find_if(ds->m_deleted.begin(), ds->m_deleted.end(),
                                            [rec = rec](const auto &p) { return p.get() == rec; });
                    if (del != ds->m_deleted.end()) {
                        a.deleted = std::move(*del);
                        ds->m_deleted.erase(del);
                    }
                }
                rememberAwaitingOwner(ds, std::move(a));
                // One notice per dataset is enough, since its handler takes all the records
                // waiting for that owner.
                if (std::find(waiting.begin(), waiting.end(), ds) == waiting.end())
                    waiting.push_back(ds);
            }
            ds->mergeRecord(rec);
        }
        for (TClientDataSet *ds : waiting) {
            const FbTransaction *owner = result.owner;
            // The transaction may end after the dataset is gone, so the handler holds a guarded
            // pointer and leaves when it is null. The owner's address is captured just to find the
            // records.
            WhenTransactionEnds(*result.owner, [ds = QPointer<TClientDataSet>(ds), owner](bool committed) {
                if (!ds)
                    return;
                std::vector<AwaitingOwner> ended = takeAwaitingOwner(ds, owner);
                // After a commit the waiting records are simply forgotten. The list is empty as
                // well when the dataset was closed or reloaded meanwhile.
                if (committed || ended.empty())
                    return;
                // The database is back where it was before the writes: each record goes back to
                // the change log with the values the database still has as its original.
                const auto find = [](auto &list, TBookmark id) {
                    return std::find_if(list.begin(), list.end(), [id](const auto &p) { return p->id == id; });
                };
                for (AwaitingOwner &a : ended) {
                    if (a.deleted) {
                        a.deleted->status = usDeleted;
                        // A deletion goes back to the change log with the values from before the
                        // write, to be sent again by the next ApplyUpdates.
                        if (a.status != usInserted) {
                            a.deleted->original = std::move(a.original);
                            ds->m_deleted.push_back(std::move(a.deleted));
                        }
                        continue;
                    }
                    // Found by id. Its present values stay, including edits made since the write;
                    // just the status and the original return, so the next apply sends the row as
                    // it is now.
                    if (auto r = find(ds->m_records, a.id); r != ds->m_records.end()) {
                        (*r)->status = a.status;
                        if (a.status == usInserted)
                            (*r)->original.clear();
                        else
                            (*r)->original = std::move(a.original);
                    } else if (auto d = find(ds->m_deleted, a.id); d != ds->m_deleted.end()) {
                        // Deleted since the write and not written again.
                        if (a.status == usInserted)
                            ds->m_deleted.erase(d);
                        else
                            (*d)->original = std::move(a.original);
                    }
                }
                if (!ds->Active())
                    return;
                ds->rebuildView();
                ds->notifyDataSetChanged();
            });
        }
    }
    bool aborted = false;
    std::vector<TClientDataSet *> touched;
    for (const TDataSetProvider::ApplyError &err : result.errors) {
        TClientDataSet *ds = err.dataSet;
        if (std::find(touched.begin(), touched.end(), ds) == touched.end())
            touched.push_back(ds);
        // After raAbort the remaining errors are no longer offered to a handler, though they still
        // count in the result. A record without a handler stays in the change log.
        if (aborted || !ds->OnReconcileError)
            continue;
        const EDatabaseError e(err.message, err.gdsCodes);
        // A deleted record is shown to the handler with its original values, those the database
        // has.
        const std::vector<QVariant> &values = err.record->status == usDeleted ? err.record->original : err.record->values;
        TReconcileAction action = raSkip;
        // The handler reads the failing record through the fields although it may not be the
        // current one, or not be in view at all.
        ds->withRecord(values, dsBrowse, [&] { action = ds->OnReconcileError(*ds, err.kind, e); });
        switch (action) {
        case raCancel:
        case raRefresh:
            ds->revert(err.record);
            break;
        case raMerge:
            ds->mergeRecord(err.record);
            break;
        case raAbort:
            aborted = true;
            break;
        default:
            break;
        }
    }
    // Failed or not, records may have been reverted, merged or removed, so every open dataset of
    // the tree gets a new view.
    std::function<void(TClientDataSet *)> refresh = [&](TClientDataSet *ds) {
        ds->rebuildView();
        ds->notifyDataSetChanged();
        for (TClientDataSet *d : ds->m_details)
            if (d->Active())
                refresh(d);
    };
    refresh(this);
    masterMoved();
    // Zero means that no record was refused.
    return int(result.errors.size());
}

// ===========================================================================
// grid access

int TClientDataSet::viewRowCount() const
{
    if (m_state == dsInactive)
        return 0;
    // The record being inserted takes a row of its own, so a grid shows one row more than the view
    // holds.
    return int(m_view.size()) + (m_state == dsInsert ? 1 : 0);
}

int TClientDataSet::currentViewRow() const
{
    if (m_state == dsInactive)
        return -1;
    // During an insert the current row is the new record's, which m_cur does not point to.
    if (m_state == dsInsert)
        return m_insertPos;
    return m_cur;
}

QVariant TClientDataSet::valueAt(int viewRow, int field) const
{
    if (viewRow < 0 || field < 0 || field >= FieldCount())
        return QVariant();
    if (m_state == dsInsert) {
        if (viewRow == m_insertPos) {
            refreshCalcFields();
            return m_buffer[size_t(field)];
        }
        // Rows after the new record are one further down in the grid than in the view: with the
        // insert at row 2, grid row 3 is view row 2.
        if (viewRow > m_insertPos)
            --viewRow;
    }
    if (viewRow >= int(m_view.size()))
        return QVariant();
    const TDataRecord *r = m_view[size_t(viewRow)];
    // The record being edited is read from the buffer, so the grid shows what is typed before it
    // is posted.
    if (m_state == dsEdit && r == m_editing) {
        refreshCalcFields();
        return m_buffer[size_t(field)];
    }
    return r->values[size_t(field)];
}

QString TClientDataSet::displayTextAt(int viewRow, int field) const
{
    if (viewRow < 0 || field < 0 || field >= FieldCount())
        return QString();
    const TField *f = Fields(field);
    if (!f->OnGetText)
        return f->displayTextOf(valueAt(viewRow, field));
    const std::vector<QVariant> *values = nullptr;
    int row = viewRow;
    if (m_state == dsInsert) {
        if (row == m_insertPos)
            values = &m_buffer;
        else if (row > m_insertPos)
            --row;
    }
    if (!values) {
        if (row >= int(m_view.size()))
            return QString();
        const TDataRecord *r = m_view[size_t(row)];
        values = (m_state == dsEdit && r == m_editing) ? &m_buffer : &r->values;
    }
    if (values == &m_buffer)
        refreshCalcFields();
    QString text;
    // The handler may read other fields of the row, so the whole record is put in force for the
    // call and not just this one value.
    withRecord(*values, m_state, [&] { text = f->DisplayText(); });
    return text;
}

void TClientDataSet::moveToViewRow(int viewRow)
{
    if (!Active() || viewRow == currentViewRow())
        return;
    if (m_state == dsInsert && viewRow > m_insertPos)
        --viewRow;
    if (viewRow < 0 || viewRow >= int(m_view.size()))
        return;
    // The target is remembered by address, because ending the edit can sort or hide rows and
    // change its position. If the post leaves it out of view, the move is given up.
    TDataRecord *target = m_view[size_t(viewRow)];
    CheckBrowseMode();
    auto it = std::find(m_view.begin(), m_view.end(), target);
    if (it == m_view.end())
        return;
    SetRecNo(int(it - m_view.begin()) + 1);
}

// ===========================================================================
// files

namespace {

const quint32 FileMagic = 0x50434453;  // "PCDS"
const quint32 FileVersion = 1;

void writeValue(QDataStream &out, TFieldType type, const QVariant &v)
{
    // A null flag goes before each value, and the value follows just when there is one. readValue
    // must follow the same types and widths, or the rest of the file is misread.
    out << bool(v.isNull());
    if (v.isNull())
        return;
    switch (type) {
    case ftInteger: out << qint32(v.toInt()); break;
    case ftLargeint: out << qint64(v.toLongLong()); break;
    // Money is written as its raw whole number, so it comes back exactly.
    case ftCurrency: out << qint64(v.value<Currency>().raw()); break;
    case ftFloat: out << v.toDouble(); break;
    case ftDate: out << v.toDate(); break;
    case ftTime: out << v.toTime(); break;
    case ftDateTime: out << v.toDateTime(); break;
    case ftBlob: out << v.toByteArray(); break;
    default: out << v.toString(); break;
    }
}

QVariant readValue(QDataStream &in, TFieldType type)
{
    // Starts as true, so a read that fails gives null.
    bool isNull = true;
    in >> isNull;
    if (isNull)
        return QVariant();
    switch (type) {
    case ftInteger: { qint32 n; in >> n; return int(n); }
    case ftLargeint: { qint64 n; in >> n; return qlonglong(n); }
    case ftCurrency: { qint64 n; in >> n; return QVariant::fromValue(Currency::fromRaw(n)); }
    case ftFloat: { double d; in >> d; return d; }
    case ftDate: { QDate d; in >> d; return d; }
    case ftTime: { QTime t; in >> t; return t; }
    case ftDateTime: { QDateTime dt; in >> dt; return dt; }
    case ftBlob: { QByteArray b; in >> b; return b; }
    default: { QString s; in >> s; return s; }
    }
}

} // namespace

void TClientDataSet::SaveToFile(const QString &fileName) const
{
    checkActive();
    // QSaveFile writes beside the target and replaces it at commit, so a failure on the way leaves
    // the former file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EDatabaseError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    QDataStream out(&file);
    // Pins the encoding of dates and other Qt types, so files stay readable when the program is
    // built with a later Qt. LoadFromFile must set the same version.
    out.setVersion(QDataStream::Qt_6_4);
    out << FileMagic << FileVersion << quint32(m_fields.size());
    for (const auto &f : m_fields) {
        out << f->FieldName() << qint32(f->DataType()) << qint32(f->Size()) << qint32(f->FieldKind())
            << f->m_label << qint32(f->DisplayWidth()) << f->DisplayFormat() << f->EditMask() << f->Visible()
            << f->Required() << f->ReadOnly() << qint32(f->Tag()) << f->DefaultExpression()
            << qint32(f->ProviderFlags()) << f->Origin();
    }
    // Each record has its status, all its values, a flag and perhaps its original, so the change
    // log survives the file. Calculated and look-up values are written as null to keep the count
    // right and are worked out again on loading. An unposted buffer is not saved.
    auto writeRecord = [&](const TDataRecord &r) {
        out << qint32(r.status);
        for (const auto &f : m_fields)
            writeValue(out, f->DataType(), f->FieldKind() == fkCalculated || f->FieldKind() == fkLookup
                                               ? QVariant() : r.values[size_t(f->Index())]);
        out << bool(!r.original.empty());
        if (!r.original.empty())
            for (const auto &f : m_fields)
                writeValue(out, f->DataType(), f->FieldKind() == fkData ? r.original[size_t(f->Index())] : QVariant());
    };
    out << quint32(m_records.size());
    for (const auto &r : m_records)
        writeRecord(*r);
    out << quint32(m_deleted.size());
    for (const auto &r : m_deleted)
        writeRecord(*r);
    out << quint32(m_indexDefs.size());
    for (const TIndexDef &d : m_indexDefs)
        out << d.name << d.fields << qint32(d.options) << d.descFields << d.caseInsFields;
    out << m_indexName << m_indexFieldNames;
    if (out.status() != QDataStream::Ok || !file.commit())
        throw EDatabaseError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
}

void TClientDataSet::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EDatabaseError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, version = 0, fieldCount = 0;
    in >> magic >> version >> fieldCount;
    const QString bad = QStringLiteral("\"%1\" is not a dataset file").arg(fileName);
    // Checked before the open data is closed, so a file of another kind leaves the dataset
    // untouched. The limit on the field count keeps a damaged header from driving the loop below.
    if (magic != FileMagic || version != FileVersion || fieldCount > 100000)
        throw EDatabaseError(bad);
    if (Active())
        Close();
    // A dataset without fields takes them from the file. One that has its own keeps them, and the
    // file's are matched by name.
    const bool defineFields = m_fields.empty();
    struct FileField { TFieldType type; int target; };
    std::vector<FileField> fileFields;
    for (quint32 i = 0; i < fieldCount; ++i) {
        QString name, label, format, mask, defaultExpr, origin;
        qint32 type, size, kind, width, tag, flags;
        bool visible, required, readOnly;
        in >> name >> type >> size >> kind >> label >> width >> format >> mask >> visible >> required >> readOnly
            >> tag >> defaultExpr >> flags >> origin;
        if (in.status() != QDataStream::Ok || type < ftInteger || type > ftMemo)
            throw EDatabaseError(bad);
        int target = -1;
        if (defineFields) {
            // A look-up field becomes a calculated one, as the file does not say which dataset it
            // looked in. Other kinds are brought into the known range.
            TField *f = addField(name, TFieldType(type), size,
                                 TFieldKind(kind == fkLookup ? fkCalculated : std::clamp(kind, 0, 3)));
            f->SetDisplayLabel(label);
            f->SetDisplayWidth(width);
            f->SetDisplayFormat(format);
            f->SetEditMask(mask);
            f->SetVisible(visible);
            f->SetRequired(required);
            f->SetReadOnly(readOnly);
            f->SetTag(tag);
            f->SetDefaultExpression(defaultExpr);
            f->SetProviderFlags(flags);
            f->SetOrigin(origin);
            target = f->Index();
        } else if (const TField *f = FindField(name)) {
            target = f->Index();
        }
        // A target of -1 marks a file field this dataset lacks. It stays in the list because its
        // values must still be read to reach the next ones.
        fileFields.push_back({TFieldType(type), target});
    }
    clearRecords();
    auto readRecord = [&]() {
        auto r = std::make_unique<TDataRecord>();
        qint32 status;
        in >> status;
        // Brought into range, so a damaged number cannot become a status the code does not know.
        r->status = TUpdateStatus(std::clamp(status, 0, 3));
        r->values.assign(m_fields.size(), QVariant());
        // Every value is read, and kept just when it has a target. toStorage converts it, since
        // the dataset's field may have another type than the file's.
        for (const FileField &ff : fileFields) {
            QVariant v = readValue(in, ff.type);
            if (ff.target >= 0)
                r->values[size_t(ff.target)] = Fields(ff.target)->toStorage(v);
        }
        bool hasOriginal = false;
        in >> hasOriginal;
        if (hasOriginal) {
            r->original.assign(m_fields.size(), QVariant());
            for (const FileField &ff : fileFields) {
                QVariant v = readValue(in, ff.type);
                if (ff.target >= 0)
                    r->original[size_t(ff.target)] = Fields(ff.target)->toStorage(v);
            }
        }
        // Ids are given anew and not stored, so bookmarks do not carry over from one loading to
        // the next.
        r->id = m_nextId++;
        if (in.status() != QDataStream::Ok)
            throw EDatabaseError(bad);
        return r;
    };
    quint32 count = 0;
    in >> count;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        auto r = readRecord();
        // The file holds nulls for the calculated fields, so they are filled here, before the
        // record is shown.
        if (hasCalcFields())
            computeCalcFields(r->values);
        m_records.push_back(std::move(r));
    }
    dropDetailIndex();
    in >> count;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i)
        m_deleted.push_back(readRecord());
    quint32 indexCount = 0;
    in >> indexCount;
    std::vector<TIndexDef> defs;
    for (quint32 i = 0; i < indexCount && in.status() == QDataStream::Ok; ++i) {
        TIndexDef d;
        qint32 opts;
        in >> d.name >> d.fields >> opts >> d.descFields >> d.caseInsFields;
        d.options = opts;
        defs.push_back(d);
    }
    QString indexName, indexFieldNames;
    in >> indexName >> indexFieldNames;
    // A file cut short is noticed here at the latest; the records read so far are dropped and the
    // dataset stays closed.
    if (in.status() != QDataStream::Ok) {
        clearRecords();
        throw EDatabaseError(bad);
    }
    // An index the dataset already defines wins over the file's of the same name.
    for (const TIndexDef &d : defs)
        if (!HasIndex(d.name))
            m_indexDefs.push_back(d);
    // The file's sort order is used when the dataset has none of its own.
    if (m_indexName.isEmpty() && m_indexFieldNames.isEmpty()) {
        m_indexName = indexName;
        m_indexFieldNames = indexFieldNames;
    }
    // Opens the dataset with the usual events and without a provider; the changes read from the
    // file can still be applied once there is one.
    finishOpen();
}
