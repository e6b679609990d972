/*
 * Checks the two ways of logging to file: TLog objects, which write stamped lines to a named file,
 * and ProgramLog, which records Qt messages while installed. initTestCase() points the data root
 * at a temporary folder, and the tests then compare files on disk through lines() and textOf().
 * The ProgramLog tests follow one order: install, take the path, remove the old file, provoke the
 * message, uninstall, read. The last ones follow errors, failed checks and absent services from
 * the place they occur to the line they leave in that log.
 */
#include <core/check.h>
#include <core/fbdatabase.h>
#include <core/log.h>
#include <core/messages.h>
#include <core/sistema.h>

#include <tests/support/messagerecorder.h>
#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

namespace {

// Three outcomes stay distinct: no readable file gives an empty list, a file without a final CR LF
// gives a one-entry marker, and otherwise there is one entry per line. The last CR LF is cut
// first, as the split would otherwise add an empty entry.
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

// Makes a file of exactly the given size, closed on return so that its size can be checked at
// once.
void writeBytes(const QString &path, qint64 size)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Each line is 99 letters plus LF, 100 bytes. For 1024001 bytes the loop writes 10240 lines
    // and one "y" fills the rest; for 1024000 the rest is empty.
    QByteArray line(99, 'x');
    line += '\n';
    qint64 written = 0;
    while (written + line.size() <= size)
        written += f.write(line);
    f.write(QByteArray(size - written, 'y'));
}

