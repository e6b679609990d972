#include "testsupport.h"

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
