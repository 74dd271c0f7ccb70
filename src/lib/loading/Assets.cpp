/*
 * Loads assets through the folder, turns them into textures, atlases or registered fonts where
 * needed, and keeps the results in one map of entries. The load methods build a key and pass a
 * loading function to getCacheOrLoad, which stores the promise at once and the value when it
 * arrives; the getters read that value under the same key. Removal goes through uncache, which
 * cancels a running load and disposes the value. The callbacks hold a bare this, so the object
 * must outlive its running loads.
 */
#include "lib/loading/Assets.h"

#include "lib/Err.h"
#include "lib/loading/AtlasValue.h"
#include "lib/loading/BitmapData.h"
#include "lib/loading/TextureValue.h"
#include "lib/loading/XmlDocument.h"
#include "lib/log/Log.h"
#include "runtime/display/Display.h"
#include "runtime/display/Texture.h"
#include "runtime/display/TextureAtlas.h"
#include "runtime/sound/Sound.h"
#include "runtime/text/BitmapFont.h"
#include "runtime/text/BitmapFontRegistry.h"

namespace lib {

namespace {

const std::shared_ptr<Log>& log() {
    static const auto logger = Log::usingClass("lib.loading::Assets");
    return logger;
}

const char* const BITMAP = "bitmap:";

// "ui" becomes "ui/", while an empty path stays empty so that keys don't start with a slash. The
// path is given without a trailing slash, or it would be doubled.
std::string prefixed(const std::string& path) { return path.empty() ? "" : path + "/"; }

// The Err is wrapped in rt::Thrown because that is the type the handlers here catch, and its value
// is what a rejected promise carries.
[[noreturn]] void fail(const char* code, const std::string& message) {
    throw rt::Thrown(rt::Value(std::make_shared<Err>(code, message)));
}

// A descriptor may arrive parsed or as plain text; both end up as text, which the atlas and font
// parsers take.
std::string xmlText(const rt::Value& value) {
    if (auto doc = value.as<XmlDocument>()) return doc->toXML();
    if (value.isString()) return value.asString();
    fail(Err::INVALID_DATA, "not an XML descriptor");
}

}  // namespace

Assets::Assets(std::shared_ptr<AssetFolder> folder, const std::string& pathAssets, const std::string& pathSounds)
    : folder(std::move(folder)), pathAssets(prefixed(pathAssets)), pathSounds(prefixed(pathSounds)) {}

// Values are compared one by one because the map is ordered by name. Entries whose load still runs
// have no value and are passed over.
std::map<std::string, Assets::Entry>::iterator Assets::findValue(const rt::Value& value) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->second.hasValue && it->second.value.strictEquals(value)) return it;
    return entries_.end();
}

rt::Value Assets::claim(const rt::Value& value) {
    if (value.isNullish()) return value;
    auto it = findValue(value);
    if (it != entries_.end()) ++it->second.claims;
    return value;
}

void Assets::unclaim(const rt::Value& value) {
    auto it = findValue(value);
    // A value that isn't cached, or was never claimed, is left alone, so an extra unclaim can't
    // unload it. With two claims the first unclaim leaves 1 and the second reaches 0 and uncaches.
    if (it == entries_.end() || it->second.claims <= 0) return;
    if (--it->second.claims == 0) {
        // The name is copied because uncache erases the entry whose key it is.
        const std::string name = it->first;
        log()->info("unclaim: uncaching", name);
        uncache(name);
    }
}

// While a load still runs there is no value yet, so this warns and returns an empty value, which
// the typed getters turn into null.
rt::Value Assets::getCache(const std::string& name) {
    auto it = entries_.find(name);
    if (it != entries_.end() && it->second.hasValue) return it->second.value;
    log()->warn("getCache: not found", name);
    return rt::Value();
}

