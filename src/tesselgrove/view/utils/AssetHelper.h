// The engine's asset helper: the asset cache with the asset definition (its sub-folder and
// texture scale), the language and sound folders, and the version table that stamps file
// names with their versions; the engine's font names and colours; the named sounds, their
// playing, the mute and music settings of the store "sound" and the three looping background
// sounds; the characters file, episode pictures, button textures and friends' avatars.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/loading/AssetFolder.h"
#include "lib/loading/Assets.h"
#include "lib/loading/XmlDocument.h"
#include "lib/promise/Promise.h"
#include "runtime/Signal.h"
#include "runtime/Value.h"
#include "runtime/sound/SoundTransform.h"
#include "tesselgrove/view/utils/FBAssetsHelper.h"

namespace lib {
class LocalData;
}  // namespace lib

namespace rt {
class Scale3Textures;
class Scale9Textures;
class SoundChannel;
}  // namespace rt

namespace tesselgrove {

class Episode;

class AssetHelper : public lib::Assets {
public:
    // Font of every text drawn in a system or embedded font.
    static inline std::string FONT_MAIN = "Swagger";
    // Bitmap fonts: the glyphs are the atlas region of the font's name, the descriptor
    // "fonts/<name>.xml".
    static inline std::string FONT_NAME_WHITE_STROKE = "SwaggerBoldWhiteStroke";
    static inline std::string FONT_NAME_GRID_SCORE = "GridScore";
    static constexpr int FONT_HEIGHT_GRID_SCORE = 60;
    static inline std::string FONT_NAME_GRID_MOVES = "GridMoves";
    static inline std::string FONT_NAME_GRID_NUMERIC = "GridNumeric";
    // 24-bit RGB.
    static inline std::uint32_t FONT_COLOR_MAIN = 0x244277;
    // Label colour by button style; none for "white".
    static inline std::map<std::string, std::uint32_t> BUTTON_FONT_COLOR = {
        {"beige", 0x244277}, {"green", 0xFFFFFF}, {"blue", 0xFFFFFF}, {"fb", 0xFFFFFF}};

    // Sound base names (MP3 files of the sounds folder), in the order of `sounds`.
    static inline std::string SOUND_MUSIC = "goodtimes_ld";
    static inline std::string SOUND_BIRDS = "008717936_birds";
    static inline std::string SOUND_BOMB = "026246574_blender_short";
    static inline std::string SOUND_BOX = "008904173_wood_break";
    static inline std::string SOUND_CAPS = "006224706_whoosh";
    static inline std::string SOUND_CLEAVER = "033781389_slice_soft";
    static inline std::string SOUND_CLICK = "023077184_pop";
    static inline std::string SOUND_DROP = "009841880_whoosh_2";
    static inline std::string SOUND_FORK = "008905687_wood_chop";
    static inline std::string SOUND_MESSAGE = "006225252_whoosh";
    static inline std::string SOUND_MMM_FEMALE = "027592369_mmm";
    static inline std::string SOUND_MMM_MALE = "006148815_mmm";
    static inline std::string SOUND_OBJECTIVE = "020465937_tada_soft";
    static inline std::string SOUND_PLATE = "006143659_glass";
    static inline std::string SOUND_POWER_ADD = SOUND_FORK;
    static inline std::string SOUND_POWER_COLROW = "024557316_slice";
    static inline std::string SOUND_POWER_ZONE = "008886006_steam";
    static inline std::string SOUND_STEAM = "008886006_steam";
    static inline std::string SOUND_RECIPE_COMPLETE = "025300743_tada";
    static inline std::string SOUND_RESTAURANT = "031166160_restaurant";
    static inline std::string SOUND_SWITCH = "025879118_whoosh_soft";
    static inline std::string SOUND_TIMER = "026830949_timer";
    static inline std::string SOUND_WRAPPER = "007757964_plastic";
    static inline std::string SOUND_BANG = "026559245_firecracker_bang";
    static inline std::string SOUND_SIEVE = SOUND_SWITCH;

    // The 25 sound settings, read at construction.
    std::vector<std::string> sounds;

    // The friends' avatars.
    FBAssetsHelper fbHelper;
    // The background of text inputs and the button backgrounds by name ("popup_button_<style>"),
    // filled by the asset controller.
    std::shared_ptr<rt::Scale9Textures> textInputBackground;
    std::map<std::string, std::shared_ptr<rt::Scale3Textures>> scale3Textures;

    // Throws an Err "unknown asset definition: <definition>" for anything but LD, SD and HD.
    // Opens the store "sound" and mutes when it says so.
    explicit AssetHelper(const std::string& assetUrl, const std::string& definition = "SD");
    ~AssetHelper() override;

    const std::string& definition() const { return naming_->definition; }
    // Texture scale: LD 0.5, SD 1, HD 2.
    double scale() const { return scale_; }
    void folderAssetsRoot(std::shared_ptr<lib::AssetFolder> folder);
    const std::shared_ptr<lib::AssetFolder>& anyFolder() const { return anyFolder_; }
    const std::shared_ptr<lib::AssetFolder>& soundsFolder() const { return soundsFolder_; }

    // Flattens the nested version tree into slash-joined paths.
    void versions(const rt::Value& tree);
    double getVersion(const lib::AssetFolder& folder, const std::string& uri) const;
    // The uri as the folder must fetch it: stamped with its version when the table has one.
    std::string formatUri(const lib::AssetFolder& folder, const std::string& uri) const;
    // The formatter to hand to folders; it stays valid after the helper is gone.
    lib::AssetFolder::Formatter uriFormatter() const;

