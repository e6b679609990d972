#include <tests/support/testcertificates.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>

namespace TestSupport {

namespace {

bool runOpenssl(const QString &folder, const QStringList &args, QString *error)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok && error)
        *error = QStringLiteral("openssl %1: %2 %3").arg(args.value(0), p.errorString(), QString::fromLocal8Bit(p.readAll()));
    return ok;
}

} // namespace

bool makePkcs12(const QString &folder, const QString &base, const QString &commonName, const QString &password,
                QString *error)
{
    const QString key = base + QStringLiteral(".key.pem");
    const QString crt = base + QStringLiteral(".crt");
    const QString pass = QStringLiteral("pass:") + password;
    const bool ok = runOpenssl(folder, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", crt, "-days", "30",
                                        "-subj", QStringLiteral("/CN=") + commonName},
                               error)
        && runOpenssl(folder, {"pkcs12", "-export", "-inkey", key, "-in", crt, "-out", base + QStringLiteral(".pfx"), "-passout", pass}, error)
        && runOpenssl(folder, {"pkcs12", "-export", "-legacy", "-inkey", key, "-in", crt, "-out", base + QStringLiteral("-legacy.p12"),
                               "-passout", pass},
                      error);
    QFile::remove(QDir(folder).filePath(key));
    return ok;
}

} // namespace TestSupport
