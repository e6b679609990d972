// The NFC-e component as the program's data module creates it, with the program's design values.
#pragma once

#include <core/nfecomponents.h>
#include <kit/nfce/zovnfce.h>

#include <memory>

namespace nfce {

// The DANFCE texts and flags, the server-list refresh and the logs from the design values. The
// authority's server stays verified: the design's "ignore invalid certificates" is not taken.
std::shared_ptr<TzovNFCe> CriaComponenteNFCe(const NfceDesignSettings &design);

} // namespace nfce
