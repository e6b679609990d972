/*
 * Produces test certificates by running the openssl program step by step in a given folder. Each
 * maker builds its argument lists, runs them through one helper that reports success as a bool,
 * and stops at the first step that fails. Temporary keys are cleared whether or not the steps
 * worked, while a key supplied by the caller is left alone.
 */
#include <platform/autoridade/certificadosteste.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>

namespace CertificadosTeste {

namespace {

// The password reaches openssl through its environment ("env:"), never on a command line.
const char kSenhaOpenssl[] = "PDV_SENHA_CERTIFICADO";

// Runs one openssl command with the folder as its working directory, so relative file names in the
// arguments land there. Output and error streams are merged so that openssl's own complaint can be
// read into the error text.
bool runOpenssl(const QString &folder, const QStringList &args, QString *error, const QString &password = QString())
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kSenhaOpenssl), password);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    // A program that could not start or has not ended within 60 seconds already fails the first
    // test; a crash and a non-zero exit code fail the other two.
    const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok && error)
        *error = QStringLiteral("openssl %1: %2 %3").arg(args.value(0), p.errorString(), QString::fromLocal8Bit(p.readAll()));
    return ok;
}

} // namespace

bool makeKey(const QString &file, QString *error)
{
    // The command runs in the key file's own folder, which must already exist.
    return runOpenssl(QFileInfo(file).absolutePath(),
                      {"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", file}, error);
}

bool makePkcs12(const QString &folder, const QString &base, const QString &commonName, const QString &password,
                QString *error, int days, const QString &givenKey)
{
    const QString key = givenKey.isEmpty() ? base + QStringLiteral(".key.pem") : givenKey;
    const QString crt = base + QStringLiteral(".crt");
    const QString pass = QStringLiteral("env:") + QLatin1String(kSenhaOpenssl);
    // With -nodes the new key is written without a password, so the export steps can read it
    // without asking for one.
    const QStringList keyArgs = givenKey.isEmpty() ? QStringList{"-newkey", "rsa:2048", "-nodes", "-keyout", key}
                                                   : QStringList{"-key", key};
    // The certificate has to exist before both exports, which pack the same key and certificate
    // with different algorithms.
    const bool ok = runOpenssl(folder, QStringList{"req", "-x509"} + keyArgs + QStringList{"-out", crt, "-days", QString::number(days),
                                        "-subj", QStringLiteral("/CN=") + commonName},
                               error)
        && runOpenssl(folder, {"pkcs12", "-export", "-inkey", key, "-in", crt, "-out", base + QStringLiteral(".pfx"), "-passout", pass}, error,
                      password)
        && runOpenssl(folder, {"pkcs12", "-export", "-legacy", "-inkey", key, "-in", crt, "-out", base + QStringLiteral("-legacy.p12"),
                               "-passout", pass},
                      error, password);
    // Runs after a failure too, so a key made here does not stay in the folder.
    if (givenKey.isEmpty())
        QFile::remove(QDir(folder).filePath(key));
    return ok;
}

bool makeExpiredPkcs12(const QString &folder, const QString &base, const QString &commonName, const QString &password,
                       QString *error, const QString &givenKey)
{
    // A request signed by its own key through a throw-away authority that takes any dates.
    const QDir d(folder);
    const QString trabalho = base + QStringLiteral(".ca");
    // Everything but the final .pfx is written inside this work folder.
    QDir().mkpath(d.filePath(trabalho));
    const QString cfg = trabalho + QStringLiteral("/ca.cnf");
    const auto grava = [&](const QString &nome, const QByteArray &texto) {
        QFile f(d.filePath(nome));
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(texto) == texto.size();
    };
    const QString key = givenKey.isEmpty() ? trabalho + QStringLiteral("/key.pem") : givenKey, csr = trabalho + QStringLiteral("/req.csr"),
                  crt = trabalho + QStringLiteral("/cert.pem");
    // The ca command needs its database and serial files beforehand: an empty index and a first
    // serial of 01. It is used because it accepts explicit start and end dates, here 1 January
    // 2020 to 1 January 2021; -selfsign makes the request's own key the signer.
    const bool ok =
        grava(trabalho + QStringLiteral("/index.txt"), {}) && grava(trabalho + QStringLiteral("/serial"), "01\n")
        && grava(cfg, "[ca]\ndefault_ca=d\n[d]\ndir=" + d.filePath(trabalho).toUtf8()
                          + "\ndatabase=$dir/index.txt\nnew_certs_dir=$dir\nserial=$dir/serial\ndefault_md=sha256\n"
                            "policy=p\n[p]\ncommonName=supplied\n")
        && runOpenssl(folder,
                      QStringList{"req", "-new"}
                          + (givenKey.isEmpty() ? QStringList{"-newkey", "rsa:2048", "-nodes", "-keyout", key}
                                                : QStringList{"-key", key})
                          + QStringList{"-out", csr, "-subj", QStringLiteral("/CN=") + commonName},
                      error)
        && runOpenssl(folder,
                      {"ca", "-batch", "-config", cfg, "-selfsign", "-keyfile", key, "-in", csr, "-out", crt,
                       "-startdate", "20200101000000Z", "-enddate", "20210101000000Z", "-notext"},
                      error)
        && runOpenssl(folder,
                      {"pkcs12", "-export", "-inkey", key, "-in", crt, "-out", base + QStringLiteral(".pfx"),
                       "-passout", QStringLiteral("env:") + QLatin1String(kSenhaOpenssl)},
                      error, password);
    // Takes the configuration, request, certificate and any key made here with it, after a failure
    // as well.
    QDir(d.filePath(trabalho)).removeRecursively();
    return ok;
}

} // namespace CertificadosTeste
