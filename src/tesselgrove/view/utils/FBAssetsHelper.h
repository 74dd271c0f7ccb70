// The friends' avatar cache: social-network pictures as textures keyed "fb:<user id>:<size>",
// one load per key. A picture that cannot be had gives the default avatar, the region
// "facebook_avatar_default" of the atlas "main", which is cached under the key in its place.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/loading/Assets.h"
#include "lib/promise/Promise.h"

namespace lib {
class FacebookAPI;
}  // namespace lib

namespace tesselgrove {

class Friend;

class FBAssetsHelper : public lib::Assets {
public:
    // `pictures` serves the default avatar; it must outlive this cache.
    explicit FBAssetsHelper(lib::Assets& pictures);

    // The service that loads the pictures; without one every avatar is the default one.
    std::shared_ptr<lib::FacebookAPI> facebook;

    // A promise of the avatar's texture (a lib::TextureValue); it never rejects for a picture
    // that fails.
    lib::Promise loadAvatar(const std::string& id, double size = 64,
                            const std::optional<std::string>& url = std::nullopt);
    // Loads the 64-point avatars of the friends who use the app; resolves when all have settled.
    lib::Promise loadFriends(const std::vector<std::shared_ptr<Friend>>& friends);
    // Only logs: avatars stay cached.
    void unloadAvatar(const std::string& id, double size = 64);

private:
    static std::string key(const std::string& id, double size);
    lib::Assets& pictures_;
};

}  // namespace tesselgrove
