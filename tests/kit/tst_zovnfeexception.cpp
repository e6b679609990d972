// The NF-e kit's exception families: which log each class writes, the line's form in the
// program's folder, formatted messages, and a log that cannot be written never replacing the
// failure being raised.
#include <kit/nfe/zovnfeexception.h>

#include <tests/support/testsupport.h>

#include <tests/support/testmain.h>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <functional>

// Inside the namespace: the folder's tests share a build unit with the NFC-e kit's.
namespace nfe {

// Each slot raises by value and points the log at a QTemporaryDir of its own, so no slot sees
// another's files. State that reaches beyond a slot is the process environment, which
// pastaVaziaUsaAPastaDoPrograma changes and puts back.
class TstZovNFeException : public QObject {
    Q_OBJECT

    static QStringList lines(const QString &file)
    {
        QFile f(file);
        // A log that was not written reads as no lines, so the size check in the calling slot is
        // what fails.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList out = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        // A text ending in a line break splits into one empty piece too many: "a\n" gives "a" and
        // "", and the last is dropped. An empty file also ends as no lines, while a blank line in
        // the middle still counts.
        if (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out;
    }

private slots:
    void familias_data()
    {
        // classe is the index into the raisers array of familias(), so the rows and the array must
        // keep the same order.
        QTest::addColumn<int>("classe");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("arquivo");
        QTest::newRow("parâmetros: log da NF-e") << 0 << "EzovNFeCheckParams"
                                                 << "nfe_exception.log";
        QTest::newRow("campo de dataset: log da NF-e") << 1 << "EzovDataSetFieldNotFoundException"
                                                       << "nfe_exception.log";
        QTest::newRow("evento: só o log dos eventos") << 2 << "EzovNFeEventosChaveInvalidException"
                                                      << "nfeeventos_exception.log";
        QTest::newRow("neto dos eventos") << 3 << "EzovNFeEventoDownloadLimitNotasException"
                                          << "nfeeventos_exception.log";
        QTest::newRow("a raiz: sem log") << 4 << "EzovException"
                                         << "";
    }
    void familias()
    {
        QFETCH(int, classe);
        QFETCH(QString, nome);
        QFETCH(QString, arquivo);
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/nfeexcecao-XXXXXX"));
        const QString pasta = dir.path() + QLatin1Char('/');
        const QString msg = QStringLiteral("A chave informada é inválida.");
        // A throw raises the static type of its operand, so each class needs a throw expression of
        // its own; throwing through a base reference would lose the derived type. The captures by
        // reference hold because msg and pasta outlive the call.
        const std::function<void()> raisers[] = {
            [&] { throw EzovNFeCheckParams(msg, pasta); },
            [&] { throw EzovDataSetFieldNotFoundException(msg, pasta); },
            [&] { throw EzovNFeEventosChaveInvalidException(msg, pasta); },
            [&] { throw EzovNFeEventoDownloadLimitNotasException(msg, pasta); },
            [&] { throw EzovException(msg, pasta); },
        };
        try {
            raisers[classe]();
            QFAIL("nothing raised");
        } catch (const EzovException &e) {
            QCOMPARE(e.message(), msg);
            QCOMPARE(QString::fromLatin1(e.ClassName()), nome);
            // Each family is caught by its own root.
            QCOMPARE(dynamic_cast<const EzovNFeException *>(&e) != nullptr,
                     arquivo == QLatin1String("nfe_exception.log"));
            // The two families exclude each other: row 2 must fail the cast above and pass this
            // one, and row 4, the root class, must fail both.
            QCOMPARE(dynamic_cast<const EzovNFeEventosException *>(&e) != nullptr,
                     arquivo == QLatin1String("nfeeventos_exception.log"));
        }
        // Listing the whole folder, instead of looking for arquivo alone, also catches a second
        // log written beside the expected one.
        const QStringList files = QDir(pasta).entryList(QDir::Files);
        QCOMPARE(files, arquivo.isEmpty() ? QStringList() : QStringList{arquivo});
        if (!arquivo.isEmpty())
            QCOMPARE(lines(pasta + arquivo).size(), 1);
    }

    void pastaVaziaUsaAPastaDoPrograma()
    {
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/nfeprograma-XXXXXX"));
        const QByteArray old = qgetenv("PDV_PROGRAM_ROOT");
        // Set before the throw, because CreateFmt gets a pattern and its arguments but no folder,
        // and the log is then looked for under this root.
        qputenv("PDV_PROGRAM_ROOT", dir.path().toUtf8() + '/');
        try {
            throw EzovNFeCheckParams::CreateFmt(QStringLiteral("Arquivo de Log %s não existe."),
                                                {QStringLiteral("env-lot.xml")});
        } catch (const EzovNFeException &e) {
            QCOMPARE(e.message(), QStringLiteral("Arquivo de Log env-lot.xml não existe."));
        }
        // qgetenv returns an empty array for an unset variable, so one that was not there before
        // is removed again, not left behind with an empty value.
        if (old.isEmpty())
            qunsetenv("PDV_PROGRAM_ROOT");
        else
            qputenv("PDV_PROGRAM_ROOT", old);
        const QStringList written = lines(dir.filePath(QStringLiteral("nfe_exception.log")));
        QCOMPARE(written.size(), 1);
        // The time and the number change from run to run, so their shape is matched, and the class
        // name and message literally. The anchors reject text before the bracket or after the
        // final dot.
        static const QRegularExpression linha(
            QStringLiteral("^\\[\\d{2}/\\d{2}/\\d{4} \\d{2}:\\d{2}:\\d{2}:\\d{3}\\] \\d+ - EzovNFeCheckParams : "
                           "Arquivo de Log env-lot\\.xml não existe\\.$"));
        QVERIFY2(linha.match(written.first()).hasMatch(), qPrintable(written.first()));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("nfeeventos_exception.log"))));
    }

    void logQueFalhaNaoTrocaAExcecao()
    {
        QTemporaryDir dir(TestSupport::tempRoot() + QStringLiteral("/nfeexcecao-XXXXXX"));
        // The "folder" is a file: the log cannot be written inside it.
        const QString naoPasta = dir.filePath(QStringLiteral("arquivo"));
        QFile f(naoPasta);
        // Opening for writing creates the file, so the path exists but cannot hold a log.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // Stays false if nothing is raised; an exception of another class passes the handler by
        // and fails the test by itself.
        bool capturada = false;
        try {
            throw EzovNFeEventosJustificativaInvalidException(
                QStringLiteral("Justificativa com menos de 15 caracteres."), naoPasta);
        } catch (const EzovNFeEventosJustificativaInvalidException &e) {
            capturada = e.message() == QStringLiteral("Justificativa com menos de 15 caracteres.");
        }
        QVERIFY(capturada);
    }
};

} // namespace nfe

using TstZovNFeExceptionGlobal = nfe::TstZovNFeException;
PDV_TEST_GUILESS_MAIN(TstZovNFeExceptionGlobal)
#include "tst_zovnfeexception.moc"
