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

} // namespace TestSupport
