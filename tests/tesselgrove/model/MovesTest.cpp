/*
 * Pins down the text and copying of moves, the way potential moves refer to gems, and the
 * recording and playback of a Replay. The Replay tests write through record, saveMove, saveTap and
 * saveGem, then read back through getMove and getGem. The two readers differ: getMove gives the
 * same entry until nextMove is called, while getGem steps on by itself. Tests that record moves
 * create a virtual loop first, since its clock supplies the entry times.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "ModelFixtures.h"
#include "runtime/Loop.h"
#include "support/ValueEquality.h"
#include "tesselgrove/model/moves/MoveSlide.h"
#include "tesselgrove/model/moves/MoveTap.h"
#include "tesselgrove/model/moves/PotentialMove.h"
#include "tesselgrove/model/moves/Replay.h"
#include "tesselgrove/model/moves/ReplayMoveSlide.h"

using rt::Value;
using tesselgrove::Move;
using tesselgrove::MoveSlide;
using tesselgrove::MoveTap;
using tesselgrove::PotentialMove;
using tesselgrove::Replay;
using tesselgrove::ReplayMoveSlide;

// The slide forms print a bare point and leave out the time, so the 40 given to the replayed slide
// does not show. A tap without a type prints null.
TEST(Moves, TextForms) {
    EXPECT_EQ(Move(12.5, {3, 4}).toString(), "[Move time=12.5 start=(x=3, y=4) dragTime=0]");
    EXPECT_EQ(MoveSlide(0, {2, 7}, 1, -0.25).toString(), "[MoveSlide axis=1 start=(2,7) distance=-0.25 dragTime=0]");
    EXPECT_EQ(MoveTap(100, {0, 8}).toString(), "[MoveTap time=100 type=null start=(x=0, y=8) dragTime=0]");
    EXPECT_EQ(MoveTap(0, {1, 1}, "fork").toString(), "[MoveTap time=0 type=fork start=(x=1, y=1) dragTime=0]");
    EXPECT_EQ(ReplayMoveSlide(40, {5, 5}, 0, -0.3).toString(),
              "[ReplayMoveSlide axis=0 start=(5,5) distance=-0.3 dragTime=0.15]");
    EXPECT_EQ(ReplayMoveSlide().toString(), "[ReplayMoveSlide axis=0 start=(0,0) distance=0 dragTime=0]");
}

// A plain slide has no drag time even at distance -1. A replayed one takes 0.15 for a distance of
// 0.3, whatever the sign or the axis.
TEST(Moves, DragTimeAndCopy) {
    EXPECT_EQ(MoveSlide(0, {}, 0, -1).dragTime(), 0);
    EXPECT_DOUBLE_EQ(ReplayMoveSlide(0, {}, 0, -0.3).dragTime(), 0.15);
    EXPECT_DOUBLE_EQ(ReplayMoveSlide(0, {}, 1, 0.3).dragTime(), 0.15);

    // Copying from another slide takes the axis and distance along with the time and start point.
    MoveSlide slide;
    slide.copy(MoveSlide(7, {3, 2}, 1, 0.8));
    EXPECT_EQ(slide.time, 7);
    EXPECT_EQ(slide.start.x, 3);
    EXPECT_EQ(slide.axis, 1u);
    EXPECT_EQ(slide.distance, 0.8);
    slide.copy(Move(9, {1, 1}));  // a plain move carries no axis or distance
    EXPECT_EQ(slide.time, 9);
    // The axis is still the 1 from the earlier copy: copy overwrites what the source has and
    // leaves the rest alone.
    EXPECT_EQ(slide.axis, 1u);

    Move from(1, {4, 4});
    Move to;
    to.copy(from);
    from.start.x = 0;
    EXPECT_EQ(to.start.x, 4) << "the start point is copied, not shared";
}

TEST(Moves, PotentialMoveKeepsItsGemsInOrder) {
    // PotentialMove takes raw pointers, and sharedGems gets owners back from them, so the gems
    // must themselves be owned by shared pointers.
    auto a = std::make_shared<tesselgrove::Gem>(), b = std::make_shared<tesselgrove::Gem>();
    const PotentialMove special(true, {a.get(), b.get()});
    EXPECT_TRUE(special.isSpecial);
    EXPECT_EQ(std::vector<tesselgrove::Gem*>(special.gems().begin(), special.gems().end()),
              (std::vector<tesselgrove::Gem*>{a.get(), b.get()}));
    EXPECT_EQ(tesselgrove::sharedGems(special), (std::vector<std::shared_ptr<tesselgrove::Gem>>{a, b}));
    const PotentialMove line;
    EXPECT_FALSE(line.isSpecial);
    EXPECT_TRUE(line.gems().empty());
}

// A kept list reads as the list it was made of and holds each of its gems, which outlive every
// other owner while it lives and go with it.
TEST(Moves, AKeptListHoldsTheGemsOfItsMoves) {
    std::vector<std::shared_ptr<tesselgrove::Gem>> gems;
    for (int i = 0; i < 4; ++i) gems.push_back(std::make_shared<tesselgrove::Gem>());
    // Gem 1 belongs to two moves, and the second move names its gems as 2, 1, 3, so a list that
    // dropped repeats or sorted its gems would fail below. The last move has no gems at all.
    std::vector<PotentialMove> list = {PotentialMove(true, {gems[0].get(), gems[1].get()}),
                                       PotentialMove(false, {gems[2].get(), gems[1].get(), gems[3].get()}),
                                       PotentialMove()};
    // Weak pointers watch the gems without keeping them alive.
    std::vector<std::weak_ptr<tesselgrove::Gem>> watched(gems.begin(), gems.end());
    auto kept = std::make_unique<tesselgrove::KeptMoves>(tesselgrove::PotentialMoves(list));
    // Overwriting the source moves and dropping the test's own owners leaves kept as the one
    // holder of the gems. A kept list that still read from the source would now show three empty
    // moves.
    list.assign(3, PotentialMove());
    gems.clear();

    const tesselgrove::PotentialMoves view = *kept;
    ASSERT_EQ(view.size(), 3u);
    EXPECT_TRUE(view[0].isSpecial);
    // The owners made by sharedGems and lock are temporaries that end with this statement, so they
    // cannot keep a gem alive past the reset below.
    EXPECT_EQ(tesselgrove::sharedGems(view[1]),
              (std::vector<std::shared_ptr<tesselgrove::Gem>>{watched[2].lock(), watched[1].lock(), watched[3].lock()}));
    EXPECT_TRUE(view[2].gems().empty());
    for (const auto& gem : watched) EXPECT_FALSE(gem.expired());
    // The view is still in scope here, so the expired gems also show that a view owns nothing. It
    // must not be read after this point.
    kept.reset();
    for (const auto& gem : watched) EXPECT_TRUE(gem.expired());
}

// With nothing recorded, the two readers report the end in their own ways: a null pointer for
// moves and nullopt for gems.
TEST(Replay, StartsEmpty) {
    Replay replay("0");
    EXPECT_EQ(replay.seed, 0);
    EXPECT_EQ(replay.toJSON(), R"({"id":"0","seed":0,"gems":[],"moves":[]})");
    EXPECT_EQ(replay.getMove(), nullptr);
    EXPECT_EQ(replay.getGem(), std::nullopt);
}

// The recorded direction is twice the axis, plus 1 for a positive distance: axis 1 with 0.4 gives
// 2 + 1 = 3. The length is not kept, so 0.4 reads back as 0.3 and -1 as -0.3.
TEST(Replay, SlideDirectionsAreRecordedAndReadBack) {
    struct Case {
        std::uint32_t axis;
        double distance;
        int d;            // recorded direction
        double readBack;  // distance of the replayed slide
    };
    // The second case shows that a distance of 0 is recorded as the negative direction, so it
    // comes back as -0.3.
    const Case cases[] = {
        {0, -0.25, 0, -0.3}, {0, 0, 0, -0.3}, {0, 1, 1, 0.3}, {1, -1, 2, -0.3}, {1, 0.4, 3, 0.3},
    };
    rt::VirtualLoop loop;
    Replay replay("0");
    // Recording starts before the clock moves, so five steps of 250 give times 250 to 1250. The
    // time 0 inside the saved slides is not what gets recorded.
    replay.record(4321);
    for (const auto& c : cases) {
        loop.advance(250);
        replay.saveMove(MoveSlide(0, {3, 6}, c.axis, c.distance));
    }
    ASSERT_EQ(replay.moves.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        EXPECT_EQ(replay.moves[i].get("d"), Value(c.d));
        EXPECT_EQ(replay.moves[i].get("t"), Value(250.0 * static_cast<double>(i + 1)));
        auto move = replay.getMove();
        auto slide = std::dynamic_pointer_cast<ReplayMoveSlide>(move);
        ASSERT_TRUE(slide) << move->toString();
        EXPECT_EQ(slide->axis, c.axis);
        EXPECT_EQ(slide->distance, c.readBack);
        EXPECT_EQ(slide->start.x, 3);
        EXPECT_EQ(slide->start.y, 6);
        EXPECT_EQ(slide->time, 250.0 * static_cast<double>(i + 1));
        EXPECT_EQ(replay.getMove()->toString(), move->toString()) << "getMove does not advance";
        replay.nextMove();
    }
    EXPECT_EQ(replay.getMove(), nullptr);
    EXPECT_EQ(replay.seed, 4321);
}

// A tap without a type must still come back as a tap, so playback cannot go by the type text
// alone.
TEST(Replay, TapsReadBackAsTaps) {
    rt::VirtualLoop loop;
    Replay replay("0");
    replay.record(1);
    replay.saveTap(MoveTap(0, {4, 2}));  // a touch tap has no type
    replay.saveTap(MoveTap(0, {0, 0}, "fork"));
    replay.saveMove(MoveSlide(0, {1, 1}, 0, 1));
    auto first = std::dynamic_pointer_cast<MoveTap>(replay.getMove());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->type, std::nullopt);
    EXPECT_EQ(first->start.x, 4);
    EXPECT_EQ(first->start.y, 2);
    replay.nextMove();
    auto second = std::dynamic_pointer_cast<MoveTap>(replay.getMove());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->type, "fork");
    replay.nextMove();
    EXPECT_TRUE(std::dynamic_pointer_cast<ReplayMoveSlide>(replay.getMove()));

    // The same after a trip through the text form.
    auto parsed = Value::parseJSON(replay.toJSON());
    ASSERT_TRUE(parsed);
    // The text holds the entries but not the reading position: the first replay stood at its third
    // move, yet the parsed one begins again at the first.
    auto again = Replay::fromJSON(*parsed);
    EXPECT_EQ(again->id, "0");
    EXPECT_EQ(again->seed, 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<MoveTap>(again->getMove()));
    again->nextMove();
    again->nextMove();
    EXPECT_TRUE(std::dynamic_pointer_cast<ReplayMoveSlide>(again->getMove()));
}

// With no kind given, a non-empty "s" makes the entry a tap, while a missing or empty one makes it
// a slide. The first entry has d = 3, which splits into axis 1 and the positive direction, hence
// 0.3.
TEST(Replay, EntriesWithoutAKindFollowTheTypeRule) {
    Value moves = Value::array({
        Value::object({{"t", 5}, {"x", 2}, {"y", 3}, {"d", 3}}),
        Value::object({{"t", 6}, {"s", "fork"}, {"x", 1}, {"y", 1}}),
        Value::object({{"t", 7}, {"s", ""}, {"x", 1}, {"y", 1}, {"d", 1}}),
    });
    Replay replay("7", 3, Value(), moves);
    auto slide = std::dynamic_pointer_cast<ReplayMoveSlide>(replay.getMove());
    ASSERT_TRUE(slide);
    EXPECT_EQ(slide->axis, 1u);
    EXPECT_EQ(slide->distance, 0.3);
    replay.nextMove();
    EXPECT_TRUE(std::dynamic_pointer_cast<MoveTap>(replay.getMove()));
    replay.nextMove();
    EXPECT_TRUE(std::dynamic_pointer_cast<ReplayMoveSlide>(replay.getMove()));
}

TEST(Replay, GemsAreReadInOrderUntilTheEnd) {
    Replay replay("0");
    replay.saveGem("red");
    replay.saveGem("blue");
    EXPECT_EQ(replay.gems.toJSON(), R"([{"type":"red"},{"type":"blue"}])");
    EXPECT_EQ(replay.getGem(), "red");
    EXPECT_EQ(replay.getGem(), "blue");
    EXPECT_EQ(replay.getGem(), std::nullopt);
    // The third read found nothing and did not move the index past the two gems.
    EXPECT_EQ(replay._gemIndex, 2u);
}
