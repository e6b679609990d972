// The kit's exception tree and its error logs: which family writes where, the line's form, a
// folder without its separator, formatted messages, threads appending at once, and a log that
// cannot be written never replacing the failure being raised.
#include <kit/nfce/zovnfceexception.h>

#include <tests/support/testsupport.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <tests/support/testmain.h>

#include <functional>
#include <thread>

using namespace nfce;

// Raises exceptions with a log folder, catches them, and reads back what was written there.
// Raising is what triggers the log, so many catch blocks are empty and the checks follow them. Two
// helpers carry the comparisons: one splits a log into records, the other builds the exact pattern
// a record must match. Tests that write logs mostly use a temporary folder of their own, so record
// counts start from zero.
class TstZovNFCeException : public QObject {
    Q_OBJECT

    static QStringList lines(const QString &file)
    {
        // A log that can't be opened gives an empty list, so a size check fails cleanly when no
        // log was written.
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // Each record ends in a line break, so splitting "x\n" gives "x" and an empty piece.
        // Dropping that last piece makes the size equal to the number of records, here 1.
        QStringList out = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        if (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out;
    }
    // Builds the pattern of a whole record, such as "[14/12/2026 10:00:05:123] 4711 -
    // EzovNFCeRuleException : texto". The message is escaped because a full stop in it would
    // otherwise match any character; the anchors reject extra text on either side.
    static QRegularExpression lineOf(const QString &className, const QString &message)
    {
        return QRegularExpression(QStringLiteral("^\\[\\d{2}/\\d{2}/\\d{4} \\d{2}:\\d{2}:\\d{2}:\\d{3}\\] \\d+ - %1 : %2$")
                                      .arg(className, QRegularExpression::escape(message)));
    }

private slots:
    // classe is an index into the raisers array of familias, so rows and array must change
    // together. An empty arquivo means that the class writes no log.
    void familias_data()
    {
        QTest::addColumn<int>("classe");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("arquivo");
        QTest::newRow("parâmetros: log da NFC-e") << 0 << "EzovNFCeCheckParamsException" << "nfce_exception.log";
        QTest::newRow("versão de esquema: log dos datasets") << 1 << "EzovNFCeVersaoEsquemaInvalidaException" << "nfceDataSets_exception.log";
        QTest::newRow("dataset: sem log") << 2 << "EzovDataSetException" << "";
        QTest::newRow("a raiz: sem log") << 3 << "EzovException" << "";
        QTest::newRow("template ausente: log da NFC-e") << 4 << "EzovTemplateNotFoundException" << "nfce_exception.log";
        QTest::newRow("campo de dataset: log dos datasets") << 5 << "EzovDataSetFieldNotFoundException" << "nfceDataSets_exception.log";
    }
    void familias()
    {
        QFETCH(int, classe);
        QFETCH(QString, nome);
        QFETCH(QString, arquivo);
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/excecao-XXXXXX"));
        const QString pasta = dir.path() + QLatin1Char('/');
        const QString msg = QStringLiteral("O campo UF está vazio.");
        // Each entry throws a different static type, which a data row can't carry, so the row
        // holds the position instead: 4 raises EzovTemplateNotFoundException. The lambdas capture
        // msg and pasta by reference and don't outlive this function.
        const std::function<void()> raisers[] = {
            [&] { throw EzovNFCeCheckParamsException(msg, pasta); },
            [&] { throw EzovNFCeVersaoEsquemaInvalidaException(msg, pasta); },
            [&] { throw EzovDataSetException(msg, pasta); },
            [&] { throw EzovException(msg, pasta); },
            [&] { throw EzovTemplateNotFoundException(msg, pasta); },
            [&] { throw EzovDataSetFieldNotFoundException(msg, pasta); },
        };
        try {
            raisers[classe]();
            QFAIL("nothing raised");
        } catch (const EzovException &e) {
            // Caught by the root class, so ClassName and GetNomeArquivoLog have to answer for the
            // class actually thrown, not for EzovException.
            QCOMPARE(e.message(), msg);
            QCOMPARE(QString::fromLatin1(e.ClassName()), nome);
            QCOMPARE(e.GetNomeArquivoLog(), arquivo);
        }
        // Lists the whole folder instead of testing for one file, so a record that also went to
        // the other family's log would be noticed.
        const QStringList files = QDir(pasta).entryList(QDir::Files);
        if (arquivo.isEmpty()) {
            QVERIFY2(files.isEmpty(), qPrintable(files.join(QLatin1Char(','))));
            return;
        }
        QCOMPARE(files, QStringList{arquivo});
        const QStringList written = lines(pasta + arquivo);
        QCOMPARE(written.size(), 1);
        QVERIFY2(lineOf(nome, msg).match(written.first()).hasMatch(), qPrintable(written.first()));
    }

    void hierarquia()
    {
        // Handlers catch a family by its base.
        try {
            throw EzovNFCeConvTX2Exception(QStringLiteral("linha inválida"), TestSupport::tempRoot() + QStringLiteral("/hierarquia"));
        } catch (const EzovNFCeDataSetsException &e) {
            // This line compiles only if the dataset family derives from EzovNFCeException, so
            // that part of the tree is checked at build time. An exception outside the caught
            // family would escape the handler and fail the test.
            const EzovNFCeException *base = &e;
            QVERIFY(base);
            QVERIFY(dynamic_cast<const PdvError *>(&e));
        }
    }

    void pastaSemSeparador()
    {
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/excecao-XXXXXX"));
        // This folder doesn't exist yet, so the raise has to create it as well as add the
        // separator.
        const QString pasta = dir.path() + QStringLiteral("/LogErro");
        try {
            throw EzovNFCeAddressException(QStringLiteral("Servidor para NFeStatusServico não definido"), pasta);
        } catch (const EzovException &) {
            // Expected: raised to write its log.
        }
        QVERIFY(QFile::exists(pasta + QStringLiteral("/nfce_exception.log")));
        // Plain concatenation would have produced "LogErronfce_exception.log" next to the folder;
        // this makes sure it didn't.
        QVERIFY(!QFile::exists(pasta + QStringLiteral("nfce_exception.log")));
    }

    void pastaVaziaUsaAPastaDoPrograma()
    {
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/programa-XXXXXX"));
        // The variable belongs to the whole process, so its value is kept and put back for the
        // tests that follow.
        const QByteArray old = qgetenv("PDV_PROGRAM_ROOT");
        qputenv("PDV_PROGRAM_ROOT", dir.path().toUtf8() + '/');
        try {
            throw EzovNFCeConfigException(QStringLiteral("valor inválido"));
        } catch (const EzovException &) {
            // Expected: raised to write its log.
        }
        // Restored before the comparison below, because a failing QCOMPARE returns at once and
        // would leave the changed root behind. qgetenv gives an empty array for an unset variable,
        // so an empty value is restored by unsetting it.
        if (old.isEmpty())
            qunsetenv("PDV_PROGRAM_ROOT");
        else
            qputenv("PDV_PROGRAM_ROOT", old);
        QCOMPARE(lines(dir.filePath(QStringLiteral("nfce_exception.log"))).size(), 1);
    }

    void createFmt()
    {
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/excecao-XXXXXX"));
        const QString pasta = dir.path() + QLatin1Char('/');
        try {
            throw EzovNFCeCheckParamsException::CreateFmt(QStringLiteral("a sigla da UF %s, é inválida."), {QStringLiteral("XX")}, pasta);
        } catch (const EzovException &e) {
            QCOMPARE(e.message(), QStringLiteral("a sigla da UF XX, é inválida."));
        }
        const QStringList written = lines(pasta + QStringLiteral("nfce_exception.log"));
        // CreateFmt hands back an exception that is then thrown, yet there must be a single
        // record: building and throwing together log once. The record holds the formatted text,
        // with XX in place of %s.
        QCOMPARE(written.size(), 1);
        QVERIFY2(lineOf(QStringLiteral("EzovNFCeCheckParamsException"), QStringLiteral("a sigla da UF XX, é inválida."))
                     .match(written.first())
                     .hasMatch(),
                 qPrintable(written.first()));
    }

    void formatos_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QVariantList>("valores");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("texto e número") << "O CNPJ %s tem %d dígitos." << QVariantList{"123", 3} << "O CNPJ 123 tem 3 dígitos.";
        QTest::newRow("decimais") << "%.2f" << QVariantList{1.5} << "1.50";
        QTest::newRow("largura") << "[%5s]" << QVariantList{"ab"} << "[   ab]";
        // A doubled percent sign prints one and uses up no value, so "ok" still goes to the %s.
        QTest::newRow("por cento") << "100%% %s" << QVariantList{"ok"} << "100% ok";
        // With fewer values than markers, the surplus marker becomes empty text: "a %s b %s" with
        // only "1" gives "a 1 b ", including the final blank.
        QTest::newRow("sem valor") << "a %s b %s" << QVariantList{"1"} << "a 1 b ";
    }
    void formatos()
    {
        QFETCH(QString, formato);
        QFETCH(QVariantList, valores);
        QFETCH(QString, esperado);
        QCOMPARE(FormatMsg(formato, valores), esperado);
    }

