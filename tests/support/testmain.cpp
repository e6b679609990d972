// The entry of a folder's test program: "tests_core tst_currency [QtTest options]" runs one test.
#include <tests/support/testmain.h>

#include <QtCore/QDir>
#include <QtCore/QMetaMethod>
#include <QtCore/QSet>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

std::map<std::string, PdvTest::Executa> &registros()
{
    static std::map<std::string, PdvTest::Executa> r;
    return r;
}

std::string nomeDoArquivo(const char *arquivo)
{
    std::string nome(arquivo);
    const auto barra = nome.find_last_of('/');
    if (barra != std::string::npos)
        nome.erase(0, barra + 1);
    const auto ponto = nome.rfind('.');
    if (ponto != std::string::npos)
        nome.erase(ponto);
    return nome;
}

// QtTest's own rule: a test function is a private slot without parameters, also of a base class,
// other than the fixtures and the data functions.
bool funcaoDeTeste(const QMetaMethod &m)
{
    static const QSet<QByteArray> fixtures{"initTestCase", "initTestCase_data", "cleanupTestCase", "init", "cleanup"};
    const QByteArray nome = m.name();
    return m.methodType() == QMetaMethod::Slot && m.access() == QMetaMethod::Private && m.parameterCount() == 0
        && !fixtures.contains(nome) && !nome.endsWith("_data");
}

} // namespace

PdvTest::Argumentos::Argumentos(const QObject &teste, int argc, char *argv[])
{
    int i = 0;
    for (; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "-exceto") == 0 && i + 1 < argc)
            break;
        m_argv.push_back(argv[i]);
    }
    if (i < argc) {
        const QList<QByteArray> fora = QByteArray(argv[i + 1]).split(',');
        const QMetaObject *mo = teste.metaObject();
        for (int m = 0; m < mo->methodCount(); ++m) {
            const QMetaMethod metodo = mo->method(m);
            if (funcaoDeTeste(metodo) && !fora.contains(metodo.name()))
                m_nomes.push_back(metodo.name());
        }
        for (i += 2; i < argc; ++i)
            m_argv.push_back(argv[i]);
        for (QByteArray &nome : m_nomes)
            m_argv.push_back(nome.data());
    }
    m_argv.push_back(nullptr);
}

PdvTest::Registro::Registro(const char *arquivo, Executa executa)
{
    registros()[nomeDoArquivo(arquivo)] = executa;
}

int main(int argc, char *argv[])
{
    const auto uso = [&] {
        std::fprintf(stderr, "usage: %s TEST [QtTest options]\ntests:", argv[0]);
        for (const auto &[nome, executa] : registros())
            std::fprintf(stderr, " %s", nome.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    };
    if (argc < 2)
        return uso();
    const auto it = registros().find(argv[1]);
    if (it == registros().end())
        return uso();
    // The tests' folder may sit on a memory file system emptied since the build made it.
    if (const QString tmp = qEnvironmentVariable("PDV_TEST_TMP"); !tmp.isEmpty())
        QDir().mkpath(tmp);
    // The test sees its own name where the program's stood, then its options.
    argv[1] = argv[0];
    return it->second(it->first.c_str(), argc - 1, argv + 1);
}
