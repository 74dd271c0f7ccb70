// The interactive runner over a drawn board or a level of the pack, on the virtual loop, with a
// recording game screen (its cards close after their time, its touches are given in cells and sent
// in pixels of a board placed and scaled as asked) and recording level and player controllers
// (continue offers answered from a script).
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cobblewick/model/GameCB.h"
#include "lib/log/Log.h"
#include "lib/promise/Deferred.h"
#include "lib/utils/MathPseudoRandom.h"
#include "runtime/Loop.h"
#include "runtime/Random.h"
#include "runtime/display/Stage.h"
#include "support/headless/RunnerFixture.h"
#include "support/headless/TestBoard.h"
#include "tesselgrove/controller/CGamePlayer.h"
#include "tesselgrove/controller/CGamePlayerControllers.h"
#include "tesselgrove/controller/CGameRunnerScreen.h"
#include "tesselgrove/controller/CGridRunner.h"
#include "tesselgrove/model/Booster.h"
#include "tesselgrove/model/BoosterPack.h"
#include "tesselgrove/model/BoosterSet.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/Grid.h"
#include "tesselgrove/model/TimeSet.h"
#include "tesselgrove/model/games/Game.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/model/levels/LevelData.h"

namespace gamerunner {

// The board sits at (originX, originY) in screen pixels, its 70-pixel cells scaled by `scale`.
class FakeScreen : public tesselgrove::CGameRunnerScreen {
public:
    FakeScreen(double originX = 45, double originY = 210, double scale = 1)
        : originX(originX), originY(originY), scale(scale) {}

    lib::Promise start(double seconds) override { return card("start", seconds); }
    lib::Promise end(double seconds) override { return card("end", seconds); }
    double toCellsX(double x) const override { return (x - originX) / (70 * scale) - 0.5; }
    double toCellsY(double y) const override { return (y - originY) / (70 * scale) - 0.5; }
    void showLevelTutorial(const rt::Value& step, std::function<void()> skipFn,
                           std::function<void()> nextFn) override {
        calls.push_back("showLevelTutorial " + step.get("key").stringOr("-"));
        _skip = std::move(skipFn);
        _next = std::move(nextFn);
    }
    // The overlay's skip text and continue button (a copy runs: the step shown next replaces them).
    void skip() { run(_skip); }
    void next() { run(_next); }
    void showBoosterTutorial(const std::string& type) override {
        calls.push_back("showBoosterTutorial " + type);
    }
    void hideTutorial() override { calls.push_back("hideTutorial"); }

    // A touch at a position in cells.
    void touch(rt::TouchPhase phase, double cx, double cy) {
        signalBoardTouch.dispatch(phase, originX + (cx + 0.5) * 70 * scale,
                                  originY + (cy + 0.5) * 70 * scale);
    }
    // A press, a drag to a point and a release.
    void drag(double x0, double y0, double x1, double y1) {
        touch(rt::TouchPhase::Began, x0, y0);
        touch(rt::TouchPhase::Moved, x1, y1);
        touch(rt::TouchPhase::Ended, x1, y1);
    }
    void press(double x0, double y0, double x1, double y1) {
        touch(rt::TouchPhase::Began, x0, y0);
        touch(rt::TouchPhase::Ended, x1, y1);
    }

    std::size_t count(const std::string& call) const {
        std::size_t n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }

    double originX, originY, scale;
    // Cards close by themselves after their time; otherwise they stay until closed by the test.
    bool closeCards = true;
    std::vector<std::string> calls;
    std::vector<lib::Deferred> cards;

private:
    static void run(const std::function<void()>& fn) {
        if (auto copy = fn) copy();
    }
    std::function<void()> _skip, _next;

    lib::Promise card(const std::string& name, double seconds) {
        calls.push_back(name + " " + rt::numberToString(seconds));
        lib::Deferred d;
        cards.push_back(d);
        if (closeCards) rt::Loop::current().setTimeout(seconds * 1000, [d] { d.resolve(); });
        return d.promise();
    }
};

class FakeControllers : public tesselgrove::CGamePlayerControllers {
public:
    lib::Promise continueLevel(const std::shared_ptr<tesselgrove::Game>&, const std::string& reason,
                               const std::shared_ptr<tesselgrove::Booster>& booster,
                               const std::shared_ptr<tesselgrove::BoosterPack>& pack) override {
        calls.push_back("continueLevel " + reason + " " + (booster ? booster->type.value_or("?") : "null") +
                        " " + (pack ? pack->id : "null"));
        const bool take = !answers.empty() && answers.front();
        if (!answers.empty()) answers.pop_front();
        if (take) return lib::Promise::resolvedWith(rt::Value(booster));
        return lib::Promise::rejectedWith(rt::Value("continueLevel_cancelled"));
    }
    std::shared_ptr<tesselgrove::BoosterPack> getBoosterPack(const std::string& id) override {
        return std::make_shared<tesselgrove::BoosterPack>(id);
    }

