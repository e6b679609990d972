// The upgrade killed at any moment: an empty database brought to the current version in a
// process of its own (versao_filho), killed with SIGKILL part way, upgraded again, and then
// compared object by object with a database whose upgrade was never killed.
#include <core/fbdatabase.h>

#include "../support/templatedatabase.h"
#include "../support/tempdatabase.h"
#include "../support/testsupport.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QSet>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

#include <memory>
#include <vector>

// Named apart: the folder's tests compile in batches.
namespace versaokill {

QString versaoFilho()
{
    return TestSupport::buildPath("VERSAO_FILHO");
}

QString cell(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("<null>") : v.toString().trimmed();
}

// Every line of a query, its columns joined by '|', each line prefixed by the kind of object.
QStringList lines(FbTransaction &tr, const QString &kind, const QString &sql)
{
    FbStatement st(tr, sql);
    st.execute();
    QStringList out;
    while (st.next()) {
        QStringList cols;
        for (int i = 0; i < st.columnCount(); ++i)
            cols << cell(st.value(i));
        out << kind + QLatin1Char(' ') + cols.join(QLatin1Char('|'));
    }
    st.close();
    return out;
}

// The database's objects as sorted lines. Names the engine makes up for unnamed objects
// (RDB$…, INTEG_…) differ from file to file: such an index is named by its table and columns,
// such a constraint by its table, type and index; generator values stand outside the
// transactions a kill undoes and are left out.
QStringList catalogue(const QString &path)
{
    FbDatabase db;
    FbConnectParams p;
    p.database = path;
    p.password = QStringLiteral("masterkey");
    db.attach(p);
    FbTransaction tr(db);
    const QString userRelation = QStringLiteral("coalesce(r.RDB$SYSTEM_FLAG, 0) = 0");
    QStringList out;
    out << lines(tr, QStringLiteral("relation"),
                 QStringLiteral("select r.RDB$RELATION_NAME, coalesce(r.RDB$RELATION_TYPE, 0), r.RDB$VIEW_SOURCE, "
                                "r.RDB$DESCRIPTION from RDB$RELATIONS r where ")
                     + userRelation);
    out << lines(tr, QStringLiteral("column"),
                 QStringLiteral("select rf.RDB$RELATION_NAME, rf.RDB$FIELD_NAME, rf.RDB$FIELD_POSITION, "
                                "case when rf.RDB$FIELD_SOURCE starting with 'RDB$' then '' else rf.RDB$FIELD_SOURCE end, "
                                "f.RDB$FIELD_TYPE, f.RDB$FIELD_SUB_TYPE, f.RDB$FIELD_LENGTH, f.RDB$FIELD_SCALE, "
                                "f.RDB$FIELD_PRECISION, f.RDB$CHARACTER_LENGTH, f.RDB$CHARACTER_SET_ID, "
                                "coalesce(rf.RDB$COLLATION_ID, f.RDB$COLLATION_ID), "
                                "coalesce(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0), "
                                "coalesce(rf.RDB$DEFAULT_SOURCE, f.RDB$DEFAULT_SOURCE), f.RDB$COMPUTED_SOURCE, "
                                "rf.RDB$DESCRIPTION "
                                "from RDB$RELATION_FIELDS rf join RDB$RELATIONS r on r.RDB$RELATION_NAME = "
                                "rf.RDB$RELATION_NAME join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE where ")
                     + userRelation);
    out << lines(tr, QStringLiteral("domain"),
                 QStringLiteral("select RDB$FIELD_NAME, RDB$FIELD_TYPE, RDB$FIELD_SUB_TYPE, RDB$FIELD_LENGTH, "
                                "RDB$FIELD_SCALE, RDB$CHARACTER_LENGTH, RDB$DEFAULT_SOURCE, RDB$VALIDATION_SOURCE, "
                                "RDB$NULL_FLAG from RDB$FIELDS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
                                "and RDB$FIELD_NAME not starting with 'RDB$'"));
    // Index names of unnamed keys, replaced by table and columns.
    const QString indexName = QStringLiteral(
        "case when i.RDB$INDEX_NAME starting with 'RDB$' then trim(i.RDB$RELATION_NAME) || '(' || "
        "coalesce((select list(trim(s.RDB$FIELD_NAME) || ':' || s.RDB$FIELD_POSITION, ',') from RDB$INDEX_SEGMENTS s "
        "where s.RDB$INDEX_NAME = i.RDB$INDEX_NAME), '') || ')' else trim(i.RDB$INDEX_NAME) end");
    out << lines(tr, QStringLiteral("index"),
                 QStringLiteral("select ") + indexName
                     + QStringLiteral(", i.RDB$RELATION_NAME, coalesce(i.RDB$UNIQUE_FLAG, 0), "
                                      "coalesce(i.RDB$INDEX_INACTIVE, 0), coalesce(i.RDB$INDEX_TYPE, 0), "
                                      "i.RDB$EXPRESSION_SOURCE from RDB$INDICES i where coalesce(i.RDB$SYSTEM_FLAG, 0) = 0"));
    out << lines(tr, QStringLiteral("segment"),
                 QStringLiteral("select ") + indexName
                     + QStringLiteral(", s.RDB$FIELD_NAME, s.RDB$FIELD_POSITION from RDB$INDEX_SEGMENTS s "
                                      "join RDB$INDICES i on i.RDB$INDEX_NAME = s.RDB$INDEX_NAME "
                                      "where coalesce(i.RDB$SYSTEM_FLAG, 0) = 0"));
    out << lines(tr, QStringLiteral("constraint"),
                 QStringLiteral("select case when c.RDB$CONSTRAINT_NAME starting with 'INTEG_' then '' "
                                "else c.RDB$CONSTRAINT_NAME end, c.RDB$CONSTRAINT_TYPE, c.RDB$RELATION_NAME, ")
                     + indexName
                     + QStringLiteral(" from RDB$RELATION_CONSTRAINTS c join RDB$INDICES i on i.RDB$INDEX_NAME = "
                                      "c.RDB$INDEX_NAME"));
    out << lines(tr, QStringLiteral("reference"),
                 QStringLiteral("select ") + indexName
                     + QStringLiteral(", rc.RDB$UPDATE_RULE, rc.RDB$DELETE_RULE, "
                                      "(select trim(u.RDB$INDEX_NAME) from RDB$RELATION_CONSTRAINTS u where "
                                      "u.RDB$CONSTRAINT_NAME = rc.RDB$CONST_NAME_UQ) "
                                      "from RDB$REF_CONSTRAINTS rc join RDB$RELATION_CONSTRAINTS c on "
                                      "c.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME join RDB$INDICES i on "
                                      "i.RDB$INDEX_NAME = c.RDB$INDEX_NAME"));
    out << lines(tr, QStringLiteral("trigger"),
                 QStringLiteral("select RDB$TRIGGER_NAME, RDB$RELATION_NAME, RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE, "
                                "coalesce(RDB$TRIGGER_INACTIVE, 0), RDB$TRIGGER_SOURCE from RDB$TRIGGERS "
                                "where coalesce(RDB$SYSTEM_FLAG, 0) = 0"));
    out << lines(tr, QStringLiteral("procedure"),
                 QStringLiteral("select RDB$PROCEDURE_NAME, RDB$PROCEDURE_SOURCE from RDB$PROCEDURES "
                                "where coalesce(RDB$SYSTEM_FLAG, 0) = 0"));
    out << lines(tr, QStringLiteral("parameter"),
                 QStringLiteral("select RDB$PROCEDURE_NAME, RDB$PARAMETER_NAME, RDB$PARAMETER_NUMBER, "
                                "RDB$PARAMETER_TYPE from RDB$PROCEDURE_PARAMETERS where coalesce(RDB$SYSTEM_FLAG, 0) = 0"));
    out << lines(tr, QStringLiteral("generator"),
                 QStringLiteral("select RDB$GENERATOR_NAME from RDB$GENERATORS where coalesce(RDB$SYSTEM_FLAG, 0) = 0"));
    out << lines(tr, QStringLiteral("exception"),
                 QStringLiteral("select RDB$EXCEPTION_NAME, RDB$MESSAGE from RDB$EXCEPTIONS "
                                "where coalesce(RDB$SYSTEM_FLAG, 0) = 0"));
    out << lines(tr, QStringLiteral("grant"),
                 QStringLiteral("select RDB$USER, RDB$GRANTOR, RDB$PRIVILEGE, RDB$GRANT_OPTION, RDB$RELATION_NAME, "
                                "RDB$FIELD_NAME, RDB$USER_TYPE, RDB$OBJECT_TYPE from RDB$USER_PRIVILEGES "
                                "where RDB$RELATION_NAME not starting with 'RDB$' and RDB$RELATION_NAME not starting "
                                "with 'MON$' and RDB$RELATION_NAME not starting with 'SEC$'"));
    // The rows the steps write, counted per table; the steps' records in full but for the address.
    const QStringList tables = [&] {
        QStringList names;
        FbStatement st(tr, QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS "
                                          "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null"));
        st.execute();
        while (st.next())
            names << st.value(0).toString();
        st.close();
        return names;
    }();
    for (const QString &t : tables)
        out << lines(tr, QStringLiteral("rows ") + t, QStringLiteral("select count(*) from \"%1\"").arg(t));
    out << lines(tr, QStringLiteral("version"),
                 QStringLiteral("select VRS_COD, VRS_PAF, VRS_TXT, VRS_DTA, VRS_PAR, VRS_TPA from VERSAO"));
    tr.commit();
    db.detach();
    out.sort();
    return out;
}

