/*
 * Plays this game's kill effects directly, without a manager, and checks where their parts start
 * and end and when they report completion. Each test starts an effect with a callback from the
 * fixture, advances the loop past the effect's end and then reads the positions, scales and alphas
 * left behind. Several tests replay one object, because an effect has to reset its parts on each
 * play. Distances are in pixels, with 70 to a cell.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <numbers>

#include "cobblewick/view/game/animations/VKillBombAnimationCB.h"
#include "cobblewick/view/game/animations/VKillBoxAnimationCB.h"
#include "cobblewick/view/game/animations/VKillKnifeAnimationCB.h"
#include "cobblewick/view/game/animations/VKillPanAnimationCB.h"
#include "cobblewick/view/game/animations/VKillWrapperAnimationCB.h"
#include "lib/ui/Image.h"
#include "support/game/BoardEffectsFixture.h"
#include "tesselgrove/view/game/VGrid.h"

namespace {

using namespace cobblewick;
using tesselgrove::VAnimation;
using tesselgrove::VGrid;

// Deriving from the effect lets the tests read its knife and beam, which it keeps from outside
// callers.
struct Knife : VKillKnifeAnimationCB {
    using VKillKnifeAnimationCB::VKillKnifeAnimationCB;
    const std::shared_ptr<rt::Image>& knife() const { return _knife; }
    const std::shared_ptr<rt::Image>& light() const { return _light; }
};
struct Wrapper : VKillWrapperAnimationCB {
    using VKillWrapperAnimationCB::VKillWrapperAnimationCB;
    const std::vector<std::shared_ptr<lib::Image>>& parts() const { return _parts; }
};

using KillEffectsCBTest = boardeffects::BoardEffectsFixture;

// The end is the time given to the effect, stretched for two of them: the knife's 0.48 s becomes
// 0.48 x 1.2 = 0.576 s and the pan's 0.6 s becomes 0.72 s.
TEST_F(KillEffectsCBTest, EachEffectCompletesOnceWithItselfAtItsEnd) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<VAnimation>(VAnimation::Done)> play;
        double end;  // seconds
    };
    const Case cases[] = {
        {"box", [](auto done) { auto a = std::make_shared<VKillBoxAnimationCB>(); a->play(0.6, done); return a; }, 0.6},
        {"bomb: its time",
         [](auto done) { auto a = std::make_shared<VKillBombAnimationCB>(nullptr); a->play(1.4, done); return a; }, 1.4},
        {"knife: 1.2 x its time",
         [](auto done) {
             auto a = std::make_shared<VKillKnifeAnimationCB>(nullptr);
             a->playLine(std::numbers::pi / 2, 4, 0, 0.48, done);
             return a;
         },
         0.576},
        {"pan: 1.2 x its time",
         [](auto done) {
             auto a = std::make_shared<VKillPanAnimationCB>(nullptr);
             // Pins and rays have to exist before the first play, so the pan is initialised ahead
             // of it.
             a->init();
             a->playAt(4, 4, 0.6, done);
             return a;
         },
         0.72},
        {"wrapper: its time",
         [](auto done) { auto a = std::make_shared<VKillWrapperAnimationCB>(nullptr); a->playAt(1, 2, 0.5, done); return a; },
         0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectCompletesOnceAt(c.end, c.play);
    }
}

TEST_F(KillEffectsCBTest, ColumnsAreSweptFromTheBottomWithTheBeamGrowingUpward) {
    auto knife = std::make_shared<Knife>(nullptr);
    EXPECT_EQ(knife->light()->blendMode(), rt::BlendMode::Screen);
    // The angle of a quarter turn selects a column. The sweep covers column 3 from end to end, so
    // the gem's row 5 does not show in the knife's start at row 8.
    knife->playLine(std::numbers::pi / 2, 3, 5, 0.48, record());
    EXPECT_EQ(knife->knife()->y(), VGrid::toPixels(8));
    EXPECT_EQ(knife->knife()->x(), VGrid::toPixels(3));
    EXPECT_EQ(knife->light()->scaleY(), 0.5);
    // At 490 ms the knife's 480 ms are over but the beam's 576 ms are not, so the two can be told
    // apart.
    loop.advance(490);
    EXPECT_EQ(knife->knife()->y(), VGrid::toPixels(0));
    EXPECT_EQ(knife->knife()->alpha(), 0);
    // The beam's drawn length is its scale times the texture's width: 8 cells of 70 pixels,
    // negative because it grows against the texture's direction.
    EXPECT_NEAR(knife->light()->scaleX() * knife->light()->texture()->width(), -560, 1e-6);
    EXPECT_GT(knife->light()->scaleY(), 0);  // the beam narrows after the knife has gone
    loop.advance(100);
    EXPECT_EQ(knife->light()->scaleY(), 0);

    // A row still runs from left to right.
    knife->playLine(0, 3, 5, 0.48, record());
    // The first sweep left the knife transparent, so a replay has to make it visible again.
    EXPECT_EQ(knife->knife()->alpha(), 1);
    EXPECT_EQ(knife->knife()->x(), VGrid::toPixels(0));
    loop.advance(600);
    EXPECT_EQ(knife->knife()->x(), VGrid::toPixels(8));
    EXPECT_EQ(knife->knife()->y(), VGrid::toPixels(5));
    EXPECT_NEAR(knife->light()->scaleX() * knife->light()->texture()->width(), 560, 1e-6);
    EXPECT_EQ(completions, 2);
}

TEST_F(KillEffectsCBTest, PinsFlyInGroupsToTheFourDiagonalCornersEvenBeyondTheBoard) {
    struct Case {
        int x, y;
    };
    auto pan = std::make_shared<VKillPanAnimationCB>(nullptr);
    pan->init();
    ASSERT_EQ(pan->pins.size(), 15u);
    ASSERT_EQ(pan->light.size(), 4u);
    EXPECT_EQ(pan->getChildIndex(pan->light[3].get()), 3);  // rays first, pins above them
    for (const Case c : {Case{4, 4}, Case{0, 0}, Case{8, 6}}) {
        // The trace packs the cell into one number: cell (8,6) shows as 86.
        SCOPED_TRACE(c.x * 10 + c.y);
        pan->playAt(c.x, c.y, 0.6, record());
        // 800 ms is past the pan's 1.2 x 0.6 = 0.72 s.
        loop.advance(800);
        // The corners lie four cells away on each diagonal, clockwise from the upper left. From
        // cell (0,0) the first is (-4,-4), outside the board, and the pins must still reach it.
        const int dx[] = {-4, 4, 4, -4}, dy[] = {-4, -4, 4, 4};
        std::map<int, int> perCorner;
        for (std::size_t i = 0; i < pan->pins.size(); ++i) {
            // Pins go to the corners in runs of four: 0 to 3, 4 to 7, 8 to 11, and the last three,
            // 12 to 14, to the fourth corner.
            const int k = static_cast<int>(i / 4);
            ++perCorner[k];
            // The pins may scatter around a corner, but by less than half a cell, so they cannot
            // pass for a neighbouring cell's.
            EXPECT_LT(std::abs(pan->pins[i]->x() - VGrid::toPixels(c.x + dx[k])), 30);
            EXPECT_LT(std::abs(pan->pins[i]->y() - VGrid::toPixels(c.y + dy[k])), 30);
            EXPECT_EQ(pan->pins[i]->alpha(), 0);
        }
        EXPECT_EQ(perCorner, (std::map<int, int>{{0, 4}, {1, 4}, {2, 4}, {3, 3}}));
        for (const auto& ray : pan->light) {
            EXPECT_EQ(ray->x(), VGrid::toPixels(c.x));
            EXPECT_EQ(ray->scaleY(), 0);
        }
    }
    EXPECT_EQ(completions, 3);
}

TEST_F(KillEffectsCBTest, WrapperPiecesFlyThirtyPixelsUpAndDownToEachSide) {
    auto wrapper = std::make_shared<Wrapper>(nullptr);
    wrapper->playAt(2, 6, 0.5, record());
    for (const auto& part : wrapper->parts()) {
        EXPECT_EQ(part->x(), VGrid::toPixels(2));
        EXPECT_EQ(part->alpha(), 1);
    }
    loop.advance(520);
    // The lower pieces fly 30 pixels at 45 degrees, which is 30 / sqrt(2), about 21.2 pixels along
    // each axis. The first goes straight up, and y grows downward.
    const double px = VGrid::toPixels(2), py = VGrid::toPixels(6), r = 30 / std::numbers::sqrt2;
    const rt::Point ends[] = {{px, py - 30}, {px + r, py + r}, {px - r, py + r}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(wrapper->parts()[i]->x(), ends[i].x, 1e-9);
        EXPECT_NEAR(wrapper->parts()[i]->y(), ends[i].y, 1e-9);
        EXPECT_EQ(wrapper->parts()[i]->alpha(), 0);
    }
    EXPECT_EQ(completions, 1);
}

}  // namespace
