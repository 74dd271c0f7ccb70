// A folder over the application's storage (writable).
#pragma once

#include "lib/loading/FileLoaderFolder.h"

namespace lib {

class StorageFolder : public FileLoaderFolder {
public:
    explicit StorageFolder(std::string path = "", std::shared_ptr<AssetFolder> fallback = nullptr)
        : FileLoaderFolder(rt::Root::Storage, std::move(path), std::move(fallback)) {}
};

}  // namespace lib
