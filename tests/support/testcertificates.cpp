#include "testcertificates.h"

#include "testsupport.h"

#include <QtCore/QHash>
#include <QtCore/QTemporaryDir>

namespace TestSupport {

QString chaveDoTitular(const QString &commonName, QString *error)
{
    static QTemporaryDir pasta(tempRoot() + QStringLiteral("/chaves-XXXXXX"));
    static QHash<QString, QString> chaves;
    const auto it = chaves.constFind(commonName);
    if (it != chaves.constEnd())
        return it.value();
    const QString arquivo = pasta.filePath(QStringLiteral("%1.key.pem").arg(chaves.size()));
    if (!pasta.isValid() || !CertificadosTeste::makeKey(arquivo, error))
        return QString();
    chaves.insert(commonName, arquivo);
    return arquivo;
}

} // namespace TestSupport
