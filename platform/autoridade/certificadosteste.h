// Throw-away certificates for the tests and for a shop trying the program against the authority's
// stand-in, made by the openssl command in a folder. Never a real party's key.
#pragma once

#include <QtCore/QString>

namespace CertificadosTeste {

// Makes a self-signed RSA certificate with the common name ("NAME:CNPJ", as the shop's A1 reads) and
// writes, into folder, "<base>.pfx" (current algorithms), "<base>-legacy.p12" (the legacy algorithms
// of old A1 files) and "<base>.crt" (the certificate alone, PEM), the PKCS#12 files protected by the
// password; valid for `days` from now. The private key file is removed. False with the command's
// output in *error.
bool makePkcs12(const QString &folder, const QString &base, const QString &commonName, const QString &password,
                QString *error = nullptr, int days = 30);
// The same kind of certificate, valid only through 2020 (long expired), as "<base>.pfx" alone.
bool makeExpiredPkcs12(const QString &folder, const QString &base, const QString &commonName, const QString &password,
                       QString *error = nullptr);

} // namespace CertificadosTeste
