// The Firebird layer of the till: one connection, explicit transactions and
// prepared statements over the client library's own interface.
#pragma once

#include <core/currency.h>

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <memory>
#include <platform/pdverror.h>

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
class IResultSet;
class IMessageMetadata;
} // namespace Firebird

// A failure reported by the database engine (or by this layer). message() is the
// engine's own text, unchanged, so callers can match on "KEY VIOLATION", custom
// exception names or "must have a value"; gdsCodes() holds the status vector codes.
class FbError : public PdvError {
public:
    explicit FbError(const QString &message, QList<qint64> gdsCodes = {}, int sqlCode = 0);
    const QList<qint64> &gdsCodes() const { return m_gdsCodes; }
    int sqlCode() const { return m_sqlCode; }
    bool hasGds(qint64 code) const { return m_gdsCodes.contains(code); }
    // The write met another connection's (another till's): update conflict, deadlock, lock
    // conflict or lock time-out. Worth trying the whole unit again in a new transaction.
    bool isConflict() const { return isConflict(m_gdsCodes); }
    static bool isConflict(const QList<qint64> &gdsCodes);
    // The server refused the user name or password.
    bool isLoginFailure() const;
    // The database file does not exist where the engine looked for it.
    bool isMissingDatabase() const;
    // The operating system's error number the engine passed on (0: none).
    int osError() const { return m_osError; }
    void setOsError(int code) { m_osError = code; }

private:
    QList<qint64> m_gdsCodes;
    int m_sqlCode = 0;
    int m_osError = 0;
};

// Where and as whom to connect. database is a plain file path for the embedded
// engine or "host/port:path" (or "host:path") for a server.
struct FbConnectParams {
    QString database;
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString role;
    QString charset = QStringLiteral("ISO8859_1");
    // Only for create: a shop's database keeps the engine's forced writes; throw-away copies
    // (tests) may go without the disk flush on every commit.
    bool forcedWrites = true;
};

class FbTransaction;
class FbStatement;
struct FbStatementCache;

// What one attachment asked of the engine, counted so a benchmark can show where a
// step's writes come from. Each read-write start makes the engine write its header page.
struct FbActivity {
    qint64 readWriteStarts = 0;
    qint64 readOnlyStarts = 0;
    qint64 commits = 0;
    qint64 rollbacks = 0;
    qint64 prepares = 0;   // sent to the engine, not taken from the kept statements
    qint64 executes = 0;
    // Time spent starting and committing: with forced writes, mostly waiting for the disk.
    qint64 startCommitNs = 0;
};

// One attachment. Not thread-safe: a worker thread opens its own FbDatabase.
// Statements prepared on it are kept after use (up to a bound, by SQL text) and
// handed back to the next FbStatement with the same text, in any transaction;
// they are dropped on detach and whenever DDL or EXECUTE BLOCK runs, so no
// kept statement outlives the metadata it was prepared for.
class FbDatabase {
public:
    FbDatabase();
    ~FbDatabase();
    FbDatabase(const FbDatabase &) = delete;
    FbDatabase &operator=(const FbDatabase &) = delete;

    // Creates a new database file (page size 4096, default character set ISO8859_1)
    // and leaves this object attached to it. A page no larger than the system's memory page:
    // the system stops a write of a process killed mid-way between memory pages, so a larger
    // page is left half new, which the engine reads as rows and keys that never were.
    static constexpr int kPageSize = 4096;
    void create(const FbConnectParams &params, int pageSize = kPageSize);
    void attach(const FbConnectParams &params);
    // Attaches with params' password and, only while the server refuses the login, with each
    // further password in turn. A failure throws the engine's own cause: the first one that is
    // not a refused login (the file missing, the server down), else the first refusal.
    void attachTrying(FbConnectParams params, const QStringList &furtherPasswords);
    void detach();
    bool isAttached() const;
    const FbConnectParams &params() const { return m_params; }

    // Runs one statement in its own transaction and commits; DDL whose commit
    // fails throws FbError.
    void executeImmediate(const QString &sql);
    // Engine version text, e.g. "3.0.11".
    QString engineVersion();
    // Next value of a generator (GEN_ID(name, step)) in its own transaction.
    qint64 generatorValue(const QString &generator, int step = 1);

    Firebird::IAttachment *handle() const { return m_attachment; }

    // A read-only read committed transaction kept open for reads that need no
    // transaction of their own (the engine lets such a transaction hold back no
    // garbage collection). Started on first use, ended on detach; committing it
    // is allowed, the next call starts another.
    FbTransaction &readTransaction();
    // A SELECT (or WITH ... SELECT) without WITH LOCK: what readTransaction() may run.
    static bool isPlainSelect(const QString &sql);
    // Frees the kept statements (the next prepare of each text goes to the engine).
    void dropCachedStatements();
    int cachedStatementCount() const;
    const FbActivity &activity() const { return m_activity; }

