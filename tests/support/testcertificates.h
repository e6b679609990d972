// Throw-away certificates for the tests, made by the openssl command in a folder of the test.
#pragma once

#include <QtCore/QString>

namespace TestSupport {

// Makes a self-signed RSA certificate with the common name and writes, into folder, "<base>.pfx"
// (current algorithms), "<base>-legacy.p12" (the legacy algorithms of old A1 files) and
// "<base>.crt" (the certificate alone, PEM), all PKCS#12 files protected by password. The
// private key file is removed. False with the command's output in *error.
bool makePkcs12(const QString &folder, const QString &base, const QString &commonName, const QString &password,
                QString *error = nullptr);
// The same kind of certificate, valid only through 2020 (long expired), as "<base>.pfx" alone.
bool makeExpiredPkcs12(const QString &folder, const QString &base, const QString &commonName, const QString &password,
                       QString *error = nullptr);

} // namespace TestSupport
