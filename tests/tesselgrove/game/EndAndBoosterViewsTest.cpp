/*
 * Plays the end overlay and the knife, fork and sieve animations on a game screen and checks
 * position, size, sound and visibility at chosen moments. The booster tests work through the
 * game's signals: a select brings the tool in, then a use starts its action. The use carries a
 * start cell for the knife, a gem for the fork and nothing for the sieve. Moments are counted from
 * a time taken just before the action, so the order of the checks has to follow the clock.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "lib/ui/Image.h"
#include "lib/ui/ParticleEmitter.h"
#include "support/game/ScreenOnStage.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/TimeSet.h"
#include "tesselgrove/view/game/VGame.h"
#include "tesselgrove/view/game/VGameComplete.h"
#include "tesselgrove/view/game/VGrid.h"
#include "tesselgrove/view/game/boosters/VBoosterFork.h"
#include "tesselgrove/view/game/boosters/VBoosterKnife.h"
#include "tesselgrove/view/game/boosters/VBoosterSieve.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace {

using tesselgrove::AssetHelper;
using tesselgrove::VBoosterKnife;

// Binds a game to the screen before each test and keeps it in g, since its signals are how the
// tests start the booster animations.
class EngineEndAndBoostersTest : public gamescreen::ScreenOnStage<tesselgrove::VGame> {
protected:
    void SetUp() override {
        ScreenOnStage::SetUp();
        g = bind(std::make_shared<tesselgrove::TimeSet>(1));
    }
    std::shared_ptr<tesselgrove::Game> g;
};

// The engine's overlay: 100 stars with the swirl at 0.5 s, the hide at 3.5 s, then a fade of
// 0.3 s before the promise resolves; a touch during the fade changes nothing.
TEST_F(EngineEndAndBoostersTest, TheOverlayFadesOutBeforeItResolves) {
    auto overlay = vgame->vcomplete();
    const double t0 = loop.now();
    lib::Promise done = overlay->show(360, 600, "nosuch");
    // Adds up the stars of all emitters, as the 100 are a total and not a number per emitter.
    const auto stars = [&] {
        int n = 0;
        for (const auto& e : overlay->emitters()) n += e->numChildren();
        return n;
    };
    until(t0, 490);
    EXPECT_EQ(stars(), 0);
    until(t0, 700);
    EXPECT_EQ(stars(), 100);
    until(t0, 3510);
    // The timeline is gone but the overlay is still visible: this is the fade, when the promise
    // must stay open.
    EXPECT_EQ(overlay->playTimeline(), nullptr);
    EXPECT_TRUE(overlay->visible());
    EXPECT_FALSE(done.completed());
    touch(360, 600);
    // The fade runs from 3500 to 3800 ms. Open at 3790 and resolved at 3820 means that the touch
    // neither cut it short nor started it again.
    until(t0, 3790);
    EXPECT_FALSE(done.completed());
    until(t0, 3820);
    EXPECT_TRUE(done.resolved());
    EXPECT_FALSE(overlay->visible());
    EXPECT_NEAR(overlay->alpha(), 0, 1e-9);
    EXPECT_EQ(overlay->y(), 640 - 100);

    // A touch while it plays starts the fade at once.
    const double t1 = loop.now();
    lib::Promise early = overlay->show(360, 600, "nosuch");
    until(t1, 1500);
    touch(360, 600);
    EXPECT_FALSE(early.completed());
    // The touch at 1500 ms plus the 300 ms fade gives 1800, far ahead of the hide at 3.5 s.
    until(t1, 1810);
    EXPECT_TRUE(early.resolved());
}

TEST_F(EngineEndAndBoostersTest, KnifeBandsEndInTheLeftColumnOrTheBottomRow) {
    struct Case {
        int x, y, endX, endY;
    };
    // Each step goes one left and one down until x is 0 or y is 8. From (8, 3) five steps reach
    // (3, 8), so the end is the start with x and y swapped.
    const Case cases[] = {{0, 0, 0, 0}, {8, 8, 8, 8}, {8, 0, 0, 8}, {5, 0, 0, 5}, {8, 3, 3, 8}, {7, 0, 0, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(VBoosterKnife::bandEnd(c.x, c.y), (std::pair{c.endX, c.endY}));
    }
}

// The cut line grows from the start cell so that its end stays under the knife, then thins away.
TEST_F(EngineEndAndBoostersTest, TheKnifeCutsFromTheStartCellToTheEndCell) {
    // The longest band, one whose start is also its end, and one in between. For (0, 0) the cut
    // has length 0 throughout.
    for (const auto& [x, y] : {std::pair{8, 0}, std::pair{0, 0}, std::pair{6, 0}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        // Sounds add up over the rounds; cleared here, the list must hold exactly one cleaver for
        // this cut.
        sounds.clear();
        g->signalBoosterSelect.dispatch(boosters->knife);
        auto knife = std::dynamic_pointer_cast<VBoosterKnife>(vgame->boosterAnimation("knife"));
        ASSERT_TRUE(knife);
        const double t0 = loop.now();
        g->signalBoosterUse.dispatch(boosters->knife, rt::Value::object({{"x", x}, {"y", y}}));
        const auto [ex, ey] = VBoosterKnife::bandEnd(x, y);
        // Whole pixels, because the final length of the cut is compared to within 1e-6 and a
        // fraction of a pixel would already fail.
        const double sx = std::trunc(vgame->toPixelsX(x)), sy = std::trunc(vgame->toPixelsY(y));
        const double tx = std::trunc(vgame->toPixelsX(ex)), ty = std::trunc(vgame->toPixelsY(ey));
        until(t0, 700);
        EXPECT_NEAR(knife->image()->x(), sx, 1);
        EXPECT_NEAR(knife->shadow()->x(), sx, 1);  // the shadow has joined the knife
        until(t0, 850);
        EXPECT_EQ(sounds, std::vector<std::string>{AssetHelper::SOUND_CLEAVER});
        const auto& cut = *knife->cut();
        // The drawn length is the texture's width times its scale. Halfway through it must equal
        // the knife's distance from the start, or the line would run ahead or lag behind.
        const double reach = cut.scaleX() * cut.texture()->width();
        EXPECT_NEAR(reach, std::hypot(knife->image()->x() - sx, knife->image()->y() - sy), 1e-6);
        until(t0, 1000);
        EXPECT_NEAR(knife->image()->x(), tx, 1);
        EXPECT_NEAR(knife->image()->y(), ty, 1);
        EXPECT_NEAR(cut.scaleX() * cut.texture()->width(), std::hypot(tx - sx, ty - sy), 1e-6);
        until(t0, 1210);
        EXPECT_EQ(cut.scaleY(), 0);
        // The knife has to be gone by now, so that the next round's select brings it in afresh.
        until(t0, 2100 + 710);
        EXPECT_FALSE(knife->visible());
    }
}

TEST_F(EngineEndAndBoostersTest, TheForkApproachesFromItsRestPointAndStabs) {
    g->signalBoosterSelect.dispatch(boosters->fork);
    auto fork = std::dynamic_pointer_cast<tesselgrove::VBoosterFork>(vgame->boosterAnimation("fork"));
    ASSERT_TRUE(fork);
    // Waits until the fork has reached its rest point, because the approach checked below is
    // measured from there.
    loop.advance(710);
    const auto& image = *fork->image();
    // An image of 100 by 200 would rest at (200, 1160).
    const double rx = std::trunc(2 * image.width()), ry = std::trunc(1280 - 0.6 * image.height());
    EXPECT_NEAR(image.x(), 2 * image.width(), 1e-9);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{8, 8}, std::pair{4, 2}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        sounds.clear();
        auto gem = std::make_shared<tesselgrove::Gem>();
        gem->gridX = x;
        gem->gridY = y;
        const double t0 = loop.now();
        g->signalBoosterUse.dispatch(boosters->fork, rt::Value::object({{"gem", gem}}));
        const double gx = std::trunc(vgame->toPixelsX(x)), gy = std::trunc(vgame->toPixelsY(y));
        until(t0, 400);
        // 70 px from the gem, on the way to the rest point.
        const double ax = image.x(), ay = image.y();
        // Distance and angle together place the fork: 70 px from the gem, on the line from the gem
        // to the rest point. The same check holds for gems in opposite corners.
        EXPECT_NEAR(std::hypot(ax - gx, ay - gy), 70, 1.5);
        EXPECT_NEAR(std::atan2(ay - gy, ax - gx), std::atan2(ry - gy, rx - gx), 0.03);
        until(t0, 700);
        EXPECT_NEAR(image.x(), gx, 1);
        EXPECT_NEAR(fork->shadow()->x(), gx, 1);
        EXPECT_EQ(sounds, std::vector<std::string>{AssetHelper::SOUND_FORK});
        until(t0, 1000);
        // After the stab the fork draws back and its shadow parts from it again, to 70 px right of
        // the approach point.
        EXPECT_NEAR(fork->shadow()->x(), ax + 70, 1);
        until(t0, 1910 + 710);
        EXPECT_FALSE(fork->visible());
        // The use ended with the fork hidden, so it is selected again and given time to reach its
        // rest point before the next gem.
        g->signalBoosterSelect.dispatch(boosters->fork);
        loop.advance(710);
    }
}

TEST_F(EngineEndAndBoostersTest, TheSieveShakesOverCellFourSevenWithThreeSounds) {
    g->signalBoosterSelect.dispatch(boosters->sieve);
    auto sieve = std::dynamic_pointer_cast<tesselgrove::VBoosterSieve>(vgame->boosterAnimation("sieve"));
    ASSERT_TRUE(sieve);
    const double t0 = loop.now();
    g->signalBoosterUse.dispatch(boosters->sieve, rt::Value::null());
    const auto& board = *vgame->vgrid();
    // The centre of cell (4, 7) with cells of 70: 4.5 * 70 = 315 and 7.5 * 70 = 525, then scaled
    // and moved with the board.
    const double px = board.x() + board.scaleX() * 315, py = board.y() + board.scaleY() * 525;
    EXPECT_EQ(sieve->image()->x(), px);
    // The sieve is in place at once but at size 0: it grows over the cell and does not travel to
    // it.
    EXPECT_EQ(sieve->image()->scaleX(), 0);
    until(t0, 1510);
    // By 1510 ms the shaking is over: the sieve is back on the centre and upright, its shadow 70
    // px below.
    EXPECT_EQ(sieve->image()->y(), py);
    EXPECT_EQ(sieve->image()->rotation(), 0);
    EXPECT_EQ(sieve->shadow()->y(), py + 70);
    EXPECT_EQ(sounds, std::vector<std::string>(3, AssetHelper::SOUND_SIEVE));
    until(t0, 2000 + 710);
    EXPECT_FALSE(sieve->visible());
}

}  // namespace