// What differs, a few lines each way.
QString difference(const QStringList &expected, const QStringList &actual)
{
    const QSet<QString> e(expected.cbegin(), expected.cend()), a(actual.cbegin(), actual.cend());
    QStringList missing, extra;
    for (const QString &l : expected)
        if (!a.contains(l) && missing.size() < 8)
            missing << QStringLiteral("  - ") + l.left(200);
    for (const QString &l : actual)
        if (!e.contains(l) && extra.size() < 8)
            extra << QStringLiteral("  + ") + l.left(200);
    return (missing + extra).join(QLatin1Char('\n'));
}

// Upgrades run side by side, clean or killed.
constexpr int kTogether = 3;

// One database under test: an empty file in a folder of its own, and the child upgrading it.
struct Victim {
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
    std::unique_ptr<QProcess> child;
    QString trace; // the running child's trace and messages
    int killAfterMs = 0;
    bool killed = false;
    QString killedIn; // the last lines the killed child traced
    QString failure;
};

// The last lines of a child's trace.
QString tail(const QByteArray &trace, int count)
{
    QStringList lines = QString::fromUtf8(trace).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.size() > count)
        lines = lines.mid(lines.size() - count);
    return lines.join(QLatin1Char('\n'));
}

QByteArray readTrace(const Victim &v)
{
    QFile f(v.trace);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void startChild(Victim &v, const QString &name)
{
    v.child = std::make_unique<QProcess>();
    v.child->setProcessChannelMode(QProcess::SeparateChannels);
    // To a file: a pipe nobody reads while the kill waits would stop the child.
    v.trace = v.dir->filePath(name + QStringLiteral(".log"));
    v.child->setStandardErrorFile(v.trace);
    // A lock folder of the database's own: a process killed inside the engine must not leave the lock
    // table it shared with the rest of the test run held; the rerun meets what the kill left, as a till would.
    const QString lock = v.dir->filePath(QStringLiteral("firebird-lock"));
    QDir().mkpath(lock);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD_LOCK"), lock);
    // The trace says where a kill landed and where a rerun stopped.
    env.insert(QStringLiteral("PDV_VERSAO_TRACE"), QStringLiteral("1"));
    v.child->setProcessEnvironment(env);
    v.child->start(versaoFilho(), {v.path});
    QVERIFY2(v.child->waitForStarted(), qPrintable(versaoFilho()));
}

// Waits for a child that must run to its end; empty when the database came up to date.
QString finish(Victim &v)
{
    QProcess &child = *v.child;
    if (!child.waitForFinished(600000))
        return QStringLiteral("the upgrade did not end");
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return QStringLiteral("exit %1: %2").arg(child.exitCode()).arg(tail(readTrace(v), 12));
    return {};
}

} // namespace versaokill

