// What a test proves of a fiscal document the program stored: the official schema of its kind
// and its enveloped signature, as the authority itself would check them.
#pragma once

#include <QtCore/QString>

namespace TestSupport {

// Empty when the document (a note with or without its protocol, a lot, an event with or without
// its registration, a voiding with or without its answer) passes the schema of its kind from
// PDV_XSD_DIR and its signature verifies with xmlsec1; else what failed. A document of a kind
// with no schema here, or an empty text, is a failure too: a test only calls this on what it
// expects to be such a document.
QString verificaDocumentoFiscal(const QString &xml);

} // namespace TestSupport

// The stored document passes, or the test stops with what failed.
#define PDV_VERIFICA_DOCUMENTO_FISCAL(xml)                                                                             \
    do {                                                                                                               \
        const QString falhaDocumento_ = TestSupport::verificaDocumentoFiscal(xml);                                     \
        QVERIFY2(falhaDocumento_.isEmpty(), qPrintable(falhaDocumento_));                                              \
    } while (false)
