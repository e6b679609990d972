#include <core/log.h>
#include <core/sistema.h>

#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

namespace {

QStringList lines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    if (!text.endsWith(QStringLiteral("\r\n")))
        return {QStringLiteral("<no CR LF at the end>")};
    text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

void writeBytes(const QString &path, qint64 size)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QByteArray line(99, 'x');
    line += '\n';
    qint64 written = 0;
    while (written + line.size() <= size)
        written += f.write(line);
    f.write(QByteArray(size - written, 'y'));
}

const QRegularExpression stamped(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d -> (.*)$"));

QString textOf(const QString &line)
{
    const auto m = stamped.match(line);
    return m.hasMatch() ? m.captured(1) : QStringLiteral("<not stamped: %1>").arg(line);
}

} // namespace

class TstLog : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir{TestSupport::tempRoot() + QStringLiteral("/log-XXXXXX")};
    QString m_folder;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("PDV_DATA_ROOT", m_dir.path().toUtf8());
        qputenv("PDV_SYSTEM_NAME", "PDV.exe");
        m_folder = m_dir.path() + QStringLiteral("/Zelto/PDV/Log/");
    }

    void lineFormatAndFolder()
    {
        TLog log(QStringLiteral("TZeltoApiReceber.Log"), true, true);
        QCOMPARE(log.path(), m_folder + QStringLiteral("Log/TZeltoApiReceber.Log"));
        QVERIFY(QFileInfo(m_folder + QStringLiteral("Log")).isDir());
        QVERIFY(!QFile::exists(log.path()));

        const QDateTime before = QDateTime::currentDateTime();
        log.GeraLog(QStringLiteral("POST /receber -> 200"));
        log.GeraLog(QString());
        const QStringList got = lines(log.path());
        QCOMPARE(got.size(), 2);
        QCOMPARE(textOf(got.at(0)), QStringLiteral("POST /receber -> 200"));
        QCOMPARE(textOf(got.at(1)), QString());
        QVERIFY(got.at(1).endsWith(QStringLiteral(" -> ")));
        const QDateTime stamp = QDateTime::fromString(got.at(0).left(19), QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        QVERIFY(qAbs(stamp.secsTo(before)) <= 2);

        TLog plain(QStringLiteral("BlocoX"), false, false);
        QCOMPARE(plain.path(), m_folder + QStringLiteral("BlocoX"));
    }

    void continuedLogKeepsEarlierRuns()
    {
        {
            TLog first(QStringLiteral("continuado.log"), true, false);
            first.GeraLog(QStringLiteral("primeira execução"));
        }
        TLog second(QStringLiteral("continuado.log"), true, false);
        second.GeraLog(QStringLiteral("segunda execução"));
        const QStringList got = lines(m_folder + QStringLiteral("continuado.log"));
        QCOMPARE(got.size(), 2);
        QCOMPARE(textOf(got.at(0)), QStringLiteral("primeira execução"));
        QCOMPARE(textOf(got.at(1)), QStringLiteral("segunda execução"));
    }

    void sizeLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("restarts");
        QTest::newRow("um byte acima do limite") << qint64(1024001) << true;
        QTest::newRow("exatamente no limite") << qint64(1024000) << false;
    }
    void sizeLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, restarts);
        const QString path = m_folder + QStringLiteral("grande.log");
        writeBytes(path, size);
        QCOMPARE(QFileInfo(path).size(), size);
        TLog log(QStringLiteral("grande.log"), true, false);
        log.GeraLog(QStringLiteral("nova linha"));
        const QStringList got = lines(path);
        if (restarts) {
            QCOMPARE(got.size(), 1);
            QCOMPARE(textOf(got.at(0)), QStringLiteral("nova linha"));
        } else {
            QVERIFY(got.size() > 1);
            QCOMPARE(textOf(got.last()), QStringLiteral("nova linha"));
        }
        QFile::remove(path);
    }

    void nonContinuedLogOverwritesEarlierRun()
    {
        const QString path = m_folder + QStringLiteral("avulso.log");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("execução anterior\r\noutra linha\r\n");
        f.close();

        TLog log(QStringLiteral("avulso.log"), false, false);
        log.GeraLog(QStringLiteral("um"));
        QCOMPARE(lines(path).size(), 1);
        log.GeraLog(QStringLiteral("dois"));
        const QStringList got = lines(path);
        QCOMPARE(got.size(), 2);
        QCOMPARE(textOf(got.at(1)), QStringLiteral("dois"));
    }

    void clearFileSkipsReloading()
    {
        const QString path = m_folder + QStringLiteral("semrecarga.log");
        TLog log(QStringLiteral("semrecarga.log"), true, false);
        log.SetClearFile(true);
        log.GeraLog(QStringLiteral("um"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::Append));
        f.write("escrita por outro\r\n");
        f.close();
        log.GeraLog(QStringLiteral("dois"));
        const QStringList got = lines(path);
        QCOMPARE(got.size(), 2);
        QCOMPARE(textOf(got.at(1)), QStringLiteral("dois"));
    }

    void writeFailureReachesTheCaller()
    {
        QDir().mkpath(m_folder + QStringLiteral("pasta.log"));
        TLog log(QStringLiteral("pasta.log"), false, false);
        QVERIFY_THROWS_EXCEPTION(std::exception, log.GeraLog(QStringLiteral("x")));
    }

    void clearLogRemovesOldFiles()
    {
        const QString folder = m_folder + QStringLiteral("Log/");
        QDir().mkpath(folder);
        const QDateTime now = QDateTime::currentDateTime();
        const auto make = [&](const QString &name, int daysAgo) {
            QFile f(folder + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
            f.flush();
            QVERIFY(f.setFileTime(now.addDays(-daysAgo), QFileDevice::FileModificationTime));
        };
        make(QStringLiteral("trinta-e-um.log"), 31);
        make(QStringLiteral("trinta.log"), 30);
        make(QStringLiteral("antigo.txt"), 60);
        make(QStringLiteral("MAIUSCULO.LOG"), 40);

        TLog named(QStringLiteral("trinta.log"), true, true);
        named.ClearLog();
        QVERIFY(QFile::exists(folder + QStringLiteral("trinta-e-um.log")));

        TLog whole(QString(), true, true);
        whole.ClearLog();
        QVERIFY(!QFile::exists(folder + QStringLiteral("trinta-e-um.log")));
        QVERIFY(!QFile::exists(folder + QStringLiteral("MAIUSCULO.LOG")));
        QVERIFY(QFile::exists(folder + QStringLiteral("trinta.log")));
        QVERIFY(QFile::exists(folder + QStringLiteral("antigo.txt")));
    }
};

QTEST_GUILESS_MAIN(TstLog)
#include "tst_log.moc"