    lib::Promise load(const std::string& url);
    lib::Promise loadLang(const std::string& lang);
    // "characters.json", loaded once; a failure lets the next call load again.
    lib::Promise loadCharactersJSON();
    const rt::Value& characterConfig() const { return characterConfig_; }

    // The definition's scale and PNG files; the other arguments are ignored.
    lib::Promise loadTexture(const std::string& name, double scale = 1, const std::string& extension = "png",
                             bool mipMaps = false, bool optimizeRenderTexture = false,
                             const std::string& format = "bgra", bool repeat = false) override;
    lib::Promise loadAtlas(const std::string& name, double scale = 1, const std::string& extension = "png",
                           bool mipMaps = false, bool optimizeRenderTexture = false) override;
    // Registers the font with its descriptor scaled by the definition's scale.
    void registerFont(const std::shared_ptr<rt::Texture>& texture, const std::string& xml,
                      const std::string& name) override;
    // For HD a copy halved, otherwise the descriptor itself.
    std::shared_ptr<lib::XmlDocument> processXML(const std::string& name,
                                                 const std::shared_ptr<lib::XmlDocument>& xml) const;

    const std::string& fontNameWhiteStroke() const { return FONT_NAME_WHITE_STROKE; }
    const std::string& fontNameGridScore() const { return FONT_NAME_GRID_SCORE; }
    const std::string& fontNameGridMoves() const { return FONT_NAME_GRID_MOVES; }
    const std::string& fontNameGridNumeric() const { return FONT_NAME_GRID_NUMERIC; }
    int fontHeightWhiteStroke() const { return FONT_HEIGHT_WHITE_STROKE; }
    int fontHeightGridScore() const { return FONT_HEIGHT_GRID_SCORE; }
    int fontHeightGridMoves() const { return FONT_HEIGHT_GRID_MOVES; }
    int fontHeightGridNumeric() const { return FONT_HEIGHT_GRID_NUMERIC; }

    // Cached under "sound:<name>", loaded from the sounds folder.
    std::shared_ptr<rt::Sound> getSound(const std::string& name) override;
    lib::Promise loadSound(const std::string& name) override;

    // Plays the cached sound from `startTime` ms, silently while sounds are disabled; the channel
    // is recorded until it completes or is stopped. None (with a warning) when the sound is not
    // loaded or the runtime gives no channel.
    std::shared_ptr<rt::SoundChannel> playSound(const std::string& name, double startTime = 0, int loops = 0,
                                                std::optional<rt::SoundTransform> transform = std::nullopt);
    bool isPlayingSound(const std::string& name) const;
    // Stops every recorded channel; the background slots keep theirs.
    void stopAllSounds();
    void mute();
    void unmute();
    bool soundsEnabled() const { return soundsEnabled_; }
    bool musicEnabled() const;
    // Loops the music by restarting it on completion, unless "muteMusic" is stored; with save,
    // stores "muteMusic" false first.
    void playBackgroundMusic(bool save = false);
    // With save, stores "muteMusic" true.
    void stopBackgroundMusic(bool save = false);
    // The map and episode ambiences, looped the same way, without a stored setting.
    void playBackgroundBirds();
    void stopBackgroundBirds();
    void playBackgroundRestaurant();
    void stopBackgroundRestaurant();

    // An event episode's texture "event/restaurant_<id>", else the region "restaurant_<id>" of its
    // track atlas; none when either is missing.
    std::shared_ptr<rt::Texture> getEpisodeTexture(const Episode& episode);

private:
    static constexpr int FONT_HEIGHT_WHITE_STROKE = 30;
    static constexpr int FONT_HEIGHT_GRID_MOVES = 50;
    static constexpr int FONT_HEIGHT_GRID_NUMERIC = 30;
    static constexpr double BACKGROUND_VOLUME = 0.3;

    // A looping background sound: its channel and the listener of its completion.
    struct Slot {
        std::shared_ptr<rt::SoundChannel> channel;
        rt::SlotId listener = 0;
    };
    struct Playing {
        std::string name;
        rt::SlotId listener = 0;
    };

    // Starts the slot's sound at the background volume unless the slot holds a playing channel.
    void playBackground(Slot& slot, const std::string& name, std::function<void()> onComplete);
    void stopBackground(Slot& slot);
    // Drops a recorded channel and its completion listener.
    void forget(const std::shared_ptr<rt::SoundChannel>& channel);
    void storeSetting(const char* key, bool value);

    // What the uri formatter reads; shared with the folders that hold the formatter.
    struct Naming {
        std::string definition;
        std::map<std::string, double> versions;
        bool hasVersions = false;
        const lib::AssetFolder* soundsFolder = nullptr;
        const lib::AssetFolder* assetsRootFolder = nullptr;
        std::string format(const lib::AssetFolder& folder, const std::string& uri) const;
        std::string prefix(const lib::AssetFolder& folder) const;
    };

    std::shared_ptr<Naming> naming_;
    rt::Value characterConfig_;
    std::optional<lib::Promise> charactersLoad_;
    double scale_ = 1;
    std::shared_ptr<lib::AssetFolder> anyFolder_;
    std::shared_ptr<lib::AssetFolder> assetsRootFolder_;
    std::shared_ptr<lib::AssetFolder> soundsFolder_;

    std::shared_ptr<lib::LocalData> soundStore_;
    std::map<std::shared_ptr<rt::SoundChannel>, Playing> playing_;
    bool soundsEnabled_ = true;
    Slot music_, birds_, restaurant_;
};

}  // namespace tesselgrove
