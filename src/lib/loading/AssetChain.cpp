/*
 * Builds the links from the far end, because each folder takes the next one when it is
 * constructed. With the suffix "SD/" storage, package and versioned get the path "assets/SD/",
 * while online gets the remote base followed by "SD/".
 */
#include "lib/loading/AssetChain.h"

#include "lib/loading/ApplicationFolder.h"
#include "lib/loading/OnlineFolder.h"
#include "lib/loading/StorageFolder.h"

namespace lib {

std::shared_ptr<VersionedFolder> AssetChain::create(const std::string& remoteAssetsUrl,
                                                    const std::string& definitionSuffix,
                                                    const AssetFolder::Formatter& formatUri) {
    const std::string local = "assets/" + definitionSuffix;
    auto online = std::make_shared<OnlineFolder>(std::nullopt, remoteAssetsUrl + definitionSuffix, local);
    // Storage and package get no formatter here, unlike online and versioned.
    online->setFormatUri(formatUri);
    auto package = std::make_shared<ApplicationFolder>(local, online);
    auto storage = std::make_shared<StorageFolder>(local, package);
    auto versioned = std::make_shared<VersionedFolder>(local, storage, online, VERSIONS_FILE);
    versioned->setFormatUri(formatUri);
    return versioned;
}

}  // namespace lib
