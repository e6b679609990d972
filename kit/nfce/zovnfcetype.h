// The NFC-e kit's enumerations and their text forms.
#pragma once

#include <QtCore/QString>

namespace nfce {

// The tax authority's integration manual the kit follows: it selects templates, web services,
// folders and rule lists.
enum TVersaoManual { vm50, vm50a, vm50b, vm60 };

// "5.0", "5.0a", "5.0b", "6.0".
QString VersaoManualToStr(TVersaoManual aVersao);
// "5.0", "5.0a", "5.0b", "6.0" compared exactly; anything else raises
// EzovNFCeVersaoManualException into the error log of aPathLog.
TVersaoManual StrToVersaoManual(const QString &aTexto, const QString &aPathLog = {});
// The versao of the service requests: "3.00", "3.10", "3.10", "4.00".
QString VersaoManualToVersaoLayout(TVersaoManual aVersao);

} // namespace nfce
