// The NFC-e component as the program's data module creates it, with the program's design values.
#pragma once

#include <core/nfecomponents.h>
#include <kit/nfce/zovnfce.h>
#include <kit/nfce/zovnfcedatasets.h>

#include <memory>

class TSistema;

namespace nfce {

// The installation's key of the components' protected values: "ChaveNFCe.key" in the data folder.
QString ArquivoChaveNFCe(const TSistema &sistema);

// The DANFCE texts and flags, the server-list refresh and the logs from the design values, the key
// file from `sistema`. The authority's server stays verified: the design's "ignore invalid
// certificates" is not taken.
std::shared_ptr<TzovNFCe> CriaComponenteNFCe(const NfceDesignSettings &design, const TSistema &sistema);

// The entry datasets with the design's rule switches, linked to the component when there is one,
// so that what configures the component (package, dictionary, error-log folder) configures them.
// First installs the NFC-e files of the program's folder that the data folder lacks (both the
// installation's, from `sistema`).
std::shared_ptr<TzovNFCeDataSets> CriaDataSetsNFCe(const NfeDataSetsDesignSettings &design,
                                                   const std::shared_ptr<TzovNFCe> &componente,
                                                   const TSistema &sistema);

} // namespace nfce
