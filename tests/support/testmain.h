// The test programs of a folder are one executable: each test class registers under the name of
// its source file (tst_x.cpp registers "tst_x"), and the program runs the one named by its first
// argument, in a process of its own as before, so tests still run in parallel without sharing state.
// PDV_TEST_MAIN and PDV_TEST_GUILESS_MAIN stand where QTEST_MAIN and QTEST_GUILESS_MAIN stood.
// "-exceto f,g" after the name runs every test function of the class but f and g, so a slow test can
// be two CTest entries (the listed functions, and the rest) and a function added later still runs.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtTest/QTest>

#include <vector>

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

// The test's arguments with "-exceto f,g" turned into the names of the class's other test functions.
class Argumentos {
public:
    Argumentos(const QObject &teste, int argc, char *argv[]);
    int argc() const { return int(m_argv.size()) - 1; }
    char **argv() { return m_argv.data(); }

private:
    std::vector<QByteArray> m_nomes;
    std::vector<char *> m_argv;
};

} // namespace PdvTest

#define PDV_TEST_WRAPPER(TestObject, ...)                                                                            \
    static int pdvExecuta_##TestObject(const char *nome, int argc, char *argv[])                                     \
    {                                                                                                                \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                           \
        __VA_ARGS__                                                                                                  \
        PdvTest::nomeiaAplicacao(nome);                                                                              \
        TestObject tc;                                                                                               \
        PdvTest::Argumentos args(tc, argc, argv);                                                                    \
        return QTest::qExec(&tc, args.argc(), args.argv());                                                          \
    }                                                                                                                \
    static const PdvTest::Registro pdvRegistro_##TestObject(__FILE__, pdvExecuta_##TestObject);

#define PDV_TEST_MAIN(TestObject) PDV_TEST_WRAPPER(TestObject, QTEST_MAIN_SETUP())
#define PDV_TEST_GUILESS_MAIN(TestObject) PDV_TEST_WRAPPER(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
