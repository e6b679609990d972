// The test programs of a folder are one executable: each test class registers under the name of
// its source file (tst_x.cpp registers "tst_x"), and the program runs the one named by its first
// argument, in a process of its own as before, so tests still run in parallel without sharing state.
// PDV_TEST_MAIN and PDV_TEST_GUILESS_MAIN stand where QTEST_MAIN and QTEST_GUILESS_MAIN stood.
#pragma once

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>

namespace PdvTest {

using Executa = int (*)(const char *nome, int argc, char *argv[]);

struct Registro {
    Registro(const char *arquivo, Executa executa);
};

// The application keeps the test's own name, as when each test was its own program: settings and
// folders named after the application stay apart between tests run side by side.
inline void nomeiaAplicacao(const char *nome)
{
    QCoreApplication::setApplicationName(QString::fromLatin1(nome));
}

} // namespace PdvTest

#define PDV_TEST_WRAPPER(TestObject, ...)                                                                            \
    static int pdvExecuta_##TestObject(const char *nome, int argc, char *argv[])                                     \
    {                                                                                                                \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                           \
        __VA_ARGS__                                                                                                  \
        PdvTest::nomeiaAplicacao(nome);                                                                              \
        TestObject tc;                                                                                               \
        return QTest::qExec(&tc, argc, argv);                                                                        \
    }                                                                                                                \
    static const PdvTest::Registro pdvRegistro_##TestObject(__FILE__, pdvExecuta_##TestObject);

#define PDV_TEST_MAIN(TestObject) PDV_TEST_WRAPPER(TestObject, QTEST_MAIN_SETUP())
#define PDV_TEST_GUILESS_MAIN(TestObject) PDV_TEST_WRAPPER(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
