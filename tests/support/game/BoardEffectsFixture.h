// The board's effects on the virtual loop: the package's "grid" atlas and its score font through
// the registry's asset helper, silent stand-ins for the effects' sounds on a recording backend,
// frames every 10 ms and a seeded random source.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lib/loading/ApplicationFolder.h"
#include "runtime/Loop.h"
#include "runtime/Random.h"
#include "runtime/fs/Files.h"
#include "runtime/sound/Sound.h"
#include "runtime/sound/SoundMixer.h"
#include "runtime/text/BitmapFont.h"
#include "runtime/text/BitmapFontRegistry.h"
#include "support/sound/RecordingSoundBackend.h"
#include "tesselgrove/TQ.h"
#include "tesselgrove/view/game/animations/VAnimation.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace boardeffects {

class EffectsAssets : public tesselgrove::AssetHelper {
public:
    using tesselgrove::AssetHelper::AssetHelper;
    // A silent sound of `ms` milliseconds under the name.
    void put(const std::string& name, int ms) {
        rt::Sound::Samples samples;
        samples.rate = 1000;
        samples.channels = 1;
        samples.data.assign(static_cast<std::size_t>(ms), 0);
        cache("sound:" + name, rt::Value(rt::Sound::fromSamples(std::move(samples), name)));
    }
};

// Loaded on a loop of their own the first time.
inline std::shared_ptr<EffectsAssets> effectsAssets() {
    static std::shared_ptr<EffectsAssets> helper = [] {
        using H = tesselgrove::AssetHelper;
        rt::VirtualLoop loop;
        rt::Files::setPackageRoot(PACKAGE_DIR);
        auto h = std::make_shared<EffectsAssets>("assets/");
        h->folder = std::make_shared<lib::ApplicationFolder>("assets/SD/");
        h->loadAtlas("grid");
        loop.runAll();
        for (const std::string& name : {H::SOUND_BOX, H::SOUND_PLATE, H::SOUND_BOMB, H::SOUND_POWER_ZONE,
                                        H::SOUND_POWER_COLROW, H::SOUND_WRAPPER, H::SOUND_BANG})
            h->put(name, 100);
        // The steam plays from 2.5 s into it.
        h->put(H::SOUND_STEAM, 3000);
        return h;
    }();
    return helper;
}

class BoardEffectsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        assets = effectsAssets();
        tesselgrove::TQ::assetHelper = assets;
        rt::SoundMixer::setBackend(sound);
        rt::setRandom(std::make_shared<rt::SeededRandom>(7));
        loop.setFrameInterval(10);
    }
    void TearDown() override {
        assets->stopAllSounds();
        loop.runAll();
        rt::SoundMixer::setBackend(nullptr);
        rt::setRandom(nullptr);
    }
    // The bitmap font of the score texts, registered as the asset helper does.
    void registerScoreFont() {
        std::ifstream in(std::string(PACKAGE_DIR) + "/assets/SD/fonts/GridScore.xml");
        std::stringstream xml;
        xml << in.rdbuf();
        auto made = rt::BitmapFont::fromTexture(assets->getAltasTexture("grid", "GridScore"), xml.str());
        ASSERT_TRUE(made) << made.error;
        rt::BitmapFontRegistry::registerBitmapFont(made.font, "GridScore");
    }
    // The sounds started so far, by name, in order.
    std::vector<std::string> played() const {
        std::vector<std::string> out;
        for (const auto& p : sound->plays) out.push_back(p.name);
        return out;
    }

    // A completion that counts its calls and remembers what the last one passed.
    tesselgrove::VAnimation::Done record() {
        return [this](const std::shared_ptr<tesselgrove::VAnimation>& a) {
            ++completions;
            completedWith = a.get();
        };
    }
    // Starts an effect through `play` (given record()) and checks that it completes once, with
    // itself, `end` seconds later (to a frame).
    void expectCompletesOnceAt(
        double end, const std::function<std::shared_ptr<tesselgrove::VAnimation>(tesselgrove::VAnimation::Done)>& play) {
        completions = 0;
        completedWith = nullptr;
        auto effect = play(record());
        loop.advance(end * 1000 - 20);
        EXPECT_EQ(completions, 0);
        loop.advance(40);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(completedWith, effect.get());
        loop.advance(1000);
        EXPECT_EQ(completions, 1);
    }

    rt::VirtualLoop loop;
    std::shared_ptr<EffectsAssets> assets;
    int completions = 0;
    const tesselgrove::VAnimation* completedWith = nullptr;
    std::shared_ptr<rt::test::RecordingSoundBackend> sound = std::make_shared<rt::test::RecordingSoundBackend>();
};

}  // namespace boardeffects
