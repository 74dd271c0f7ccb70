// The gem views: what they draw of a gem, their frame tables, the change of type with and
// without a source, the deaths this game plays, the bubble and the reuse of a pooled view.
#include <cmath>

#include "BoardFixture.h"
#include "cobblewick/view/game/VGemAnimationManagerCB.h"
#include "cobblewick/view/gems/VGemCB.h"
#include "lib/utils/MathUtils.h"
#include "runtime/Random.h"
#include "tesselgrove/view/ui/TextField.h"

namespace board {
namespace {

using cobblewick::VGemCB;
using tesselgrove::Gem;
using tesselgrove::VGem;
using tesselgrove::VGrid;

// Gives null when the view is not a VGemCB. Callers below dereference the result directly, except
// the child order test, which asserts it first.
std::shared_ptr<VGemCB> cb(const std::shared_ptr<VGem>& v) { return std::dynamic_pointer_cast<VGemCB>(v); }

// ---- Drawing ------------------------------------------------------------------------------------

struct LivesCase {
    // Becomes the suffix of the generated test's name, so it must be unique in the list and hold
    // only characters GoogleTest accepts there.
    const char* name;
    const char* type;
    std::int32_t lives, ticks;
    // Expectation for the lives number alone. The bomb mark needs no column of its own, because
    // the test works it out from ticks.
    bool shown;
};

class LivesTest : public BoardFixture, public ::testing::WithParamInterface<LivesCase> {};

// Takes a gem already on the board, overwrites the fields the number depends on and then asks its
// view to redraw, so each case starts from a freshly bound board.
TEST_P(LivesTest, TheNumberShowsForCountdownsSoapsBushesAndSeveralLives) {
    const LivesCase& c = GetParam();
    bind(headless::TestBoard(headless::background()));
    auto g = gemAt(1, 1);
    auto view = vgrid->getVGemByGem(g);
    g->setType(c.type);
    g->lives = c.lives;
    g->ticks = c.ticks;
    // Both signals are sent after all the fields are set, so the view never draws from a
    // half-changed gem.
    g->signalTypeChanged.dispatch();
    g->signalLivesChanged.dispatch();
    EXPECT_EQ(view->vlives()->visible(), c.shown);
    if (c.shown) {
        // The text is the lives and not the ticks: the case with lives -1 and ticks 1 must print
        // "-1".
        EXPECT_EQ(view->vlives()->text(), std::to_string(c.lives));
    }
    // The bomb mark depends on ticks alone, so it must stay hidden for a gem whose number shows
    // only because of its lives, such as a red one with two.
    EXPECT_EQ(view->vbomb()->visible(), c.ticks > 0);
}

// The cases sit on both sides of each rule: red needs a second life, soap and bush show their
// number at one, a bush with none hides it, and a running countdown shows it even at zero or
// below.
INSTANTIATE_TEST_SUITE_P(Gems, LivesTest,
                         ::testing::Values(LivesCase{"plainOne", "red", 1, 0, false},
                                           LivesCase{"plainTwo", "red", 2, 0, true},
                                           LivesCase{"soapOne", "soap", 1, 0, true},
                                           LivesCase{"bushOne", "bush", 1, 0, true},
                                           LivesCase{"bushNone", "bush", 0, 0, false},
                                           LivesCase{"tickingZero", "red", 0, 1, true},
                                           LivesCase{"tickingBelowZero", "red", -1, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs one gem through many states without rebuilding its view, so every step also checks that the
// marks of the step before were taken down.
TEST_F(BoardFixture, MarksFollowTheGemsState) {
    bind(headless::TestBoard(headless::background()));
    auto g = gemAt(5, 5);
    auto view = vgrid->getVGemByGem(g);
    struct Step {
        std::optional<std::string> power;
        bool zone, col, row;
    };
    // The order matters: "row" straight after "zone_big" shows that the zone mark goes away, and
    // the closing nullopt shows that a gem which loses its power loses all three marks.
    for (const Step& s : {Step{"zone_col", true, false, false}, Step{"zone_row", true, false, false},
                          Step{"zone_big", true, false, false}, Step{"row", false, false, true},
                          Step{"col", false, true, false}, Step{std::nullopt, false, false, false}}) {
        g->setPower(s.power);
        g->signalTypeChanged.dispatch();
        EXPECT_EQ(view->vpowerZone()->visible(), s.zone) << s.power.value_or("none");
        EXPECT_EQ(view->vpowerCol()->visible(), s.col) << s.power.value_or("none");
        EXPECT_EQ(view->vpowerRow()->visible(), s.row) << s.power.value_or("none");
    }
    // A bush shows its fruit at 0.2 with three lives, growing by 0.2 a lost life up to 0.8.
    g->setType("bush");
    g->bushType = "purple";
    // The expected scale is 0.2 * (4 - lives), so two lives give 0.4 and none gives 0.8. The
    // comparison has a tolerance because such sums are not exact in binary.
    for (const auto& [lives, scale] : std::vector<std::pair<int, double>>{{3, 0.2}, {2, 0.4}, {1, 0.6}, {0, 0.8}}) {
        g->lives = lives;
        g->signalTypeChanged.dispatch();
        EXPECT_TRUE(view->vbushType()->visible());
        EXPECT_NEAR(view->vbushType()->scaleX(), scale, 1e-12) << lives;
        EXPECT_EQ(view->vbushType()->texture(), picture("gem_purple"));
    }
    // The test leaves bushType at "purple" here, so the fruit has to be hidden because of the new
    // type and not because its colour was cleared.
    g->setType("red");
    // Three independent states are set before a single dispatch, which shows that one redraw
    // brings up the wrapper, the flame and the bubble together.
    g->wrappers = 2, g->flames = 1, g->gravity = -1;
    g->signalTypeChanged.dispatch();
    EXPECT_TRUE(view->hasWrapper());
    EXPECT_TRUE(view->vflame()->visible());
    EXPECT_TRUE(view->vbubble()->visible());
    EXPECT_FALSE(view->vbushType()->visible());
    EXPECT_EQ(view->vtype()->texture(), picture("gem_red"));
}

// Compares the child list by pointer, so both a missing child and two swapped ones are caught. A
// new child in the view needs its place in this list too.
TEST_F(BoardFixture, ChildrenStandInThisGamesOrder) {
    bind(headless::TestBoard(headless::background()));
    auto view = cb(viewAt(0, 0));
    ASSERT_NE(view, nullptr);
    const std::vector<rt::DisplayObject*> order = {
        view->vtype().get(),      view->vbushType().get(), view->vbubble().get(),  view->vflame().get(),
        view->vwrapper().get(),   view->vpowerCol().get(), view->vpowerZone().get(), view->vpowerRow().get(),
        view->vbomb().get(),      view->vlives().get(),    view->bombSpark().get()};
    // Must be an ASSERT: the loop below indexes the expected list by the view's child count and
    // would read past its end if the view had more children.
    ASSERT_EQ(view->numChildren(), static_cast<int>(order.size()));
    for (int i = 0; i < view->numChildren(); ++i) EXPECT_EQ(view->getChildAt(i), order[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(view->vpowerCol()->pivotX(), 5);
    EXPECT_EQ(view->vpowerRow()->pivotY(), 35);
    EXPECT_EQ(view->vflame()->y(), 0);
    EXPECT_FALSE(view->bombSpark()->visible());
}

// ---- Frames -------------------------------------------------------------------------------------

TEST_F(BoardFixture, AnimatedKindsCycleTheirOwnFramesFromRandomStarts) {
    // A fixed seed makes the random start frames the same on each run, so the spread check below
    // cannot fail by chance. The source is replaced again at the end of the test.
    rt::setRandom(std::make_shared<rt::SeededRandom>(11));
    bind(headless::TestBoard(headless::background()));
    std::set<int> starts;
    for (std::int32_t x = 0; x < 9; ++x) {
        auto g = gemAt(x, 4);
        g->setType("bomb");
        g->signalTypeChanged.dispatch();
        auto clip = viewAt(x, 4)->vtype();
        // Frames 1 to 4 and back at 8 a second: the plain picture never shows.
        ASSERT_EQ(clip->numFrames(), 6);
        // The three points fit the run 1, 2, 3, 4, 3, 2. It stops at 2 because looping back to
        // index 0 supplies the 1, so neither end is shown twice in a row.
        EXPECT_EQ(clip->getFrameTexture(0), picture("gem_bomb_1"));
        EXPECT_EQ(clip->getFrameTexture(3), picture("gem_bomb_4"));
        EXPECT_EQ(clip->getFrameTexture(5), picture("gem_bomb_2"));
        EXPECT_NEAR(clip->fps(), 8, 1e-9);
        EXPECT_TRUE(clip->isPlaying());
        starts.insert(clip->currentFrame());
    }
    // Nine clips of six frames each could all start alike if the start were fixed. More than two
    // different values rules that out.
    EXPECT_GT(starts.size(), 2u);

    // The same clip is re-textured in place: a ring adds frames, a plain gem stops on its picture.
    auto g = gemAt(0, 4);
    auto clip = viewAt(0, 4)->vtype();
    g->setType("ring");
    g->signalTypeChanged.dispatch();
    // The pointer must stay the same over a change of type. The rest of the test relies on it, as
    // it keeps reading the clip it fetched before.
    EXPECT_EQ(viewAt(0, 4)->vtype(), clip);
    ASSERT_EQ(clip->numFrames(), 28);
    // The ring, unlike the bomb, does show its plain picture: it is still there at index 22, and
    // the numbered pictures have reached 3 by index 25.
    EXPECT_EQ(clip->getFrameTexture(22), picture("gem_ring"));
    EXPECT_EQ(clip->getFrameTexture(25), picture("gem_ring_3"));
    g->setType("oldsock1");
    g->signalTypeChanged.dispatch();
    ASSERT_EQ(clip->numFrames(), 6);
    EXPECT_NEAR(clip->fps(), 12, 1e-9);
    g->setType("green");
    g->signalTypeChanged.dispatch();
    // The clip was playing as a sock just before, so the change must both stop it and bring it
    // back to frame 0, or a plain gem could stand on a leftover index.
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_EQ(clip->currentFrame(), 0);
    EXPECT_EQ(clip->texture(), picture("gem_green"));
    rt::setRandom(nullptr);
}

// The '*' in the board's layout puts the colour bomb at 3,3.
TEST_F(BoardFixture, AColourBombNeverTurnsButStillPulses) {
    bind(headless::TestBoard(headless::backgroundWith({{3, 3, '*'}})));
    auto g = gemAt(3, 3);
    auto view = viewAt(3, 3);
    g->highlighted = true;
    g->signalHighlightChanged.dispatch();
    seconds(1.0 / 3);
    // Rotation is compared exactly because nothing may touch it, while the pulse is a moving value
    // sampled near its peak and gets a tolerance.
    EXPECT_EQ(view->vtype()->rotation(), 0);
    EXPECT_NEAR(view->scaleX(), 1.2, 0.01);
}

// ---- Change of type -----------------------------------------------------------------------------

TEST_F(BoardFixture, APowerFromASquareWaitsForTheSparksFlight) {
    bind(headless::TestBoard(headless::background()));
    const double T = tesselgrove::TQ::timeSet->transitionSlow;
    auto g = gemAt(2, 2), from = gemAt(3, 3);
    auto view = viewAt(2, 2);
    // Set on the source gem before the dispatch that hands it over, since the change starts with
    // that signal.
    from->triggeredDiagonal = true;
    g->setPower("row");
    g->signalTypeTransformed.dispatch(from);
    // The wait is 0.4 s plus 0.05 s for each cell of distance. From 3,3 to 2,2 that is the square
    // root of 2 cells, about 0.471 s.
    const double flight = 0.4 + 0.05 * std::sqrt(2.0);
    // Stops 0.02 s before the spark lands. The power is already set on the gem, yet neither the
    // mark nor the scale may show it.
    seconds(flight - 0.02);
    EXPECT_EQ(view->scaleX(), 1);
    EXPECT_FALSE(view->vpowerRow()->visible());
    EXPECT_EQ(view->x(), VGrid::toPixels(2));
    seconds(0.04 + 0.3 * T);  // the bounce from half size, redrawn with its new mark
    EXPECT_TRUE(view->vpowerRow()->visible());
    EXPECT_LT(view->scaleX(), 0.75);
    EXPECT_EQ(view->x(), VGrid::toPixels(2));
    // Together with the step before, a little more than T has passed since the landing, so the
    // bounce is over and the scale is exactly 1.
    seconds(0.7 * T);
    EXPECT_EQ(view->scaleX(), 1);
}

// Records the wrapper effect instead of playing it, as "wrapper x,y time", so a test can check
// which gem asked for it, how often and with what time.
class RecordingManagerCB : public cobblewick::VGemAnimationManagerCB {
public:
    using VGemAnimationManagerCB::VGemAnimationManagerCB;
    void playWrapperBroken(const std::shared_ptr<Gem>& gem, double time) override {
        calls.push_back("wrapper " + std::to_string(gem->gridX) + "," + std::to_string(gem->gridY) + " " +
                        rt::numberToString(time));
    }
    std::vector<std::string> calls;
};

TEST_F(BoardFixture, OnlyTheLastWrapperGoingPlaysTheWrapperBrokenEffect) {
    bind(headless::TestBoard(headless::backgroundWith({{2, 2, 'w'}, {6, 6, 'w'}})));
    auto manager = std::make_shared<RecordingManagerCB>(vgrid.get());
    // Put in place before any change is dispatched, so that the effect goes to the recorder.
    vgrid->animationManager = manager;
    auto last = gemAt(2, 2), kept = gemAt(6, 6);
    last->setGame(game), kept->setGame(game);
    // Drawn with two wrappers first, so that the later drop to one is a real loss. Both gems then
    // lose a wrapper, and only the one left with none may play the effect.
    kept->wrappers = 2;
    kept->signalTypeChanged.dispatch();
    last->wrappers = 0;
    kept->wrappers = 1;
    last->signalTypeTransformed.dispatch(nullptr);
    kept->signalTypeTransformed.dispatch(nullptr);
    seconds(1.5);
    // Comparing the whole list also proves that the gem at 6,6 made no call.
    EXPECT_EQ(manager->calls, std::vector<std::string>{"wrapper 2,2 0.5"});
    EXPECT_FALSE(viewAt(2, 2)->hasWrapper());
    EXPECT_TRUE(viewAt(6, 6)->hasWrapper());
}

// The counterpart of the square's power above: with a bush as the source the view itself moves,
// leaving its cell and coming back to it.
TEST_F(BoardFixture, ABushsSpawnFliesFromTheBush) {
    bind(headless::TestBoard(headless::background()));
    const double T = tesselgrove::TQ::timeSet->transitionSlow;
    auto g = gemAt(2, 2), bush = gemAt(6, 2);
    auto view = viewAt(2, 2);
    g->setType("purple");
    g->signalTypeTransformed.dispatch(bush);
    // First stage: the old picture shrinks, still in the gem's own cell.
    seconds(0.15 * T);
    EXPECT_LT(view->scaleX(), 1);
    EXPECT_EQ(view->x(), VGrid::toPixels(2));
    seconds(0.17 * T);  // redrawn at the bush's cell, growing in
    EXPECT_LT(view->scaleX(), 0.3);
    // The bush stands in column 6 and the gem in column 2, so an x beyond column 5 means the view
    // has jumped to the bush and hardly begun its way home.
    EXPECT_GT(view->x(), VGrid::toPixels(5));
    EXPECT_EQ(view->vtype()->texture(), picture("gem_purple"));
    // The three waits add up to 1.07 T, just past the end of the flight.
    seconds(0.75 * T);
    EXPECT_EQ(view->x(), VGrid::toPixels(2));
    EXPECT_EQ(view->scaleX(), 1);
}

TEST_F(BoardFixture, AChangeWhilePulsingPopsFromNothing) {
    bind(headless::TestBoard(headless::background()));
    const double T = tesselgrove::TQ::timeSet->transitionSlow;
    auto g = gemAt(4, 4);
    auto view = viewAt(4, 4);
    // Stands in for a pulse caught midway: a scale other than 1 is what the change meets.
    view->setScale(1.1);
    g->setType("blue");
    g->signalTypeTransformed.dispatch(nullptr);
    // Checked before any time passes, so the drop to zero has to happen inside the dispatch
    // itself.
    EXPECT_EQ(view->scaleX(), 0);
    seconds(0.05);
    EXPECT_LT(view->scaleX(), 0.6);
    seconds(T);
    EXPECT_EQ(view->scaleX(), 1);
    EXPECT_EQ(view->vtype()->texture(), picture("gem_blue"));
}

// ---- Deaths -------------------------------------------------------------------------------------

TEST_F(BoardFixture, ThisGamesDeathShrinksAndSinksInPlace) {
    bind(headless::TestBoard(headless::background()));
    // The zone death is given a target at cell 8,8 and still must end like the plain one: 10
    // pixels lower with x unchanged, so the target does not pull the view.
    for (const bool zone : {false, true}) {
        auto view = viewAt(zone ? 5 : 1, 1);
        const double y0 = view->y(), x0 = view->x();
        if (zone)
            view->dieZone(VGrid::toPixels(8), VGrid::toPixels(8), 0.4);
        else
            view->die(0.4);
        seconds(0.45);
        EXPECT_EQ(view->scaleX(), 0);
        EXPECT_DOUBLE_EQ(view->y(), y0 + 10);
        EXPECT_DOUBLE_EQ(view->x(), x0);
    }
}

TEST_F(BoardFixture, EachGemStruckByABombDrawsItsSparkWithinTheDieTime) {
    rt::setRandom(std::make_shared<rt::SeededRandom>(3));
    bind(headless::TestBoard(headless::background()));
    const double bx = VGrid::toPixels(4), by = VGrid::toPixels(4);
    auto plain = cb(viewAt(1, 1)), combined = cb(viewAt(7, 2));
    plain->dieBomb(bx, by, 1.4);
    // The optional last argument names a power. With it the gem's own picture must keep its full
    // size, while the plain gem's shrinks to nothing, as checked at the end.
    combined->dieBomb(bx, by, 1.4, std::string("row"));
    EXPECT_TRUE(plain->bombSpark()->visible());
    // Hanging from the bomb's side towards the gem.
    const double hang = std::atan2(by - plain->y(), bx - plain->x()) + lib::MathUtils::PI / 2;
    // Cosine and sine are compared instead of the angle, so a rotation that differs by a full turn
    // still passes. Here the bomb lies at 45 degrees from the gem, which makes the expected angle
    // 135.
    EXPECT_NEAR(std::cos(plain->bombSpark()->rotation()), std::cos(hang), 1e-9);
    EXPECT_NEAR(std::sin(plain->bombSpark()->rotation()), std::sin(hang), 1e-9);
    // The spark is visible at once but has no length yet.
    EXPECT_EQ(plain->bombSpark()->scaleY(), 0);
    seconds(1.45);
    EXPECT_FALSE(plain->bombSpark()->visible());
    EXPECT_FALSE(combined->bombSpark()->visible());
    EXPECT_EQ(plain->vtype()->scaleX(), 0);
    EXPECT_EQ(combined->vtype()->scaleX(), 1);
    rt::setRandom(nullptr);
}

TEST_F(BoardFixture, TheEnginesDeathsEndWhereAndWhenTheySay) {
    rt::setRandom(std::make_shared<rt::SeededRandom>(9));
    bind(headless::TestBoard(headless::background()));
    // Builds the base VGem around a board gem, apart from the view the grid holds for it, so the
    // base class deaths are tested and not this game's overrides.
    auto make = [&](std::int32_t x, std::int32_t y) {
        auto v = std::make_shared<VGem>();
        v->setup(gemAt(x, y), nullptr);
        return v;
    };
    auto sieve = make(1, 1), centre = make(4, 4), near = make(4, 5), far = make(4, 8), shaken = make(3, 3);
    sieve->dieSieve(315, 490, 0.8);
    centre->dieZoneCenter(0.4);
    // Scorched: the nearer gem is knocked sooner and further, both end black at rest.
    near->dieBurn(lib::MathUtils::PI / 2, 1, 0.4);
    far->dieBurn(lib::MathUtils::PI / 2, 4, 0.4);
    shaken->shake(0.3);
    seconds(0.1);
    // Both are pushed along PI / 2, which is down the screen. At 0.1 s the gem one cell away must
    // be over 30 pixels further than the one four cells away.
    EXPECT_GT(near->vtype()->y(), far->vtype()->y() + 30);
    // Brings the clock to 0.25 s. The centre gem waits 0.7 * 0.4 = 0.28 s, so this is the last
    // moment to see it untouched.
    seconds(0.15);
    EXPECT_EQ(centre->scaleX(), 1);  // the zone gem waits 0.7 of the time
    // At 0.85 s even the longest death, the sieve's 0.8 s, is over.
    seconds(0.6);
    EXPECT_EQ(centre->scaleX(), 0);
    EXPECT_NEAR(sieve->x(), 315, 1e-9);
    EXPECT_NEAR(sieve->y(), 490, 1e-9);
    EXPECT_EQ(sieve->scaleX(), 0);
    EXPECT_EQ(shaken->vtype()->x(), 0);
    EXPECT_EQ(shaken->vtype()->y(), 0);
    for (const auto& v : {near, far}) {
        EXPECT_EQ(v->vtype()->color(), 0x000000u);
        EXPECT_NEAR(v->vtype()->y(), 0, 1e-9);
        EXPECT_EQ(v->vtype()->scaleX(), 1);
        EXPECT_EQ(v->scaleX(), 1);  // the view itself stays
    }
    rt::setRandom(nullptr);
}

// ---- Reuse --------------------------------------------------------------------------------------

TEST_F(BoardFixture, AReusedViewDropsTheBubbleOfItsLastGem) {
    headless::TestBoard board(headless::background());
    bind(board);
    auto floating = gemAt(2, 6);
    floating->gravity = -1;
    floating->signalTypeChanged.dispatch();
    auto view = viewAt(2, 6);
    // A pop of 0.5 s is left unfinished at 0.3 s, so the view goes back with its bubble half
    // changed.
    view->bubblePop(0.5, 0);
    seconds(0.3);
    game->grid->signalGemRemoved.dispatch(floating);
    // The view is reused at once for another floating gem.
    auto next = std::make_shared<Gem>();
    next->setType("green");
    next->gravity = -1;
    next->gridX = 2, next->gridY = 6;
    game->grid->signalGemAdded.dispatch(next);
    // Makes sure the new gem really got the same view. With a different one the checks below would
    // say nothing about reuse.
    ASSERT_EQ(vgrid->getVGemByGem(next), view);
    // Runs past the moment the old pop would have ended, so a leftover animation would by now have
    // changed the new gem's bubble.
    seconds(0.6);
    EXPECT_TRUE(view->vbubble()->visible());
    EXPECT_EQ(view->vbubble()->alpha(), 1);
    EXPECT_EQ(view->vbubble()->scaleX(), 1);
    EXPECT_EQ(view->vbubble()->x(), 0);
    EXPECT_EQ(view->vbubble()->y(), 0);
}

TEST_F(BoardFixture, ABubbleFromBelowSqueezesThenSettlesOnTheGem) {
    bind(headless::TestBoard(headless::background()));
    auto g = gemAt(3, 3), below = gemAt(3, 4);
    below->gravity = -1;
    // Names the gem the bubble comes from, which must be set before bubbleMove. It is one row
    // lower, hence the start at y = 70, one cell down.
    g->bubbleFrom = below;
    auto view = viewAt(3, 3);
    view->bubbleMove(0.8, 0);
    EXPECT_TRUE(view->vbubble()->visible());
    EXPECT_EQ(view->vbubble()->y(), 70);
    EXPECT_EQ(view->vbubble()->scaleX(), 1);
    seconds(0.21);
    // About a quarter of the way through the 0.8 s move the bubble is squeezed to 0.7. It must
    // return to exactly 1 by the end.
    EXPECT_NEAR(view->vbubble()->scaleX(), 0.7, 0.02);
    seconds(0.65);
    EXPECT_EQ(view->vbubble()->y(), 0);
    EXPECT_EQ(view->vbubble()->scaleX(), 1);
    // The view ends as the last child of the gem layer, so the other gems stand before it in the
    // list.
    EXPECT_EQ(vgrid->gemLayer()->getChildIndex(view.get()), vgrid->gemLayer()->numChildren() - 1);
}

}  // namespace
}  // namespace board