Promise Assets::getCacheOrLoad(const std::string& name, const std::function<Promise()>& load) {
    auto found = entries_.find(name);
    // Only a stored promise counts as a load. An entry filled by cache alone, such as pixels kept
    // from a texture upload, has none, so loadImage on it loads again and cache then disposes the
    // old pixels.
    if (found != entries_.end() && found->second.load) return *found->second.load;

    log()->debug("getCacheOrLoad: loading", name);
    // The token is compared by address; its number doesn't matter. If a name is loaded, unloaded
    // and loaded again, the first load finishes with a token that no longer matches, so it can't
    // overwrite or erase the second load's entry.
    auto token = std::make_shared<int>(0);
    Promise loaded = Promise::rejectedWith(rt::Value());
    try {
        loaded = load();
    } catch (const rt::Thrown& thrown) {
        // A loader that throws at once is turned into a rejected promise, so it takes the same
        // error path as a load that fails later.
        loaded = Promise::rejectedWith(thrown.value);
    }
    // The entry still belongs to this load only while its token is the one stored.
    auto current = [this, name, token] {
        auto it = entries_.find(name);
        return it != entries_.end() && it->second.token == token;
    };
    Promise promise = loaded.then(
        [this, name, current](const rt::Value& value) -> rt::Value {
            if (!current()) {
                // No entry will own this late value, so it is disposed here before the load is
                // rejected.
                disposeValue(value);
                throw rt::Thrown(rt::Value(std::make_shared<Err>(Err::CANCELLED, name)));
            }
            cache(name, value);
            return value;
        },
        [this, name, current](const rt::Value& error) -> rt::Value {
            if (current()) {
                log()->error("getCacheOrLoad: error", name, error);
                // With the entry gone, the next request for this name starts a new load instead of
                // getting the failed promise.
                entries_.erase(name);
            }
            throw rt::Thrown(error);
        });
    Entry& entry = entries_[name];
    entry.load = promise;
    entry.token = token;
    return promise;
}

void Assets::cache(const std::string& name, const rt::Value& value) {
    Entry& entry = entries_[name];
    // Caching the same value again must not dispose it, hence the comparison.
    if (entry.hasValue && !entry.value.strictEquals(value)) disposeValue(entry.value);
    entry.value = value;
    entry.hasValue = true;
}

// Frees textures, atlases and pixel data; other values, such as sounds, descriptors and font
// names, pass through untouched. Errors are logged and not passed on, so one failing value doesn't
// stop purge from unloading the rest.
void Assets::disposeValue(const rt::Value& value) {
    try {
        if (auto t = value.as<TextureValue>()) t->dispose();
        else if (auto a = value.as<AtlasValue>()) a->dispose();
        else if (auto b = value.as<BitmapData>()) b->pixels = rt::Bytes();
    } catch (const rt::Thrown& thrown) {
        log()->error("uncache: dispose failed", value.toString(), thrown.value);
    } catch (const std::exception& e) {
        log()->error("uncache: dispose failed", value.toString(), e.what());
    }
}

void Assets::uncache(const std::string& name, const std::string& error) {
    log()->info("uncache:", name);
    auto it = entries_.find(name);
    if (it == entries_.end()) return;
    // The entry leaves the map before anything is cancelled or disposed. Callbacks run by the
    // cancel then find no entry of their own, and don't log an error or erase a newer one.
    Entry entry = std::move(it->second);
    entries_.erase(it);
    if (entry.load && !entry.load->completed()) entry.load->cancel(rt::Value(error));
    if (entry.hasValue) disposeValue(entry.value);
}

