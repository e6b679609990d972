/*
 * Checks the text errorText() gives for a failure, whether the caller passes an exception_ptr,
 * passes a std::exception reference, or passes nothing from inside a catch block. Rows that hold a
 * failure are checked twice against one expected text, first from the pointer and then from a
 * handler that rethrows it.
 */
#include <platform/ecf/pdvecf.h>
#include <platform/pdverror.h>

#include <QtTest/QTest>
#include <tests/support/testmain.h>

#include <stdexcept>

// QTest keeps column values by meta type, so the pointer type is declared before addColumn and
// QFETCH use it.
Q_DECLARE_METATYPE(std::exception_ptr)

class TstPdvError : public QObject {
    Q_OBJECT

private slots:
    void textOfACaughtFailure_data()
    {
        QTest::addColumn<std::exception_ptr>("failure");
        QTest::addColumn<QString>("expected");
        QTest::newRow("falha do sistema")
            << std::make_exception_ptr(PdvError(QStringLiteral("Não existe caixa aberto!")))
            << QStringLiteral("Não existe caixa aberto!");
        QTest::newRow("falha da impressora fiscal")
            << std::make_exception_ptr(EPdvECFError(QStringLiteral("Cupom fiscal aberto")))
            << QStringLiteral("Cupom fiscal aberto");
        QTest::newRow("exceção padrão com acento")
            << std::make_exception_ptr(std::runtime_error("Falha na comunicação"))
            << QStringLiteral("Falha na comunicação");
        // An int has no what() to read, so a fixed text is expected.
        QTest::newRow("exceção que não é padrão") << std::make_exception_ptr(42) << QStringLiteral("Erro desconhecido.");
        QTest::newRow("nada capturado") << std::exception_ptr() << QString();
    }
    void textOfACaughtFailure()
    {
        QFETCH(std::exception_ptr, failure);
        QFETCH(QString, expected);
        QCOMPARE(errorText(failure), expected);
        // Rethrowing a null exception_ptr is undefined behaviour, so the row with nothing captured
        // ends here.
        if (!failure)
            return;
        // The same text from inside the handler, where the caller passes nothing.
        try {
            std::rethrow_exception(failure);
        } catch (...) {
            QCOMPARE(errorText(), expected);
        }
    }

    void whatIsTheSystemTextInUtf8()
    {
        const PdvError e(QStringLiteral("Operação não permitida"));
        QCOMPARE(QString::fromUtf8(e.what()), e.message());
        QCOMPARE(errorText(static_cast<const std::exception &>(e)), QStringLiteral("Operação não permitida"));
    }
};

PDV_TEST_GUILESS_MAIN(TstPdvError)
#include "tst_pdverror.moc"
