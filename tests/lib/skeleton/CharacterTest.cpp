// The shop's characters as the package ships them: every skeleton builds against the characters
// atlas with the animations the screens ask for, and a client's idle, happy and idle again look
// right, cross-fades included.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "lib/skeleton/SkeletonFactory.h"
#include "runtime/Loop.h"
#include "runtime/display/Stage.h"
#include "runtime/skeleton/WorldClock.h"
#include "support/golden/GoldenImage.h"

namespace {

// One frame at 60 frames per second, about 16.67 ms.
constexpr double FRAME_MS = 1000.0 / 60;
// Skeleton files are numbered from 0 to 7. The stage in the first test has its width written out
// for eight, so a new count has to be carried over there.
constexpr int CHARACTERS = 8;
const std::string SD = std::string(PACKAGE_DIR) + "/assets/SD/";

// Reads in binary mode because the PNG bytes must arrive unchanged. A file that cannot be opened
// is recorded as a failure and gives an empty string, since ASSERT cannot be used in a function
// that returns a value.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CharacterTest : public testing::Test {
protected:
    // Loads the shared atlas and the skeletons from the package. A failed ASSERT here ends the
    // setup, and GoogleTest then skips the test body.
    void SetUp() override {
        loop.setFrameInterval(FRAME_MS);
        // The shared clock moves only when told to, so without this listener the armatures would
        // stand still. With -1 it measures the elapsed time itself.
        loop.addFrameListener([](double) { rt::WorldClock::clock().advanceTime(-1); });
        const std::string png = readFile(SD + "characters/characters.png");
        auto texture = rt::Texture::fromPng(rt::Bytes(png.begin(), png.end()));
        ASSERT_TRUE(texture);
        auto atlas = rt::TextureAtlas::fromXml(texture.texture, readFile(SD + "characters/characters.xml"));
        ASSERT_TRUE(atlas) << atlas.error;
        // As the asset controller registers them: atlas, skeleton and its first armature under one name.
        for (int n = 0; n < CHARACTERS; ++n) {
            const std::string name = "character_" + std::to_string(n);
            const std::string file = "characters/skeleton_" + std::to_string(n) + ".xml";
            auto data = rt::SkeletonData::parse(readFile(SD + file), file);
            ASSERT_TRUE(data) << data.error;
            data.data->name = name;
            // build() asks for this name, so the first armature is renamed from whatever the file
            // calls it. A skeleton needs at least one armature for this.
            data.data->armatures.front().name = name;
            factory.addTextureAtlas(atlas.atlas, name);
            factory.addSkeletonData(data.data, name);
        }
    }
    // Returns null with the factory's reason recorded when the build fails, so callers check the
    // result before using it.
    std::shared_ptr<lib::SkeletonArmature> build(int n) {
        std::string error;
        auto a = factory.buildArmature("character_" + std::to_string(n), "", "", &error);
        EXPECT_TRUE(a) << error;
        return a;
    }
    // Takes a time since the start of the test, not a step: at(1150) after at(1000) advances by
    // 150 ms. Times must therefore not go backwards.
    void at(double ms) { loop.advance(ms - loop.now()); }

    rt::VirtualLoop loop;
    lib::SkeletonFactory factory;
};

// Pictures side by side, in one strip.
rt::Bitmap strip(const std::vector<rt::Bitmap>& frames) {
    int width = 0;
    for (const auto& f : frames) width += f.width();
    rt::Bitmap out(width, frames.front().height());
    int x0 = 0;
    for (const auto& f : frames) {
        for (int y = 0; y < f.height(); ++y)
            for (int x = 0; x < f.width(); ++x) out.setPixel(x0 + x, y, f.pixel(x, y));
        x0 += f.width();
    }
    return out;
}

}  // namespace

TEST_F(CharacterTest, EveryCharacterHasTheAnimationsTheScreensAskFor) {
    struct Want {
        const char* name;
        bool endless;
    } wants[] = {{"idle", true}, {"walk", true}, {"wait", true}, {"happy", false}, {"sad", false}, {"angry", false}};
    rt::Stage stage(8 * 170, 400, 0xFFF4DC);
    for (int n = 0; n < CHARACTERS; ++n) {
        SCOPED_TRACE("character " + std::to_string(n));
        auto a = build(n);
        ASSERT_TRUE(a);
        for (const auto& w : wants) {
            const rt::AnimationData* d = a->animation().animationData(w.name);
            ASSERT_TRUE(d) << w.name;
            // playTimes 0 stands for endless, so the three looping animations must have it and the
            // three reactions must not.
            EXPECT_EQ(d->playTimes == 0, w.endless) << w.name;
            EXPECT_GT(d->duration, 0) << w.name;
        }
        // Puts the characters in the middle of columns 170 wide: x runs from 85 for the first to
        // 85 + 170 * 7 = 1275 for the last, within the stage's 1360.
        a->sprite()->setPosition(85 + 170 * n, 380);
        stage.addChild(a->sprite());
        a->loop("idle");
    }
    at(500);
    EXPECT_TRUE(testsupport::matchesGolden(testsupport::snapshot(stage), testsupport::goldenPath(__FILE__, "characters_idle")));
}

TEST_F(CharacterTest, AClientGoesFromIdleToHappyAndBackWithCrossFades) {
    auto client = build(1);
    ASSERT_TRUE(client);
    rt::Stage stage(200, 400, 0xFFF4DC);
    client->sprite()->setPosition(100, 380);
    stage.addChild(client->sprite());
    // Without a fade the idle pose is fully in place by the first picture at 1000 ms.
    client->loop("idle", 0);
    at(1000);
    // Happy once (1.2 s with its 0.3 s fade-in), then idle again with its own fade-in of 0.25 s.
    client->queue({client->play("happy", 1), client->loop("idle")});
    std::vector<rt::Bitmap> frames;
    // Happy takes 1.2 + 0.3 = 1.5 s and gives way at about 2500 ms. So 1150 falls in the first
    // cross-fade, 1750 and 2100 in happy itself, 2630 in the second cross-fade, which ends near
    // 2750, and 3400 in plain idle.
    for (double ms : {1000.0, 1150.0, 1750.0, 2100.0, 2630.0, 3400.0}) {
        at(ms);
        frames.push_back(testsupport::snapshot(stage));
    }
    EXPECT_TRUE(client->isPlaying("idle"));
    EXPECT_TRUE(testsupport::matchesGolden(strip(frames), testsupport::goldenPath(__FILE__, "idle_happy_idle")));
}
