/*
 * Checks the fork, knife and sieve booster animations by playing them on a hand-driven clock. A
 * test selects a booster and then uses it through the game's signals, which starts the view's
 * animation, and reads positions, scales, rotations and sounds at chosen moments. Times are in
 * milliseconds, mostly counted from the use, and sampled a little after a stage should end. The
 * last tests check that the level's random source is left alone and compare whole frames with
 * stored pictures.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "cobblewick/model/TimeSetCB.h"
#include "cobblewick/view/game/VGameCB.h"
#include "cobblewick/view/game/boosters/VBoosterForkCB.h"
#include "cobblewick/view/game/boosters/VBoosterKnifeCB.h"
#include "cobblewick/view/game/boosters/VBoosterSieveCB.h"
#include "lib/ui/Image.h"
#include "lib/utils/MathPseudoRandom.h"
#include "runtime/Random.h"
#include "support/game/ScreenOnStage.h"
#include "support/golden/GoldenImage.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/view/game/VGrid.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace {

using tesselgrove::AssetHelper;
using tesselgrove::Gem;

class BoosterAnimationsCBTest : public gamescreen::ScreenOnStage<cobblewick::VGameCB> {
protected:
    void SetUp() override {
        ScreenOnStage::SetUp();
        // Must follow the base set-up. The game that bind returns is the one whose signals the
        // tests dispatch.
        g = bind(std::make_shared<cobblewick::TimeSetCB>());
    }
    template <class T>
    std::shared_ptr<T> animation(const std::shared_ptr<tesselgrove::Booster>& booster) {
        // Looks the view up by the booster's type and gives null if it is of another class, which
        // is why the tests assert the result before use.
        return std::dynamic_pointer_cast<T>(vgame->boosterAnimation(*booster->type));
    }
    // Builds the fork's payload: a new gem that carries only its cell, not the one on the board.
    // The knife takes bare x and y values instead.
    static rt::Value tapped(std::int32_t x, std::int32_t y) {
        auto gem = std::make_shared<Gem>();
        gem->gridX = x;
        gem->gridY = y;
        return rt::Value::object({{"gem", gem}});
    }
    std::shared_ptr<tesselgrove::Game> g;
};

TEST_F(BoosterAnimationsCBTest, TheForkRisesStabsTheTappedGemWithARingAndSinksAway) {
    g->signalBoosterSelect.dispatch(boosters->fork);
    auto fork = animation<cobblewick::VBoosterForkCB>(boosters->fork);
    ASSERT_TRUE(fork);
    const auto& image = *fork->image();
    const auto& board = *vgame->vgrid();
    EXPECT_FALSE(fork->ring()->visible());
    // Selecting alone puts the fork at 0.4 of the board's width. Within 710 ms it has moved to
    // 0.8, where it waits for the tap.
    EXPECT_EQ(image.x(), board.x() + 0.4 * board.width());
    loop.advance(710);
    EXPECT_EQ(image.x(), board.x() + 0.8 * board.width());
    EXPECT_EQ(image.y(), 1280 + 0.2 * image.height());

    const double t0 = loop.now();
    // Truncated because the view stands on whole pixels, which lets the checks below compare
    // exactly.
    const double gx = std::trunc(vgame->toPixelsX(6)), gy = std::trunc(vgame->toPixelsY(2));
    g->signalBoosterUse.dispatch(boosters->fork, tapped(6, 2));
    EXPECT_TRUE(fork->ring()->visible());
    EXPECT_EQ(fork->ring()->x(), gx);
    until(t0, 110);
    EXPECT_EQ(sounds, std::vector<std::string>{AssetHelper::SOUND_FORK});
    // Lifted above and to the right of the gem, 0.8 of its height on screen away.
    until(t0, 410);
    // The lift is a vector of length 0.8 * gy at 288 degrees. With gy = 300 it is 240 long, about
    // 74 to the right and 228 up, so gems lower on the screen get a longer one.
    EXPECT_EQ(image.x(), std::trunc(gx + 0.8 * gy * std::cos(288 * M_PI / 180)));
    EXPECT_EQ(image.y(), std::trunc(gy + 0.8 * gy * std::sin(288 * M_PI / 180)));
    // The stab lands at 0.65 s, fork and shadow on the gem at 0.6.
    until(t0, 660);
    EXPECT_EQ(image.x(), gx);
    EXPECT_EQ(image.y(), gy);
    EXPECT_DOUBLE_EQ(image.scaleX(), 0.6);
    EXPECT_EQ(fork->shadow()->scaleX(), image.scaleX());
    // It shakes within 3 degrees a frame while the ring spreads and fades.
    const double before = image.rotation();
    until(t0, 670);
    // The shake is random, so only its limits are checked: the angle must have changed, by no more
    // than 3 degrees plus a rounding margin.
    EXPECT_NE(image.rotation(), before);
    EXPECT_LE(std::abs(image.rotation() - before), 3 * M_PI / 180 + 1e-9);
    until(t0, 960);
    EXPECT_DOUBLE_EQ(fork->ring()->scaleX(), 2);
    EXPECT_EQ(fork->ring()->alpha(), 0);
    until(t0, 1360);
    EXPECT_DOUBLE_EQ(image.scaleX(), 1);
    until(t0, 2260);
    EXPECT_NEAR(image.rotation(), 10 * M_PI / 180, 1e-9);
    EXPECT_TRUE(fork->visible());
    until(t0, 2260 + 710);
    EXPECT_FALSE(fork->visible());
    EXPECT_NEAR(image.y(), 1280 + 2 * image.height(), 1e-9);
    // The sound was heard at the start, and the stab and the exit must not add another.
    EXPECT_EQ(sounds.size(), 1u);
}

TEST_F(BoosterAnimationsCBTest, TheKnifesPuffsGatherAlongTheBandAndGoOffAsItPasses) {
    struct Case {
        const char* name;
        int x, y, endX, endY;
    };
    // The end cell is found by stepping left and down until the board's edge: from 8,5 three steps
    // lead to 5,8. From 0,0 no step is possible, so start and end are the same and the band has no
    // length.
    const Case cases[] = {
        {"the long diagonal", 8, 0, 0, 8},
        {"the top-left corner", 0, 0, 0, 0},
        {"from the right column", 8, 5, 5, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All the cases share one game, so sounds of the case before would spoil the checks for
        // silence and for a single cut.
        sounds.clear();
        g->signalBoosterSelect.dispatch(boosters->knife);
        auto knife = animation<cobblewick::VBoosterKnifeCB>(boosters->knife);
        ASSERT_TRUE(knife);
        const double t0 = loop.now();
        g->signalBoosterUse.dispatch(boosters->knife, rt::Value::object({{"x", c.x}, {"y", c.y}}));
        const double sx = std::trunc(vgame->toPixelsX(c.x)), sy = std::trunc(vgame->toPixelsY(c.y));
        const double ex = std::trunc(vgame->toPixelsX(c.endX)), ey = std::trunc(vgame->toPixelsY(c.endY));
        ASSERT_EQ(knife->dust().size(), 12u);
        double last = 0;
        for (std::size_t i = 0; i < 12; ++i) {
            // A puff's place along the band, 0 at the start cell. The largest one is kept because
            // that puff is passed last and decides when the dust is gone.
            const double r = knife->ratios()[i];
            last = std::max(last, r);
            ASSERT_GE(r, 0);
            ASSERT_LT(r, 0.8);
            const auto& puff = *knife->dust()[i];
            // Each puff lies up to 70 pixels off the line on either axis. For the corner case this
            // means around the single cell.
            EXPECT_LE(std::abs(puff.x() - (sx + (ex - sx) * r)), 70);
            EXPECT_LE(std::abs(puff.y() - (sy + (ey - sy) * r)), 70);
            EXPECT_EQ(puff.scaleX(), 0);
        }
        // The knife has reached the start cell and waits there in silence. The cut runs from 900
        // to 1200 ms.
        until(t0, 710);
        EXPECT_EQ(knife->image()->x(), sx);
        EXPECT_EQ(knife->image()->y(), sy);
        EXPECT_DOUBLE_EQ(knife->image()->scaleX(), 0.8);
        EXPECT_TRUE(sounds.empty());
        until(t0, 910);
        EXPECT_EQ(sounds, std::vector<std::string>{AssetHelper::SOUND_CLEAVER});
        until(t0, 1210);
        EXPECT_EQ(knife->image()->x(), ex);
        EXPECT_EQ(knife->image()->y(), ey);
        // Every puff has spread and faded by 0.7 s after the knife passed it.
        const double end = 900 + 700 + 300 * last;
        until(t0, end + 10);
        for (const auto& puff : knife->dust()) EXPECT_EQ(puff->alpha(), 0);
        // It slides out from the end cell once it has turned back.
        until(t0, end + 400 + 710);
        EXPECT_FALSE(knife->visible());
        EXPECT_NEAR(knife->image()->rotation(), 30 * M_PI / 180, 1e-9);
        EXPECT_EQ(knife->image()->y(), 1280);
    }
}

TEST_F(BoosterAnimationsCBTest, TheSieveOpensSwingsOverCellFourSevenAndCloses) {
    g->signalBoosterSelect.dispatch(boosters->sieve);
    auto sieve = animation<cobblewick::VBoosterSieveCB>(boosters->sieve);
    ASSERT_TRUE(sieve);
    const double t0 = loop.now();
    g->signalBoosterUse.dispatch(boosters->sieve, rt::Value::object({{"x", 1}}));  // ignored
    // The grid's point 315, 525 is the middle of cell 4,7 with cells of 70: 4 * 70 + 35 and 7 * 70
    // + 35. The x of 1 in the payload must not change it.
    const double px = vgame->vgrid()->x() + vgame->vgrid()->scaleX() * 315,
                 py = vgame->vgrid()->y() + vgame->vgrid()->scaleY() * 525;
    EXPECT_EQ(sieve->x(), px);
    EXPECT_EQ(sieve->y(), py);
    EXPECT_EQ(sieve->scaleX(), 0);
    const double left = -std::floor(sieve->image()->width() / 2);
    EXPECT_EQ(sieve->doorClosed()->x(), left + 17);
    EXPECT_EQ(sieve->doorOpen()->x(), left + 27);
    until(t0, 310);
    EXPECT_DOUBLE_EQ(sieve->scaleX(), 1);
    until(t0, 460);
    // The doors swap by width: the closed one is squeezed to nothing and the open one is at full
    // width. They swap back at the end.
    EXPECT_EQ(sieve->doorClosed()->scaleX(), 0);
    EXPECT_EQ(sieve->doorOpen()->scaleX(), 1);
    until(t0, 860);
    // One end of the swing, 30 pixels down and turned by 18 degrees. By 1760 ms it must be back
    // exactly where it began.
    EXPECT_EQ(sieve->y(), py + 30);
    EXPECT_NEAR(sieve->rotation(), 18 * M_PI / 180, 1e-9);
    EXPECT_TRUE(sounds.empty());
    until(t0, 1760);
    EXPECT_EQ(sounds, std::vector<std::string>{AssetHelper::SOUND_SIEVE});
    EXPECT_EQ(sieve->y(), py);
    EXPECT_EQ(sieve->rotation(), 0);
    until(t0, 2710);
    EXPECT_EQ(sieve->doorOpen()->scaleX(), 0);
    EXPECT_EQ(sieve->doorClosed()->scaleX(), 1);
    EXPECT_TRUE(sieve->visible());
    until(t0, 3200 + 710);
    EXPECT_FALSE(sieve->visible());
    EXPECT_EQ(sounds.size(), 1u);
}

// The views draw from the system's source only: the level's seeded source is where it was.
TEST_F(BoosterAnimationsCBTest, AnimationsLeaveTheGameplaySourceAlone) {
    g->pseudoRandom->setRandomSeed(1234);
    // The three animations overlap on one clock. The wait of 4000 ms covers the longest, the
    // sieve, which is gone 3910 ms after its use.
    for (const auto& b : {boosters->fork, boosters->knife, boosters->sieve}) {
        g->signalBoosterSelect.dispatch(b);
        g->signalBoosterUse.dispatch(
            b, b == boosters->fork ? tapped(3, 3) : rt::Value::object({{"x", 4}, {"y", 0}}));
    }
    loop.advance(4000);
    EXPECT_EQ(g->pseudoRandom->randomSeed(), 1234);
}

TEST_F(BoosterAnimationsCBTest, PictureOfTheKnifeAndTheForkMidAnimation) {
    // The puffs and the shake are random, so the picture can only match the stored one with a
    // fixed seed, set before the knife is used.
    rt::setRandom(std::make_shared<rt::SeededRandom>(3));
    g->signalBoosterSelect.dispatch(boosters->knife);
    g->signalBoosterUse.dispatch(boosters->knife, rt::Value::object({{"x", 8}, {"y", 0}}));
    g->signalBoosterSelect.dispatch(boosters->fork);
    loop.advance(350);
    g->signalBoosterUse.dispatch(boosters->fork, tapped(2, 6));
    const double t0 = loop.now();
    // The knife was used 350 ms earlier, so it is 1050 ms in, halfway through its cut. The fork is
    // 50 ms past its stab.
    until(t0, 700);  // the knife mid-cut, the fork in the gem with its ring spreading
    EXPECT_TRUE(testsupport::matchesGolden(gamescreen::render(*vgame, 720, 1280),
                                           testsupport::goldenPath(__FILE__, "knife_and_fork")));
    rt::setRandom(nullptr);
}

TEST_F(BoosterAnimationsCBTest, PictureOfTheSieveMidSwing) {
    g->signalBoosterSelect.dispatch(boosters->sieve);
    // The sieve needs no cell, so an empty payload will do.
    g->signalBoosterUse.dispatch(boosters->sieve, rt::Value::null());
    // At 650 ms the doors are open and the sieve is on its way to the end of the swing it reaches
    // by 860.
    loop.advance(650);
    EXPECT_TRUE(testsupport::matchesGolden(gamescreen::render(*vgame, 720, 1280),
                                           testsupport::goldenPath(__FILE__, "sieve")));
}

}  // namespace
