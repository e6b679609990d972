#include "testsupport.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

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
}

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
