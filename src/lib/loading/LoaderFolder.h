// A folder that fetches path + uri with the loader of its extension. Overlapping loads of one url
// share one fetch; a failed fetch is tried once more unless it was cancelled or the file is missing.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "lib/loading/AssetFolder.h"
#include "lib/loading/LoaderBase.h"
#include "lib/loading/URLVersionManager.h"
#include "lib/promise/Deferred.h"

namespace lib {

class LoaderFolder : public AssetFolder {
public:
    explicit LoaderFolder(std::string path = "", std::shared_ptr<AssetFolder> fallback = nullptr);

    // Makes the folder's version table and passes both arguments to the fallback.
    void setVersions(const rt::Value& versions, const Ext& prefix = std::nullopt) override;
    // The uri with its version (when the folder has a table), then as in AssetFolder.
    std::string getUrl(const std::string& uri) override;
    Promise load(const std::string& uri, const Ext& ext = std::nullopt) override;
    // Rejects the open loads with "cancelled", cancels their loaders, disposes the fallback. The
    // folder stays usable.
    void dispose() override;

    const std::shared_ptr<URLVersionManager>& versionTable() const { return versions_; }
    // Loads open in this folder.
    std::size_t openLoads() const { return pending_.size(); }

protected:
    struct Entry {
        Deferred deferred;
        std::string ext;
        bool retried = false;
    };

    // The shared, retried fetch of a built url.
    Promise fetch(const std::string& url, const std::string& ext);
    // The loader for the extension, with the folder's time limit; null when none may load it.
    virtual std::shared_ptr<LoaderBase> createLoader(const std::string& url, const std::string& ext);

    std::shared_ptr<URLVersionManager> versions_;

private:
    std::map<std::string, std::shared_ptr<Entry>> pending_;
    std::map<std::string, std::shared_ptr<LoaderBase>> loaders_;

    void attempt(const std::string& url, const std::shared_ptr<Entry>& entry);
    void settle(const std::string& url, const std::shared_ptr<Entry>& entry, bool ok, const rt::Value& v);
    bool isCurrent(const std::string& url, const std::shared_ptr<Entry>& entry) const;
};

}  // namespace lib
