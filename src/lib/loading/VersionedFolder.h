// The head of the asset chain: decides per file whether to serve the remote copy (downloaded
// into storage), the storage copy or the package copy, from a version table for each place.
// The storage table is written back 1000 ms after its last change.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "lib/loading/LoaderFolder.h"
#include "lib/loading/OnlineFolder.h"
#include "lib/loading/URLVersionManager.h"
#include "runtime/Loop.h"
#include "runtime/fs/Files.h"

namespace lib {

class VersionedFolder : public LoaderFolder {
public:
    // A missing or unreadable versions file counts as a tree holding only "config.json" at 0.
    static inline bool LOCAL_VERSIONS_AUTO = false;

    // `storage` is also the fallback; `versionsLocalFileUrl` is relative to package and storage.
    VersionedFolder(std::string path, std::shared_ptr<AssetFolder> storage,
                    std::shared_ptr<OnlineFolder> remote, std::string versionsLocalFileUrl);
    ~VersionedFolder() override;

    // The remote table, passed down the chain, and the two local tables read from their files.
    void setVersions(const rt::Value& versions, const Ext& prefix = std::nullopt) override;
    Promise load(const std::string& uri, const Ext& ext = std::nullopt) override;
    void dispose() override;

    const URLVersionManager& packageTable() const { return packageTable_; }
    const URLVersionManager& storageTable() const { return storageTable_; }

protected:
    // The parsed versions file of a root, or undefined when there is none.
    virtual rt::Value loadVersions(rt::Root root);
    virtual void delaySaveVersions();
    virtual void saveVersions();
    virtual Promise download(const std::string& uri, const Ext& ext);
    virtual void remove(const std::string& uri);

private:
    std::shared_ptr<AssetFolder> storage_;
    std::shared_ptr<OnlineFolder> remote_;
    std::string versionsFile_;
    URLVersionManager packageTable_;
    URLVersionManager storageTable_;
    rt::Loop::TimerId saveTimer_ = 0;
    std::map<std::string, Promise> downloads_;

    void clearSaveTimer();
};

}  // namespace lib
