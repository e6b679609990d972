// Throw-away certificates for the tests: the authority stand-in's own maker (platform/autoridade).
#pragma once

#include <platform/autoridade/certificadosteste.h>

namespace TestSupport {

using CertificadosTeste::makeExpiredPkcs12;
using CertificadosTeste::makePkcs12;

} // namespace TestSupport
