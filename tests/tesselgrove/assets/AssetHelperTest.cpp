/*
 * Checks the helper that finds, loads and caches the game's pictures, data files and sounds. Loads
 * go to a scripted folder that hands back pending promises; a test resolves or rejects them and
 * then runs the loop, which delivers the results. Sounds skip loading and are put straight into
 * the cache, and a recording backend notes what is played, from where and how loud. The mute and
 * music settings pass through a store on disk that saves after a delay, so the loop has to run
 * before another helper can read them.
 */
#include "tesselgrove/view/utils/AssetHelper.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <vector>

#include "lib/Err.h"
#include "lib/loading/BitmapData.h"
#include "lib/loading/TextureValue.h"
#include "lib/log/Log.h"
#include "lib/multiplatform/facebook/FacebookAPI.h"
#include "lib/promise/Deferred.h"
#include "runtime/Loop.h"
#include "runtime/display/Texture.h"
#include "runtime/fs/Files.h"
#include "runtime/sound/Sound.h"
#include "runtime/sound/SoundChannel.h"
#include "runtime/sound/SoundMixer.h"
#include "support/sound/RecordingSoundBackend.h"
#include "tesselgrove/TQConfig.h"
#include "tesselgrove/model/Episode.h"
#include "tesselgrove/model/Friend.h"
#include "support/TestFolder.h"

