/*
 * Runs each load as a chain: version table, raw download, write to storage, then decoding by a
 * StorageFolder. load() shares one Deferred per stored name and ext through active_, and its
 * finish callback removes it when the chain ends. The version table is requested once and shared
 * by waiting loads; a failure fails those loads and leaves the next one to ask again. Steps hold
 * the folder weakly and stop with a cancelled error if it is gone.
 */
#include "lib/loading/OnlineFolder.h"

#include "lib/Err.h"
#include "lib/loading/FileLoaderFolder.h"
#include "lib/loading/LoaderFileBinary.h"
#include "lib/loading/LoaderJSON.h"
#include "lib/log/Log.h"

namespace lib {

namespace {

const std::shared_ptr<Log>& log() {
    static const auto logger = Log::usingClass("lib.loading::OnlineFolder");
    return logger;
}

// Throwing inside a then callback rejects the chain, so its later steps are skipped.
template <class T>
std::shared_ptr<T> lockOrCancel(const std::weak_ptr<AssetFolder>& weak) {
    auto self = std::static_pointer_cast<T>(weak.lock());
    if (!self) throw rt::Thrown(rt::Value(Err::CANCELLED));
    return self;
}

}  // namespace

// storage_ reads this->localPath because the parameter has been moved from; localPath must stay
// declared before storage_.
OnlineFolder::OnlineFolder(std::optional<std::string> restUrl, std::string path, std::string localPath)
    : LoaderFolder(std::move(path)),
      restUrl(std::move(restUrl)),
      localPath(std::move(localPath)),
      storage_(std::make_shared<StorageFolder>(this->localPath)) {}

std::string OnlineFolder::localName(const std::string& uri) const {
    return FileLoaderFolder::getSafeFileName(localPath + uri);
}

Promise OnlineFolder::load(const std::string& uri, const Ext& ext) {
    // ext is part of the key because it selects the decoder: one file loaded as txt and as json
    // gives two results.
    const std::string key = localName(uri) + "|" + ext.value_or("");
    auto it = active_.find(key);
    if (it != active_.end()) return it->second->promise();
    auto entry = std::make_shared<Deferred>();
    active_[key] = entry;
    std::weak_ptr<AssetFolder> weak = weak_from_this();
    auto finish = [weak, key, entry](bool ok) {
        return [weak, key, entry, ok](const rt::Value& v) {
            auto self = std::static_pointer_cast<OnlineFolder>(weak.lock());
            if (self) {
                auto at = self->active_.find(key);
                if (at == self->active_.end() || at->second != entry) return;  // disposed meanwhile
                self->active_.erase(at);
            }
            if (ok)
                entry->resolve(v);
            else
                entry->reject(v);
        };
    };
    download(uri, ext).then(finish(true), finish(false));
    return entry->promise();
}

Promise OnlineFolder::download(const std::string& uri, const Ext& ext) {
    std::weak_ptr<AssetFolder> weak = weak_from_this();
    return loadVersions()
        .then([weak, uri] {
            // The base's load() is named explicitly, as the virtual one would start this chain
            // again. "binary" keeps the bytes undecoded for storage.
            return lockOrCancel<OnlineFolder>(weak)->LoaderFolder::load(uri, std::string("binary"));
        })
        .then([weak, uri](const rt::Value& bytes) {
            auto self = lockOrCancel<OnlineFolder>(weak);
            // The name carries no version, so a newer download replaces the older file.
            auto writer = std::make_shared<LoaderFileBinary>(rt::Root::Storage, self->localName(uri));
            writer->timelimit = self->timelimit_;
            return writer->saveBytes(bytes.isBytes() ? bytes.asBytes() : rt::Bytes());
        })
        .then([weak, uri, ext] {
            auto self = lockOrCancel<OnlineFolder>(weak);
            // localPath is public and may have changed since storage_ was made.
            self->storage_->path = self->localPath;
            return self->storage_->load(uri, ext);
        });
}

Promise OnlineFolder::loadVersions() {
    if (versionsLoaded_) return Promise::resolvedWith(true);
    if (versionRequest_) return *versionRequest_;
    if (!restUrl) {
        log()->error("loadVersions: no rest url defined");
        // Counts as loaded, so the error is logged once and downloads go on without versions.
        versionsLoaded_ = true;
        return Promise::resolvedWith(true);
    }
    auto loader = std::make_shared<LoaderJSON>(*restUrl + "/action/versions");
    loader->timelimit = timelimit_;
    versionLoader_ = loader;
    std::weak_ptr<AssetFolder> weak = weak_from_this();
    auto done = [weak, loader] {
        auto self = std::static_pointer_cast<OnlineFolder>(weak.lock());
        // A mismatch means dispose() dropped this request; its late answer must not touch the
        // folder.
        if (!self || self->versionLoader_ != loader) return std::shared_ptr<OnlineFolder>();
        self->versionLoader_.reset();
        self->versionRequest_.reset();
        return self;
    };
    versionRequest_ = loader->queue().then(
        [done](const rt::Value& versions) {
            if (auto self = done()) {
                // localPath is the table prefix: with assets/, uri a.png is looked up as
                // assets/a.png.
                self->setVersions(versions, self->localPath);
                self->versionsLoaded_ = true;
            }
            return true;
        },
        [done](const rt::Value& error) -> rt::Value {
            // The next load asks again.
            done();
            log()->error("loadVersions: failed", error);
            // Rethrown so download() stops before fetching the file.
            throw rt::Thrown(error);
        });
    return *versionRequest_;
}

void OnlineFolder::dispose() {
    // Taken out first, so the finish callbacks of these entries find nothing and return.
    auto active = std::move(active_);
    active_.clear();
    for (auto& [key, entry] : active) entry->reject(rt::Value(Err::CANCELLED));
    // versionsLoaded_ is kept, so a table already loaded is not requested again.
    versionRequest_.reset();
    if (auto loader = std::move(versionLoader_)) loader->cancel();
    storage_->dispose();
    LoaderFolder::dispose();
}

}  // namespace lib
