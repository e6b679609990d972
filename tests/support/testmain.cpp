// The entry of a folder's test program: "tests_core tst_currency [QtTest options]" runs one test.
#include <tests/support/testmain.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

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

} // namespace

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
    // Each test process keeps the station's default folders (the data root with its logs, the user's
    // settings) of its own: two tests of one folder share the program's name, so a log file was
    // written by two tests running side by side. A test that names a root itself still does.
    const QString base = qEnvironmentVariable("PDV_TEST_TMP", QDir::tempPath());
    QTemporaryDir pastas(base + QLatin1Char('/') + QString::fromStdString(it->first) + QStringLiteral("-casa-XXXXXX"));
    if (!pastas.isValid()) {
        std::fprintf(stderr, "cannot make the test's folders under %s\n", qPrintable(base));
        return 2;
    }
    qputenv("XDG_DATA_HOME", QFile::encodeName(pastas.filePath(QStringLiteral("dados"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(pastas.filePath(QStringLiteral("config"))));
    // The test sees its own name where the program's stood, then its options.
    argv[1] = argv[0];
    return it->second(it->first.c_str(), argc - 1, argv + 1);
}
