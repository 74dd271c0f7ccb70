// A cache of decoded assets by name over one asset folder: texture atlases, textures, image
// pixels, bitmap fonts, font descriptors and sounds.
//
// Each name loads once: every request while the load runs, and every later one, gets the same
// promise; a failed load leaves nothing behind. Values are claimed and released by count, and
// unloading a name disposes its value. A load cancelled by an unload that completes later is
// dropped and its value disposed; a value is never replaced without disposing the old one.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "lib/loading/AssetFolder.h"
#include "lib/promise/Promise.h"
#include "runtime/Value.h"

namespace rt {
class Sound;
class Texture;
class TextureAtlas;
}  // namespace rt

namespace lib {

class Assets {
public:
    explicit Assets(std::shared_ptr<AssetFolder> folder, const std::string& pathAssets = "",
                    const std::string& pathSounds = "sounds");
    virtual ~Assets() = default;
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

    std::shared_ptr<AssetFolder> folder;
    std::string pathAssets;
    std::string pathSounds;
    // Keep the pixels of an image turned into a texture under "bitmap:" + its key.
    bool cacheTextureBitmapDatas = false;

    // Counts a claim on a cached value; returns the value either way.
    rt::Value claim(const rt::Value& value);
    // Releases a claim; the last one unloads the value's name.
    void unclaim(const rt::Value& value);

    std::shared_ptr<rt::TextureAtlas> getAtlas(const std::string& name);
    // The region `name` of the cached atlas, else its region `name` + ".png"; none otherwise.
    std::shared_ptr<rt::Texture> getAltasTexture(const std::string& atlas, const std::string& name);
    virtual Promise loadAtlas(const std::string& name, double scale = 1, const std::string& extension = "atf",
                              bool mipMaps = false, bool optimizeRenderTexture = false);
    void unloadAtlas(const std::string& name);

    std::shared_ptr<rt::Texture> getTexture(const std::string& name);
    virtual Promise loadTexture(const std::string& name, double scale = 1, const std::string& extension = "atf",
                                bool mipMaps = false, bool optimizeRenderTexture = false,
                                const std::string& format = "bgra", bool repeat = false);
    // Without inAssetsFolder, `name` is the whole key.
    void unloadTexture(const std::string& name, bool inAssetsFolder = true);

    rt::Value getImage(const std::string& name);
    Promise loadImage(const std::string& name, const AssetFolder::Ext& extension = std::nullopt);
    void unloadImage(const std::string& name);

    // A promise of the font name once the font is registered.
    Promise loadFont(const std::string& fontName, double scale = 1, const std::string& extension = "atf",
                     bool mipMaps = false, bool optimizeRenderTexture = false);
    // A promise of the descriptor (an XmlDocument).
    Promise loadFontXML(const std::string& fontName);
    // Registers a bitmap font under the name. Throws an Err "notReady" while no display runs,
    // so a font load fails instead of reporting a font that was never registered.
    virtual void registerFont(const std::shared_ptr<rt::Texture>& texture, const std::string& xml,
                              const std::string& name);

    virtual std::shared_ptr<rt::Sound> getSound(const std::string& name);
    virtual Promise loadSound(const std::string& name);

    // Unloads everything with "rebooting" and disposes the folder; resolves with true 30 ms later.
    Promise purge();

protected:
    rt::Value getCache(const std::string& name);
    Promise getCacheOrLoad(const std::string& name, const std::function<Promise()>& load);
    void cache(const std::string& name, const rt::Value& value);
    void uncache(const std::string& name, const std::string& error = "cancelled");
    // A texture from PNG bytes or pixel data (a BitmapData); any other value fails with an
    // argument error.
    Promise uploadTexture(const rt::Value& value, double scale = 1, bool mipMaps = false,
                          bool optimizeRenderTexture = false, const std::string& format = "bgra",
                          bool repeat = false);

    std::string atlasKey(const std::string& name) const { return pathAssets + name; }
    std::string fontKey(const std::string& name) const { return pathAssets + "fonts/" + name; }
    std::string soundKey(const std::string& name) const { return pathSounds + name; }

private:
    struct Entry {
        std::optional<Promise> load;
        std::shared_ptr<int> token;  // identifies the load that may still fill this entry
        rt::Value value;
        bool hasValue = false;
        int claims = 0;
    };
    // The name whose cached value is this very value.
    std::map<std::string, Entry>::iterator findValue(const rt::Value& value);
    // Keeps or disposes the pixel data an upload came from.
    void keepOrDisposeBitmap(const std::string& key, const rt::Value& image);
    // Loads "<key>.<extension>" and "<key>.xml" in parallel, uploads the picture and caches what
    // `made` builds of the texture and the XML text under key.
    using MadeFromXml = std::function<rt::Value(const rt::Value& texture, const std::string& xml)>;
    Promise loadTextureWithXml(const std::string& key, double scale, const std::string& extension, bool mipMaps,
                               bool optimizeRenderTexture, MadeFromXml made);
    static void disposeValue(const rt::Value& value);

    std::map<std::string, Entry> entries_;
};

}  // namespace lib
