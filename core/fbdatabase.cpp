// The Firebird layer over the client library's OO interface. Every engine call
// goes through a throwing status wrapper; the failure is turned into FbError at
// the public boundary so the engine's own text reaches the caller unchanged.
#include "fbdatabase.h"
#include "transactionguard.h"

#include <platform/roots.h>

#include <firebird/Interface.h>
#include <ibase.h>
#include <iberror.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QTime>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

using namespace Firebird;

namespace {

// The client library catches SIGINT and SIGTERM to close the databases in
// order, then lets the program run on without them; end it as the signal meant.
int exitAfterSignal(const int reason, const int, void *)
{
    if (reason == fb_shutrsn_signal)
        std::_Exit(128 + SIGTERM);
    return 0;
}

IMaster *master()
{
    static IMaster *const instance = [] {
        IMaster *m = fb_get_master_interface();
        ISC_STATUS_ARRAY status = {};
        fb_shutdown_callback(status, exitAfterSignal, fb_shut_finish, nullptr);
        return m;
    }();
    return instance;
}

IUtil *util()
{
    return master()->getUtilInterface();
}

IProvider *provider()
{
    static IProvider *const instance = master()->getDispatcher();
    return instance;
}

// One status object for the calls of one operation; throws FbException on error.
class Status : public ThrowStatusWrapper {
public:
    Status() : ThrowStatusWrapper(master()->getStatus()) {}
    ~Status() { dispose(); }
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;
};

// Parameter buffers built by the client library.
struct XpbDisposer {
    void operator()(IXpbBuilder *b) const { b->dispose(); }
};
using Xpb = std::unique_ptr<IXpbBuilder, XpbDisposer>;

Xpb newXpb(Status &st, unsigned kind)
{
    return Xpb(util()->getXpbBuilder(&st, kind, nullptr, 0));
}

enum class TextCodec { Latin1, Utf8 };

TextCodec codecFor(const QString &charset)
{
    const QString cs = charset.toUpper();
    return (cs == QLatin1String("UTF8") || cs == QLatin1String("UTF-8")) ? TextCodec::Utf8 : TextCodec::Latin1;
}

unsigned charsetId(TextCodec codec)
{
    return codec == TextCodec::Utf8 ? 4 /* UTF8 */ : 21 /* ISO8859_1 */;
}

QString decodeText(const char *data, qsizetype size, TextCodec codec)
{
    return codec == TextCodec::Utf8 ? QString::fromUtf8(data, size) : QString::fromLatin1(data, size);
}

FbError errorFrom(const IStatus *status)
{
    IStatus *st = const_cast<IStatus *>(status);
    QByteArray buffer(8192, '\0');
    util()->formatStatus(buffer.data(), unsigned(buffer.size()), st);
    QString text = QString::fromLatin1(buffer.constData(), qsizetype(strnlen(buffer.constData(), size_t(buffer.size()))));
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);

    QList<qint64> codes;
    int osError = 0;
    const intptr_t *const vector = st->getErrors();
    for (const intptr_t *v = vector; *v != isc_arg_end;) {
        const intptr_t kind = *v++;
        if (kind == isc_arg_gds)
            codes.append(qint64(*v++));
        else if (kind == isc_arg_unix)
            osError = int(*v++);
        else if (kind == isc_arg_interpreted) {
            // A server passes its system's error as text; the missing file is told apart by it.
            const char *texto = reinterpret_cast<const char *>(*v++);
            if (osError == 0 && texto
                && (std::strcmp(texto, "No such file or directory") == 0
                    || std::strcmp(texto, std::strerror(ENOENT)) == 0))
                osError = ENOENT;
        } else if (kind == isc_arg_cstring)
            v += 2;
        else
            ++v;
    }
    const int sqlCode = int(isc_sqlcode(reinterpret_cast<const ISC_STATUS *>(vector)));
    if (text.isEmpty())
        text = QStringLiteral("Erro do Firebird sem descrição (código %1).").arg(codes.value(0));
    FbError error(text, codes, sqlCode);
    error.setOsError(osError);
    return error;
}

// Runs engine calls and turns an engine failure into FbError.
template <typename F>
auto guarded(F &&f) -> decltype(f())
{
    try {
        return f();
    } catch (const FbException &e) {
        throw errorFrom(e.getStatus());
    }
}

QString shortened(const QString &text)
{
    return text.size() <= 60 ? text : text.left(57) + QStringLiteral("...");
}