    std::deque<bool> answers;
    std::vector<std::string> calls;
};

// A record of one level's play after its promise settled.
struct Outcome {
    bool settled = false;
    bool rejected = false;
    rt::Value value;
};

class GameRunnerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        rt::setRandom(std::make_shared<rt::SeededRandom>(7));
        lib::Log::logListener = [this](const std::string& line) { logLines.push_back(line); };
        frames = loop.addFrameListener([this](double seconds) { stage->advanceTime(seconds); });
    }
    void TearDown() override {
        loop.removeFrameListener(frames);
        lib::Log::logListener = nullptr;
        player.reset();
        game.reset();
        rt::setRandom(nullptr);
    }

    // The game over a drawn board.
    void build(const headless::TestBoard& board, std::uint32_t seed = 0,
               std::shared_ptr<tesselgrove::BoosterSet> boosters = nullptr) {
        use(headless::makeGame(board, seed, std::move(boosters)));
    }
    // The game over a source of the pack, by its path under content/levels ("levels_0/01-score.json").
    void buildLevel(const std::string& name, std::uint32_t seed,
                    std::shared_ptr<tesselgrove::BoosterSet> boosters = nullptr) {
        const std::string path = std::string(LEVELS_SOURCE_DIR) + "/" + name;
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto record = rt::Value::parseJSON(text.str(), &error);
        ASSERT_TRUE(record) << path << ": " << error;
        auto level = std::make_shared<tesselgrove::Level>(1);
        auto err = level->levelData->read(*record, 1);
        ASSERT_EQ(err, nullptr) << err->toString();
        auto g = std::make_shared<cobblewick::GameCB>(level, std::move(boosters), nullptr,
                                                      std::make_shared<lib::MathPseudoRandom>(seed));
        g->ENABLE_4_SQUARE = true;
        use(std::move(g));
    }
    void use(std::shared_ptr<tesselgrove::Game> g) {
        game = std::move(g);
        controllers = std::make_shared<FakeControllers>();
        makePlayer(rt::Value::null(), std::nullopt);
    }
    void makePlayer(rt::Value tutorial, std::optional<std::string> tutorialBooster) {
        player = std::make_shared<tesselgrove::CGamePlayer>(
            game, std::move(tutorial), std::move(tutorialBooster), controllers, game->timeSet, MAX_MOVES);
        player->setup();
    }
    // Starts play and follows its promise.
    void start() {
        outcome = std::make_shared<Outcome>();
        auto out = outcome;
        player->start(screen, stage).then(
            [out](const rt::Value& v) {
                out->settled = true;
                out->value = v;
            },
            [out](const rt::Value& v) {
                out->settled = out->rejected = true;
                out->value = v;
            });
    }
    // Starts play without the start card and runs to the first turn.
    void play() {
        game->timeSet->gameStart = 0;
        start();
        settle();
    }
    void settle() { ASSERT_TRUE(loop.runAll(600000)) << "the play never settled"; }

    // The player quits: the play promise rejects with the game, stopped by the user.
    void quitAndExpectTheRejection() {
        player->stop();
        settle();
        ASSERT_TRUE(outcome->settled);
        EXPECT_TRUE(outcome->rejected);
        EXPECT_EQ(outcome->value.as<tesselgrove::Game>(), game);
        EXPECT_EQ(game->failureReason, "user_stopped");
    }

    bool logged(const std::string& part) const {
        for (const auto& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    tesselgrove::Grid& grid() const { return *game->grid; }
    tesselgrove::CGridRunner& engine() const { return *player->cgridRunner(); }

    static std::shared_ptr<tesselgrove::BoosterSet> boosters(std::uint32_t each) {
        auto set = std::make_shared<tesselgrove::BoosterSet>();
        for (auto type : tesselgrove::Booster::TYPES) set->getBooster(type)->setQuantity(each);
        return set;
    }

    static constexpr std::uint32_t MAX_MOVES = 2;

    rt::VirtualLoop loop;
    std::shared_ptr<tesselgrove::Game> game;
    std::shared_ptr<FakeScreen> screen = std::make_shared<FakeScreen>();
    // The stage's frames follow the loop's.
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>(720, 1280);
    rt::SlotId frames = 0;
    std::shared_ptr<FakeControllers> controllers;
    std::shared_ptr<tesselgrove::CGamePlayer> player;
    std::shared_ptr<Outcome> outcome;
    std::vector<std::string> logLines;
};

}  // namespace gamerunner