using namespace versaokill;

class TstVersaoKill : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void killedUpgradeEndsLikeACleanOne();

private:
    QStringList m_reference;
    qint64 m_cleanMs = 0;
};

// Three clean upgrades side by side, as the kills run: the quickest sets the time the kills
// are spread over, and all three must end with the same objects.
void TstVersaoKill::initTestCase()
{
    TestSupport::useTestLockFolder();
    QVERIFY2(QFile::exists(versaoFilho()), qPrintable(versaoFilho()));
    std::vector<Victim> clean(static_cast<size_t>(kTogether));
    QElapsedTimer t;
    for (Victim &v : clean) {
        v.dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/versao-kill-XXXXXX"));
        v.path = v.dir->filePath(QStringLiteral("limpo.fdb"));
        QString error;
        QVERIFY2(TestSupport::TemplateDatabase::copyEmptyTo(v.path, &error), qPrintable(error));
    }
    t.start();
    for (Victim &v : clean)
        startChild(v, QStringLiteral("limpo"));
    m_cleanMs = -1;
    for (Victim &v : clean) {
        const QString failed = finish(v);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        if (m_cleanMs < 0)
            m_cleanMs = t.elapsed();
    }
    m_reference = catalogue(clean.front().path);
    QVERIFY(m_reference.size() > 1000);
    for (const Victim &v : clean)
        QCOMPARE(catalogue(v.path), m_reference);
}

