// The game screen on the virtual loop over the built package: the "grid" and "main" atlases,
// the episode backdrops and the screen's bitmap fonts loaded once per program, a host with the
// screen's metrics set by hand, and a tutorial overlay that records its calls.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lib/loading/ApplicationFolder.h"
#include "lib/log/Log.h"
#include "runtime/Loop.h"
#include "runtime/Value.h"
#include "runtime/display/DisplayObject.h"
#include "runtime/display/Painter.h"
#include "runtime/display/SoftwareRenderer.h"
#include "runtime/display/Stage.h"
#include "runtime/fs/Files.h"
#include "runtime/text/BitmapFont.h"
#include "runtime/text/BitmapFontRegistry.h"
#include "tesselgrove/model/BoosterSet.h"
#include "tesselgrove/model/Episode.h"
#include "tesselgrove/model/games/Game.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/model/levels/LevelData.h"
#include "tesselgrove/view/game/VGameHost.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace gamescreen {

class RecordingTutorial : public tesselgrove::VGameHost::Tutorial {
public:
    void reset() override { calls.push_back("reset"); }
    void setGridZone(double x1, double y1, double x2, double y2, Convert toPixelsX,
                     Convert toPixelsY) override {
        calls.push_back("zone " + rt::numberToString(toPixelsX(x1)) + "," +
                        rt::numberToString(toPixelsY(y1)) + " " + rt::numberToString(toPixelsX(x2)) + "," +
                        rt::numberToString(toPixelsY(y2)));
    }
    void setMove(std::optional<Point> point, bool vertical) override {
        calls.push_back(point ? "move " + rt::numberToString(point->x) + "," + rt::numberToString(point->y) +
                                    (vertical ? " vertical" : " horizontal")
                              : "move none");
    }
    void setText(const std::string& text, double offsetY) override {
        calls.push_back("text " + text + " @" + rt::numberToString(offsetY));
    }
    void setTarget(const std::shared_ptr<rt::DisplayObject>& target) override {
        this->target = target;
        calls.push_back("target");
    }
    void show(std::function<void()> cancel, std::function<void()> next) override {
        calls.push_back(std::string("show") + (cancel ? " cancel" : "") + (next ? " next" : ""));
    }
    void hide() override { calls.push_back("hide"); }

    std::vector<std::string> calls;
    // Weakly: the views hold the host, which holds the overlay.
    std::weak_ptr<rt::DisplayObject> target;
};

// The package's assets, loaded on a loop of their own the first time.
inline std::shared_ptr<tesselgrove::AssetHelper> packageAssets() {
    static std::shared_ptr<tesselgrove::AssetHelper> helper = [] {
        rt::VirtualLoop loop;
        rt::Files::setPackageRoot(PACKAGE_DIR);
        auto h = std::make_shared<tesselgrove::AssetHelper>("assets/");
        h->folder = std::make_shared<lib::ApplicationFolder>("assets/SD/");
        h->loadAtlas("grid");
        h->loadAtlas("main");
        for (const char* episode : {"0", "1", "10000"})
            h->loadTexture(std::string("grid_background/") + episode);
        loop.runAll();
        return h;
    }();
    return helper;
}

// The screen's bitmap fonts, registered as the asset helper does.
inline void registerFonts(tesselgrove::AssetHelper& helper) {
    struct Font {
        const char* name;
        const char* atlas;
    };
    for (const Font& f : {Font{"GridNumeric", "grid"}, Font{"GridMoves", "grid"}, Font{"SwaggerBoldWhiteStroke", "main"}}) {
        std::ifstream in(std::string(PACKAGE_DIR) + "/assets/SD/fonts/" + f.name + ".xml");
        std::stringstream xml;
        xml << in.rdbuf();
        auto made = rt::BitmapFont::fromTexture(helper.getAltasTexture(f.atlas, f.name), xml.str());
        ASSERT_TRUE(made) << f.name << ": " << made.error;
        rt::BitmapFontRegistry::registerBitmapFont(made.font, f.name);
    }
}

