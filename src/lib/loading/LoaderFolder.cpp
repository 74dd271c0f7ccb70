
/*
 * Builds a versioned url for a uri, picks a loader by extension and shares one promise among
 * callers whose loads of that url overlap. load() leads to fetch(), which records an Entry and
 * calls attempt(); the loader's result comes back to settle(), which either starts a second
 * attempt or removes the entry and settles its promise. pending_ and loaders_ are keyed by the
 * built url. The folder must be owned by a shared_ptr, since callbacks reach it through
 * weak_from_this().
 */
#include "lib/Err.h"
#include "lib/loading/LoaderAMF.h"
#include "lib/loading/LoaderATF.h"
#include "lib/loading/LoaderBinary.h"
#include "lib/loading/LoaderBitmapdata.h"
#include "lib/loading/LoaderFolder.h"
#include "lib/loading/LoaderJSON.h"
#include "lib/loading/LoaderMP3Streamed.h"
#include "lib/loading/LoaderText.h"
#include "lib/loading/LoaderXML.h"
#include "lib/log/Log.h"
#include "runtime/net/UrlRequest.h"

namespace lib {

namespace {

const std::shared_ptr<Log>& log() {
    static const auto logger = Log::usingClass("lib.loading::LoaderFolder");
    return logger;
}

}  // namespace

LoaderFolder::LoaderFolder(std::string path, std::shared_ptr<AssetFolder> fallback)
    : AssetFolder(std::move(path), std::move(fallback)) {}

void LoaderFolder::setVersions(const rt::Value& versions, const Ext& prefix) {
    versions_ = std::make_shared<URLVersionManager>(versions, prefix);
    if (fallback) fallback->setVersions(versions, prefix);
}

std::string LoaderFolder::getUrl(const std::string& uri) {
    return AssetFolder::getUrl(versions_ ? versions_->formatURL(uri) : uri);
}

Promise LoaderFolder::load(const std::string& uri, const Ext& ext) {
    // A version goes before the last dot, so a.png at version 3 becomes a_3.png and still yields
    // png.
    const std::string url = getUrl(uri);
    return fetch(url, ext ? *ext : getExtension(url).value_or(""));
}

Promise LoaderFolder::fetch(const std::string& url, const std::string& ext) {
    auto it = pending_.find(url);
    // The url alone is the key: a caller passing another ext while the fetch is open gets the
    // first caller's result.
    if (it != pending_.end()) return it->second->deferred.promise();
    auto entry = std::make_shared<Entry>();
    entry->ext = ext;
    // Recorded before attempt(), which can settle at once when there is no loader; settle() must
    // find the entry to remove it.
    pending_[url] = entry;
    attempt(url, entry);
    return entry->deferred.promise();
}

void LoaderFolder::attempt(const std::string& url, const std::shared_ptr<Entry>& entry) {
    auto loader = createLoader(url, entry->ext);
    if (!loader) {
        log()->error("load: no loader for", rt::UrlRequest::redact(url), entry->ext);
        settle(url, entry, false, rt::Value(std::make_shared<Err>(Err::LOAD_FILE_FAILED, url)));
        return;
    }
    loader->timelimit = timelimit_;
    loaders_[url] = loader;
    std::weak_ptr<AssetFolder> weak = weak_from_this();
    auto done = [weak, url, entry](bool ok) {
        return [weak, url, entry, ok](const rt::Value& v) {
            auto self = std::static_pointer_cast<LoaderFolder>(weak.lock());
            if (!self) {
                entry->deferred.reject(rt::Value(Err::CANCELLED));
                return;
            }
            // After dispose() the url may belong to a newer entry, which an old loader's late
            // result must not settle.
            if (self->isCurrent(url, entry)) self->settle(url, entry, ok, v);
        };
    };
    loader->queue().then(done(true), done(false));
}

bool LoaderFolder::isCurrent(const std::string& url, const std::shared_ptr<Entry>& entry) const {
    auto it = pending_.find(url);
    return it != pending_.end() && it->second == entry;
}

void LoaderFolder::settle(const std::string& url, const std::shared_ptr<Entry>& entry, bool ok,
                          const rt::Value& v) {
    if (!ok && !entry->retried && !LoaderBase::hasCode(v, Err::CANCELLED) &&
        !LoaderBase::hasCode(v, Err::LOAD_FILE_MISSING)) {
        log()->warn("load: error on first load, retrying", rt::UrlRequest::redact(url), v);
        // Set before attempt(), which can call settle() again right away; otherwise an extension
        // without a loader would retry without end.
        entry->retried = true;
        attempt(url, entry);
        return;
    }
    if (!ok) log()->error("load: failed", rt::UrlRequest::redact(url), v);
    // Removed before the promise settles, so a handler that loads the url again starts a new
    // fetch.
    pending_.erase(url);
    loaders_.erase(url);
    if (ok)
        entry->deferred.resolve(v);
    else
        entry->deferred.reject(v);
}

std::shared_ptr<LoaderBase> LoaderFolder::createLoader(const std::string& url, const std::string& ext) {
    if (ext == "jpg" || ext == "png") return std::make_shared<LoaderBitmapdata>(url);
    if (ext == MOVIE_EXTENSION) return nullptr;
    if (ext == "mp3") return std::make_shared<LoaderMP3Streamed>(url);
    if (ext == "fnt" || ext == "xml") return std::make_shared<LoaderXML>(url);
    if (ext == "atf") return std::make_shared<LoaderATF>(url);
    if (ext == "amf") return std::make_shared<LoaderAMF>(url);
    if (ext == "json") return std::make_shared<LoaderJSON>(url);
    if (ext == "txt" || ext == "atlas") return std::make_shared<LoaderText>(url);
    // Also takes "binary", which OnlineFolder passes to get undecoded bytes.
    return std::make_shared<LoaderBinary>(url);
}

void LoaderFolder::dispose() {
    // pending_ is emptied first, so results caused by the cancels fail isCurrent() and start no
    // retry.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& [url, entry] : pending) entry->deferred.reject(rt::Value(Err::CANCELLED));
    auto loaders = std::move(loaders_);
    loaders_.clear();
    for (auto& [url, loader] : loaders) loader->cancel();
    AssetFolder::dispose();
}

}  // namespace lib
