// Throw-away certificates for the tests: the authority stand-in's own maker (platform/autoridade).
// A test run keeps one key per holder's name: most tests make a certificate per case, and a new
// 2048-bit key each time was most of their processor time. Holders of other names still get keys
// of their own, so a certificate never verifies what another holder signed.
#pragma once

#include <platform/autoridade/certificadosteste.h>

namespace TestSupport {

// The key file of this run for certificates of `commonName`; empty when it could not be made.
QString chaveDoTitular(const QString &commonName, QString *error = nullptr);

inline bool makePkcs12(const QString &folder, const QString &base, const QString &commonName, const QString &password,
                       QString *error = nullptr, int days = 30)
{
    const QString chave = chaveDoTitular(commonName, error);
    return !chave.isEmpty() && CertificadosTeste::makePkcs12(folder, base, commonName, password, error, days, chave);
}

inline bool makeExpiredPkcs12(const QString &folder, const QString &base, const QString &commonName,
                              const QString &password, QString *error = nullptr)
{
    const QString chave = chaveDoTitular(commonName, error);
    return !chave.isEmpty() && CertificadosTeste::makeExpiredPkcs12(folder, base, commonName, password, error, chave);
}

} // namespace TestSupport
