/*
 * Turns a user id and a size into a texture, asking the picture service at most once while the
 * entry is cached. A request goes through the inherited cache-or-load call under a key made of
 * both values; on a miss the service's bitmap is uploaded, and a failure is turned into the
 * default region of the other asset cache. Loading friends is a batch of such requests, so it
 * shares their keys and their fallback.
 */
#include "tesselgrove/view/utils/FBAssetsHelper.h"

#include "lib/Err.h"
#include "lib/loading/LoaderFolder.h"
#include "lib/loading/TextureValue.h"
#include "lib/log/Log.h"
#include "lib/multiplatform/facebook/FacebookAPI.h"
#include "lib/promise/PromiseGroup.h"
#include "tesselgrove/model/Friend.h"

namespace tesselgrove {

namespace {

const std::shared_ptr<lib::Log>& log() {
    static const auto logger = lib::Log::usingClass("tesselgrove.view.utils::FBAssetsHelper");
    return logger;
}

}  // namespace

FBAssetsHelper::FBAssetsHelper(lib::Assets& pictures)
    : Assets(std::make_shared<lib::LoaderFolder>("")), pictures_(pictures) {}

std::string FBAssetsHelper::key(const std::string& id, double size) {
    return "fb:" + id + ":" + rt::numberToString(size);
}

// The callbacks hold a bare `this`, so this cache must stay alive until its pending pictures have
// settled.
lib::Promise FBAssetsHelper::loadAvatar(const std::string& id, double size, const std::optional<std::string>& url) {
    return getCacheOrLoad(key(id, size), [this, id, size, url] {
        // Without a service the load starts out rejected and so takes the same fallback path as a
        // failed picture.
        lib::Promise picture =
            facebook ? facebook->loadPicture(id, url.value_or(""), size)
                     : lib::Promise::rejectedWith(rt::Value(std::make_shared<lib::Err>(lib::Err::NOT_READY, "facebook")));
        // The failure handler is chained after the upload, so a bitmap that cannot be uploaded
        // gives the default avatar too.
        return picture.then([this](const rt::Value& bitmap) { return uploadTexture(bitmap, 1); })
            .otherwise([this, id](const rt::Value& reason) {
                log()->debug("loadAvatar: failed", id, reason);
                // The atlas keeps the region: the cache holds it without owning it, so dropping
                // this entry never disposes the atlas's picture.
                auto fallback = pictures_.getAltasTexture("main", "facebook_avatar_default");
                return rt::Value(std::make_shared<lib::TextureValue>(fallback, false));
            });
    });
}

lib::Promise FBAssetsHelper::loadFriends(const std::vector<std::shared_ptr<Friend>>& friends) {
    rt::Value loads = rt::Value::array();
    // Null entries, friends who do not use the app and friends without an id are skipped.
    for (const auto& f : friends)
        if (f && f->isAppUser && f->id) loads.push(loadAvatar(*f->id, 64, f->picture));
    if (loads.asArray().empty()) return lib::Promise::resolvedWith(true);
    return lib::PromiseGroup::whenOf({loads});
}

void FBAssetsHelper::unloadAvatar(const std::string& id, double size) {
    log()->debug("unloadAvatar:", id, size, " (ignored)");
}

}  // namespace tesselgrove