// Problems with the source come back as rejected promises, so callers handle them in the same
// chain as a failed load.
Promise Assets::uploadTexture(const rt::Value& value, double scale, bool, bool, const std::string&, bool) {
    rt::TextureResult made;
    if (value.isBytes()) {
        made = rt::Texture::fromPng(value.asBytes(), scale);
    } else if (auto bitmap = value.as<BitmapData>()) {
        made = rt::Texture::fromBitmap(rt::Bitmap(bitmap->width, bitmap->height, bitmap->pixels), scale);
    } else {
        return Promise::rejectedWith(rt::Value(std::make_shared<Err>("argumentError", "not a texture source")));
    }
    if (!made) return Promise::rejectedWith(rt::Value(std::make_shared<Err>(Err::INVALID_DATA, made.error)));
    return Promise::resolvedWith(rt::Value(std::make_shared<TextureValue>(made.texture)));
}

// Runs after the upload, which still needs the pixels. A kept bitmap for the key "ui/logo" goes
// under "bitmap:ui/logo", where getImage looks; PNG bytes aren't a BitmapData and are skipped.
void Assets::keepOrDisposeBitmap(const std::string& key, const rt::Value& image) {
    if (!image.is<BitmapData>()) return;
    if (cacheTextureBitmapDatas) cache(BITMAP + key, image);
    else disposeValue(image);
}

std::shared_ptr<rt::TextureAtlas> Assets::getAtlas(const std::string& name) {
    auto v = getCache(atlasKey(name)).as<AtlasValue>();
    return v ? v->atlas : nullptr;
}

std::shared_ptr<rt::Texture> Assets::getAltasTexture(const std::string& atlas, const std::string& name) {
    auto a = getAtlas(atlas);
    if (!a) return nullptr;
    if (a->has(name)) return a->getTexture(name);
    if (a->has(name + ".png")) return a->getTexture(name + ".png");
    return nullptr;
}

// The key "ui/hud" with the extension "atf" loads "ui/hud.atf" and "ui/hud.xml". The result of
// made becomes the cached value, and if made throws, the load is rejected and the entry removed.
Promise Assets::loadTextureWithXml(const std::string& key, double scale, const std::string& extension,
                                   bool mipMaps, bool optimizeRenderTexture, MadeFromXml made) {
    return getCacheOrLoad(key, [=, this] {
        auto f = folder;
        return Promise::all(f->load(key + "." + extension), f->load(key + ".xml"))
            .then([=, this](const rt::Value& files) {
                // The results stand in the order of the loads passed to Promise::all: picture
                // first, descriptor second.
                const rt::Value image = files[0];
                const std::string xml = xmlText(files[1]);
                return uploadTexture(image, scale, mipMaps, optimizeRenderTexture)
                    .then([=, this](const rt::Value& texture) -> rt::Value {
                        keepOrDisposeBitmap(key, image);
                        return made(texture, xml);
                    });
            });
    });
}

Promise Assets::loadAtlas(const std::string& name, double scale, const std::string& extension, bool mipMaps,
                          bool optimizeRenderTexture) {
    return loadTextureWithXml(atlasKey(name), scale, extension, mipMaps, optimizeRenderTexture,
                              [](const rt::Value& texture, const std::string& xml) {
                                  auto made = rt::TextureAtlas::fromXml(texture.as<TextureValue>()->texture, xml);
                                  if (!made) {
                                      // Nothing else owns the texture yet when the descriptor
                                      // can't be parsed, so it is disposed before the error is
                                      // thrown.
                                      texture.as<TextureValue>()->dispose();
                                      fail(Err::INVALID_DATA, made.error);
                                  }
                                  return rt::Value(std::make_shared<AtlasValue>(made.atlas));
                              });
}

void Assets::unloadAtlas(const std::string& name) { uncache(atlasKey(name)); }

// Textures and atlases share their keys, so this returns null for a name that was loaded as an
// atlas. One name can't serve both at once: the second request would get the first one's promise.
std::shared_ptr<rt::Texture> Assets::getTexture(const std::string& name) {
    auto v = getCache(atlasKey(name)).as<TextureValue>();
    return v ? v->texture : nullptr;
}