    void duasThreads()
    {
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/excecao-XXXXXX"));
        const QString pasta = dir.path() + QLatin1Char('/');
        // The catch sits inside the loop for two reasons: all 200 rounds run, and no exception
        // leaves the thread function, which would end the process through std::terminate. The
        // folder is captured by value, so each thread works on its own copy.
        const auto raise200 = [pasta](const QString &msg) {
            for (int i = 0; i < 200; ++i) {
                try {
                    throw EzovNFCeRuleException(msg + QString::number(i), pasta);
                } catch (const EzovException &) {
                    // Expected: raised to write its log.
                }
            }
        };
        std::thread a(raise200, QStringLiteral("regra A número "));
        std::thread b(raise200, QStringLiteral("regra B número "));
        // Both threads are joined before the log is read, so the file is complete and the checks
        // run on the test's own thread.
        a.join();
        b.join();
        const QStringList written = lines(pasta + QStringLiteral("nfce_exception.log"));
        // 2 threads times 200 raises makes 400. A lost record lowers the count, while two records
        // mixed in one line fail the anchored pattern below.
        QCOMPARE(written.size(), 400);
        static const QRegularExpression whole(
            QStringLiteral("^\\[[^\\]]+\\] \\d+ - EzovNFCeRuleException : regra [AB] número \\d+$"));
        for (const QString &line : written)
            QVERIFY2(whole.match(line).hasMatch(), qPrintable(line));
    }

    void logQueFalhaNaoTrocaAExcecao()
    {
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/excecao-XXXXXX"));
        // The "folder" is a file: the log cannot be written inside it.
        const QString naoPasta = dir.filePath(QStringLiteral("arquivo"));
        QFile f(naoPasta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        try {
            // The exact class is caught first, so a file error raised while logging would land in
            // the catch-all and fail the test.
            throw EzovNFCeSignatureException(QStringLiteral("Falha ao assinar a nota."), naoPasta);
        } catch (const EzovNFCeSignatureException &e) {
            QCOMPARE(e.message(), QStringLiteral("Falha ao assinar a nota."));
        } catch (...) {
            QFAIL("the raiser's exception was replaced");
        }
        // The file standing in for the folder must still be empty, so the record wasn't written
        // into it either.
        QCOMPARE(QFileInfo(naoPasta).size(), 0);
    }
};

PDV_TEST_GUILESS_MAIN(TstZovNFCeException)
#include "tst_zovnfceexception.moc"