// Text for the database: ISO8859_1 bytes, or a clear refusal instead of a '?'.
QByteArray encodeText(const QString &text, TextCodec codec)
{
    if (codec == TextCodec::Utf8)
        return text.toUtf8();
    QByteArray out(text.size(), Qt::Uninitialized);
    char *p = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text.at(i).unicode();
        if (ch > 0xFF) {
            char32_t code = ch;
            if (QChar::isHighSurrogate(ch) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                code = QChar::surrogateToUcs4(ch, text.at(i + 1).unicode());
            const QString shown = QString::fromUcs4(&code, 1);
            throw FbError(QStringLiteral("O texto \"%1\" contém o caractere \"%2\" (U+%3), que não pode ser gravado "
                                         "no banco de dados: só são aceitos caracteres do conjunto ISO8859_1 (Latin-1).")
                              .arg(shortened(text), shown, QStringLiteral("%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper()));
        }
        p[i] = char(ch);
    }
    return out;
}

QByteArray fileName(const QString &path)
{
    return path.toUtf8();
}

void fillDpb(Status &st, IXpbBuilder *dpb, const FbConnectParams &params)
{
    dpb->insertTag(&st, isc_dpb_utf8_filename);
    if (!params.user.isEmpty())
        dpb->insertString(&st, isc_dpb_user_name, params.user.toUtf8().constData());
    if (!params.password.isEmpty())
        dpb->insertString(&st, isc_dpb_password, params.password.toUtf8().constData());
    if (!params.role.isEmpty())
        dpb->insertString(&st, isc_dpb_sql_role_name, params.role.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, (params.charset.isEmpty() ? QStringLiteral("ISO8859_1") : params.charset).toLatin1().constData());
    // The engine sees a wait on its own attachment (an autonomous transaction of a trigger
    // waiting on its parent) as a deadlock only after this many seconds: the tests that raise
    // such conflicts shorten it (PDV_FB_DEADLOCK_TIMEOUT, 1 to 60; unset keeps the engine's).
    static const QByteArray deadlockTimeout = [] {
        bool ok = false;
        const int s = qEnvironmentVariableIntValue("PDV_FB_DEADLOCK_TIMEOUT", &ok);
        return ok && s >= 1 && s <= 60 ? QByteArray("DeadlockTimeout = ") + QByteArray::number(s) : QByteArray();
    }();
    if (!deadlockTimeout.isEmpty())
        dpb->insertString(&st, isc_dpb_config, deadlockTimeout.constData());
}

QByteArray buildTransactionParams(bool readOnly)
{
    return guarded([readOnly] {
        Status st;
        Xpb b = newXpb(st, IXpbBuilder::TPB);
        b->insertTag(&st, readOnly ? isc_tpb_read : isc_tpb_write);
        b->insertTag(&st, isc_tpb_read_committed);
        b->insertTag(&st, isc_tpb_rec_version);
        b->insertTag(&st, isc_tpb_wait);
        return QByteArray(reinterpret_cast<const char *>(b->getBuffer(&st)), int(b->getBufferLength(&st)));
    });
}

const QByteArray &transactionParams(bool readOnly)
{
    static const QByteArray readWrite = buildTransactionParams(false);
    static const QByteArray read = buildTransactionParams(true);
    return readOnly ? read : readWrite;
}

// ":NAME" parameters become "?"; text in quotes and comments is left alone. DDL
// carries no parameters, and in EXECUTE BLOCK only the header before AS does:
// ":X" in the body is a local variable of the block.
struct TranslatedSql {
    QString sql;
    QStringList names;  // one per '?', empty for a plain '?'
};

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

qsizetype skipSpaceAndComments(const QString &s, qsizetype i)
{
    while (i < s.size()) {
        if (s.at(i).isSpace()) {
            ++i;
        } else if (s.mid(i, 2) == QLatin1String("--")) {
            while (i < s.size() && s.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (s.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? s.size() : end + 2;
        } else {
            break;
        }
    }
    return i;
}

QString wordAt(const QString &s, qsizetype &i)
{
    const qsizetype start = i;
    while (i < s.size() && isIdentChar(s.at(i)))
        ++i;
    return s.mid(start, i - start).toUpper();
}

TranslatedSql translateParams(const QString &sql)
{
    TranslatedSql out;
    qsizetype pos = skipSpaceAndComments(sql, 0);
    const QString first = wordAt(sql, pos);
    static const QStringList ddl = {QStringLiteral("CREATE"), QStringLiteral("ALTER"), QStringLiteral("RECREATE"),
                                    QStringLiteral("DROP"), QStringLiteral("DECLARE")};
    if (ddl.contains(first)) {
        out.sql = sql;
        return out;
    }
    pos = skipSpaceAndComments(sql, pos);
    const bool block = first == QLatin1String("EXECUTE") && wordAt(sql, pos) == QLatin1String("BLOCK");

    out.sql.reserve(sql.size());
    int depth = 0;
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < sql.size() ? sql.at(i + 1) : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < sql.size()) {
                if (sql.at(j) == c) {
                    if (j + 1 < sql.size() && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            j = qMin(j + 1, sql.size());
            out.sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            j = j < 0 ? sql.size() : j;
            out.sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? sql.size() : j + 2;
            out.sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('?')) {
            out.names.append(QString());
            out.sql += c;
            ++i;
        } else if (c == QLatin1Char(':') && (next.isLetter() || next == QLatin1Char('_'))) {
            qsizetype j = i + 1;
            const QString name = wordAt(sql, j);
            out.names.append(name);
            out.sql += QLatin1Char('?');
            i = j;
        } else if (isIdentChar(c)) {
            qsizetype j = i;
            const QString word = wordAt(sql, j);
            out.sql += QStringView(sql).mid(i, j - i);
            i = j;
            if (block && depth == 0 && word == QLatin1String("AS")) {
                out.sql += QStringView(sql).mid(i);
                break;
            }
        } else {
            if (c == QLatin1Char('('))
                ++depth;
            else if (c == QLatin1Char(')'))
                --depth;
            out.sql += c;
            ++i;
        }
    }
    return out;
}

QByteArray readBlob(IAttachment *att, ITransaction *tra, ISC_QUAD id)
{
    Status st;
    IBlob *blob = att->openBlob(&st, tra, &id, 0, nullptr);
    QByteArray data;
    char chunk[32768];
    try {
        for (;;) {
            unsigned got = 0;
            const int rc = blob->getSegment(&st, sizeof(chunk), chunk, &got);
            if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT)
                data.append(chunk, int(got));
            else
                break;
        }
        blob->close(&st);
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        blob->release();
        throw;
    }
    return data;
}

ISC_QUAD writeBlob(IAttachment *att, ITransaction *tra, const QByteArray &data)
{
    Status st;
    ISC_QUAD id{};
    IBlob *blob = att->createBlob(&st, tra, &id, 0, nullptr);
    try {
        for (qsizetype offset = 0; offset < data.size(); offset += 32768) {
            const qsizetype n = qMin<qsizetype>(32768, data.size() - offset);
            blob->putSegment(&st, unsigned(n), data.constData() + offset);
        }
        blob->close(&st);
    } catch (...) {
        // Undone here; the failure goes on to the handler that shows and logs it.
        blob->release();
        throw;
    }
    return id;
}

bool isIntegerVariant(int typeId)
{
    switch (typeId) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

qint64 powerOfTen(int n)
{
    qint64 v = 1;
    while (n-- > 0)
        v *= 10;
    return v;
}

QVariant scaledInteger(qint64 value, int scale, bool plainInteger, bool isInt64)
{
    if (plainInteger)
        return isInt64 ? QVariant(value) : QVariant(int(value));
    const int decimals = -scale;
    if (decimals <= 4) {
        qint64 raw = 0;
        if (!__builtin_mul_overflow(value, powerOfTen(4 - decimals), &raw))
            return QVariant::fromValue(Currency::fromRaw(raw));
    }
    return QVariant(double(value) / double(powerOfTen(decimals)));
}

} // namespace

// ---------------------------------------------------------------------------

namespace {

// Where one result column sits in the output message.
struct OutSlot {
    unsigned type = 0;
    int subType = 0;
    int scale = 0;
    unsigned length = 0;
    unsigned charset = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

bool isExecuteBlock(const QString &sql)
{
    qsizetype pos = skipSpaceAndComments(sql, 0);
    if (wordAt(sql, pos) != QLatin1String("EXECUTE"))
        return false;
    pos = skipSpaceAndComments(sql, pos);
    return wordAt(sql, pos) == QLatin1String("BLOCK");
}

} // namespace

// A statement prepared by the engine with what the layer learnt of it.
struct FbPrepared {
    IStatement *statement = nullptr;
    IMessageMetadata *inMeta = nullptr;
    IMessageMetadata *outMeta = nullptr;
    // The input message last built for the values' types, and those types.
    IMessageMetadata *builtMeta = nullptr;
    std::vector<quint64> builtKey;
    bool hasCursor = false;
    QStringList names;
    QList<FbColumn> columns;
    std::vector<OutSlot> outSlots;
    int outLength = 0;
    quint64 lastUse = 0;

    void free()
    {
        if (builtMeta)
            builtMeta->release();
        builtMeta = nullptr;
        if (inMeta)
            inMeta->release();
        if (outMeta)
            outMeta->release();
        inMeta = outMeta = nullptr;
        if (statement) {
            try {
                Status st;
                statement->free(&st);
            } catch (const FbException &) {
                // Freed on the way out: the handle the engine would not free is released instead.
                statement->release();
            }
            statement = nullptr;
        }
    }
};

// The statements an attachment keeps, by SQL text. A statement taken out is
// put back when its FbStatement lets go of it, unless the generation moved on
// meanwhile (detach, DDL), in which case it is freed.
namespace {

// A statement's text with its hash, worked out once when the statement is prepared: the
// cache is asked for it and given it back on every statement, and hashing a long select's text
// three times cost more than the look-ups themselves.
struct FbSqlKey {
    QString text;
    size_t hash = 0;
    friend bool operator==(const FbSqlKey &a, const FbSqlKey &b) { return a.hash == b.hash && a.text == b.text; }
};

size_t qHash(const FbSqlKey &key, size_t seed) noexcept
{
    return key.hash ^ seed;
}

} // namespace

struct FbStatementCache {
    static constexpr size_t kLimit = 128;
    quint64 generation = 1;
    quint64 clock = 0;
    QHash<FbSqlKey, FbPrepared> entries;

    ~FbStatementCache() { clear(); }

    void clear()
    {
        for (FbPrepared &p : entries)
            p.free();
        entries.clear();
        ++generation;
    }

    bool take(const FbSqlKey &sql, FbPrepared &out)
    {
        auto it = entries.find(sql);
        if (it == entries.end())
            return false;
        out = std::move(*it);
        entries.erase(it);
        return true;
    }

    void put(const FbSqlKey &sql, FbPrepared &&p)
    {
        if (entries.contains(sql)) {
            // Two were out at once; one is enough.
            p.free();
            return;
        }
        if (size_t(entries.size()) >= kLimit) {
            auto oldest = entries.begin();
            for (auto it = entries.begin(); it != entries.end(); ++it)
                if (it->lastUse < oldest->lastUse)
                    oldest = it;
            oldest->free();
            entries.erase(oldest);
        }
        p.lastUse = ++clock;
        entries.insert(sql, std::move(p));
    }
};

// ---------------------------------------------------------------------------

FbError::FbError(const QString &message, QList<qint64> gdsCodes, int sqlCode)
    : PdvError(message)
    , m_gdsCodes(std::move(gdsCodes))
    , m_sqlCode(sqlCode)
{
}

bool FbError::isConflict(const QList<qint64> &gdsCodes)
{
    // By code, not by text: the text of a trigger's failure changes with its line, and a lock
    // conflict comes alone or under a deadlock.
    static const qint64 conflitos[] = {isc_deadlock, isc_update_conflict, isc_lock_conflict, isc_lock_timeout};
    for (qint64 code : gdsCodes)
        for (qint64 c : conflitos)
            if (code == c)
                return true;
    return false;
}

bool FbError::isLoginFailure() const
{
    return hasGds(isc_login);
}

bool FbError::isMissingDatabase() const
{
    return hasGds(isc_io_error) && m_osError == ENOENT;
}

// ---------------------------------------------------------------------------

FbDatabase::FbDatabase() = default;

FbDatabase::~FbDatabase()
{
    if (!m_attachment)
        return;
    try {
        detach();
    } catch (const FbError &) {
        // A destructor does not throw: the attachment the engine would not detach is released.
        m_attachment->release();
        m_attachment = nullptr;
    }
}

void FbDatabase::create(const FbConnectParams &params, int pageSize)
{
    if (m_attachment)
        detach();
    m_attachment = guarded([&] {
        Status st;
        Xpb dpb = newXpb(st, IXpbBuilder::DPB);
        fillDpb(st, dpb.get(), params);
        dpb->insertInt(&st, isc_dpb_page_size, pageSize);
        dpb->insertString(&st, isc_dpb_set_db_charset, "ISO8859_1");
        dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
        if (!params.forcedWrites)
            dpb->insertInt(&st, isc_dpb_force_write, 0);
        const QByteArray name = fileName(params.database);
        return provider()->createDatabase(&st, name.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    });
    m_params = params;
}

void FbDatabase::attach(const FbConnectParams &params)
{
    if (m_attachment)
        detach();
    m_attachment = guarded([&] {
        Status st;
        Xpb dpb = newXpb(st, IXpbBuilder::DPB);
        fillDpb(st, dpb.get(), params);
        const QByteArray name = fileName(params.database);
        return provider()->attachDatabase(&st, name.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    });
    m_params = params;
}

void FbDatabase::attachTrying(FbConnectParams params, const QStringList &furtherPasswords)
{
    QStringList tried{params.password};
    std::optional<FbError> primeira;
    try {
        attach(params);
        return;
    } catch (const FbError &e) {
        if (!e.isLoginFailure())
            throw;
        primeira = e;
    }
    for (const QString &senha : furtherPasswords) {
        if (tried.contains(senha))
            continue;
        tried.append(senha);
        params.password = senha;
        try {
            attach(params);
            return;
        } catch (const FbError &e) {
            // Past the login, this failure is the real one.
            if (!e.isLoginFailure())
                throw;
        }
    }
    throw *primeira;
}

void FbDatabase::detach()
{
    if (!m_attachment)
        return;
    if (m_readTransaction && m_readTransaction->isActive()) {
        try {
            m_readTransaction->commit();
        } catch (const FbError &) {
            // The destructor rolls it back or lets the handle go.
        }
    }
    m_readTransaction.reset();
    dropCachedStatements();
    guarded([&] {
        Status st;
        m_attachment->detach(&st);
    });
    m_attachment = nullptr;
}

bool FbDatabase::isAttached() const
{
    return m_attachment != nullptr;
}

FbTransaction &FbDatabase::readTransaction()
{
    if (!m_attachment)
        throw FbError(QStringLiteral("O banco de dados não está conectado."));
    if (!m_readTransaction)
        m_readTransaction = std::make_unique<FbTransaction>(*this, false, true);
    if (!m_readTransaction->isActive())
        m_readTransaction->start();
    return *m_readTransaction;
}

bool FbDatabase::isPlainSelect(const QString &sql)
{
    qsizetype pos = skipSpaceAndComments(sql, 0);
    const QString first = wordAt(sql, pos);
    if (first != QLatin1String("SELECT") && first != QLatin1String("WITH"))
        return false;
    static const QRegularExpression withLock(QStringLiteral("\\bWITH\\s+LOCK\\b"), QRegularExpression::CaseInsensitiveOption);
    return !withLock.match(sql).hasMatch();
}

void FbDatabase::dropCachedStatements()
{
    if (m_cache)
        m_cache->clear();
}

int FbDatabase::cachedStatementCount() const
{
    return m_cache ? int(m_cache->entries.size()) : 0;
}

void FbDatabase::executeImmediate(const QString &sql)
{
    if (!m_attachment)
        throw FbError(QStringLiteral("O banco de dados não está conectado."));
    const QByteArray text = encodeText(sql, codecFor(m_params.charset));
    dropCachedStatements();
    FbTransaction transaction(*this);
    guarded([&] {
        Status st;
        m_attachment->execute(&st, transaction.handle(), unsigned(text.size()), text.constData(), 3,
                              nullptr, nullptr, nullptr, nullptr);
    });
    // DDL is only checked in full when it is committed: this is where it fails.
    transaction.commit();
}

QString FbDatabase::engineVersion()
{
    FbTransaction transaction(*this);
    FbStatement q(transaction, QStringLiteral("SELECT RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION') FROM RDB$DATABASE"));
    q.execute();
    const QString version = q.next() ? q.value(0).toString() : QString();
    q.close();
    transaction.commit();
    return version;
}

qint64 FbDatabase::generatorValue(const QString &generator, int step)
{
    FbTransaction transaction(*this);
    const qint64 value = transaction.generatorValue(generator, step);
    transaction.commit();
    return value;
}

void FbDatabase::prepareEmbeddedEnvironment()
{
    if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        return;
    const QString folder = PlatformRoots::allUsersData() + QStringLiteral("firebird-lock");
    QDir().mkpath(folder);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
}

// ---------------------------------------------------------------------------

namespace {

// The work waiting for the end of each active transaction (WhenTransactionEnds). Kept beside
// the transactions, which any thread may own.
struct TransactionEndings {
    std::mutex mutex;
    std::unordered_map<const FbTransaction *, std::vector<std::function<void(bool)>>> pending;
};

TransactionEndings &transactionEndings()
{
    static TransactionEndings endings;
    return endings;
}

void transactionEnded(const FbTransaction *transaction, bool committed)
{
    std::vector<std::function<void(bool)>> work;
    {
        TransactionEndings &e = transactionEndings();
        const std::lock_guard<std::mutex> lock(e.mutex);
        const auto it = e.pending.find(transaction);
        if (it == e.pending.end())
            return;
        work = std::move(it->second);
        e.pending.erase(it);
    }
    for (const auto &fn : work) {
        // Runs inside commit and rollback, also while a guard unwinds: a failure here is
        // logged and never leaves.
        try {
            fn(committed);
        } catch (const std::exception &e) {
            qWarning().noquote() << "Ao fim da transação:" << errorText(e);
        }
    }
}

} // namespace

void WhenTransactionEnds(FbTransaction &transaction, std::function<void(bool committed)> fn)
{
    TransactionEndings &e = transactionEndings();
    const std::lock_guard<std::mutex> lock(e.mutex);
    e.pending[&transaction].push_back(std::move(fn));
}

FbTransaction::FbTransaction(FbDatabase &db, bool startNow, bool readOnly)
    : m_db(db), m_readOnly(readOnly)
{
    if (startNow)
        start();
}

FbTransaction::~FbTransaction()
{
    if (!m_transaction)
        return;
    try {
        rollback();
    } catch (const FbError &) {
        // A destructor does not throw: the transaction the engine would not roll back is released,
        // which ends it there.
        m_transaction->release();
        m_transaction = nullptr;
        transactionEnded(this, false);
    }
}

QString FbTransaction::generatorStatement(const QString &generator, int step)
{
    return QStringLiteral("select Gen_ID(%1,%2) as GEN from RDB$DataBase").arg(generator).arg(step);
}

qint64 FbTransaction::generatorValue(const QString &generator, int step)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    if (!identifier.match(generator).hasMatch())
        throw FbError(QStringLiteral("Nome de gerador inválido: \"%1\".").arg(shortened(generator)));
    FbStatement q(*this, generatorStatement(generator, step));
    q.execute();
    q.next();
    return q.value(0).toLongLong();
}

void FbTransaction::start()
{
    if (m_transaction)
        return;
    if (!m_db.handle())
        throw FbError(QStringLiteral("O banco de dados não está conectado."));
    QElapsedTimer relogio;
    relogio.start();
    m_transaction = guarded([&] {
        Status st;
        const QByteArray &tpb = transactionParams(m_readOnly);
        return m_db.handle()->startTransaction(&st, unsigned(tpb.size()), reinterpret_cast<const unsigned char *>(tpb.constData()));
    });
    ++(m_readOnly ? m_db.m_activity.readOnlyStarts : m_db.m_activity.readWriteStarts);
    m_db.m_activity.startCommitNs += relogio.nsecsElapsed();
}

namespace {
void requireActive(ITransaction *t)
{
    if (!t)
        throw FbError(QStringLiteral("Não há transação ativa."));
}
} // namespace

void FbTransaction::commit()
{
    requireActive(m_transaction);
    QElapsedTimer relogio;
    relogio.start();
    // On failure the transaction stays active, so the caller (or the destructor) rolls it back.
    guarded([&] {
        Status st;
        m_transaction->commit(&st);
    });
    m_transaction = nullptr;
    ++m_db.m_activity.commits;
    m_db.m_activity.startCommitNs += relogio.nsecsElapsed();
    transactionEnded(this, true);
}

void FbTransaction::commitRetaining()
{
    requireActive(m_transaction);
    guarded([&] {
        Status st;
        m_transaction->commitRetaining(&st);
    });
    transactionEnded(this, true);
}

void FbTransaction::rollback()
{
    requireActive(m_transaction);
    guarded([&] {
        Status st;
        m_transaction->rollback(&st);
    });
    m_transaction = nullptr;
    ++m_db.m_activity.rollbacks;
    transactionEnded(this, false);
}

void FbTransaction::rollbackRetaining()
{
    requireActive(m_transaction);
    guarded([&] {
        Status st;
        m_transaction->rollbackRetaining(&st);
    });
    transactionEnded(this, false);
}

// ---------------------------------------------------------------------------

struct FbStatement::Impl {
    using Slot = OutSlot;
    // The last timestamp a column decoded in this execution, raw and as handed out.
    struct LastStamp {
        quint64 fetch = 0;
        ISC_TIMESTAMP raw{};
        QVariant value;
    };

    explicit Impl(FbTransaction &t) : transaction(t), codec(codecFor(t.database().params().charset)) {}

    FbTransaction &transaction;
    TextCodec codec;
    IStatement *statement = nullptr;
    IResultSet *cursor = nullptr;
    IMessageMetadata *inMeta = nullptr;
    IMessageMetadata *outMeta = nullptr;
    // The input message last built, reused while the values keep their types and lengths:
    // building one per execution was a fifth of a write's work in the client.
    IMessageMetadata *builtMeta = nullptr;
    std::vector<quint64> builtKey;
    bool hasCursor = false;
    QStringList names;            // one per '?'
    QList<QVariant> params;
    QList<FbColumn> columns;
    std::vector<Slot> outSlots;
    QByteArray outBuffer;
    QList<QVariant> row;
    mutable std::vector<LastStamp> lastStamps;
    // Counts the executions, so a remembered timestamp serves only the rows of its own
    // (the time zone may have been set again in between).
    quint64 fetchNumber = 1;
    bool hasRow = false;
    bool singletonPending = false;
    int affected = 0;
    // The count is asked of the engine only when a caller wants it: over a server it is a
    // round trip of its own, and most writes never look.
    bool affectedPending = false;
    // Where the prepared statement goes back to when this one lets go of it.
    std::weak_ptr<FbStatementCache> cache;
    quint64 generation = 0;
    FbSqlKey key;
    bool cacheable = false;
    bool ddl = false;

    IAttachment *attachment() const
    {
        IAttachment *att = transaction.database().handle();
        if (!att)
            throw FbError(QStringLiteral("O banco de dados não está conectado."));
        return att;
    }
    ITransaction *tra() const
    {
        requireActive(transaction.handle());
        return transaction.handle();
    }

    void closeCursor()
    {
        hasRow = false;
        singletonPending = false;
        if (!cursor)
            return;
        try {
            Status st;
            cursor->close(&st);
        } catch (const FbException &) {
            // The transaction ended under the cursor; the engine closed it already.
            cursor->release();
        }
        cursor = nullptr;
    }

    void adopt(FbPrepared &&p)
    {
        statement = p.statement;
        inMeta = p.inMeta;
        outMeta = p.outMeta;
        builtMeta = std::exchange(p.builtMeta, nullptr);
        builtKey = std::move(p.builtKey);
        p.statement = nullptr;
        p.inMeta = p.outMeta = nullptr;
        hasCursor = p.hasCursor;
        names = std::move(p.names);
        columns = std::move(p.columns);
        outSlots = std::move(p.outSlots);
        outBuffer = QByteArray(p.outLength, '\0');
    }

    // Hands the prepared statement back to the attachment's cache when it may be reused.
    void keepStatement()
    {
        if (!statement || !cacheable)
            return;
        const std::shared_ptr<FbStatementCache> c = cache.lock();
        if (!c || c->generation != generation)
            return;
        FbPrepared p;
        p.statement = statement;
        p.inMeta = inMeta;
        p.outMeta = outMeta;
        p.builtMeta = std::exchange(builtMeta, nullptr);
        p.builtKey = std::move(builtKey);
        p.hasCursor = hasCursor;
        p.names = std::move(names);
        p.columns = std::move(columns);
        p.outSlots = std::move(outSlots);
        p.outLength = int(outBuffer.size());
        statement = nullptr;
        inMeta = outMeta = nullptr;
        c->put(key, std::move(p));
    }

    void freeStatement()
    {
        closeCursor();
        keepStatement();
        cacheable = ddl = false;
        // A statement the cache did not take is freed the way the cache frees its own.
        FbPrepared p;
        p.statement = statement;
        p.inMeta = inMeta;
        p.outMeta = outMeta;
        p.builtMeta = std::exchange(builtMeta, nullptr);
        builtKey.clear();
        p.free();
        statement = nullptr;
        inMeta = outMeta = nullptr;
        names.clear();
        params.clear();
        columns.clear();
        outSlots.clear();
        row.clear();
    }

    void describeOutput(Status &st)
    {
        const unsigned count = outMeta->getCount(&st);
        outBuffer = QByteArray(int(outMeta->getMessageLength(&st)), '\0');
        for (unsigned i = 0; i < count; ++i) {
            Slot s;
            s.type = outMeta->getType(&st, i) & ~1u;
            s.subType = outMeta->getSubType(&st, i);
            s.scale = outMeta->getScale(&st, i);
            s.length = outMeta->getLength(&st, i);
            s.charset = outMeta->getCharSet(&st, i);
            s.offset = outMeta->getOffset(&st, i);
            s.nullOffset = outMeta->getNullOffset(&st, i);
            outSlots.push_back(s);

            FbColumn c;
            c.name = QString::fromUtf8(outMeta->getAlias(&st, i));
            c.relation = QString::fromUtf8(outMeta->getRelation(&st, i));
            c.field = QString::fromUtf8(outMeta->getField(&st, i));
            c.nullable = outMeta->isNullable(&st, i);
            c.scale = -s.scale;
            c.length = int(s.length);
            switch (s.type) {
            case SQL_SHORT: case SQL_LONG: case SQL_INT64:
                if (s.scale < 0 || s.subType != 0)
                    c.type = FbType::Numeric;
                else
                    c.type = s.type == SQL_SHORT ? FbType::SmallInt : s.type == SQL_LONG ? FbType::Integer : FbType::BigInt;
                break;
            case SQL_FLOAT: c.type = FbType::Float; break;
            case SQL_DOUBLE: case SQL_D_FLOAT: c.type = FbType::Double; break;
            case SQL_TEXT: case SQL_VARYING: {
                c.type = s.type == SQL_TEXT ? FbType::Char : FbType::VarChar;
                const int perChar = s.charset == 4 ? 4 : s.charset == 3 ? 3 : 1;
                c.length = int(s.length) / perChar;
                break;
            }
            case SQL_TYPE_DATE: c.type = FbType::Date; break;
            case SQL_TYPE_TIME: c.type = FbType::Time; break;
            case SQL_TIMESTAMP: c.type = FbType::Timestamp; break;
            case SQL_BLOB: c.type = s.subType == 1 ? FbType::BlobText : FbType::BlobBinary; break;
            case SQL_BOOLEAN: c.type = FbType::Boolean; break;
            default: c.type = FbType::Null; break;
            }
            columns.append(c);
        }
    }

    QVariant decode(const Slot &s) const
    {
        const char *base = outBuffer.constData();
        if (*reinterpret_cast<const short *>(base + s.nullOffset))
            return QVariant();
        const char *p = base + s.offset;
        switch (s.type) {
        case SQL_TEXT:
            if (s.charset == 1)
                return QByteArray(p, int(s.length));
            return decodeText(p, s.length, codec);
        case SQL_VARYING: {
            const unsigned short n = *reinterpret_cast<const unsigned short *>(p);
            if (s.charset == 1)
                return QByteArray(p + 2, n);
            return decodeText(p + 2, n, codec);
        }
        case SQL_SHORT:
            return scaledInteger(*reinterpret_cast<const ISC_SHORT *>(p), s.scale, s.scale == 0 && s.subType == 0, false);
        case SQL_LONG:
            return scaledInteger(*reinterpret_cast<const ISC_LONG *>(p), s.scale, s.scale == 0 && s.subType == 0, false);
        case SQL_INT64:
            return scaledInteger(*reinterpret_cast<const ISC_INT64 *>(p), s.scale, s.scale == 0 && s.subType == 0, true);
        case SQL_FLOAT:
            return double(*reinterpret_cast<const float *>(p));
        case SQL_DOUBLE: case SQL_D_FLOAT:
            return *reinterpret_cast<const double *>(p);
        case SQL_BOOLEAN:
            return bool(*reinterpret_cast<const FB_BOOLEAN *>(p));
        case SQL_TYPE_DATE: {
            unsigned y, m, d;
            util()->decodeDate(*reinterpret_cast<const ISC_DATE *>(p), &y, &m, &d);
            return QDate(int(y), int(m), int(d));
        }
        case SQL_TYPE_TIME: {
            unsigned h, mi, sec, frac;
            util()->decodeTime(*reinterpret_cast<const ISC_TIME *>(p), &h, &mi, &sec, &frac);
            return QTime(int(h), int(mi), int(sec), int(frac / 10));
        }
        case SQL_TIMESTAMP: {
            const ISC_TIMESTAMP ts = *reinterpret_cast<const ISC_TIMESTAMP *>(p);
            // Rows written together carry the same moment: the column's last one is handed
            // again, since each new local QDateTime asks the C library for the time zone.
            const size_t column = size_t(&s - outSlots.data());
            if (column >= lastStamps.size())
                lastStamps.resize(outSlots.size());
            LastStamp &last = lastStamps[column];
            if (last.fetch == fetchNumber && last.raw.timestamp_date == ts.timestamp_date
                && last.raw.timestamp_time == ts.timestamp_time)
                return last.value;
            unsigned y, m, d, h, mi, sec, frac;
            util()->decodeDate(ts.timestamp_date, &y, &m, &d);
            util()->decodeTime(ts.timestamp_time, &h, &mi, &sec, &frac);
            last.fetch = fetchNumber;
            last.raw = ts;
            last.value = QDateTime(QDate(int(y), int(m), int(d)), QTime(int(h), int(mi), int(sec), int(frac / 10)));
            return last.value;
        }
        case SQL_BLOB: {
            const QByteArray data = readBlob(attachment(), tra(), *reinterpret_cast<const ISC_QUAD *>(p));
            if (s.subType == 1)
                return decodeText(data.constData(), data.size(), codec);
            return data;
        }
        default:
            return QVariant();
        }
    }

    // Moves the cursor on; at the end the cursor is closed and no row is current.
    bool fetch(Status &st)
    {
        if (cursor->fetchNext(&st, outBuffer.data()) == IStatus::RESULT_OK) {
            decodeRow();
            return true;
        }
        closeCursor();
        return false;
    }

    void decodeRow()
    {
        row.clear();
        row.reserve(qsizetype(outSlots.size()));
        for (const Slot &s : outSlots)
            row.append(decode(s));
        hasRow = true;
    }

    // Builds the input message with the types of the values given, so the engine
    // converts them to the parameter's own type (text to a number or a date too).
    IMessageMetadata *buildInput(Status &st, QByteArray &buffer)
    {
        const unsigned count = inMeta->getCount(&st);
        struct Value {
            enum Kind { Null, Int, Currency_, Double, Bool, Date, Time, Stamp, Text, Blob } kind = Null;
            qint64 i = 0;
            double d = 0;
            QByteArray bytes;
        };
        std::vector<Value> values(count);
        struct Type {
            bool set = false; // a null keeps the parameter's described type
            unsigned type = 0, length = 0, charset = 0;
            int scale = 0, subType = 0;
        };
        std::vector<Type> types(count);
        {
            for (unsigned i = 0; i < count; ++i) {
                const QVariant &v = params.value(int(i));
                Value &out = values[i];
                const unsigned described = inMeta->getType(&st, i) & ~1u;
                const int typeId = v.metaType().id();
                if (v.isNull()
                    || (typeId == QMetaType::QDate && !v.toDate().isValid())
                    || (typeId == QMetaType::QTime && !v.toTime().isValid())
                    || (typeId == QMetaType::QDateTime && !v.toDateTime().isValid())) {
                    out.kind = Value::Null;
                    continue;
                }
                auto setType = [&](unsigned type, unsigned length, int scale = 0, unsigned charset = 0,
                                   int subType = 0) { types[i] = Type{true, type, length, charset, scale, subType}; };
                if (described == SQL_BLOB) {
                    out.kind = Value::Blob;
                    if (typeId == QMetaType::QByteArray)
                        out.bytes = v.toByteArray();
                    else if (typeId == qMetaTypeId<Currency>())
                        out.bytes = encodeText(v.value<Currency>().toPlainString(), codec);
                    else
                        out.bytes = encodeText(v.toString(), codec);
                    setType(SQL_BLOB, sizeof(ISC_QUAD), 0, inMeta->getCharSet(&st, i), inMeta->getSubType(&st, i));
                } else if (typeId == qMetaTypeId<Currency>()) {
                    out.kind = Value::Currency_;
                    out.i = v.value<Currency>().raw();
                    setType(SQL_INT64, 8, -4);
                } else if (typeId == QMetaType::Bool || (described == SQL_BOOLEAN && isIntegerVariant(typeId))) {
                    if (described == SQL_BOOLEAN) {
                        out.kind = Value::Bool;
                        out.i = v.toBool() ? 1 : 0;
                        setType(SQL_BOOLEAN, 1);
                    } else {
                        out.kind = Value::Int;
                        out.i = v.toBool() ? 1 : 0;
                        setType(SQL_INT64, 8);
                    }
                } else if (isIntegerVariant(typeId)) {
                    out.kind = Value::Int;
                    out.i = v.toLongLong();
                    setType(SQL_INT64, 8);
                } else if (typeId == QMetaType::Double || typeId == QMetaType::Float) {
                    out.kind = Value::Double;
                    out.d = v.toDouble();
                    setType(SQL_DOUBLE, 8);
                } else if (typeId == QMetaType::QDate) {
                    out.kind = Value::Date;
                    setType(SQL_TYPE_DATE, sizeof(ISC_DATE));
                } else if (typeId == QMetaType::QTime) {
                    out.kind = Value::Time;
                    setType(SQL_TYPE_TIME, sizeof(ISC_TIME));
                } else if (typeId == QMetaType::QDateTime) {
                    out.kind = Value::Stamp;
                    setType(SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP));
                } else {
                    out.kind = Value::Text;
                    unsigned cs = charsetId(codec);
                    if (typeId == QMetaType::QByteArray) {
                        out.bytes = v.toByteArray();
                        cs = 0; // NONE: the bytes go as they are
                    } else {
                        out.bytes = encodeText(v.toString(), codec);
                    }
                    if (out.bytes.size() > 32765)
                        throw FbError(QStringLiteral("O texto do parâmetro %1 tem %2 bytes; o limite é 32765.")
                                          .arg(i + 1).arg(out.bytes.size()));
                    setType(SQL_VARYING, unsigned(qMax<qsizetype>(out.bytes.size(), 1)), 0, cs);
                }
            }
        }
        std::vector<quint64> key;
        key.reserve(size_t(count) * 2);
        for (const Type &t : types) {
            key.push_back(t.set ? (quint64(t.type) << 32 | t.length) : ~quint64(0));
            key.push_back(quint64(quint32(t.scale)) << 32 | quint64(quint16(t.subType)) << 16 | t.charset);
        }
        IMessageMetadata *meta = nullptr;
        if (builtMeta && key == builtKey) {
            meta = builtMeta;
            meta->addRef();
        } else {
            IMetadataBuilder *builder = inMeta->getBuilder(&st);
            try {
                for (unsigned i = 0; i < count; ++i) {
                    const Type &t = types[i];
                    if (!t.set)
                        continue;
                    builder->setType(&st, i, t.type);
                    builder->setSubType(&st, i, t.subType);
                    builder->setLength(&st, i, t.length);
                    builder->setScale(&st, i, t.scale);
                    builder->setCharSet(&st, i, t.charset);
                }
                meta = builder->getMetadata(&st);
            } catch (...) {
                // Undone here; the failure goes on to the handler that shows and logs it.
                builder->release();
                throw;
            }
            builder->release();
            if (builtMeta)
                builtMeta->release();
            builtMeta = meta;
            builtMeta->addRef();
            builtKey = std::move(key);
        }

        try {
            buffer = QByteArray(int(meta->getMessageLength(&st)), '\0');
            char *base = buffer.data();
            for (unsigned i = 0; i < count; ++i) {
                const Value &v = values[i];
                char *p = base + meta->getOffset(&st, i);
                *reinterpret_cast<short *>(base + meta->getNullOffset(&st, i)) = v.kind == Value::Null ? -1 : 0;
                const QVariant &src = params.value(int(i));
                switch (v.kind) {
                case Value::Null:
                    break;
                case Value::Int: case Value::Currency_:
                    *reinterpret_cast<ISC_INT64 *>(p) = v.i;
                    break;
                case Value::Double:
                    *reinterpret_cast<double *>(p) = v.d;
                    break;
                case Value::Bool:
                    *reinterpret_cast<FB_BOOLEAN *>(p) = FB_BOOLEAN(v.i);
                    break;
                case Value::Date: {
                    const QDate d = src.toDate();
                    *reinterpret_cast<ISC_DATE *>(p) = util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
                    break;
                }
                case Value::Time: {
                    const QTime t = src.toTime();
                    *reinterpret_cast<ISC_TIME *>(p) = util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()), unsigned(t.msec() * 10));
                    break;
                }
                case Value::Stamp: {
                    const QDateTime dt = src.toDateTime();
                    const QDate d = dt.date();
                    const QTime t = dt.time();
                    ISC_TIMESTAMP ts;
                    ts.timestamp_date = util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
                    ts.timestamp_time = util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()), unsigned(t.msec() * 10));
                    *reinterpret_cast<ISC_TIMESTAMP *>(p) = ts;
                    break;
                }
                case Value::Text: {
                    const unsigned short n = static_cast<unsigned short>(v.bytes.size());
                    *reinterpret_cast<unsigned short *>(p) = n;
                    memcpy(p + 2, v.bytes.constData(), n);
                    break;
                }
                case Value::Blob:
                    *reinterpret_cast<ISC_QUAD *>(p) = writeBlob(attachment(), tra(), v.bytes);
                    break;
                }
            }
        } catch (...) {
            // Undone here; the failure goes on to the handler that shows and logs it.
            meta->release();
            throw;
        }
        return meta;
    }
};

FbStatement::FbStatement(FbTransaction &transaction, const QString &sql)
    : d(std::make_unique<Impl>(transaction))
{
    if (!sql.isEmpty())
        prepare(sql);
}

FbStatement::~FbStatement()
{
    d->freeStatement();
}

FbTransaction &FbStatement::transaction() const
{
    return d->transaction;
}

void FbStatement::prepare(const QString &sql)
{
    d->freeStatement();
    d->affected = 0;
    d->affectedPending = false;
    m_sql = sql;
    d->attachment();
    d->tra();
    FbDatabase &db = d->transaction.database();
    if (!db.m_cache)
        db.m_cache = std::make_shared<FbStatementCache>();
    d->cache = db.m_cache;
    d->generation = db.m_cache->generation;
    d->key = FbSqlKey{sql, qHash(sql, QHashSeed::globalSeed())};
    FbPrepared kept;
    if (db.m_cache->take(d->key, kept)) {
        d->adopt(std::move(kept));
        d->params = QList<QVariant>(d->names.size());
        d->cacheable = true;
        return;
    }
    const TranslatedSql translated = translateParams(sql);
    const QByteArray text = encodeText(translated.sql, d->codec);
    ++db.m_activity.prepares;
    guarded([&] {
        Status st;
        d->statement = d->attachment()->prepare(&st, d->tra(), unsigned(text.size()), text.constData(), 3,
                                               IStatement::PREPARE_PREFETCH_METADATA);
        d->hasCursor = (d->statement->getFlags(&st) & IStatement::FLAG_HAS_CURSOR) != 0;
        d->inMeta = d->statement->getInputMetadata(&st);
        d->outMeta = d->statement->getOutputMetadata(&st);
        const int count = int(d->inMeta->getCount(&st));
        d->names = translated.names;
        d->names.resize(count);
        d->params = QList<QVariant>(count);
        d->describeOutput(st);
        // DDL (and a block, which may run DDL of its own) changes what other
        // statements were prepared against: it is never kept, and running it
        // drops the kept ones.
        d->ddl = d->statement->getType(&st) == isc_info_sql_stmt_ddl || isExecuteBlock(sql);
        d->cacheable = !d->ddl;
    });
}

QStringList FbStatement::paramNames() const
{
    QStringList unique;
    for (const QString &name : d->names)
        if (!name.isEmpty() && !unique.contains(name))
            unique.append(name);
    return unique;
}

int FbStatement::paramCount() const
{
    return int(d->params.size());
}

void FbStatement::setParam(int index, const QVariant &value)
{
    if (index < 0 || index >= d->params.size())
        throw FbError(QStringLiteral("Parâmetro %1 fora do intervalo: o comando tem %2 parâmetro(s).")
                          .arg(index + 1).arg(d->params.size()));
    d->params[index] = value;
}

void FbStatement::setParam(const QString &name, const QVariant &value)
{
    const QString key = name.startsWith(QLatin1Char(':')) ? name.mid(1).toUpper() : name.toUpper();
    bool found = false;
    for (qsizetype i = 0; i < d->names.size(); ++i) {
        if (d->names.at(i) == key) {
            d->params[i] = value;
            found = true;
        }
    }
    if (!found)
        throw FbError(QStringLiteral("Parâmetro \"%1\" não encontrado no comando.").arg(name));
}

void FbStatement::clearParams()
{
    for (QVariant &v : d->params)
        v = QVariant();
}

void FbStatement::execute()
{
    if (!d->statement)
        throw FbError(QStringLiteral("Nenhum comando preparado."));
    if (d->ddl)
        if (const std::shared_ptr<FbStatementCache> c = d->cache.lock())
            c->clear();
    d->closeCursor();
    d->affected = 0;
    d->affectedPending = false;
    ++d->fetchNumber;
    ++d->transaction.database().m_activity.executes;
    guarded([&] {
        Status st;
        QByteArray input;
        IMessageMetadata *inMeta = d->buildInput(st, input);
        struct Release {
            IMessageMetadata *m;
            ~Release() { m->release(); }
        } releaseInput{inMeta};
        if (d->hasCursor) {
            d->cursor = d->statement->openCursor(&st, d->tra(), inMeta, input.data(), d->outMeta, 0);
            d->fetch(st);
            d->singletonPending = true;
        } else if (!d->outSlots.empty()) {
            d->statement->execute(&st, d->tra(), inMeta, input.data(), d->outMeta, d->outBuffer.data());
            d->affectedPending = true;
            d->decodeRow();
            d->singletonPending = true;
        } else {
            d->statement->execute(&st, d->tra(), inMeta, input.data(), nullptr, nullptr);
            d->affectedPending = true;
        }
    });
}

bool FbStatement::next()
{
    if (d->singletonPending) {
        d->singletonPending = false;
        return d->hasRow;
    }
    if (!d->cursor) {
        d->hasRow = false;
        return false;
    }
    return guarded([&] {
        Status st;
        return d->fetch(st);
    });
}

void FbStatement::close()
{
    d->closeCursor();
}

int FbStatement::columnCount() const
{
    return int(d->columns.size());
}

const QList<FbColumn> &FbStatement::columns() const
{
    return d->columns;
}

int FbStatement::columnIndex(const QString &name) const
{
    for (qsizetype i = 0; i < d->columns.size(); ++i)
        if (d->columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QVariant FbStatement::value(int column) const
{
    if (!d->hasRow || column < 0 || column >= d->row.size())
        return QVariant();
    return d->row.at(column);
}

QVariant FbStatement::value(const QString &name) const
{
    const int index = columnIndex(name);
    if (index < 0)
        throw FbError(QStringLiteral("Coluna \"%1\" não existe no resultado do comando.").arg(name));
    return value(index);
}

bool FbStatement::isNull(int column) const
{
    return value(column).isNull();
}

int FbStatement::rowsAffected() const
{
    if (d->affectedPending && d->statement) {
        d->affectedPending = false;
        d->affected = guarded([&] {
            Status st;
            return int(d->statement->getAffectedRecords(&st));
        });
    }
    return d->affected;
}

// ---------------------------------------------------------------------------

struct FbServices::Impl {
    IService *service = nullptr;

    // How long shutdown and online wait for the service: PDV_FB_SERVICE_WAIT_MS, 60 s by default.
    int waitLimitMs = qEnvironmentVariableIsSet("PDV_FB_SERVICE_WAIT_MS")
                          ? qEnvironmentVariableIntValue("PDV_FB_SERVICE_WAIT_MS")
                          : 60000;

    // Reads the service's output until it says it is done; failures of the
    // action itself come back here. A service still busy at the limit is a
    // failure: the caller must not go on as if the database were shut down or online.
    void waitDone(Status &st)
    {
        const unsigned char items[] = {isc_info_svc_line};
        unsigned char result[1024];
        QDeadlineTimer deadline(waitLimitMs);
        for (;;) {
            if (deadline.hasExpired())
                throw FbError(QStringLiteral("O serviço do banco de dados não terminou em %1 segundos.")
                                  .arg(waitLimitMs / 1000));
            service->query(&st, 0, nullptr, sizeof(items), items, sizeof(result), result);
            bool more = false;
            const unsigned char *p = result;
            const unsigned char *end = result + sizeof(result);
            while (p < end && *p != isc_info_end) {
                const unsigned char tag = *p++;
                if (tag == isc_info_svc_line) {
                    const unsigned short len = static_cast<unsigned short>(isc_portable_integer(p, 2));
                    p += 2 + len;
                    more = more || len > 0;
                } else if (tag == isc_info_truncated || tag == isc_info_data_not_ready || tag == isc_info_svc_timeout) {
                    more = true;
                } else {
                    break;
                }
            }
            if (!more)
                return;
        }
    }

    void run(const QString &databasePath, unsigned char modeTag, unsigned char mode, bool force)
    {
        guarded([&] {
            Status st;
            Xpb spb = newXpb(st, IXpbBuilder::SPB_START);
            spb->insertTag(&st, isc_action_svc_properties);
            spb->insertString(&st, isc_spb_dbname, databasePath.toUtf8().constData());
            spb->insertBytes(&st, modeTag, &mode, 1);
            if (force)
                spb->insertInt(&st, isc_spb_prp_force_shutdown, 0);
            service->start(&st, spb->getBufferLength(&st), spb->getBuffer(&st));
            waitDone(st);
        });
    }
};

FbServices::FbServices(const QString &server, const QString &user, const QString &password)
    : d(std::make_unique<Impl>())
{
    d->service = guarded([&] {
        Status st;
        Xpb spb = newXpb(st, IXpbBuilder::SPB_ATTACH);
        spb->insertTag(&st, isc_spb_utf8_filename);
        if (!user.isEmpty())
            spb->insertString(&st, isc_spb_user_name, user.toUtf8().constData());
        if (!password.isEmpty())
            spb->insertString(&st, isc_spb_password, password.toUtf8().constData());
        const QByteArray name = (server.isEmpty() ? QStringLiteral("service_mgr") : server + QStringLiteral(":service_mgr")).toUtf8();
        return provider()->attachServiceManager(&st, name.constData(), spb->getBufferLength(&st), spb->getBuffer(&st));
    });
}

FbServices::~FbServices()
{
    if (!d->service)
        return;
    try {
        Status st;
        d->service->detach(&st);
    } catch (const FbException &) {
        // A destructor does not throw: the handle the engine would not detach is released.
        d->service->release();
    }
}

void FbServices::shutdown(const QString &databasePath, bool full)
{
    d->run(databasePath, isc_spb_prp_shutdown_mode, full ? isc_spb_prp_sm_full : isc_spb_prp_sm_single, true);
}

void FbServices::bringOnline(const QString &databasePath)
{
    d->run(databasePath, isc_spb_prp_online_mode, isc_spb_prp_sm_normal, false);
}

void FbServices::setForcedWrites(const QString &databasePath, bool on)
{
    d->run(databasePath, isc_spb_prp_write_mode, on ? isc_spb_prp_wm_sync : isc_spb_prp_wm_async, false);
}