Promise Assets::loadTexture(const std::string& name, double scale, const std::string& extension, bool mipMaps,
                            bool optimizeRenderTexture, const std::string& format, bool repeat) {
    const std::string key = atlasKey(name);
    return getCacheOrLoad(key, [=, this] {
        return folder->load(key + "." + extension).then([=, this](const rt::Value& image) {
            return uploadTexture(image, scale, mipMaps, optimizeRenderTexture, format, repeat)
                .then([=, this](const rt::Value& texture) {
                    keepOrDisposeBitmap(key, image);
                    return texture;
                });
        });
    });
}

void Assets::unloadTexture(const std::string& name, bool inAssetsFolder) {
    uncache(inAssetsFolder ? atlasKey(name) : name);
}

rt::Value Assets::getImage(const std::string& name) { return getCache(BITMAP + atlasKey(name)); }

Promise Assets::loadImage(const std::string& name, const AssetFolder::Ext& extension) {
    const std::string uri = atlasKey(name);
    // The prefix lets an image and a texture of the same name be cached side by side. It belongs
    // to the key alone; the folder is asked for the plain uri, and the extension is passed
    // separately instead of being appended.
    return getCacheOrLoad(BITMAP + uri, [=, this] { return folder->load(uri, extension); });
}

void Assets::unloadImage(const std::string& name) { uncache(BITMAP + atlasKey(name)); }

Promise Assets::loadFont(const std::string& fontName, double scale, const std::string& extension, bool mipMaps,
                         bool optimizeRenderTexture) {
    return loadTextureWithXml(fontKey(fontName), scale, extension, mipMaps, optimizeRenderTexture,
                              [=, this](const rt::Value& texture, const std::string& xml) {
                                  registerFont(texture.as<TextureValue>()->texture, xml, fontName);
                                  // The entry keeps just the font's name, as the font itself is
                                  // handed to the registry.
                                  return rt::Value(fontName);
                              });
}

Promise Assets::loadFontXML(const std::string& fontName) {
    // The ".xml" is part of the key, which keeps the descriptor apart from the entry loadFont
    // makes for the same font.
    const std::string key = fontKey(fontName) + ".xml";
    return getCacheOrLoad(key, [=, this] { return folder->load(key); });
}

void Assets::registerFont(const std::shared_ptr<rt::Texture>& texture, const std::string& xml,
                          const std::string& name) {
    rt::Display* display = rt::Display::current();
    // Called from loadFont, this throw rejects the load and clears its entry, so the font can be
    // requested again once a display runs.
    if (!display || display->isDisposed()) fail(Err::NOT_READY, "registerFont: no display runs");
    log()->debug("registerFont:", name);
    auto made = rt::BitmapFont::fromTexture(texture, xml);
    if (!made) fail(Err::INVALID_DATA, made.error);
    rt::BitmapFontRegistry::registerBitmapFont(made.font, name);
}

std::shared_ptr<rt::Sound> Assets::getSound(const std::string& name) {
    return getCache(soundKey(name)).as<rt::Sound>();
}

Promise Assets::loadSound(const std::string& name) {
    const std::string key = soundKey(name);
    // The key has no ".mp3", so getSound finds the sound under the same name that was loaded.
    return getCacheOrLoad(key, [=, this] { return folder->load(key + ".mp3"); });
}

Promise Assets::purge() {
    log()->info("purge");
    std::vector<std::string> loading, kept;
    // Names are gathered first because uncache erases from the map, which would break this loop.
    // Finished loads keep their promise and so land in the first list too; the second gets values
    // stored by cache alone.
    for (const auto& [name, entry] : entries_) (entry.load ? loading : kept).push_back(name);
    for (const auto& name : loading) uncache(name, Err::REBOOTING);
    for (const auto& name : kept) uncache(name, Err::REBOOTING);
    // The folder goes last, after the running loads that use it have been cancelled.
    if (folder) folder->dispose();
    return Promise::delay(rt::Value(true), 30);
}

}  // namespace lib