    // Makes sure FIREBIRD_LOCK points to a writable folder shared by every process
    // of this user that opens the same file; called before the first attach.
    static void prepareEmbeddedEnvironment();

private:
    friend class FbStatement;
    friend class FbTransaction;
    Firebird::IAttachment *m_attachment = nullptr;
    FbConnectParams m_params;
    std::shared_ptr<FbStatementCache> m_cache;
    std::unique_ptr<FbTransaction> m_readTransaction;
    FbActivity m_activity;
};

// An explicit transaction: read committed, record version, wait (read-write
// unless asked read-only). Destroying an active transaction rolls it back.
class FbTransaction {
public:
    explicit FbTransaction(FbDatabase &db, bool start = true, bool readOnly = false);
    ~FbTransaction();
    FbTransaction(const FbTransaction &) = delete;
    FbTransaction &operator=(const FbTransaction &) = delete;

    void start();
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();
    bool isActive() const { return m_transaction != nullptr; }
    FbDatabase &database() const { return m_db; }
    // GEN_ID(generator, step) run here. Generators stand outside transactions: the value is
    // taken even when this transaction rolls back. A name that is no plain identifier throws FbError.
    qint64 generatorValue(const QString &generator, int step = 1);
    // The statement generatorValue runs.
    static QString generatorStatement(const QString &generator, int step = 1);
    Firebird::ITransaction *handle() const { return m_transaction; }

private:
    FbDatabase &m_db;
    Firebird::ITransaction *m_transaction = nullptr;
    bool m_readOnly = false;
};

// Type of a result column or parameter as the layer maps it.
enum class FbType { Null, SmallInt, Integer, BigInt, Numeric, Float, Double, Char, VarChar,
                    Date, Time, Timestamp, BlobText, BlobBinary, Boolean };

struct FbColumn {
    QString name;      // alias as the statement gives it, upper-case
    QString relation;  // table the column comes from, when any
    QString field;     // column name in that table
    FbType type = FbType::Null;
    int length = 0;    // characters for text
    int scale = 0;     // decimals for NUMERIC/DECIMAL
    bool nullable = true;
};

// A prepared statement. Parameters are written as ":NAME" (case-insensitive,
// repeatable) or "?"; values are QVariant: QString, int/qint64, Currency, double,
// QDate, QTime, QDateTime, QByteArray (binary blob), bool, or a null QVariant.
// Result values: INTEGER/SMALLINT -> int, BIGINT -> qint64, NUMERIC/DECIMAL up to
// four decimals -> Currency (more -> double), FLOAT/DOUBLE -> double, text and text
// blobs -> QString, binary blobs -> QByteArray, DATE -> QDate, TIME -> QTime,
// TIMESTAMP -> QDateTime, BOOLEAN -> bool, NULL -> a null QVariant.
// Text travels as ISO8859_1; a character outside it throws FbError instead of
// being stored mangled.
class FbStatement {
public:
    FbStatement(FbTransaction &transaction, const QString &sql = {});
    ~FbStatement();
    FbStatement(const FbStatement &) = delete;
    FbStatement &operator=(const FbStatement &) = delete;

    void prepare(const QString &sql);
    const QString &sql() const { return m_sql; }
    FbTransaction &transaction() const;

    QStringList paramNames() const;
    int paramCount() const;
    void setParam(int index, const QVariant &value);           // 0-based, "?" order
    void setParam(const QString &name, const QVariant &value);  // every ":NAME"
    void clearParams();

    // Runs the statement. A select opens a cursor to read with next();
    // EXECUTE BLOCK / INSERT ... RETURNING makes the returned row current. Any
    // statement that returns rows has its first row current after execute(), and
    // the first next() returns true for that row, so a read loop works for all.
    // (EXECUTE BLOCK returns rows only where it runs SUSPEND.)
    void execute();
    bool next();
    void close();

    int columnCount() const;
    const QList<FbColumn> &columns() const;
    int columnIndex(const QString &name) const;  // -1 when absent
    QVariant value(int column) const;
    QVariant value(const QString &name) const;
    bool isNull(int column) const;
    // Rows touched by the last insert/update/delete.
    int rowsAffected() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_sql;
};

// Services manager connection for administrative work on one database file.
class FbServices {
public:
    // server: empty for the embedded engine, else "host/port".
    FbServices(const QString &server, const QString &user, const QString &password);
    ~FbServices();
    // Forced shutdown (timeout 0, single-user/full as given) and bring back online.
    void shutdown(const QString &databasePath, bool full = true);
    void bringOnline(const QString &databasePath);
    // The engine's forced writes (a disk flush on every commit) on or off.
    void setForcedWrites(const QString &databasePath, bool on);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
