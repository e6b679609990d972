#include "testcertificates.h"

#include "testsupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QLockFile>

namespace TestSupport {

// One key per holder's name for the whole run, beside the template databases: each test process
// making its own cost an openssl start and a 2048-bit key per holder. A QLockFile keeps parallel
// processes from making one twice; a key is renamed into place only once whole.
QString chaveDoTitular(const QString &commonName, QString *error)
{
    static QHash<QString, QString> chaves;
    const auto it = chaves.constFind(commonName);
    if (it != chaves.constEnd())
        return it.value();
    const QString pasta = tempRoot() + QStringLiteral("/chaves");
    QDir().mkpath(pasta);
    const QString arquivo =
        pasta + QLatin1Char('/')
        + QString::fromLatin1(QCryptographicHash::hash(commonName.toUtf8(), QCryptographicHash::Sha1).toHex())
        + QStringLiteral(".key.pem");
    QLockFile trava(arquivo + QStringLiteral(".lock"));
    trava.setStaleLockTime(10 * 60 * 1000);
    if (!trava.lock()) {
        if (error)
            *error = QStringLiteral("trava da chave de ") + commonName;
        return QString();
    }
    if (!QFile::exists(arquivo)) {
        const QString feita = arquivo + QLatin1Char('.') + QString::number(QCoreApplication::applicationPid());
        QFile::remove(feita);
        if (!CertificadosTeste::makeKey(feita, error) || !QFile::rename(feita, arquivo)) {
            QFile::remove(feita);
            if (error && error->isEmpty())
                *error = QStringLiteral("chave de %1 não gravada").arg(commonName);
            return QString();
        }
    }
    chaves.insert(commonName, arquivo);
    return arquivo;
}

} // namespace TestSupport