inline void unregisterFonts() {
    for (const char* name : {"GridNumeric", "GridMoves", "SwaggerBoldWhiteStroke"})
        rt::BitmapFontRegistry::unregisterBitmapFont(name);
}

// A level with an id and the star thresholds, and nothing else.
inline std::shared_ptr<tesselgrove::Level> bareLevel(std::uint32_t id) {
    auto level = std::make_shared<tesselgrove::Level>(id);
    level->levelData->scores = {1000, 2000, 3000};
    return level;
}

inline std::shared_ptr<tesselgrove::Episode> episode(std::uint32_t id) {
    auto e = std::make_shared<tesselgrove::Episode>();
    e->id = id;
    return e;
}

inline rt::Bitmap render(rt::DisplayObject& root, int width, int height, std::uint32_t clear = 0x000000) {
    rt::SoftwareRenderer r(width, height);
    r.beginFrame(clear);
    {
        rt::Painter p(r, rt::Matrix());
        p.renderObject(root);
    }
    r.present();
    return r.snapshot();
}

class GameScreenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        assets = packageAssets();
        host->assetHelper = assets;
        host->tutorial = tutorial;
    }
    void TearDown() override { lib::Log::logListener = nullptr; }

    void screen(double width, double height, const std::string& orientation, double mScale = 1,
                double hScale = 1) {
        host->width = width;
        host->height = height;
        host->orientation = orientation;
        host->mScale = mScale;
        host->hScale = hScale;
    }

    std::shared_ptr<tesselgrove::Game> game(std::uint32_t levelId,
                                            std::shared_ptr<tesselgrove::BoosterSet> boosters,
                                            rt::Value config = rt::Value::null(),
                                            std::uint32_t episodeId = 0) {
        return std::make_shared<tesselgrove::Game>(bareLevel(levelId), std::move(boosters),
                                                   episode(episodeId), nullptr, std::move(config));
    }

    rt::VirtualLoop loop;
    std::shared_ptr<tesselgrove::AssetHelper> assets;
    std::shared_ptr<tesselgrove::VGameHost> host = std::make_shared<tesselgrove::VGameHost>();
    std::shared_ptr<RecordingTutorial> tutorial = std::make_shared<RecordingTutorial>();
};

// Panels on a stage whose frames run on the virtual loop every 10 ms, with the sounds played
// recorded (the package's sounds are not loaded, so each one logs that it is missing) and the
// screen's fonts registered.
class PanelFixture : public GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        registerFonts(*assets);
        lib::Log::logListener = [this](const std::string& line) {
            if (line.find("playSound: missing") != std::string::npos)
                sounds.push_back(line.substr(line.rfind(' ') + 1));
        };
        loop.setFrameInterval(10);
        frames = loop.addFrameListener([this](double seconds) { stage->advanceTime(seconds); });
    }
    void TearDown() override {
        loop.removeFrameListener(frames);
        unregisterFonts();
        GameScreenFixture::TearDown();
    }

    // A level with the thresholds 1000, 2000, 3000, a move limit (-1: none) and the goals given
    // as a level record's fields (ice, flames, bubbles, picks, drops).
    static std::shared_ptr<tesselgrove::Level> level(std::int32_t moves, const rt::Value& goals = rt::Value::object()) {
        auto l = bareLevel(7);
        auto& d = *l->levelData;
        d.moves = moves;
        d.iceCubes = static_cast<std::uint32_t>(goals.get("ice").numberOr(0));
        d.flames = static_cast<std::uint32_t>(goals.get("flames").numberOr(0));
        d.bubbles = static_cast<std::uint32_t>(goals.get("bubbles").numberOr(0));
        d.picks = goals.get("picks");
        d.drops = goals.get("drops");
        return l;
    }
    std::shared_ptr<tesselgrove::Game> play(std::shared_ptr<tesselgrove::Level> l) {
        return std::make_shared<tesselgrove::Game>(std::move(l), std::make_shared<tesselgrove::BoosterSet>(),
                                                   episode(0));
    }

    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>(720, 1280);
    std::vector<std::string> sounds;
    rt::SlotId frames = 0;
};

}  // namespace gamescreen
