// A game screen of the given class on a stage of its size, driven by frames of 10 ms of the
// virtual loop, with the screen's fonts registered, the sounds it plays recorded (the package's
// sounds are not loaded, so each one logs that it is missing) and touches sent through the stage.
// A subclass may set the host's spacing before SetUp: the screen is built on it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lib/log/Log.h"
#include "runtime/display/Stage.h"
#include "support/game/GameScreenFixture.h"
#include "tesselgrove/model/Booster.h"
#include "tesselgrove/model/BoosterSet.h"
#include "tesselgrove/model/TimeSet.h"

namespace gamescreen {

template <class Screen>
class ScreenOnStage : public GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        screen(720, 1280, "portrait");
        registerFonts(*assets);
        lib::Log::logListener = [this](const std::string& line) {
            if (line.find("playSound: missing") != std::string::npos)
                sounds.push_back(line.substr(line.rfind(' ') + 1));
        };
        loop.setFrameInterval(10);
        frames = loop.addFrameListener([this](double seconds) { stage->advanceTime(seconds); });
        vgame->init();
        stage->addChild(vgame);
    }
    void TearDown() override {
        loop.removeFrameListener(frames);
        unregisterFonts();
        GameScreenFixture::TearDown();
    }

    // Binds a level of episode 1 whose durations come from `timeSet`.
    std::shared_ptr<tesselgrove::Game> bind(std::shared_ptr<tesselgrove::TimeSet> timeSet) {
        auto g = game(31, boosters, rt::Value::object(), 1);
        g->timeSet = std::move(timeSet);
        vgame->setup(
            g, [](const std::shared_ptr<tesselgrove::Booster>&) {}, [] {});
        return g;
    }
    // Advances the loop to `ms` after `start` (both in ms of the loop).
    void until(double start, double ms) {
        const double to = start + ms;
        if (to > loop.now()) loop.advance(to - loop.now());
    }
    void touch(double x, double y) {
        stage->touchProcessor().update(1, rt::TouchPhase::Began, x, y);
        stage->touchProcessor().update(1, rt::TouchPhase::Ended, x, y);
    }

    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>(720, 1280);
    std::shared_ptr<Screen> vgame = std::make_shared<Screen>(host);
    std::shared_ptr<tesselgrove::BoosterSet> boosters = std::make_shared<tesselgrove::BoosterSet>();
    std::vector<std::string> sounds;
    rt::SlotId frames = 0;
};

}  // namespace gamescreen
