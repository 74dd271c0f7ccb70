// Builds the chain of asset folders of one asset definition: versioned -> storage -> package ->
// online. The online link stores its downloads under the storage link's path, so a file is
// downloaded once and then served from storage.
#pragma once

#include <memory>
#include <string>

#include "lib/loading/AssetFolder.h"
#include "lib/loading/VersionedFolder.h"

namespace lib {

class AssetChain final {
public:
    AssetChain() = delete;

    static constexpr const char* VERSIONS_FILE = "config/versions_light.json";

    // `remoteAssetsUrl` is the content server's asset base URL, `definitionSuffix` the asset
    // definition followed by "/" ("SD/"); `formatUri` writes versions into remote file names.
    static std::shared_ptr<VersionedFolder> create(const std::string& remoteAssetsUrl,
                                                   const std::string& definitionSuffix,
                                                   const AssetFolder::Formatter& formatUri);
};

}  // namespace lib