// The dot does not match LF, so two entries joined by a bare LF do not pass as one stamped line.
const QRegularExpression stamped(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d -> (.*)$"));

// An unstamped line comes back inside a marker, so a failed comparison shows the line itself.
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
    // Runs once before the tests. The variables are set before any log object exists, because the
    // paths expected below all start from this root.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("PDV_DATA_ROOT", m_dir.path().toUtf8());
        qputenv("PDV_SYSTEM_NAME", "PDV.exe");
        m_folder = m_dir.path() + QStringLiteral("/Zelto/PDV/Log/");
    }

    void lineFormatAndFolder()
    {
        // The third argument chooses the "Log" subfolder; with false, as for BlocoX below, the
        // file lies directly in m_folder.
        TLog log(QStringLiteral("TZeltoApiReceber.Log"), true, true);
        QCOMPARE(log.path(), m_folder + QStringLiteral("Log/TZeltoApiReceber.Log"));
        QVERIFY(QFileInfo(m_folder + QStringLiteral("Log")).isDir());
        // The constructor prepares the folder but not the file, which appears with the first
        // GeraLog().
        QVERIFY(!QFile::exists(log.path()));

        const QDateTime before = QDateTime::currentDateTime();
        log.GeraLog(QStringLiteral("POST /receber -> 200"));
        log.GeraLog(QString());
        const QStringList got = lines(log.path());
        QCOMPARE(got.size(), 2);
        QCOMPARE(textOf(got.at(0)), QStringLiteral("POST /receber -> 200"));
        QCOMPARE(textOf(got.at(1)), QString());
        // An empty text still takes a full line: the stamp and the arrow with its trailing space.
        QVERIFY(got.at(1).endsWith(QStringLiteral(" -> ")));
        // The first 19 characters are the stamp: 10 for the date, a space and 8 for the time. Two
        // seconds of tolerance cover the milliseconds it drops and a slow run.
        const QDateTime stamp = QDateTime::fromString(got.at(0).left(19), QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        QVERIFY(qAbs(stamp.secsTo(before)) <= 2);

        TLog plain(QStringLiteral("BlocoX"), false, false);
        QCOMPARE(plain.path(), m_folder + QStringLiteral("BlocoX"));
    }

    // The second argument makes a log continue its file. The inner block destroys the first object
    // before the second is created, as two runs of a program would.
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

    // Lines are added at the end of a file as the log left it; what changed it in between is read
    // again first, as a whole rewrite from the file would.
    void continuedLogAfterOthersChanges_data()
    {
        QTest::addColumn<QString>("entre");  // what happens to the file between the first and second line
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("nada") << QString() << QStringList{QStringLiteral("um"), QStringLiteral("dois")};
        QTest::newRow("outro objeto escreve") << QStringLiteral("outro")
                                              << QStringList{QStringLiteral("um"), QStringLiteral("do outro"), QStringLiteral("dois")};
        // The first line returns although the file was deleted, so the object must keep its own
        // lines and write them out again.
        QTest::newRow("arquivo apagado") << QStringLiteral("apaga") << QStringList{QStringLiteral("um"), QStringLiteral("dois")};
        // The foreign line ends in a bare LF, yet has to come out as an entry of its own before
        // "dois"; left as it was, textOf() would report the joined text as not stamped.
        QTest::newRow("linha de fora sem CR") << QStringLiteral("lf")
                                              << QStringList{QStringLiteral("um"), QStringLiteral("<fora>"), QStringLiteral("dois")};
    }
    void continuedLogAfterOthersChanges()
    {
        QFETCH(QString, entre);
        QFETCH(QStringList, esperado);
        const QString path = m_folder + QStringLiteral("compartilhado.log");
        QFile::remove(path);
        TLog log(QStringLiteral("compartilhado.log"), true, false);
        log.GeraLog(QStringLiteral("um"));
        if (entre == QLatin1String("outro")) {
            // This temporary object is gone at the end of the statement, so its line is in the
            // file before the first object writes again.
            TLog(QStringLiteral("compartilhado.log"), true, false).GeraLog(QStringLiteral("do outro"));
        } else if (entre == QLatin1String("apaga")) {
            QVERIFY(QFile::remove(path));
        } else if (entre == QLatin1String("lf")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::Append));
            f.write("01/01/2026 00:00:00 -> <fora>\n");
        }
        log.GeraLog(QStringLiteral("dois"));
        QStringList textos;
        for (const QString &l : lines(path))
            textos << textOf(l);
        QCOMPARE(textos, esperado);
        QFile::remove(path);
    }

    void sizeLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("restarts");
        // The limit is strict: 1024001 bytes start the file anew, while exactly 1024000 are kept
        // and continued.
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
            // Only the last entry is compared, since the filler lines carry no stamp.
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
        // Closing writes out the buffered text, so the log really finds an earlier run's file to
        // replace.
        f.close();

        TLog log(QStringLiteral("avulso.log"), false, false);
        log.GeraLog(QStringLiteral("um"));
        // The first line replaces the old file. The second must then keep "um": not continuing
        // drops earlier runs, not the lines of this object.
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
        // With this set, the log does not take in what others wrote. The foreign line is lost and
        // two entries remain, where continuedLogAfterOthersChanges() would keep three.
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
        // A folder with the log's name makes opening it as a file fail whatever rights the user
        // has, so the test does not depend on permissions.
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
            // The byte is flushed before the time is set; written later, on closing, it would move
            // the modification time back to now.
            f.flush();
            QVERIFY(f.setFileTime(now.addDays(-daysAgo), QFileDevice::FileModificationTime));
        };
        // The age limit lies between these two: 31 days is removed and 30 is kept. The other two
        // show that only the .log extension counts, in either case.
        make(QStringLiteral("trinta-e-um.log"), 31);
        make(QStringLiteral("trinta.log"), 30);
        make(QStringLiteral("antigo.txt"), 60);
        make(QStringLiteral("MAIUSCULO.LOG"), 40);

        TLog named(QStringLiteral("trinta.log"), true, true);
        // A log with a name of its own leaves other old files alone; clearing the folder takes an
        // object with an empty name, as below.
        named.ClearLog();
        QVERIFY(QFile::exists(folder + QStringLiteral("trinta-e-um.log")));

        TLog whole(QString(), true, true);
        whole.ClearLog();
        QVERIFY(!QFile::exists(folder + QStringLiteral("trinta-e-um.log")));
        QVERIFY(!QFile::exists(folder + QStringLiteral("MAIUSCULO.LOG")));
        QVERIFY(QFile::exists(folder + QStringLiteral("trinta.log")));
        QVERIFY(QFile::exists(folder + QStringLiteral("antigo.txt")));
    }

    // The program's log: what its handler keeps, with time and station, in this test's folder.
    void programLogKeepsMessages_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept"); // empty: not written
        QTest::newRow("aviso das regras") << int(QtWarningMsg)
                                          << QStringLiteral("Venda: post do serviço após a gravação: 71 recusado")
                                          << QStringLiteral("warning: Venda: post do serviço após a gravação: 71 recusado");
        QTest::newRow("falha crítica") << int(QtCriticalMsg) << QStringLiteral("banco indisponível")
                                       << QStringLiteral("critical: banco indisponível");
        QTest::newRow("informação") << int(QtInfoMsg) << QStringLiteral("caixa aberto")
                                    << QStringLiteral("info: caixa aberto");
        // CR LF and a lone CR each become one " | ", so these three lines of text stay one entry
        // of the log.
        QTest::newRow("texto em várias linhas") << int(QtWarningMsg) << QStringLiteral("Erro ao ler\r\nlinha 2\rlinha 3")
                                                << QStringLiteral("warning: Erro ao ler | linha 2 | linha 3");
        QTest::newRow("depuração fica fora") << int(QtDebugMsg) << QStringLiteral("rastro") << QString();
    }
    void programLogKeepsMessages()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(QString, kept);
        ProgramLog::install();
        // The path has to be taken while the log is installed, because after uninstall() it is
        // empty.
        const QString path = ProgramLog::path();
        QCOMPARE(path, m_folder + QStringLiteral("Log/PDV.log"));
        QFile::remove(path);
        if (type != QtDebugMsg)
            QTest::ignoreMessage(QtMsgType(type), qPrintable(text));
        const QDateTime before = QDateTime::currentDateTime();
        QMessageLogger logger;
        switch (QtMsgType(type)) {
        // The text goes in through "%s", so a percent sign in it would not be read as a format.
        case QtWarningMsg: logger.warning("%s", qUtf8Printable(text)); break;
        case QtCriticalMsg: logger.critical("%s", qUtf8Printable(text)); break;
        case QtInfoMsg: logger.info("%s", qUtf8Printable(text)); break;
        default: logger.debug("%s", qUtf8Printable(text)); break;
        }
        ProgramLog::uninstall();
        const QStringList got = lines(path);
        if (kept.isEmpty()) {
            // The file may be absent or hold other lines; it is enough that the debug text is not
            // in it.
            QVERIFY2(got.isEmpty() || !got.join(QLatin1Char('\n')).contains(text), qPrintable(got.join(QLatin1Char('\n'))));
            return;
        }
        QCOMPARE(got.size(), 1);
        // An entry reads stamp, arrow, station, a space, then the level and the text.
        QCOMPARE(textOf(got.at(0)), ProgramLog::station() + QLatin1Char(' ') + kept);
        QVERIFY(!ProgramLog::station().isEmpty());
        const QDateTime stamp = QDateTime::fromString(got.at(0).left(19), QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        QVERIFY(qAbs(stamp.secsTo(before)) <= 2);
    }

    void programLogKeepsEarlierLines()
    {
        ProgramLog::install();
        const QString path = ProgramLog::path();
        QFile::remove(path);
        QTest::ignoreMessage(QtWarningMsg, "primeira");
        qWarning("primeira");
        ProgramLog::uninstall();
        // Installing again must add to the file, not restart it, so both lines are expected.
        ProgramLog::install();
        QTest::ignoreMessage(QtWarningMsg, "segunda");
        qWarning("segunda");
        ProgramLog::uninstall();
        const QStringList got = lines(path);
        QCOMPARE(got.size(), 2);
        QVERIFY(got.at(0).contains(QStringLiteral("warning: primeira")));
        QVERIFY(got.at(1).contains(QStringLiteral("warning: segunda")));
        // Not installed: nothing more is written.
        QTest::ignoreMessage(QtWarningMsg, "terceira");
        qWarning("terceira");
        QCOMPARE(lines(path).size(), 2);
        QCOMPARE(ProgramLog::path(), QString());
    }

    void caughtErrorShownIsLogged()
    {
        MessageRecorder recorder;
        ProgramLog::install();
        const QString path = ProgramLog::path();
        QFile::remove(path);
        // The operator sees the prefix followed by the exception's own text, with the CR kept; in
        // the log the same CR turns into " | ". The number given to FbError appears in neither.
        const QString shown = QStringLiteral("Erro ao Gravar relatorio R6.\rviolation of PRIMARY or UNIQUE KEY");
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Erro mostrado ao operador: ") + shown));
        try {
            throw FbError(QStringLiteral("violation of PRIMARY or UNIQUE KEY"), {335544665});
        } catch (const std::exception &) {
            // Only the prefix is passed, so the rest of the text comes from the exception being
            // handled; the call belongs inside a catch block.
            Messages::caughtError(QStringLiteral("Erro ao Gravar relatorio R6.\r"));
        }
        ProgramLog::uninstall();
        QCOMPARE(recorder.texts(MessageKind::Error), QStringList{shown});
        const QStringList got = lines(path);
        QCOMPARE(got.size(), 1);
        QVERIFY2(got.at(0).contains(QStringLiteral("warning: Erro mostrado ao operador: Erro ao Gravar relatorio R6. | "
                                                   "violation of PRIMARY or UNIQUE KEY")),
                 qPrintable(got.at(0)));
    }

    void failedCheckLogsWhereAndRecovers()
    {
        ProgramLog::install();
        const QString path = ProgramLog::path();
        QFile::remove(path);
        const auto metade = [](int n) {
            // The second argument is the statement run when the condition fails. For 4 the
            // remainder is 0 and the result 2; for 3 it is 1, so the failure is logged and -1
            // returned.
            PDV_CHECK(n % 2 == 0, return -1);
            return n / 2;
        };
        QCOMPARE(metade(4), 2);
        // The message holds the condition as spelled in the source, so changing the expression
        // above means changing it here. The line number is left open as it moves with edits.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^check failed: n % 2 == 0 \\(.*tst_log\\.cpp:\\d+\\)$")));
        QCOMPARE(metade(3), -1);
        ProgramLog::uninstall();
        const QStringList got = lines(path);
        QCOMPARE(got.size(), 1);
        QVERIFY2(textOf(got.at(0)).contains(QRegularExpression(QStringLiteral("critical: check failed: n % 2 == 0 \\(.*tst_log\\.cpp:\\d+\\)$"))),
                 qPrintable(got.at(0)));
    }

    // A service the wiring did not give: the log names it and where, the caller gets the
    // operator's text and can tell it apart from the other failures.
    void servicoAusenteLogaERecusa()
    {
        ProgramLog::install();
        const QString path = ProgramLog::path();
        QFile::remove(path);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^service not wired: NFC-e \\(.*tst_log\\.cpp:\\d+\\)$")));
        // Both stay empty if nothing is thrown, and the comparisons below then fail.
        QString texto, servico;
        try {
            PDV_SERVICO_AUSENTE("NFC-e");
        } catch (const ServicoAusente &e) {
            // The exception gives two things: the operator's full sentence through errorText(),
            // and the bare service name through servico(), while the log keeps its own wording
            // with the place in the source.
            texto = errorText(e);
            servico = e.servico();
        }
        ProgramLog::uninstall();
        QCOMPARE(servico, QStringLiteral("NFC-e"));
        QCOMPARE(texto, QStringLiteral("Serviço não configurado nesta instalação do sistema: NFC-e."));
        const QStringList got = lines(path);
        QCOMPARE(got.size(), 1);
        QVERIFY2(textOf(got.at(0)).contains(QStringLiteral("critical: service not wired: NFC-e (")), qPrintable(got.at(0)));
    }
};

PDV_TEST_GUILESS_MAIN(TstLog)
#include "tst_log.moc"
