// A folder over the application's package (read-only).
#pragma once

#include "lib/loading/FileLoaderFolder.h"

namespace lib {

class ApplicationFolder : public FileLoaderFolder {
public:
    explicit ApplicationFolder(std::string path = "", std::shared_ptr<AssetFolder> fallback = nullptr)
        : FileLoaderFolder(rt::Root::Package, std::move(path), std::move(fallback)) {}
};

}  // namespace lib