// Kills spread over the whole run, base step included, a few databases at a time; each
// rerun must end with exactly the objects of the clean upgrade.
void TstVersaoKill::killedUpgradeEndsLikeACleanOne()
{
    const int kills = qEnvironmentVariableIntValue("PDV_VERSAO_MORTES") > 0
                          ? qEnvironmentVariableIntValue("PDV_VERSAO_MORTES")
                          : 30;
    std::vector<Victim> victims(static_cast<size_t>(kills));
    for (int i = 0; i < kills; ++i) {
        Victim &v = victims[size_t(i)];
        v.dir = std::make_unique<QTemporaryDir>(TestSupport::tempRoot() + QStringLiteral("/versao-kill-XXXXXX"));
        v.path = v.dir->filePath(QStringLiteral("morto.fdb"));
        QString error;
        QVERIFY2(TestSupport::TemplateDatabase::copyEmptyTo(v.path, &error), qPrintable(error));
        // Up to 95 % of the quickest clean run, so that every kill lands inside a run.
        v.killAfterMs = int(qint64(m_cleanMs) * 95 * (2 * i + 1) / (200 * kills));
    }
    for (int first = 0; first < kills; first += kTogether) {
        const int last = qMin(kills, first + kTogether);
        QElapsedTimer clock;
        clock.start();
        for (int i = first; i < last; ++i)
            startChild(victims[size_t(i)], QStringLiteral("morto"));
        for (int i = first; i < last; ++i) {
            Victim &v = victims[size_t(i)];
            const qint64 wait = v.killAfterMs - clock.elapsed();
            if (wait > 0)
                QThread::msleep(quint64(wait));
            v.killed = v.child->state() == QProcess::Running;
            v.child->kill();
            v.child->waitForFinished(60000);
            v.killedIn = tail(readTrace(v), 3);
            // What the kill left, kept for a rerun by hand when this one fails.
            QFile::copy(v.path, v.path + QStringLiteral(".morto"));
        }
        for (int i = first; i < last; ++i)
            startChild(victims[size_t(i)], QStringLiteral("rerun"));
        for (int i = first; i < last; ++i) {
            Victim &v = victims[size_t(i)];
            v.failure = finish(v);
            v.child.reset();
            if (v.failure.isEmpty()) {
                const QStringList objects = catalogue(v.path);
                if (objects != m_reference)
                    v.failure = difference(m_reference, objects);
            }
            if (!v.failure.isEmpty()) {
                v.dir->setAutoRemove(false);
                v.failure = QStringLiteral("killed in:\n%1\nleft as %2.morto\n%3").arg(v.killedIn, v.path, v.failure);
            }
        }
    }
    QStringList report;
    int equal = 0, killed = 0;
    for (const Victim &v : victims) {
        killed += v.killed ? 1 : 0;
        if (v.failure.isEmpty())
            ++equal;
        else
            report << QStringLiteral("killed at %1 ms:\n%2").arg(v.killAfterMs).arg(v.failure);
    }
    qInfo("clean upgrade %lld ms; %d of %d killed runs equal to it", static_cast<long long>(m_cleanMs), equal, kills);
    QVERIFY2(report.isEmpty(), qPrintable(report.join(QLatin1Char('\n'))));
    QCOMPARE(killed, kills);
}

PDV_TEST_GUILESS_MAIN(TstVersaoKill)
#include "tst_versao_kill.moc"
