#include "testsupport.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>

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

} // namespace TestSupport
