/*
 * Checks this game's asset helper against its settings and the real asset package. The plain tests
 * read the sound table, colours, definition and main font right after construction; the package
 * tests load files, wait for the promises to settle and then use the cached results. Fonts depend
 * on that order, because their glyphs are regions of atlases that must be loaded first. Font
 * names, registered fonts and the sound backend are static state that outlives a single helper.
 */
#include "cobblewick/view/utils/AssetHelperCB.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "PackageFixture.h"
#include "lib/Err.h"
#include "lib/loading/XmlDocument.h"
#include "runtime/display/Texture.h"
#include "runtime/sound/Sound.h"
#include "runtime/sound/SoundChannel.h"
#include "runtime/sound/SoundMixer.h"
#include "runtime/text/BitmapFontRegistry.h"
#include "runtime/text/DeviceFonts.h"
#include "runtime/text/TextLayout.h"
#include "support/sound/RecordingSoundBackend.h"

namespace cobblewick::test {

TEST(AssetHelperCBTest, ThisGamesSoundTableSharesTwoFiles) {
    AssetHelperCB helper("assets/");
    // The size is asserted because the entries 0 and 24 are read below.
    ASSERT_EQ(helper.sounds.size(), 25u);
    // Two pairs of settings name the same file, so 25 entries give 25 - 2 = 23 different names.
    EXPECT_EQ(std::set<std::string>(helper.sounds.begin(), helper.sounds.end()).size(), 23u);
    EXPECT_EQ(helper.sounds[0], "021948321-little-cute-things-loop");
    EXPECT_EQ(AssetHelperCB::SOUND_CLEAVER, AssetHelperCB::SOUND_STEAM);
    EXPECT_EQ(AssetHelperCB::SOUND_BANG, AssetHelperCB::SOUND_POWER_ZONE);
    EXPECT_EQ(helper.sounds[24], "021895130-spinning-washing-machine-short");
}

TEST(AssetHelperCBTest, ThisGamesColoursOverTheEnginesButtonStyles) {
    AssetHelperCB helper("assets/");
    EXPECT_EQ(AssetHelperCB::FONT_COLOR_MAIN, 0x3C0424u);
    const std::map<std::string, std::uint32_t> expected = {
        {"beige", 0x3C0424}, {"green", 0x001C00}, {"blue", 0x001628}, {"fb", 0xFFFFFF}};
    // The whole map is compared, so a missing or added style fails as well as a changed colour.
    EXPECT_EQ(AssetHelperCB::BUTTON_FONT_COLOR, expected);
}

// All three definitions are accepted, but each ends up as SD with scale 1 and the SD folder. A
// name outside the three still throws.
TEST(AssetHelperCBTest, OnlyTheShippedDefinitionLoads) {
    for (const char* definition : {"LD", "SD", "HD"}) {
        AssetHelperCB helper("assets/", definition);
        EXPECT_EQ(helper.definition(), "SD") << definition;
        EXPECT_EQ(helper.scale(), 1) << definition;
        EXPECT_EQ(helper.folder->path, "assets/SD/") << definition;
    }
    try {
        // The constructor has to throw here; the failure after it is reached only if it does not.
        AssetHelperCB helper("assets/", "XD");
        FAIL() << "constructed";
    } catch (const rt::Thrown& thrown) {
        EXPECT_EQ(thrown.value.as<lib::Err>()->message, "unknown asset definition: XD");
    }
}

// The static font name may hold another font when a helper is built. The game's own file must
// still be found under "Swagger", and the other name must not count as installed.
TEST(AssetHelperCBTest, TheMainFontDrawsWithItsOwnFile) {
    AssetHelperCB::FONT_MAIN = "NoSuchLanguageFont";  // a language's font, chosen in an earlier run
    AssetHelperCB helper("assets/");
    EXPECT_FALSE(rt::DeviceFonts::resolve("NoSuchLanguageFont")->installed);
    auto match = rt::DeviceFonts::resolve("Swagger");
    ASSERT_TRUE(match);
    EXPECT_TRUE(match->installed);
    EXPECT_EQ(match->file, rt::DeviceFonts::installedFile("DejaVu Sans", true));
}

using PackageTest = PackageFixture;

TEST_F(PackageTest, TheSoundTableLoadsItsTwentyThreeFilesAndSharedEntriesShareOne) {
    auto backend = std::make_shared<rt::test::RecordingSoundBackend>();
    // The backend is set before anything plays, so the sound started below goes to the recorder.
    rt::SoundMixer::setBackend(backend);
    AssetHelperCB helper("assets/");
    std::vector<lib::Promise> loads;
    for (const auto& name : helper.sounds) loads.push_back(helper.loadSound(name));
    // Equal names must give the very same promise, even while the first load is still pending.
    EXPECT_EQ(loads[5], loads[17]);  // the knife booster and the steam share one load
    settle(loads);
    std::set<const rt::Sound*> distinct;
    for (std::size_t i = 0; i < loads.size(); ++i) {
        // Asserting here stops at the first failed load and prints its reason, before the sound is
        // fetched from the cache.
        ASSERT_TRUE(loads[i].resolved()) << helper.sounds[i] << ": " << loads[i].completionValue().toString();
        auto sound = helper.getSound(helper.sounds[i]);
        ASSERT_NE(sound, nullptr) << helper.sounds[i];
        EXPECT_GT(sound->length(), 0) << helper.sounds[i];
        // Sounds are collected by address, so the count below shows that shared names share one
        // object and are not loaded as equal copies.
        distinct.insert(sound.get());
    }
    EXPECT_EQ(distinct.size(), 23u);
    EXPECT_EQ(helper.getSound(AssetHelperCB::SOUND_CLEAVER), helper.getSound(AssetHelperCB::SOUND_STEAM));
    EXPECT_EQ(helper.getSound(AssetHelperCB::SOUND_BANG), helper.getSound(AssetHelperCB::SOUND_POWER_ZONE));
    // The ticking kill plays the steam from 2500 ms on.
    EXPECT_NE(helper.playSound(AssetHelperCB::SOUND_STEAM, 2500), nullptr);
    // The mixer's backend is static: the channel is stopped and the recorder removed so that
    // neither reaches into later tests.
    helper.stopAllSounds();
    rt::SoundMixer::setBackend(nullptr);
}

// What the asset controller loads at start, in its order: the atlases, the four fonts from their
// descriptors and atlas regions, the sounds; then the pictures it cuts from the main atlas.
TEST_F(PackageTest, BootLoadsEverythingWithoutAMissingName) {
    AssetHelperCB helper("assets/");
    std::vector<lib::Promise> atlases = {helper.loadAtlas("main"), helper.loadAtlas("grid")};
    // Both atlases must have settled before the fonts, which take their glyphs from atlas regions.
    settle(atlases);
    for (const auto& p : atlases) ASSERT_TRUE(p.resolved()) << p.completionValue().toString();

    // Each entry is a font, the atlas that holds its glyphs and its design height. The white
    // stroke font lies in "main", the three grid fonts in "grid".
    const std::tuple<std::string, std::string, int> fonts[] = {
        {helper.fontNameWhiteStroke(), "main", helper.fontHeightWhiteStroke()},
        {helper.fontNameGridScore(), "grid", helper.fontHeightGridScore()},
        {helper.fontNameGridMoves(), "grid", helper.fontHeightGridMoves()},
        {helper.fontNameGridNumeric(), "grid", helper.fontHeightGridNumeric()}};
    for (const auto& [font, atlas, height] : fonts) {
        lib::Promise descriptor = helper.load("fonts/" + font + ".xml");
        settle({descriptor});
        ASSERT_TRUE(descriptor.resolved()) << font << ": " << descriptor.completionValue().toString();
        auto xml = helper.processXML(font, descriptor.completionValue().as<lib::XmlDocument>());
        ASSERT_NE(xml, nullptr) << font;
        auto glyphs = helper.getAltasTexture(atlas, font);
        ASSERT_NE(glyphs, nullptr) << font;
        // Registration takes the descriptor as text, so the processed document is written out
        // again first.
        helper.registerFont(glyphs, xml->toXML(), font);
        auto registered = rt::BitmapFontRegistry::getBitmapFont(font);
        ASSERT_NE(registered, nullptr) << font;
        // The views give a text in the font's own size a box of its design height: a number fits
        // there without shrinking.
        rt::TextLayoutOptions fit;
        // With automatic scaling a text too tall for its box is laid out smaller. The width is
        // unbounded, so the height alone can cause that, and a size equal to the font's own proves
        // that no shrinking took place.
        fit.autoScale = true;
        const auto laid = rt::TextLayout::arrange(*registered, "1234567890", rt::TextLayout::UNBOUNDED, height, fit);
        EXPECT_EQ(laid.size, registered->size()) << font;
        EXPECT_TRUE(laid.fits) << font;
    }

    std::vector<lib::Promise> sounds;
    for (const auto& name : helper.sounds) sounds.push_back(helper.loadSound(name));
    settle(sounds);
    // These are expectations, not assertions, so one run names every sound that fails to load.
    for (std::size_t i = 0; i < sounds.size(); ++i) EXPECT_TRUE(sounds[i].resolved()) << helper.sounds[i];

    for (const char* region : {"check_unchecked", "popup_button_fb", "popup_button_blue", "popup_button_green",
                               "popup_button_beige", "popup_button_white", "facebook_avatar_default"})
        EXPECT_NE(helper.getAltasTexture("main", region), nullptr) << region;
    auto box = helper.getAltasTexture("main", "check_unchecked");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->width(), 42);  // its 12 + 18 + 12 slices
    EXPECT_EQ(box->height(), 43);

    // The log is read last, so it covers the atlases, fonts, sounds and regions above, including a
    // missing name that was only logged.
    EXPECT_TRUE(linesWith("not found").empty()) << linesWith("not found")[0];
    EXPECT_TRUE(linesWith("error").empty()) << linesWith("error")[0];
}

}  // namespace cobblewick::test
