#include <platform/fiscalxml/xmlsecinicio.h>

#include <libxml/parser.h>
#include <xmlsec/base64.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/xmlsec.h>

#include <mutex>

bool iniciaXmlSec()
{
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        xmlInitParser();
        ok = xmlSecInit() >= 0 && xmlSecCheckVersion() == 1 && xmlSecCryptoAppInit(nullptr) >= 0
             && xmlSecCryptoInit() >= 0;
        // The authorities take the signature on one line: no breaks inside the Base64 values.
        xmlSecBase64SetDefaultLineSize(1 << 20);
        xmlSecErrorsDefaultCallbackEnableOutput(0);
    });
    return ok;
}
