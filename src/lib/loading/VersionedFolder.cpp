/*
 * Serves a file by comparing three version numbers for its uri: remote, storage and package. A
 * newer package copy first displaces the storage copy; then a remote number that is still higher
 * starts a download, and otherwise the storage folder answers. A finished download raises the
 * entry in the storage table and restarts a one-shot timer that writes this table to disk. Until
 * setVersions has filled the two local tables, their numbers count as 0. Callbacks hold the folder
 * weakly, so a running download or timer does not keep it alive.
 */
#include "lib/loading/VersionedFolder.h"

#include "lib/Err.h"
#include "lib/loading/FileLoaderFolder.h"
#include "lib/loading/LoaderFileBinary.h"
#include "lib/log/Log.h"

namespace lib {

namespace {

const std::shared_ptr<Log>& log() {
    static const auto logger = Log::usingClass("lib.loading::VersionedFolder");
    return logger;
}

}  // namespace

VersionedFolder::VersionedFolder(std::string path, std::shared_ptr<AssetFolder> storage,
                                 std::shared_ptr<OnlineFolder> remote, std::string versionsLocalFileUrl)
    : LoaderFolder(std::move(path), storage),
      storage_(std::move(storage)),
      remote_(std::move(remote)),
      versionsFile_(std::move(versionsLocalFileUrl)) {}

// A save still waiting on the timer is dropped here, not flushed.
VersionedFolder::~VersionedFolder() {
    clearSaveTimer();
}

void VersionedFolder::setVersions(const rt::Value& versions, const Ext& prefix) {
    LoaderFolder::setVersions(versions, prefix);
    packageTable_.setVersions(loadVersions(rt::Root::Package), prefix);
    storageTable_.setVersions(loadVersions(rt::Root::Storage), prefix);
}

rt::Value VersionedFolder::loadVersions(rt::Root root) {
    rt::Value tree;
    // A missing file is passed over without a log line; a failed read, bad JSON and JSON that is
    // not an object are logged as errors.
    if (rt::Files::exists(root, versionsFile_)) {
        rt::Bytes bytes;
        const rt::FileResult r = rt::Files::readSync(root, versionsFile_, bytes);
        // Holds the read error first, then a parse error; still empty after a successful parse,
        // which is how the log line below knows to say "not an object".
        std::string error = r.error;
        std::optional<rt::Value> parsed;
        if (r.ok) parsed = rt::Value::parseJSON(std::string(bytes.begin(), bytes.end()), &error);
        if (parsed && parsed->isObject())
            tree = *parsed;
        else
            log()->error("loadVersions: could not load from",
                         root == rt::Root::Package ? rt::Files::packageRoot() : rt::Files::storageRoot(),
                         error.empty() ? "not an object" : error);
    }
    if (tree.isUndefined() && LOCAL_VERSIONS_AUTO)
        tree = rt::Value::object({{"config", rt::Value::object({{"config.json", 0}})}});
    return tree;
}

// With package 5, storage 3 and remote 4, the storage copy is removed, stored becomes 5, and 4 > 5
// fails, so nothing is downloaded. With remote 6 the download runs.
Promise VersionedFolder::load(const std::string& uri, const Ext& ext) {
    const std::uint32_t remote = versions_ ? versions_->getVersion(uri) : 0;
    std::uint32_t stored = storageTable_.getVersion(uri);
    const std::uint32_t packaged = packageTable_.getVersion(uri);
    if (packaged > stored) {
        log()->debug("load: application newer", uri);
        remove(uri);
        storageTable_.updateVersion(uri, packaged);
        // A remote copy is worth a download only when it is newer than the package copy too.
        stored = packaged;
    }
    if (remote > stored) {
        log()->debug("load: remote newer", uri);
        std::weak_ptr<AssetFolder> weak = weak_from_this();
        return download(uri, ext).then([weak, uri, remote](const rt::Value& content) {
            if (auto self = std::static_pointer_cast<VersionedFolder>(weak.lock())) {
                // Raised only once the download has succeeded: after a failure the old number
                // stays, so the next load tries again.
                self->storageTable_.updateVersion(uri, remote);
                self->delaySaveVersions();
            }
            return content;
        });
    }
    return storage_->load(uri, ext);
}

Promise VersionedFolder::download(const std::string& uri, const Ext& ext) {
    // Loads of one uri with the same ext share a running download; a different ext gets its own
    // entry.
    const std::string key = uri + "|" + ext.value_or("");
    auto it = downloads_.find(key);
    if (it != downloads_.end()) return it->second;
    const std::string name = FileLoaderFolder::getSafeFileName(path + uri);
    std::weak_ptr<AssetFolder> weak = weak_from_this();
    // Each later step asks for the folder again, since it may have been destroyed while the step
    // before was pending; the chain then ends with CANCELLED.
    auto lock = [weak] {
        auto self = std::static_pointer_cast<VersionedFolder>(weak.lock());
        if (!self) throw rt::Thrown(rt::Value(Err::CANCELLED));
        return self;
    };
    Promise p = remote_->load(uri, std::string("binary"))
                    .then([lock, uri, name](const rt::Value& bytes) -> rt::Value {
                        auto self = lock();
                        // The online folder already keeps its copy where this folder's copy belongs.
                        if (self->remote_->localName(uri) == name) return true;
                        auto writer = std::make_shared<LoaderFileBinary>(rt::Root::Storage, name);
                        writer->timelimit = self->timelimit_;
                        // The remote was asked for raw bytes, so the caller's ext is applied only
                        // in the next step, when the saved file is loaded from storage.
                        return writer->saveBytes(bytes.isBytes() ? bytes.asBytes() : rt::Bytes());
                    })
                    .then([lock, uri, ext] { return lock()->storage_->load(uri, ext); });
    downloads_.emplace(key, p);
    p.always([weak, key, p] {
        auto self = std::static_pointer_cast<VersionedFolder>(weak.lock());
        if (!self) return;
        auto at = self->downloads_.find(key);
        // After dispose has emptied the map, a new download may sit under the same key; comparing
        // the promises keeps an old one from erasing it.
        if (at != self->downloads_.end() && at->second == p) self->downloads_.erase(at);
    });
    return p;
}

void VersionedFolder::remove(const std::string& uri) {
    const std::string name = FileLoaderFolder::getSafeFileName(path + uri);
    if (!rt::Files::exists(rt::Root::Storage, name)) return;
    const rt::FileResult r = rt::Files::removeSync(name);
    if (!r.ok) log()->info("remove: failed", uri, r.error);
}

// Every call starts the wait again, so a burst gives one write: changes at 0, 400 and 900 ms are
// saved at 1900 ms.
void VersionedFolder::delaySaveVersions() {
    clearSaveTimer();
    std::weak_ptr<AssetFolder> weak = weak_from_this();
    saveTimer_ = rt::Loop::current().setTimeout(1000, [weak] {
        if (auto self = std::static_pointer_cast<VersionedFolder>(weak.lock())) {
            // The timer has fired, so its id is forgotten before saveVersions calls
            // clearSaveTimer.
            self->saveTimer_ = 0;
            self->saveVersions();
        }
    });
}

void VersionedFolder::saveVersions() {
    clearSaveTimer();
    const rt::Value table = storageTable_.versions.isObject() ? storageTable_.versions : rt::Value::object();
    const rt::FileResult r = rt::Files::writeSync(versionsFile_, table.toJSON());
    if (r.ok)
        log()->debug("saveVersions: updated versions_light.json");
    else
        log()->warn("saveVersions: failed", r.error);
}

void VersionedFolder::clearSaveTimer() {
    // The destructor can run when no loop is current any more; then only the id is reset.
    if (saveTimer_ && rt::Loop::hasCurrent()) rt::Loop::current().clearTimer(saveTimer_);
    saveTimer_ = 0;
}

// Running downloads are not stopped; later loads just no longer join them.
void VersionedFolder::dispose() {
    downloads_.clear();
    LoaderFolder::dispose();
}

}  // namespace lib
