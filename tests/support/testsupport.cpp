#include "testsupport.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

#include <link.h>

namespace TestSupport {

QString tempRoot()
{
    QString root = qEnvironmentVariable("PDV_TEST_TMP");
    if (root.isEmpty())
        root = QDir::tempPath();
    QDir().mkpath(root);
    return root;
}

QString buildPath(const char *variable)
{
    const QString path = qEnvironmentVariable(variable);
    if (path.isEmpty())
        qWarning("%s is not set: run this test through ctest, which sets it", variable);
    return path;
}

namespace {
bool g_forcedWrites = false;

// The fonts through a cache of the run's own, read before the system's: a program under libfaketime
// (a calendar test, of this build or of another on the machine) rewrites the system's cache with
// moved times, and then every program rescanned the fonts, a quarter of a second each. Set as a
// test program loads, so the programs it starts inherit it; the calendar entries name their own.
void usaCacheDeFontes()
{
    const QString tmp = qEnvironmentVariable("PDV_TEST_TMP");
    const QString sistema = QStringLiteral("/etc/fonts/fonts.conf");
    if (tmp.isEmpty() || qEnvironmentVariableIsSet("FONTCONFIG_FILE") || !QFile::exists(sistema))
        return;
    const QString pasta = tmp + QStringLiteral("/fontconfig");
    const QString arquivo = pasta + QStringLiteral("/fonts.conf");
    const QByteArray texto = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                             "<fontconfig>\n  <cachedir>"
                             + QFile::encodeName(pasta) + "/cache</cachedir>\n  <include>" + QFile::encodeName(sistema)
                             + "</include>\n</fontconfig>\n";
    QFile atual(arquivo);
    if (!atual.open(QIODevice::ReadOnly) || atual.readAll() != texto) {
        // Whole or not at all: tests side by side write the same text.
        QDir().mkpath(pasta);
        QSaveFile novo(arquivo);
        if (!novo.open(QIODevice::WriteOnly) || novo.write(texto) != texto.size() || !novo.commit())
            return;
    }
    qputenv("FONTCONFIG_FILE", QFile::encodeName(arquivo));
}
Q_CONSTRUCTOR_FUNCTION(usaCacheDeFontes)
} // namespace

void setForcedWrites(bool on)
{
    g_forcedWrites = on;
}

bool forcedWrites()
{
    return g_forcedWrites;
}

bool bibliotecaCarregada(const char *prefixo)
{
    struct Busca {
        const char *prefixo;
        bool achou = false;
    } busca{prefixo};
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *dados) {
            auto *b = static_cast<Busca *>(dados);
            if (QFileInfo(QFile::decodeName(info->dlpi_name)).fileName().startsWith(QLatin1String(b->prefixo)))
                b->achou = true;
            return 0;
        },
        &busca);
    return busca.achou;
}

} // namespace TestSupport
