// A folder that downloads a file's bytes from a remote base URL, writes them into storage under
// localPath and decodes them from there. It can first fetch a version table from a REST address.
// Overlapping loads of one file share the download, the write and the read-back.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "lib/loading/LoaderFolder.h"
#include "lib/loading/StorageFolder.h"

namespace lib {

class OnlineFolder : public LoaderFolder {
public:
    explicit OnlineFolder(std::optional<std::string> restUrl, std::string path = "",
                          std::string localPath = "assets/");

    std::optional<std::string> restUrl;
    // Where downloads are stored in storage.
    std::string localPath;

    Promise load(const std::string& uri, const Ext& ext = std::nullopt) override;
    void dispose() override;

    // The storage name of a uri's download.
    std::string localName(const std::string& uri) const;

private:
    std::shared_ptr<StorageFolder> storage_;
    bool versionsLoaded_ = false;
    std::optional<Promise> versionRequest_;
    std::shared_ptr<LoaderBase> versionLoader_;
    std::map<std::string, std::shared_ptr<Deferred>> active_;

    Promise loadVersions();
    Promise download(const std::string& uri, const Ext& ext);
};

}  // namespace lib
