#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "lib/promise/Deferred.h"
#include "runtime/display/Stage.h"
#include "support/game/GameScreenFixture.h"
#include "support/game/StandInControllers.h"
#include "tesselgrove/controller/CGame.h"
#include "tesselgrove/controller/CGameControllers.h"
#include "tesselgrove/controller/CGamePlayer.h"
#include "tesselgrove/controller/CGamePlayerControllers.h"
#include "tesselgrove/model/Booster.h"
#include "tesselgrove/model/BoosterPack.h"
#include "tesselgrove/model/BoosterSet.h"
#include "tesselgrove/model/Player.h"
#include "tesselgrove/model/games/Game.h"
#include "tesselgrove/view/game/VGame.h"
#include "tesselgrove/view/game/VGameBoosters.h"
#include "tesselgrove/view/game/VGameMenuButton.h"
#include "tesselgrove/view/ui/TextField.h"

namespace {

using tesselgrove::Booster;
using tesselgrove::CGame;
using tesselgrove::Game;
using tesselgrove::Level;

// A level of the pack under an id of the test's choice.
std::shared_ptr<Level> packLevel(std::uint32_t id) {
    // The same record is read whatever the id, so levels in these tests differ in their id and not
    // in their content.
    std::ifstream in(std::string(LEVELS_SOURCE_DIR) + "/levels_0/01-score.json");
    std::stringstream text;
    text << in.rdbuf();
    auto record = rt::Value::parseJSON(text.str());
    auto level = std::make_shared<Level>(id);
    EXPECT_TRUE(record);
    // EXPECT_TRUE does not stop the function, so an unreadable record falls back to an empty value
    // here; the test then fails by its expectations and does not dereference an empty optional.
    auto err = level->levelData->read(record ? *record : rt::Value(), id);
    EXPECT_EQ(err, nullptr);
    return level;
}

// The result of a promise as plain data. A rejection sets both flags, so settled alone does not
// mean success; value holds the result or the reason.
struct Outcome {
    bool settled = false, rejected = false;
    rt::Value value;
};

class CGameTest : public gamescreen::GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        screen(720, 1280, "portrait");
        // boosterLevels gives the level at which a booster unlocks, and tutorial is keyed by level
        // id, so of the levels used here level 12 has a swap step.
        controllers->configValue = rt::Value::object(
            {{"ease", rt::Value::object({{"start", 2}, {"rate", 0.1}, {"min", 0.5}})},
             {"boosterLevels",
              rt::Value::object({{"moves", 0}, {"fork", 11}, {"knife", 11}, {"defuse", 15}, {"sieve", 30}})},
             {"tutorial",
              rt::Value::object({{"12", rt::Value::array({rt::Value::object({{"key", "swap"}})})}})}});
        loop.setFrameInterval(20);
        frames = loop.addFrameListener([this](double s) { controllers->stageObject->advanceTime(s); });
    }
    void TearDown() override {
        // The listener captures this and uses the controllers, so it goes before the fixture is
        // torn down.
        loop.removeFrameListener(frames);
        GameScreenFixture::TearDown();
    }

    std::shared_ptr<Outcome> follow(const lib::Promise& p) {
        // Shared with both handlers, so the promise may settle after the caller has dropped its
        // copy.
        auto out = std::make_shared<Outcome>();
        p.then(
            [out](const rt::Value& v) {
                out->settled = true;
                out->value = v;
                return v;
            },
            [out](const rt::Value& v) {
                out->settled = out->rejected = true;
                out->value = v;
                return rt::Value();
            });
        return out;
    }
    // Shows a level and waits until it is ready.
    std::shared_ptr<Outcome> show(std::uint32_t id) {
        auto out = follow(
            cgame->transition(packLevel(id), controllers->playerRecord->boosters, gamescreen::episode(0)));
        // The transition needs the loop to finish; without this the outcome would still be
        // unsettled when the tests read it.
        loop.runUntilIdle();
        return out;
    }
    // Null when there is no runner or it is of another type, so check it before use.
    auto player() const { return std::dynamic_pointer_cast<tesselgrove::CGamePlayer>(cgame->cgameRunner()); }

    // Declared before cgame, whose initialiser takes it: members are built in the order of their
    // declaration.
    std::shared_ptr<gamescreen::StandInControllers> controllers = std::make_shared<gamescreen::StandInControllers>();
    std::shared_ptr<CGame> cgame = std::make_shared<CGame>(controllers, host);
    rt::SlotId frames = 0;
};

TEST_F(CGameTest, ABoosterIsIntroducedOnceOnTheFirstLevelItCanBeUsed) {
    auto& set = *controllers->playerRecord->boosters;
    struct Case {
        const char* name;
        std::uint32_t level;
        std::uint32_t forkStock, knifeStock;
        bool introduced;
        bool marked;  // afterwards
    };
    // fork and knife unlock at 11, so level 12 is theirs (the fork comes first in the set); the
    // defuse booster unlocks at 15 but is not used during a level.
    const Case cases[] = {
        {"level 11: nothing unlocked at 10", 11, 2, 2, false, false},
        {"level 13: not the first level", 13, 2, 2, false, false},
        {"level 12 without stock: nothing, and nothing marked", 12, 0, 2, false, false},
        {"level 12 again with stock", 12, 2, 2, true, true},
        {"level 12 once more: already seen", 12, 2, 2, false, true},
        {"level 16: the defuse booster", 16, 2, 2, false, true},
    };
    // With defuse in stock, level 16 can't stay silent merely for want of one.
    set.defuse->setQuantity(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set.fork->setQuantity(c.forkStock);
        set.knife->setQuantity(c.knifeStock);
        // Drops the calls of earlier cases, so that "save" is counted for this level alone.
        controllers->calls.clear();
        auto out = show(c.level);
        ASSERT_TRUE(out->settled && !out->rejected);
        auto runner = player();
        ASSERT_TRUE(runner);
        EXPECT_EQ(controllers->count("save"), c.introduced ? 1u : 0u);
        EXPECT_EQ(controllers->playerRecord->hasDoneTutorial("booster.fork"), c.marked);
        // Quitting before playing keeps the mark.
        cgame->stopGame();
    }
    // The knife unlocks at 11 too and had stock throughout, yet it isn't introduced in the fork's
    // place, neither when the fork is out of stock nor once it has been seen.
    EXPECT_FALSE(controllers->playerRecord->hasDoneTutorial("booster.knife"));
    EXPECT_FALSE(controllers->playerRecord->hasDoneTutorial("booster.defuse"));
}

