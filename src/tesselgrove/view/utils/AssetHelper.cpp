/*
 * Loads and caches the game's assets for one definition, puts version numbers into their URIs and
 * runs the sounds. Folders format their URIs through the shared naming_ record, so a version tree
 * given later reaches formatters handed out earlier. Sounds pass through playSound, which records
 * each channel in playing_; the music, birds and restaurant slots keep their channel as well and
 * start it anew when it completes. The mute settings live in the local "sound" store and are read
 * back from there.
 */
#include "tesselgrove/view/utils/AssetHelper.h"

#include <cstdlib>

#include "lib/Err.h"
#include "lib/loading/ApplicationFolder.h"
#include "lib/loading/BitmapFontUtils.h"
#include "lib/loading/LoaderFolder.h"
#include "lib/log/Log.h"
#include "lib/multiplatform/config/ConfigAPI.h"
#include "lib/utils/LocalData.h"
#include "runtime/sound/Sound.h"
#include "runtime/sound/SoundChannel.h"
#include "tesselgrove/TQConfig.h"
#include "tesselgrove/model/Episode.h"

namespace tesselgrove {

namespace {

const std::shared_ptr<lib::Log>& log() {
    static const auto logger = lib::Log::usingClass("tesselgrove.view.utils::AssetHelper");
    return logger;
}

// Runs while the helper is being constructed, so an unknown definition makes the construction
// fail.
double scaleOf(const std::string& definition) {
    if (definition == "LD") return 0.5;
    if (definition == "SD") return 1;
    if (definition == "HD") return 2;
    throw rt::Thrown(rt::Value(std::make_shared<lib::Err>("unknown asset definition: " + definition)));
}

// Turns the nested tree into path keys: {"assets": {"sounds": {"a.mp3": 3}}} becomes
// "assets/sounds/a.mp3" with the value 3.
void flatten(const rt::Value& node, const std::string& prefix, std::map<std::string, double>& out) {
    if (node.isObject()) {
        for (const auto& [key, child] : node.asObject()) flatten(child, prefix.empty() ? key.str() : prefix + "/" + key, out);
    } else if (node.isNumber()) {
        out[prefix] = node.asNumber();
    } else if (node.isString()) {
        // A version given as text counts by its number; anything else gives no version.
        char* end = nullptr;
        const double v = std::strtod(node.asString().c_str(), &end);
        // strtod leaves end at the start when it finds no number. Trailing text is ignored, so
        // "7b" counts as 7.
        if (end != node.asString().c_str()) out[prefix] = v;
    }
}

}  // namespace

// The asset URL lies inside the application package: the definition, assets-root and sounds
// folders read the package.
AssetHelper::AssetHelper(const std::string& assetUrl, const std::string& definition)
    : Assets(std::make_shared<lib::ApplicationFolder>(assetUrl + definition + "/")),
      fbHelper(*this),
      naming_(std::make_shared<Naming>()),
      scale_(scaleOf(definition)) {
    sounds = {SOUND_MUSIC,     SOUND_BIRDS,        SOUND_BOMB,       SOUND_BOX,        SOUND_CAPS,
              SOUND_CLEAVER,   SOUND_CLICK,        SOUND_DROP,       SOUND_FORK,       SOUND_MESSAGE,
              SOUND_MMM_FEMALE, SOUND_MMM_MALE,    SOUND_OBJECTIVE,  SOUND_PLATE,      SOUND_POWER_ADD,
              SOUND_POWER_COLROW, SOUND_POWER_ZONE, SOUND_STEAM,     SOUND_RECIPE_COMPLETE, SOUND_RESTAURANT,
              SOUND_SWITCH,    SOUND_TIMER,        SOUND_WRAPPER,    SOUND_BANG,       SOUND_SIEVE};
    naming_->definition = definition;
    // The formatter shares naming_ and does not hold the helper, so it may be set before the
    // folders and versions are filled in.
    folder->setFormatUri(uriFormatter());
    anyFolder_ = std::make_shared<lib::LoaderFolder>("");
    assetsRootFolder_ = std::make_shared<lib::ApplicationFolder>(assetUrl);
    assetsRootFolder_->setFormatUri(uriFormatter());
    soundsFolder_ = std::make_shared<lib::ApplicationFolder>(assetUrl + "sounds/");
    soundsFolder_->setFormatUri(uriFormatter());
    // naming_ keeps plain pointers, which it uses only to tell the folders apart by address.
    naming_->assetsRootFolder = assetsRootFolder_.get();
    naming_->soundsFolder = soundsFolder_.get();
    soundStore_ = lib::LocalData::create("sound");
    // Comes last because mute writes to the sound store, which must exist by then.
    if (soundStore_->data().get("mute").truthy()) mute();
}

AssetHelper::~AssetHelper() {
    // Channels may outlive the helper: none may call back into it.
    for (const auto& [channel, entry] : playing_) channel->soundComplete.remove(entry.listener);
    // A background channel carries a second listener for its restart, besides the one recorded in
    // playing_.
    for (Slot* slot : {&music_, &birds_, &restaurant_})
        if (slot->channel) slot->channel->soundComplete.remove(slot->listener);
}

void AssetHelper::folderAssetsRoot(std::shared_ptr<lib::AssetFolder> root) {
    assetsRootFolder_ = std::move(root);
    // The naming must follow the change, or files of the new root would be looked up under the
    // definition's prefix.
    naming_->assetsRootFolder = assetsRootFolder_.get();
}

// Replaces all earlier versions; paths absent from the new tree have none from then on.
void AssetHelper::versions(const rt::Value& tree) {
    naming_->versions.clear();
    flatten(tree, "", naming_->versions);
    naming_->hasVersions = true;
    log()->debug("versions:", tree.toJSON());
}

std::string AssetHelper::Naming::prefix(const lib::AssetFolder& folder) const {
    if (&folder == soundsFolder) return "assets/sounds/";
    if (&folder == assetsRootFolder) return "assets/";
    // Any folder other than the two known ones counts as the definition's own, such as
    // "assets/HD/".
    return "assets/" + definition + "/";
}

// The prefix serves only the lookup: "a.png" in the HD folder is searched as "assets/HD/a.png",
// but the version is applied to the bare URI. A missing version or a version of 0 leaves the URI
// as it is.
std::string AssetHelper::Naming::format(const lib::AssetFolder& folder, const std::string& uri) const {
    if (!hasVersions) return uri;
    const std::string p = prefix(folder);
    auto it = versions.find(p + uri);
    const std::string result =
        it != versions.end() && it->second != 0 ? lib::ConfigAPI::formatUriWithVersion(uri, it->second) : uri;
    log()->debug("formatUri:", p, uri, result);
    return result;
}

// The folder is not considered, so the URI must carry its subfolder, as in "sounds/a.mp3". 0 means
// that no version is known.
double AssetHelper::getVersion(const lib::AssetFolder&, const std::string& uri) const {
    auto it = naming_->versions.find("assets/" + uri);
    return it != naming_->versions.end() ? it->second : 0;
}

std::string AssetHelper::formatUri(const lib::AssetFolder& f, const std::string& uri) const {
    return naming_->format(f, uri);
}

lib::AssetFolder::Formatter AssetHelper::uriFormatter() const {
    // Capturing the shared record by value keeps it alive for folders that outlive the helper.
    return [naming = naming_](lib::AssetFolder& f, const std::string& uri) { return naming->format(f, uri); };
}

lib::Promise AssetHelper::load(const std::string& url) { return folder->load(url); }

lib::Promise AssetHelper::loadLang(const std::string& lang) {
    return assetsRootFolder_->load("lang/" + lang + ".json");
}

// Loads the file once: a kept result answers at once, and callers that come during a load share
// its promise.
lib::Promise AssetHelper::loadCharactersJSON() {
    if (!characterConfig_.isUndefined()) {
        log()->info("loadCharactersJSON: already loaded");
        return lib::Promise::resolvedWith(characterConfig_);
    }
    if (charactersLoad_) {
        log()->info("loadCharactersJSON: already loading");
        return *charactersLoad_;
    }
    log()->info("loadCharactersJSON: loading");
    charactersLoad_ = load("characters.json")
                          .then(
                              [this](const rt::Value& config) {
                                  // Cleared on failure as well as on success, so a call after a
                                  // failure starts a new load.
                                  charactersLoad_.reset();
                                  characterConfig_ = config;
                                  return config;
                              },
                              [this](const rt::Value& reason) -> rt::Value {
                                  charactersLoad_.reset();
                                  log()->warn("loadCharactersJSON: failed", reason);
                                  // Thrown on so that those waiting on the shared promise see the
                                  // failure too.
                                  throw rt::Thrown(reason);
                              });
    return *charactersLoad_;
}

// The caller's scale and format are ignored: the definition's scale and "png" apply to each
// texture, and likewise to each atlas.
lib::Promise AssetHelper::loadTexture(const std::string& name, double, const std::string&, bool, bool,
                                      const std::string&, bool) {
    return Assets::loadTexture(name, scale_, "png");
}

lib::Promise AssetHelper::loadAtlas(const std::string& name, double, const std::string&, bool, bool) {
    return Assets::loadAtlas(name, scale_, "png");
}

void AssetHelper::registerFont(const std::shared_ptr<rt::Texture>& texture, const std::string& xml,
                               const std::string& name) {
    // The description is scaled by the definition's factor and turned back into text, the form the
    // base class takes.
    auto scaled = lib::BitmapFontUtils::scaleFontXML(*lib::XmlDocument::parse(xml), scale_);
    Assets::registerFont(texture, scaled->toXML(), name);
}

std::shared_ptr<lib::XmlDocument> AssetHelper::processXML(const std::string&,
                                                          const std::shared_ptr<lib::XmlDocument>& xml) const {
    // Only HD descriptions are changed, by a factor of 0.5; for LD and SD the same document is
    // passed back.
    return naming_->definition == "HD" ? lib::BitmapFontUtils::scaleFontXML(*xml, 0.5) : xml;
}

std::shared_ptr<rt::Sound> AssetHelper::getSound(const std::string& name) {
    return getCache("sound:" + name).as<rt::Sound>();
}

lib::Promise AssetHelper::loadSound(const std::string& name) {
    // The key must match the one in getSound, or playSound would not find what was loaded here.
    return getCacheOrLoad("sound:" + name, [this, name] { return soundsFolder_->load(name + ".mp3"); });
}

// Plays only what is already in the cache and starts no load. A missing sound or a refused channel
// is logged and gives null, so callers must check the result.
std::shared_ptr<rt::SoundChannel> AssetHelper::playSound(const std::string& name, double startTime, int loops,
                                                         std::optional<rt::SoundTransform> transform) {
    auto sound = getSound(name);
    if (!sound) {
        log()->warn("playSound: missing", name);
        return nullptr;
    }
    rt::SoundTransform settings = transform.value_or(rt::SoundTransform{});
    // With sounds off the sound still runs, at volume 0, so the caller gets a channel that
    // completes as usual.
    if (!soundsEnabled_) settings.volume = 0;
    auto channel = sound->play(startTime, loops, settings);
    if (!channel) {
        log()->warn("playSound: channel is null", name);
        return nullptr;
    }
    // The listener is kept by the channel itself; a strong pointer in it would make the channel
    // own itself.
    std::weak_ptr<rt::SoundChannel> weak = channel;
    const rt::SlotId listener = channel->soundComplete.add([this, weak] {
        if (auto done = weak.lock()) forget(done);
    });
    // This entry keeps the channel alive until it completes or is stopped through the helper.
    playing_[channel] = Playing{name, listener};
    return channel;
}

// Ends the tracking without stopping the sound; a channel that is not tracked is left alone.
void AssetHelper::forget(const std::shared_ptr<rt::SoundChannel>& channel) {
    auto it = playing_.find(channel);
    if (it == playing_.end()) return;
    channel->soundComplete.remove(it->second.listener);
    playing_.erase(it);
}

// Asks the channel too, since an entry may remain after its channel was stopped from outside.
// Sounds at volume 0 count as playing.
bool AssetHelper::isPlayingSound(const std::string& name) const {
    for (const auto& [channel, entry] : playing_)
        if (entry.name == name && channel->playing()) return true;
    return false;
}

void AssetHelper::stopAllSounds() {
    // Working on a moved-out map keeps the loop valid should stopping a channel lead to changes in
    // playing_. The clear gives the moved-from map a definite state.
    auto channels = std::move(playing_);
    playing_.clear();
    for (const auto& [channel, entry] : channels) {
        channel->soundComplete.remove(entry.listener);
        channel->stop();
    }
}

void AssetHelper::storeSetting(const char* key, bool value) {
    // Saved at once, so the choice is there for the next helper that opens the store.
    soundStore_->data().set(key, value);
    soundStore_->save();
}

void AssetHelper::mute() {
    storeSetting("mute", true);
    // Ends the sounds already running, while the flag below affects those started later.
    stopAllSounds();
    soundsEnabled_ = false;
}

void AssetHelper::unmute() {
    storeSetting("mute", false);
    soundsEnabled_ = true;
    // Only the music is asked for again, subject to its own setting; birds and restaurant wait for
    // their own calls.
    playBackgroundMusic();
}

// Independent of "mute". A store without the key counts as music enabled.
bool AssetHelper::musicEnabled() const { return !soundStore_->data().get("muteMusic").truthy(); }

void AssetHelper::playBackground(Slot& slot, const std::string& name, std::function<void()> onComplete) {
    // A channel stopped by stopAllSounds or mute no longer plays and is replaced, so that the
    // music comes back after unmute.
    if (slot.channel && slot.channel->playing()) return;
    stopBackground(slot);
    auto channel = playSound(name, 0, 0, rt::SoundTransform{BACKGROUND_VOLUME, 0});
    // The slot stays empty when the sound is not loaded yet, so a later call tries again.
    if (!channel) return;
    slot.channel = channel;
    slot.listener = channel->soundComplete.add(std::move(onComplete));
}

void AssetHelper::stopBackground(Slot& slot) {
    if (slot.channel) {
        // Both listeners go before the stop, so that stopping cannot set off the restart meant for
        // a natural end.
        slot.channel->soundComplete.remove(slot.listener);
        forget(slot.channel);
        slot.channel->stop();
    }
    slot = Slot{};
}

void AssetHelper::playBackgroundMusic(bool save) {
    if (save) storeSetting("muteMusic", false);
    if (!musicEnabled()) return;
    // Repeats by starting anew at each end, which checks the music setting every time. The slot is
    // emptied first because playBackground leaves a channel that still counts as playing alone.
    playBackground(music_, SOUND_MUSIC, [this] {
        stopBackgroundMusic();
        playBackgroundMusic();
    });
}

void AssetHelper::stopBackgroundMusic(bool save) {
    stopBackground(music_);
    if (save) storeSetting("muteMusic", true);
}

void AssetHelper::playBackgroundBirds() {
    playBackground(birds_, SOUND_BIRDS, [this] {
        stopBackgroundBirds();
        playBackgroundBirds();
    });
}

void AssetHelper::stopBackgroundBirds() { stopBackground(birds_); }

void AssetHelper::playBackgroundRestaurant() {
    playBackground(restaurant_, SOUND_RESTAURANT, [this] {
        stopBackgroundRestaurant();
        playBackgroundRestaurant();
    });
}

void AssetHelper::stopBackgroundRestaurant() { stopBackground(restaurant_); }

// Event episode 12 uses the single texture "event/restaurant_12"; an ordinary one uses
// "restaurant_12" in the atlas of its track, or null when the configuration names no atlas.
std::shared_ptr<rt::Texture> AssetHelper::getEpisodeTexture(const Episode& episode) {
    const std::string id = std::to_string(episode.id);
    if (episode.isEvent) return getTexture("event/restaurant_" + id);
    auto atlas = TQConfig::trackAtlas(episode.id);
    return atlas ? getAltasTexture(*atlas, "restaurant_" + id) : nullptr;
}

}  // namespace tesselgrove
