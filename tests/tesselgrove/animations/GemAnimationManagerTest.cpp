/*
 * Checks how the board answers a killed or changed gem within one step: which death effect, sound
 * and pop-up it gets, and when the effects end. A test describes a gem, wraps it in a recording
 * view, hands that to the grid's animation manager and compares what the fixture recorded. Time
 * moves when a test advances the loop, so an end can be pinned to within 20 ms. The manager
 * remembers the sounds already played, and resetSounds begins a new step; without it a repeated
 * sound stays silent.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "runtime/Value.h"
#include "support/game/BoardEffectsFixture.h"
#include "tesselgrove/TQ.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/TimeSet.h"
#include "tesselgrove/view/game/VGemAnimationManager.h"
#include "tesselgrove/view/game/VGrid.h"
#include "tesselgrove/view/game/animations/VKillBombAnimation.h"
#include "tesselgrove/view/game/animations/VKillBoxAnimation.h"
#include "tesselgrove/view/game/animations/VKillKnifeAnimation.h"
#include "tesselgrove/view/game/animations/VKillPanAnimation.h"
#include "tesselgrove/view/game/animations/VKillPlateAnimation.h"
#include "tesselgrove/view/game/animations/VKillTickingAnimation.h"
#include "tesselgrove/view/gems/VGem.h"
#include "tesselgrove/view/ui/TextField.h"
#include "tesselgrove/view/utils/AssetHelper.h"
#include "support/game/KillStepFixture.h"

// The cases name only the fields of a gem that differ from a plain one.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using namespace tesselgrove;
using killstep::KillStepFixture;

class GemAnimationManagerTest : public KillStepFixture<VGrid> {};

// Each row holds a gem, then the calls its view must record, the effects on the board and the
// pop-up. Positions are pixels on cells of 70: 385 175 is the middle of column 5, row 2 (5 * 70 +
// 35 and 2 * 70 + 35). The zone sweeps take the gem's line and its neighbours that lie on the
// board, so x = 4 gives three knives, while x = 0 or y = 8, at an edge of the nine by nine board,
// gives two.
TEST_F(GemAnimationManagerTest, KillTableChoosesDeathEffectAndPopUp) {
    // The engine's default die time is 0.4 s; steps here die over 1 s to tell the two apart.
    const killstep::KillCase cases[] = {
        {"struck by a ticking gem: the burn only, never a pop-up", {.power = "col", .points = 100, .trigger = "ticking"},
         "dieBurn 0 1 1 3", "", "none"},
        {"the ticking gem itself shakes and explodes", {.ticks = 1, .trigger = "self"}, "shake 3; dieBurn 0 0 1 3",
         "tick", "none"},
        {"a colour bomb spins, even when struck by a colour bomb", {.type = "bomb", .points = 40, .trigger = "bomb"},
         "die 1", "bomb", "image score_40"},
        {"zone", {.power = "zone", .points = 60}, "dieZoneCenter 0.4", "pan", "image score_60"},
        {"zone_big: one burst in the engine's look", {.power = "zone_big"}, "dieZoneCenter 0.4", "pan", "none"},
        {"col", {.power = "col", .points = 120}, "die 0.4", "knife", "text 120"},
        {"row", {.power = "row"}, "die 0.4", "knife", "none"},
        {"zone_col in the middle: three columns", {.x = 4, .power = "zone_col"}, "die 0.4", "knife knife knife",
         "none"},
        {"zone_col on the left edge", {.x = 0, .power = "zone_col"}, "die 0.4", "knife knife", "none"},
        {"zone_row on the bottom edge", {.y = 8, .power = "zone_row"}, "die 0.4", "knife knife", "none"},
        {"a box struck by a colour bomb flies into it", {.type = "box_1", .trigger = "bomb"}, "dieBomb 385 175 1 -",
         "", "none"},
        {"a box struck by a zone shrinks into it", {.type = "box_1", .trigger = "zone"}, "dieZone 385 175 0.4", "",
         "none"},
        {"a box struck by a big zone breaks", {.type = "box_1", .points = 80, .trigger = "zone_big"},
         "dieImmediate", "box", "image score_80"},
        {"plate", {.type = "plate"}, "dieImmediate", "plate", "none"},
        {"sieve", {.sieve = true, .points = 100}, "dieSieve 315 490 1", "", "text 100"},
        {"plain", {.points = 20}, "die 0.4", "", "none"},
        {"plain worth 100", {.points = 100}, "die 0.4", "", "text 100"},
        {"plain worth 50", {.points = 50}, "die 0.4", "", "text 50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With a step time of 1 and a default of 0.4, "die 1" shows an effect that follows the
        // step and "die 0.4" one that keeps the default.
        checkKill(c, 1, 0.4);
    }
}

}  // namespace

namespace {

using namespace tesselgrove;
using GemAnimationManagerStepTest = killstep::KillStepFixture<VGrid>;

TEST_F(GemAnimationManagerStepTest, EachSoundFileOncePerStepExceptTheTickingExplosionsOwn) {
    using H = AssetHelper;
    auto& manager = *vgrid->animationManager;
    manager.resetSounds();
    // Two boxes, a plate, two sweeps and a zone burst in one step.
    for (const auto& spec : {killstep::GemSpec{.x = 1, .type = "box_1"}, killstep::GemSpec{.x = 2, .type = "box_1"},
                             killstep::GemSpec{.x = 3, .type = "plate"}, killstep::GemSpec{.x = 4, .power = "col"},
                             killstep::GemSpec{.x = 5, .power = "row"}, killstep::GemSpec{.x = 6, .power = "zone"}})
        manager.kill(*viewOf(makeGem(spec)), 0.4, 0.4);
    // Six kills give four plays: the second box repeats a file already played, and the row sweep
    // shares its file with the column sweep.
    EXPECT_EQ(played(), (std::vector<std::string>{H::SOUND_BOX, H::SOUND_PLATE, H::SOUND_POWER_COLROW,
                                                  H::SOUND_POWER_ZONE}));
    // The zone sound and the steam are one file: the steam still plays, from 2.5 s into it.
    manager.kill(*viewOf(makeGem({.ticks = 1, .trigger = "self"})), 0.4, 0.4);
    // The steam comes as a fifth play although its file already sounded in this step, so the
    // once-per-step rule does not hold it back.
    ASSERT_EQ(played().size(), 5u);
    EXPECT_EQ(played()[4], H::SOUND_STEAM);
    // The backend records the start in milliseconds.
    EXPECT_EQ(sound->plays[4].start, 2500);
    // The bang when the explosion grows, 1.2 s later.
    loop.advance(1210);
    EXPECT_EQ(played().back(), H::SOUND_BANG);
    // The next step may play each again.
    manager.resetSounds();
    manager.kill(*viewOf(makeGem({.type = "box_1"})), 0.4, 0.4);
    manager.kill(*viewOf(makeGem({.type = "box_1"})), 0.4, 0.4);
    // Four sounds, the steam and the bang make six; the new step adds one box sound for its two
    // boxes.
    EXPECT_EQ(played().size(), 7u);
    EXPECT_EQ(played().back(), H::SOUND_BOX);
}

// A plain gem worth 100 gets a text pop-up, so eleven kills need eleven text fields at once. The
// second round shows that the extra field was kept: were it dropped or forgotten, the count would
// fall to 10 after the first round or rise to 12 in the second.
TEST_F(GemAnimationManagerStepTest, ElevenTextsAtOnceGrowThePoolWhichKeepsThem) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        vgrid->animationManager->resetSounds();
        // Nine gems fill row 0 and the last two go to columns 0 and 1 of row 1, so no two share a
        // cell.
        for (int i = 0; i < 11; ++i)
            vgrid->animationManager->kill(*viewOf(makeGem({.x = i % 9, .y = i / 9, .points = 100})), 0.4, 0.4);
        EXPECT_EQ(popUps().size(), 11u);
        EXPECT_EQ(count<TextField>(), 11);  // ten made in advance, one more made now and kept
        loop.advance(2000);
        EXPECT_TRUE(popUps().empty());
        EXPECT_EQ(count<TextField>(), 11);
    }
}

TEST_F(GemAnimationManagerStepTest, EffectsGoBackToTheirPoolsAtTheirEnd) {
    // The ends follow from the 0.4 s passed to kill: box, plate and pan last twice that, the bomb
    // three times, the knife 1.6 times (0.64 s), and the ticking explosion waits 1.2 s before its
    // own 0.4 s.
    struct Case {
        killstep::GemSpec gem;
        double end;  // seconds, with the engine's 0.4 s default die time
    };
    const Case cases[] = {
        {{.type = "box_1"}, 0.8},  {{.type = "plate"}, 0.8}, {{.power = "col"}, 0.64},
        {{.power = "zone"}, 0.8},  {{.type = "bomb"}, 1.2},  {{.ticks = 1, .trigger = "self"}, 1.6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        vgrid->animationManager->resetSounds();
        vgrid->animationManager->kill(*viewOf(makeGem(c.gem)), 0.4, 0.4);
        EXPECT_NE(effects(), "");
        // Looks 20 ms before the end and again 20 ms after it, so an effect that leaves early
        // fails as surely as one that stays.
        loop.advance(c.end * 1000 - 20);
        EXPECT_NE(effects(), "");
        loop.advance(40);
        EXPECT_EQ(effects(), "");
    }
}

}  // namespace

namespace {

using namespace tesselgrove;
using GemAnimationManagerTransformTest = killstep::KillStepFixture<VGrid>;

TEST_F(GemAnimationManagerTransformTest, TheLastWrapperGoingSoundsOncePerStep) {
    struct Wrapped {
        std::int32_t before, after;
    };
    auto& manager = *vgrid->animationManager;
    manager.resetSounds();
    std::vector<std::shared_ptr<killstep::RecordingVGem>> changed;
    for (const Wrapped w : {Wrapped{2, 1}, Wrapped{1, 0}, Wrapped{1, 0}}) {
        auto gem = makeGem({});
        gem->wrappers = w.after;
        auto view = viewOf(gem);
        // The model already holds the new count, so the old state is passed on through the view: a
        // wrapper still visible over a gem with none left is one that has just gone.
        view->vwrapper()->setVisible(w.before > 0);
        manager.transform(*view);
        changed.push_back(view);
        // Going from 2 to 1 is silent, the first 1 to 0 sounds, and the second 1 to 0 adds nothing
        // because it falls in the same step.
        EXPECT_EQ(played().size(), w.after == 0 ? 1u : 0u);
    }
    EXPECT_EQ(played(), std::vector<std::string>{AssetHelper::SOUND_WRAPPER});
    // The sound is held back for the repeat, but the view's own transform is not.
    for (const auto& v : changed) EXPECT_EQ(v->joined(), "transform");

    // The square's gem that gives the power is handed on.
    auto from = makeGem({});
    auto gem = makeGem({});
    gem->transformPowerFrom = from;
    auto view = viewOf(gem);
    manager.transform(*view);
    EXPECT_EQ(view->joined(), "transform from");
}

}  // namespace
