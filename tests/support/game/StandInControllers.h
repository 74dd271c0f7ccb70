// The registry's controllers for the game controller on a test's stage: the configuration, the
// player record and the seeded source are fields; the calls are recorded by name.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/promise/Deferred.h"
#include "runtime/Value.h"
#include "runtime/display/Stage.h"
#include "tesselgrove/controller/CGameControllers.h"
#include "tesselgrove/controller/CGamePlayerControllers.h"
#include "tesselgrove/model/Booster.h"
#include "tesselgrove/model/BoosterPack.h"
#include "tesselgrove/model/BoosterSet.h"
#include "tesselgrove/model/Player.h"
#include "tesselgrove/model/levels/Level.h"

namespace gamescreen {

// The level and player controllers as the interactive runner sees them: every continue is declined.
class DecliningPlayerControllers : public tesselgrove::CGamePlayerControllers {
public:
    // The promise is already rejected when it is returned, whatever the arguments, so the caller
    // takes its path for a cancelled continue.
    lib::Promise continueLevel(const std::shared_ptr<tesselgrove::Game>&, const std::string&,
                               const std::shared_ptr<tesselgrove::Booster>&,
                               const std::shared_ptr<tesselgrove::BoosterPack>&) override {
        return lib::Promise::rejectedWith("continueLevel_cancelled");
    }
    // There is no pack to offer under any name.
    std::shared_ptr<tesselgrove::BoosterPack> getBoosterPack(const std::string&) override { return nullptr; }
};

// The registry's controllers as the game controller sees them; the view controller's transition
// behaves as the real one: it calls the hide kept from the previous transition, and it never
// settles when its screen fails to show.
class StandInControllers : public tesselgrove::CGameControllers {
public:
    // Returned by reference to the field, so a change a test makes to configValue shows at the
    // next call.
    const rt::Value& config() const override { return configValue; }
    std::shared_ptr<tesselgrove::Player> player() override { return playerRecord; }
    // Null until the test sets the field, so code that draws from it needs a source set first.
    std::shared_ptr<lib::MathPseudoRandom> pseudoRandom() override { return random; }
    std::shared_ptr<tesselgrove::TimeSet> timeSet() override { return nullptr; }
    std::shared_ptr<rt::Stage> stage() override { return stageObject; }
    std::shared_ptr<tesselgrove::CGamePlayerControllers> playerControllers() override {
        return runnerControllers;
    }

    // Looks up each of the player's boosters by type in the configuration's "boosterLevels" and
    // returns the first whose number is the level. With 12 listed for a type, level 12 gives that
    // booster. A type without an entry reads as -1, which stands for no level. Each booster must
    // have its type set.
    std::shared_ptr<tesselgrove::Booster> getBoosterTutorialForLevel(std::uint32_t levelId) override {
        for (const auto& b : playerRecord->boosters->all())
            if (configValue.get("boosterLevels").get(*b->type).numberOr(-1) == levelId) return b;
        return nullptr;
    }
    void createCompleteLevel(const std::shared_ptr<tesselgrove::Level>& level) override {
        calls.push_back("createCompleteLevel " + std::to_string(level->id));
    }
    // The call is recorded before the outcome is chosen, so a failed load counts as well. To make
    // loading fail, a test sets loadError to the value the promise should be rejected with.
    lib::Promise loadLevelGrid(const std::shared_ptr<tesselgrove::Level>&,
                               const std::shared_ptr<tesselgrove::Episode>&) override {
        calls.push_back("loadLevelGrid");
        if (loadError.isUndefined()) return lib::Promise::resolvedWith(true);
        return lib::Promise::rejectedWith(loadError);
    }
    void save() override { calls.push_back("save"); }
    void addLevelStats(const std::shared_ptr<tesselgrove::Level>& level, const rt::Value&) override {
        calls.push_back("addLevelStats " + std::to_string(level->id));
    }
    // The booster's type is read without a check, so it must be set.
    void showAddBoosters(const std::shared_ptr<tesselgrove::Booster>& booster) override {
        calls.push_back("showAddBoosters " + *booster->type);
    }
    lib::Promise transitionView(std::function<lib::Promise()> show, std::function<void()> hide) override {
        // Empty before the first transition, which therefore hides nothing. With screens A and
        // then B, A's hide runs when B's transition starts, ahead of B's show.
        if (hideLeaving) hideLeaving();
        // Stored before show() runs, so a transition started from within show() would already find
        // this hide.
        hideLeaving = std::move(hide);
        lib::Deferred done;
        // Only success is handled: a rejected show leaves `done` pending. The handler holds its
        // own copy of the deferred, which still settles the returned promise after this method has
        // ended.
        show().then([done](const rt::Value&) {
            done.resolve(true);
            return rt::Value();
        });
        return done.promise();
    }
    void detachHeader(double) override { calls.push_back("detachHeader"); }
    void hideFooter() override { calls.push_back("hideFooter"); }
    // A view that already has a parent keeps its place in the display list and is only made
    // visible again.
    void addView(const std::shared_ptr<rt::DisplayObject>& view) override {
        calls.push_back("addView");
        if (!view->parent()) stageObject->addChild(view);
        view->setVisible(true);
    }
    // The view stays on its parent; addView can bring it back without adding it again.
    void hideView(const std::shared_ptr<rt::DisplayObject>& view) override {
        calls.push_back("hideView");
        view->setVisible(false);
    }
    void hideTutorial() override { calls.push_back("hideTutorial"); }
    // The quit callback is kept and not called, so a test can play the player's choice through
    // quitMenu. A later menu replaces it.
    void showGameMenu(std::function<void()> quit) override {
        calls.push_back("showGameMenu");
        quitMenu = std::move(quit);
    }

    // Compares whole entries, so a call recorded with an argument must be asked for with it:
    // "addLevelStats 31" is counted, "addLevelStats" alone is not.
    std::size_t count(const std::string& call) const { return std::count(calls.begin(), calls.end(), call); }

    rt::Value configValue = rt::Value::object();
    std::shared_ptr<tesselgrove::Player> playerRecord = std::make_shared<tesselgrove::Player>();
    std::shared_ptr<rt::Stage> stageObject = std::make_shared<rt::Stage>(720, 1280);
    std::shared_ptr<lib::MathPseudoRandom> random;
    std::shared_ptr<DecliningPlayerControllers> runnerControllers = std::make_shared<DecliningPlayerControllers>();
    // Left unset, it lets loadLevelGrid succeed.
    rt::Value loadError;
    // The hide of the latest transition, waiting for the next one to call it.
    std::function<void()> hideLeaving;
    std::function<void()> quitMenu;
    std::vector<std::string> calls;
};

}  // namespace gamescreen