TEST_F(CGameTest, TheRunnerGetsTheLevelsStepsAndTheIntroduction) {
    controllers->playerRecord->boosters->fork->setQuantity(1);
    show(12);
    // The whole sequence is compared, so order counts: the introduction's mark is saved before the
    // level is built, and the view is added after the board has loaded.
    EXPECT_EQ(controllers->calls,
              (std::vector<std::string>{"detachHeader", "hideFooter", "save", "createCompleteLevel 12",
                                        "loadLevelGrid", "addView"}));
    EXPECT_EQ(cgame->vgame()->game(), cgame->cgameRunner()->game());
    cgame->playGame();
    loop.advance(5000);  // past the start card, into the first turn
    const auto& shown = tutorial->calls;
    // The number after @ differs by source: 0 for the configured swap step, which gives no offset,
    // and 4 for the booster's introduction.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "text tutorial.swap @0"), shown.end());
    EXPECT_NE(
        std::find(shown.begin(), shown.end(), "text tutorial.useBooster\n\nui.boosters.fork.unlocked @4"),
        shown.end());
    cgame->stopGame();
    // Runs off what the stopped game left on the loop before the fixture is torn down.
    loop.runAll(60000);
}

TEST_F(CGameTest, TheSecondLevelReusesTheScreenAndTheFirstIsHiddenByTheNextTransition) {
    show(3);
    auto first = cgame->vgame();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title()->text(), "3.");
    // No stopGame() in between: the second transition itself has to hide the first level's view,
    // once, and bind the new game to the same screen object.
    show(4);
    EXPECT_EQ(cgame->vgame(), first);
    EXPECT_EQ(controllers->count("hideView"), 1u);
    EXPECT_EQ(first->title()->text(), "4.");
    EXPECT_EQ(first->game()->level->id, 4u);
    EXPECT_TRUE(first->visible());
}

TEST_F(CGameTest, ALostLevelIsCompletedAndOnlyAQuitIsCancelled) {
    show(5);
    auto play = follow(cgame->playGame());
    loop.advance(5000);  // past the start card
    auto runner = cgame->cgameRunner();
    ASSERT_TRUE(runner);
    runner->gameOver("moves");
    loop.advance(10000);
    // Losing resolves the play promise with the game and adds its level stats once; quitting,
    // below, rejects it and adds none. Both leave no runner behind.
    ASSERT_TRUE(play->settled);
    EXPECT_FALSE(play->rejected);
    EXPECT_EQ(play->value.as<Game>()->level->id, 5u);
    EXPECT_EQ(controllers->count("addLevelStats 5"), 1u);
    EXPECT_EQ(cgame->cgameRunner(), nullptr);

    show(6);
    auto quit = follow(cgame->playGame());
    loop.advance(5000);
    cgame->vgame()->vmenu()->click();
    ASSERT_EQ(controllers->count("showGameMenu"), 1u);
    controllers->quitMenu();
    loop.advance(10000);
    ASSERT_TRUE(quit->settled);
    EXPECT_TRUE(quit->rejected);
    EXPECT_EQ(controllers->count("addLevelStats 6"), 0u);
    EXPECT_EQ(cgame->cgameRunner(), nullptr);
}

TEST_F(CGameTest, AFailedBoardLoadRejectsTheTransitionAndBuildsNothing) {
    // Set before show(), so the board load fails during the transition; its value has to arrive
    // unchanged as the reason for the rejection.
    controllers->loadError = rt::Value("load.fileMissing");
    auto out = show(7);
    ASSERT_TRUE(out->settled);
    EXPECT_TRUE(out->rejected);
    EXPECT_EQ(out->value.stringOr(""), "load.fileMissing");
    EXPECT_EQ(cgame->cgameRunner(), nullptr);
    EXPECT_EQ(cgame->vgame(), nullptr);
    EXPECT_EQ(controllers->count("addView"), 0u);
}

TEST_F(CGameTest, BoosterButtonsReachTheRunnerOnlyWithStock) {
    auto& set = *controllers->playerRecord->boosters;
    // Moves unlock at 0, so their button exists on level 12 even with nothing in stock. A click
    // then leads to the offer to add boosters, hides the tutorial and leaves the runner's
    // selection empty.
    set.moves->setQuantity(0);
    show(12);
    auto button = cgame->vgame()->vboosters()->getBoosterButton("moves");
    ASSERT_TRUE(button);
    button->click();
    EXPECT_EQ(controllers->count("showAddBoosters moves"), 1u);
    EXPECT_EQ(controllers->count("hideTutorial"), 1u);
    EXPECT_EQ(player()->selectedBooster(), nullptr);
}

}  // namespace
