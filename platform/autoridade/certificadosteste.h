// Throw-away certificates for the tests and for a shop trying the program against the authority's
// stand-in, made by the openssl command in a folder. Never a real party's key.
#pragma once

#include <QtCore/QString>

namespace CertificadosTeste {

// Makes a self-signed RSA certificate with the common name ("NAME:CNPJ", as the shop's A1 reads) and
// writes, into folder, "<base>.pfx" (current algorithms), "<base>-legacy.p12" (the legacy algorithms
// of old A1 files) and "<base>.crt" (the certificate alone, PEM), the PKCS#12 files protected by the
// password; valid for `days` from now. The private key file is removed. False with the command's
// output in *error. With `key` (a PEM file from makeKey) the certificate is made for that key
// instead of a new one, which is left in place.
bool makePkcs12(const QString &folder, const QString &base, const QString &commonName, const QString &password,
                QString *error = nullptr, int days = 30, const QString &key = QString());
// The same kind of certificate, valid only through 2020 (long expired), as "<base>.pfx" alone.
bool makeExpiredPkcs12(const QString &folder, const QString &base, const QString &commonName, const QString &password,
                       QString *error = nullptr, const QString &key = QString());
// A new RSA key in the PEM file `file`, for several certificates of one holder: a 2048-bit key
// costs far more than the certificate made for it.
bool makeKey(const QString &file, QString *error = nullptr);

} // namespace CertificadosTeste