namespace tesselgrove::test {

namespace {

namespace fs = std::filesystem;

// Records each uri asked for and hands out a pending load.
class ScriptedFolder : public lib::AssetFolder {
public:
    // Holds the requests for each uri in the order they came: the size of a list is how often the
    // uri was asked for, and index 1 is its second request. Reading with [] adds an empty list for
    // a uri nobody asked for, so the tests that count the uris themselves do so before looking one
    // up.
    std::map<std::string, std::vector<lib::Deferred>> loads;
    lib::Promise load(const std::string& uri, const Ext&) override {
        loads[uri].emplace_back();
        return loads[uri].back().promise();
    }
};

// A helper whose sounds a test puts in the cache.
class Helper : public AssetHelper {
public:
    using AssetHelper::AssetHelper;
    // A silent sound of `ms` milliseconds under the name.
    void put(const std::string& name, int ms) {
        // At 1000 samples a second on one channel a sample lasts 1 ms, so put("pop", 100) stores
        // 100 samples and plays for 100 ms.
        rt::Sound::Samples samples;
        samples.rate = 1000;
        samples.channels = 1;
        samples.data.assign(ms, 0);
        // The cache key carries the kind of asset before the name, and playSound("pop") finds what
        // is stored here as "sound:pop".
        cache("sound:" + name, rt::Value(rt::Sound::fromSamples(std::move(samples), name)));
    }
};

// Social-network pictures from a scripted folder.
class ScriptedFacebook : public lib::FacebookAPI {
public:
    // Shared with the service, so a test can still settle the requests after the service has taken
    // the folder.
    std::shared_ptr<ScriptedFolder> pictures = std::make_shared<ScriptedFolder>();

protected:
    std::shared_ptr<lib::AssetFolder> createPictureFolder() override { return pictures; }
};

// The buffer needs four bytes a pixel: 3 by 3 gives 36 bytes.
rt::Value bitmap(int w, int h) { return rt::Value(std::make_shared<lib::BitmapData>(w, h, rt::Bytes(w * h * 4, 255))); }

}  // namespace

// A virtual loop, a storage root of its own (the store "sound"), a recording sound backend and
// the log lines.
class AssetHelperTest : public ::testing::Test {
protected:
    // The folder is emptied first, as a run that was cut short may have left settings in it. The
    // storage root and the backend are set before the test body creates a helper, which picks up
    // its stored settings and plays through that backend.
    void SetUp() override {
        lib::Log::resetForTests();
        lib::Log::logListener = [this](const std::string& line) { lines.push_back(line); };
        base = testsupport::testFolder("cw-assethelper");
        fs::remove_all(base);
        fs::create_directories(base);
        rt::Files::setStorageRoot(base.string());
        rt::SoundMixer::setBackend(backend);
    }
    // The loop runs out first, so a save still waiting is written while the folder exists. The log
    // listener holds a pointer to this fixture and has to go before the fixture does.
    void TearDown() override {
        loop.runAll();
        rt::SoundMixer::setBackend(nullptr);
        lib::Log::resetForTests();
        fs::remove_all(base);
    }
    bool logged(const std::string& text) const {
        for (const auto& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    // The plays of one sound, in order.
    std::vector<rt::test::RecordingSoundBackend::Play> playsOf(const std::string& name) const {
        // Returns copies, so a result keeps its contents when more plays are recorded.
        std::vector<rt::test::RecordingSoundBackend::Play> out;
        for (const auto& p : backend->plays)
            if (p.name == name) out.push_back(p);
        return out;
    }

    rt::VirtualLoop loop;
    std::shared_ptr<rt::test::RecordingSoundBackend> backend = std::make_shared<rt::test::RecordingSoundBackend>();
    fs::path base;
    std::vector<std::string> lines;
};

// The definition is both a scale and a folder name: "HD" gives 2 and "assets/HD/". An unknown one
// throws out of the constructor, so no helper exists with a folder that is not there.
TEST_F(AssetHelperTest, DefinitionGivesScaleAndFolderOrStopsConstruction) {
    struct Case {
        const char* definition;
        double scale;
    } cases[] = {{"LD", 0.5}, {"SD", 1}, {"HD", 2}};
    for (const auto& c : cases) {
        AssetHelper helper("assets/", c.definition);
        EXPECT_EQ(helper.scale(), c.scale) << c.definition;
        EXPECT_EQ(helper.folder->path, std::string("assets/") + c.definition + "/");
    }
    try {
        AssetHelper helper("assets/", "XD");
        FAIL() << "constructed";
    } catch (const rt::Thrown& thrown) {
        EXPECT_EQ(thrown.value.as<lib::Err>()->message, "unknown asset definition: XD");
    }
}

TEST_F(AssetHelperTest, FormatUriStampsVersionsByFolderPrefix) {
    AssetHelper helper("assets/", "SD");
    lib::AssetFolder& definitionFolder = *helper.folder;
    EXPECT_EQ(helper.formatUri(definitionFolder, "main.png"), "main.png");  // no table yet

    // The table is nested like the folders, so a version is found by walking the path: assets,
    // then SD, then main.png.
    helper.versions(rt::Value::object({
        {"assets", rt::Value::object({
                       {"SD", rt::Value::object({{"main.png", 12}, {"a.b.xml", 7}, {"zero.png", 0}, {"nodot", 3}})},
                       {"sounds", rt::Value::object({{"pop.mp3", 5}})},
                       {"lang", rt::Value::object({{"en.json", 9}})},
                   })},
    }));
    struct Case {
        const lib::AssetFolder* folder;
        const char* uri;
        const char* expected;
    } cases[] = {
        {&definitionFolder, "main.png", "main_12.png"},
        {&definitionFolder, "a.b.xml", "a.b_7.xml"},
        {&definitionFolder, "zero.png", "zero.png"},
        {&definitionFolder, "nodot", "nodot"},
        {&definitionFolder, "pop.mp3", "pop.mp3"},
        {helper.soundsFolder().get(), "pop.mp3", "pop_5.mp3"},
        {helper.soundsFolder().get(), "main.png", "main.png"},
        {helper.anyFolder().get(), "main.png", "main_12.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(helper.formatUri(*c.folder, c.uri), c.expected) << c.uri;
    // getVersion expects the path below the assets folder; the bare file name finds nothing and
    // gives 0.
    EXPECT_EQ(helper.getVersion(definitionFolder, "SD/main.png"), 12);
    EXPECT_EQ(helper.getVersion(definitionFolder, "main.png"), 0);

    // The formatter handed to folders outlives the helper's table changes.
    auto formatter = helper.uriFormatter();
    EXPECT_EQ(formatter(definitionFolder, "a.b.xml"), "a.b_7.xml");
}

TEST_F(AssetHelperTest, TexturesLoadAsPngAtTheDefinitionsScale) {
    AssetHelper helper("assets/", "LD");
    auto folder = std::make_shared<ScriptedFolder>();
    helper.folder = folder;
    lib::Promise p = helper.loadTexture("bg", 3, "atf", true);
    // The format asked for was "atf", yet the request is for a png.
    ASSERT_EQ(folder->loads.count("bg.png"), 1u);
    folder->loads["bg.png"][0].resolve(rt::Value(std::make_shared<lib::BitmapData>(4, 2, rt::Bytes(32, 255))));
    loop.runUntilIdle();
    ASSERT_TRUE(p.resolved());
    auto texture = helper.getTexture("bg");
    ASSERT_NE(texture, nullptr);
    // At the LD scale of 0.5 a pixel of the picture covers two units, so the 4 by 2 bitmap
    // measures 8 by 4.
    EXPECT_EQ(texture->width(), 8);
    EXPECT_EQ(texture->height(), 4);

    helper.loadAtlas("main", 2, "atf");
    // An atlas needs its picture and its description, and both are requested at once, without one
    // waiting for the other.
    EXPECT_EQ(folder->loads.count("main.png"), 1u);
    EXPECT_EQ(folder->loads.count("main.xml"), 1u);
    loop.runAll();
}

TEST_F(AssetHelperTest, CharactersLoadOnceAndAgainAfterAFailure) {
    AssetHelper helper("assets/", "SD");
    auto folder = std::make_shared<ScriptedFolder>();
    helper.folder = folder;
    lib::Promise first = helper.loadCharactersJSON();
    // While a load is under way a second call gets the same promise and starts no request of its
    // own.
    EXPECT_EQ(helper.loadCharactersJSON(), first);
    folder->loads["characters.json"][0].reject(rt::Value(std::make_shared<lib::Err>(lib::Err::LOAD_FILE_MISSING)));
    loop.runUntilIdle();
    EXPECT_TRUE(first.rejected());
    // A failure leaves no configuration behind, and the failed promise is not kept: the next call
    // makes a second request.
    EXPECT_TRUE(helper.characterConfig().isUndefined());

    lib::Promise second = helper.loadCharactersJSON();
    ASSERT_EQ(folder->loads["characters.json"].size(), 2u);
    folder->loads["characters.json"][1].resolve(rt::Value::object({{"chef", 1}}));
    loop.runUntilIdle();
    ASSERT_TRUE(second.resolved());
    lib::Promise third = helper.loadCharactersJSON();
    loop.runUntilIdle();
    // After a success the very same value is handed out again, and the count of two requests below
    // shows that nothing was fetched a third time.
    EXPECT_TRUE(third.completionValue().strictEquals(second.completionValue()));
    EXPECT_EQ(folder->loads["characters.json"].size(), 2u);
}

// Half of 25 is 12.5, which is written as the whole number 12. For SD the same document object
// comes back, with no copy made.
TEST_F(AssetHelperTest, ProcessXmlHalvesOnlyForHd) {
    auto xml = lib::XmlDocument::parse("<font><info size=\"25\"/></font>");
    AssetHelper hd("assets/", "HD");
    AssetHelper sd("assets/", "SD");
    EXPECT_EQ(hd.processXML("f", xml)->document.select_node("//info").node().attribute("size").as_string(),
              std::string("12"));
    EXPECT_EQ(sd.processXML("f", xml), xml);
}

TEST_F(AssetHelperTest, PlaySoundRecordsChannelsUntilTheyEndAndPlaysSilentlyWhileMuted) {
    Helper helper("assets/");
    helper.put("pop", 100);
    // Both failures return null and are told apart by their log lines: one sound is not in the
    // cache, the other is asked to start at 500 ms of its 100.
    EXPECT_EQ(helper.playSound("nope"), nullptr);
    EXPECT_TRUE(logged("playSound: missing"));
    EXPECT_EQ(helper.playSound("pop", 500), nullptr);  // starts past the end: no channel
    EXPECT_TRUE(logged("playSound: channel is null"));
    EXPECT_FALSE(helper.isPlayingSound("pop"));

    // Starting 20 ms into a sound of 100 leaves 80 ms, so after exactly that long the channel has
    // ended and is no longer listed.
    auto channel = helper.playSound("pop", 20, 0, rt::SoundTransform{0.7, -0.5});
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(backend->plays.back().start, 20);
    EXPECT_EQ(backend->plays.back().volume, 0.7);
    EXPECT_EQ(backend->plays.back().pan, -0.5);
    EXPECT_TRUE(helper.isPlayingSound("pop"));
    loop.advance(80);
    EXPECT_FALSE(helper.isPlayingSound("pop"));

    helper.mute();
    EXPECT_FALSE(helper.soundsEnabled());
    // Muted, a sound still gets a channel and runs its full 100 ms at volume 0, so code that waits
    // for it to end behaves the same. The 0.7 asked for is overridden.
    channel = helper.playSound("pop", 0, 0, rt::SoundTransform{0.7, 0});
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(backend->plays.back().volume, 0);
    EXPECT_TRUE(helper.isPlayingSound("pop"));
    loop.advance(100);
    EXPECT_FALSE(helper.isPlayingSound("pop"));

    helper.playSound("pop");
    helper.playSound("pop");
    // One name can have several channels at a time, and stopAllSounds must end and forget both.
    EXPECT_EQ(backend->playing(), 2);
    helper.stopAllSounds();
    EXPECT_EQ(backend->playing(), 0);
    EXPECT_FALSE(helper.isPlayingSound("pop"));
}

// The four stored combinations of "mute" and "muteMusic", each read back by the helper of the
// next run.
TEST_F(AssetHelperTest, MuteAndMusicSettingsSurviveARestartThroughTheStore) {
    // The plays are counted across all the helpers below, since the backend belongs to the
    // fixture: the count goes 1, 2, 2, 3, 4 as music starts, loops, stays off, plays silently and
    // comes back.
    const std::string music = AssetHelper::SOUND_MUSIC;
    auto restart = [&](std::unique_ptr<Helper>& helper) {
        // Without this wait the next helper would read the settings as they were before the last
        // change.
        loop.advance(10);  // the store's delayed save
        // The old helper is destroyed before its successor is made, as at the end of a real run.
        // The cache goes with it, so the music has to be put in again.
        helper.reset();
        helper = std::make_unique<Helper>("assets/");
        helper->put(music, 1000);
    };
    std::unique_ptr<Helper> helper;
    restart(helper);
    EXPECT_TRUE(helper->soundsEnabled());
    EXPECT_TRUE(helper->musicEnabled());
    helper->playBackgroundMusic();
    helper->playBackgroundMusic();  // the slot holds a playing channel
    ASSERT_EQ(playsOf(music).size(), 1u);
    EXPECT_EQ(playsOf(music)[0].volume, 0.3);
    loop.advance(1000);  // the music loops by restarting
    EXPECT_EQ(playsOf(music).size(), 2u);

    // Music off: sounds on.
    helper->stopBackgroundMusic(true);
    EXPECT_FALSE(helper->isPlayingSound(music));
    restart(helper);
    EXPECT_TRUE(helper->soundsEnabled());
    EXPECT_FALSE(helper->musicEnabled());
    helper->playBackgroundMusic();
    EXPECT_EQ(playsOf(music).size(), 2u);

    // Both off, as the settings popup does it.
    helper->mute();
    restart(helper);
    EXPECT_FALSE(helper->soundsEnabled());
    EXPECT_FALSE(helper->musicEnabled());

    // Music back on while muted: the music plays silently.
    helper->playBackgroundMusic(true);
    ASSERT_EQ(playsOf(music).size(), 3u);
    EXPECT_EQ(playsOf(music).back().volume, 0);
    restart(helper);
    EXPECT_FALSE(helper->soundsEnabled());
    EXPECT_TRUE(helper->musicEnabled());

    // Both on again: unmuting starts the music.
    helper->unmute();
    ASSERT_EQ(playsOf(music).size(), 4u);
    EXPECT_EQ(playsOf(music).back().volume, 0.3);
    restart(helper);
    EXPECT_TRUE(helper->soundsEnabled());
    EXPECT_TRUE(helper->musicEnabled());
}

TEST_F(AssetHelperTest, UnmuteBringsBackMusicThatMuteStopped) {
    Helper helper("assets/");
    helper.put(AssetHelper::SOUND_MUSIC, 1000);
    helper.playBackgroundMusic();
    // Mute stops music that is playing instead of turning it down, so unmuting has to start it
    // again, which shows as a second play. The music setting stays on throughout, and that is what
    // brings it back.
    helper.mute();
    EXPECT_EQ(backend->playing(), 0);
    helper.unmute();
    ASSERT_EQ(playsOf(AssetHelper::SOUND_MUSIC).size(), 2u);
    EXPECT_EQ(backend->playing(), 1);
    EXPECT_EQ(playsOf(AssetHelper::SOUND_MUSIC).back().volume, 0.3);
}

TEST_F(AssetHelperTest, AmbiencesPlayOnceLoopAndStopWithTheirSlot) {
    struct Case {
        const char* name;
        std::string sound;
        // Pointers to member functions let both ambiences go through the same steps.
        void (AssetHelper::*play)();
        void (AssetHelper::*stop)();
    } cases[] = {
        {"birds", AssetHelper::SOUND_BIRDS, &AssetHelper::playBackgroundBirds, &AssetHelper::stopBackgroundBirds},
        {"restaurant", AssetHelper::SOUND_RESTAURANT, &AssetHelper::playBackgroundRestaurant,
         &AssetHelper::stopBackgroundRestaurant},
    };
    for (const auto& c : cases) {
        // The backend is shared by the cases, so the plays of the last one are cleared before
        // counting.
        backend->plays.clear();
        Helper helper("assets/");
        helper.put(c.sound, 500);
        (helper.*c.play)();
        (helper.*c.play)();
        ASSERT_EQ(playsOf(c.sound).size(), 1u) << c.name;
        EXPECT_EQ(playsOf(c.sound)[0].volume, 0.3) << c.name;
        // The sound lasts 500 ms, so this reaches its end and the loop starts it a second time.
        // One channel is playing afterwards, not two.
        loop.advance(500);
        EXPECT_EQ(playsOf(c.sound).size(), 2u) << c.name;
        EXPECT_EQ(backend->playing(), 1) << c.name;
        (helper.*c.stop)();
        EXPECT_EQ(backend->playing(), 0) << c.name;
        EXPECT_FALSE(helper.isPlayingSound(c.sound)) << c.name;
        // Two more lengths of the sound pass without a new play: stopping must also prevent the
        // restart, not just silence the current channel.
        loop.advance(1000);
        EXPECT_EQ(playsOf(c.sound).size(), 2u) << c.name;
    }
}

TEST_F(AssetHelperTest, EpisodePictureFromItsTrackAtlasOrTheEventTexture) {
    // The ids sit on both sides of each border: 0 to 43 use the first atlas, 44 to 99 the second,
    // and from 100 on there is none.
    struct Bound {
        std::uint32_t id;
        std::optional<std::string> atlas;
    } bounds[] = {{0, "track_1"}, {43, "track_1"}, {44, "track_2"}, {99, "track_2"}, {100, std::nullopt}};
    for (const auto& b : bounds) EXPECT_EQ(TQConfig::trackAtlas(b.id), b.atlas) << b.id;

    AssetHelper helper("assets/");
    auto folder = std::make_shared<ScriptedFolder>();
    helper.folder = folder;
    helper.loadAtlas("track_1");
    helper.loadTexture("event/restaurant_10000");
    // The atlas and the event picture must all be settled and the loop run before a lookup can
    // find them.
    folder->loads["track_1.png"][0].resolve(bitmap(8, 4));
    folder->loads["track_1.xml"][0].resolve(rt::Value(
        R"(<TextureAtlas imagePath="track_1.png"><SubTexture name="restaurant_3" x="0" y="0" width="4" height="4"/></TextureAtlas>)"));
    folder->loads["event/restaurant_10000.png"][0].resolve(bitmap(2, 2));
    loop.runUntilIdle();

    // The four ways a lookup can go: `shop` has its picture in the atlas, `beyond` has an id
    // without an atlas, `missing` has an atlas but no picture named restaurant_4 in it, and
    // `event` takes a texture of its own named after its id. The two without a picture give null.
    Episode shop, beyond, missing, event;
    shop.id = 3;
    beyond.id = 100;
    missing.id = 4;
    event.id = 10000;
    event.isEvent = true;
    EXPECT_EQ(helper.getEpisodeTexture(shop), helper.getAltasTexture("track_1", "restaurant_3"));
    // Needed beside the comparison, which would also hold if both sides were null.
    EXPECT_NE(helper.getEpisodeTexture(shop), nullptr);
    EXPECT_EQ(helper.getEpisodeTexture(event), helper.getTexture("event/restaurant_10000"));
    EXPECT_NE(helper.getEpisodeTexture(event), nullptr);
    EXPECT_EQ(helper.getEpisodeTexture(beyond), nullptr);
    EXPECT_EQ(helper.getEpisodeTexture(missing), nullptr);
}

TEST_F(AssetHelperTest, AvatarsOnePerUserAndSizeWithTheDefaultForAFailedPicture) {
    AssetHelper helper("assets/");
    auto folder = std::make_shared<ScriptedFolder>();
    helper.folder = folder;
    helper.loadAtlas("main");
    // The default avatar lives in the main atlas, so that atlas has to be loaded before a failed
    // picture can fall back to it.
    folder->loads["main.png"][0].resolve(bitmap(4, 4));
    folder->loads["main.xml"][0].resolve(rt::Value(
        R"(<TextureAtlas imagePath="main.png"><SubTexture name="facebook_avatar_default" x="0" y="0" width="4" height="4"/></TextureAtlas>)"));
    loop.runUntilIdle();
    auto fallback = helper.getAltasTexture("main", "facebook_avatar_default");
    ASSERT_NE(fallback, nullptr);

    auto facebook = std::make_shared<ScriptedFacebook>();
    helper.fbHelper.facebook = facebook;
    // The size is part of what identifies an avatar: the same user and address at 64 and 128 make
    // two requests and two promises. Asking again for a pair already known needs no address.
    lib::Promise small = helper.fbHelper.loadAvatar("7", 64, "https://pictures.test/7.jpg");
    lib::Promise large = helper.fbHelper.loadAvatar("7", 128, "https://pictures.test/7.jpg");
    EXPECT_FALSE(small == large);
    EXPECT_EQ(helper.fbHelper.loadAvatar("7", 64), small);
    // A reference into the map stays valid when other uris are added, so it can be kept while the
    // requests are settled.
    auto& fetches = facebook->pictures->loads["https://pictures.test/7.jpg"];
    ASSERT_EQ(fetches.size(), 2u);
    fetches[0].resolve(bitmap(3, 3));
    fetches[1].reject(rt::Value(std::make_shared<lib::Err>(lib::Err::LOAD_FILE_FAILED)));
    loop.runUntilIdle();
    ASSERT_TRUE(small.resolved());
    // A failed picture still resolves, with the default in its place, so callers need no path for
    // a rejected avatar.
    ASSERT_TRUE(large.resolved());
    EXPECT_EQ(small.completionValue().as<lib::TextureValue>()->texture->width(), 3);
    EXPECT_EQ(large.completionValue().as<lib::TextureValue>()->texture, fallback);
    EXPECT_EQ(helper.fbHelper.loadAvatar("7", 128), large);

    // Without a service every picture is the default one; dropping the avatars leaves the
    // atlas's picture drawable.
    helper.fbHelper.facebook = nullptr;
    lib::Promise other = helper.fbHelper.loadAvatar("8");
    loop.runUntilIdle();
    ASSERT_TRUE(other.resolved());
    EXPECT_EQ(other.completionValue().as<lib::TextureValue>()->texture, fallback);
    helper.fbHelper.unloadAvatar("7", 128);
    EXPECT_EQ(helper.fbHelper.loadAvatar("7", 128), large);
    // Purging disposes of the picture fetched for user 7, which belongs to the avatars, but must
    // leave the default alone: it is part of the atlas and other views may draw it.
    helper.fbHelper.purge();
    EXPECT_FALSE(fallback->disposed());
    EXPECT_TRUE(small.completionValue().as<lib::TextureValue>()->texture->disposed());
}

TEST_F(AssetHelperTest, FriendsAvatarsLoadForAppUsersOnly) {
    AssetHelper helper("assets/");
    auto facebook = std::make_shared<ScriptedFacebook>();
    helper.fbHelper.facebook = facebook;
    // With nobody to load the promise resolves to true, so a caller waiting for it is not held up
    // by an empty list.
    lib::Promise none = helper.fbHelper.loadFriends({});
    loop.runUntilIdle();
    ASSERT_TRUE(none.resolved());
    EXPECT_TRUE(none.completionValue().strictEquals(rt::Value(true)));

    auto user = std::make_shared<Friend>(), stranger = std::make_shared<Friend>();
    user->id = "1";
    user->picture = "https://pictures.test/1.jpg";
    stranger->id = "2";
    // The other friend keeps the default for this flag and so counts as a user of the app; this
    // one is left out and causes no request.
    stranger->isAppUser = false;
    lib::Promise both = helper.fbHelper.loadFriends({user, stranger});
    ASSERT_EQ(facebook->pictures->loads.size(), 1u);
    ASSERT_EQ(facebook->pictures->loads.count("https://pictures.test/1.jpg"), 1u);
    loop.runUntilIdle();
    // The joint promise waits for the one picture that was requested, and the friend who was left
    // out does not hold it back.
    EXPECT_FALSE(both.completed());
    facebook->pictures->loads["https://pictures.test/1.jpg"][0].resolve(bitmap(2, 2));
    loop.runUntilIdle();
    EXPECT_TRUE(both.resolved());
}

}  // namespace tesselgrove::test
