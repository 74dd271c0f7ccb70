// The board view: tiles and overlays drawn from the cells, gem views pooled and kept in step
// with the board's signals, the swap, gravity and shuffle moves, ice, and the stage's frames.
#include <cmath>

#include "BoardFixture.h"
#include "cobblewick/view/gems/VGemCB.h"
#include "cobblewick/view/gems/VIceCB.h"
#include "lib/utils/MathUtils.h"
#include "runtime/Random.h"
#include "runtime/display/Image.h"
#include "tesselgrove/model/moves/Move.h"
#include "tesselgrove/model/moves/MoveSlide.h"
#include "tesselgrove/view/game/VGemAnimationManager.h"
#include "tesselgrove/view/gems/VIce.h"

namespace board {
namespace {

using tesselgrove::Gem;
using tesselgrove::GridCell;
using tesselgrove::VGem;
using tesselgrove::VGrid;
constexpr double PI = lib::MathUtils::PI;

// ---- Tiles and overlays -------------------------------------------------------------------------

struct TileCase {
    const char* name;
    // These three values are written straight into the cell before the view is set up. Zero means
    // the cell has no gem generator, no bubble generator and no belt.
    std::uint32_t generator, bubbles, convey;
    const char* texture;
    // The expected rotation is in radians, and a scaleX of -1 means the picture is mirrored left
    // to right.
    double rotation, scaleX;
};

class TileKindTest : public BoardFixture, public ::testing::WithParamInterface<TileCase> {};

// The game is made and bound in two steps here instead of through bind(), because the cell has to
// be changed after the grid exists but before setup() picks the tile's picture and turn.
TEST_P(TileKindTest, KindRotationAndMirrorFollowTheCell) {
    const TileCase& c = GetParam();
    game = headless::makeGame(headless::TestBoard(headless::background()));
    auto cell = game->grid->getCell(4, 6);
    cell->generator = c.generator;
    cell->bubbles = c.bubbles;
    cell->convey = c.convey;
    vgrid->setup(game->grid, game);

    // Tiles lie in the layer row by row, nine to a row, so cell (4, 6) is child 9 * 6 + 4 = 58.
    // The cast relies on the background layer's children being images.
    auto* tile = static_cast<rt::Image*>(vgrid->backgroundLayer()->getChildAt(9 * 6 + 4));
    EXPECT_TRUE(tile->visible());
    EXPECT_EQ(tile->texture(), picture(c.texture));
    // Comparing cosine and sine instead of the angle itself accepts any equivalent turn: -PI and
    // PI are the same half turn but differ as numbers.
    EXPECT_NEAR(std::cos(tile->rotation()), std::cos(c.rotation), 1e-9);
    EXPECT_NEAR(std::sin(tile->rotation()), std::sin(c.rotation), 1e-9);
    EXPECT_EQ(tile->scaleX(), c.scaleX);
    // Turned and mirrored about the cell's centre.
    EXPECT_EQ(tile->x(), VGrid::toPixels(4));
    EXPECT_EQ(tile->y(), VGrid::toPixels(6));
    // The pivot is rounded down to a whole pixel, so a picture 71 wide turns about 35.
    EXPECT_EQ(tile->pivotX(), std::floor(tile->texture()->width() / 2));
}

// A west belt is the east picture mirrored, while a north belt is the same picture turned a
// quarter. A belt on a generator takes a combined picture and keeps the belt's turn or mirror, so
// the half turn of a plain bubble generator does not apply there.
INSTANTIATE_TEST_SUITE_P(
    Cells, TileKindTest,
    ::testing::Values(TileCase{"plain", 0, 0, 0, "grid_background_normal", 0, 1},
                      TileCase{"generator", 3, 0, 0, "grid_background_generator", 0, 1},
                      TileCase{"bubbleGenerator", 0, 1, 0, "grid_background_generator", -PI, 1},
                      TileCase{"eastBelt", 0, 0, GridCell::CONVEY_E, "grid_background_conveyor", 0, 1},
                      TileCase{"westBelt", 0, 0, GridCell::CONVEY_W, "grid_background_conveyor", 0, -1},
                      TileCase{"northBelt", 0, 0, GridCell::CONVEY_N, "grid_background_conveyor", -PI / 2, 1},
                      TileCase{"westBeltOnGenerator", 1, 0, GridCell::CONVEY_W, "grid_background_conveyor_generator",
                               0, -1},
                      TileCase{"northBeltOnBubbleGenerator", 0, 2, GridCell::CONVEY_N,
                               "grid_background_conveyor_generator", -PI / 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Builds one board with a hole, a portal pair and a drop cell, checks the pictures and places that
// result, then binds a plain board to the same view to show that nothing is carried over.
TEST_F(BoardFixture, HolesHideTheirTilesAndPortalsAndDropsGetTheirOverlays) {
    headless::TestBoard board(headless::background());
    board.cells = {".........", ".........", ".........", ".........", ".........",
                   ".........", ".........", ".........", "......D.."};
    // Both texts are indexed row first, so [4][2] is the cell at x 2, y 4. The gem is blanked
    // along with the cell so that no gem stands in the hole.
    board.gems[4][2] = ' ';
    board.cells[4][2] = '#';
    // The first pair of numbers is the exit, at (2, 5), and the second is the entry, at (2, 3), so
    // the portal carries gems past the hole between them.
    board.portals = {{2, 5, 2, 3}};
    bind(board);

    EXPECT_FALSE(vgrid->backgroundLayer()->getChildAt(9 * 4 + 2)->visible());
    EXPECT_TRUE(vgrid->backgroundLayer()->getChildAt(9 * 3 + 2)->visible());
    const auto& overlay = vgrid->overlayLayer();
    // Two funnels and one arrow make three children. The check stops the test on failure because
    // the lines below fetch the children by index, in the order exit, entry, arrow.
    ASSERT_EQ(overlay->numChildren(), 3);
    // The exit funnel stands over the top edge of (2, 5), the entry hangs from the bottom of (2, 3).
    auto* exit = static_cast<rt::Image*>(overlay->getChildAt(0));
    auto* entry = static_cast<rt::Image*>(overlay->getChildAt(1));
    auto* arrow = static_cast<rt::Image*>(overlay->getChildAt(2));
    EXPECT_EQ(exit->texture(), picture("funnel_blue"));
    EXPECT_EQ(exit->x(), 140);
    // With 70-pixel cells, 350 is the top edge of row 5 and 140 the left edge of column 2. The
    // funnel is raised by 55% of its height, so a little less than half of it reaches into the
    // cell.
    EXPECT_EQ(exit->y(), 350 - std::round(0.55 * exit->height()));
    EXPECT_EQ(entry->texture(), picture("funnel_red"));
    EXPECT_EQ(entry->x(), 140);
    // 280 is the bottom edge of row 3, that is 4 * 70. A third of the funnel stands above that
    // edge and the rest hangs below it.
    EXPECT_EQ(entry->y(), 280 - std::round(0.33 * entry->height()));
    // The arrow is centred on the bottom edge of the drop cell (6, 8).
    EXPECT_EQ(arrow->texture(), picture("arrow_down"));
    // 6 * 70 + 35 = 455 is the middle of column 6, and 9 * 70 = 630 is the bottom edge of the last
    // row.
    EXPECT_EQ(arrow->x(), 455);
    EXPECT_EQ(arrow->y(), 630);
    EXPECT_EQ(arrow->pivotX(), std::floor(arrow->texture()->width() / 2));
    EXPECT_TRUE(overlay->isFlattened());
    EXPECT_TRUE(vgrid->backgroundLayer()->isFlattened());

    // A second level rebuilds the overlay from nothing and shows every tile again.
    vgrid->clearup();
    bind(headless::TestBoard(headless::background()));
    EXPECT_EQ(overlay->numChildren(), 0);
    EXPECT_TRUE(vgrid->backgroundLayer()->getChildAt(9 * 4 + 2)->visible());
}

// ---- The pool of gem views ----------------------------------------------------------------------

TEST_F(BoardFixture, GemViewsComeFromThePoolAndGoBackToIt) {
    // The pool is already full after init(), before any board is bound. The 81 gems of a 9 by 9
    // board then empty it exactly, which is why the next gem has to make a new view.
    EXPECT_EQ(vgrid->poolLength(), VGrid::POOL_SIZE);
    bind(headless::TestBoard(headless::background()));
    EXPECT_EQ(vgrid->vgems().size(), 81u);
    EXPECT_EQ(vgrid->poolLength(), 0u);
    ASSERT_NE(std::dynamic_pointer_cast<cobblewick::VGemCB>(vgrid->vgems().front()), nullptr);
    auto view = viewAt(3, 4);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->x(), VGrid::toPixels(3));
    EXPECT_EQ(view->y(), VGrid::toPixels(4));

    // An 82nd gem grows the pool by one; clearup gives all of them back, hidden.
    auto extra = std::make_shared<Gem>();
    // This gem is announced through the signal without being put in the grid's own list, and its
    // row of -1 places it just above the board.
    extra->setType("red");
    extra->gridX = 4, extra->gridY = -1;
    game->grid->signalGemAdded.dispatch(extra);
    EXPECT_EQ(vgrid->vgems().size(), 82u);
    vgrid->clearup();
    EXPECT_EQ(vgrid->poolLength(), 82u);
    EXPECT_TRUE(vgrid->vgems().empty());
    // Views given back stay in the layer as hidden children, so the child count remains 82 while
    // the list of live views is empty.
    EXPECT_EQ(vgrid->gemLayer()->numChildren(), 82);
    for (int i = 0; i < vgrid->gemLayer()->numChildren(); ++i)
        EXPECT_FALSE(vgrid->gemLayer()->getChildAt(i)->visible());
    // The test still holds a pointer to this view, which shows that a pooled view lets go of its
    // gem.
    EXPECT_EQ(view->gem, nullptr);
    // Unbound, the board's signals reach no view.
    game->grid->signalGemAdded.dispatch(extra);
    EXPECT_TRUE(vgrid->vgems().empty());
}

TEST_F(BoardFixture, SpecialGemsStandAboveTheOthers) {
    bind(headless::TestBoard(headless::background()));
    // Announces a gem above the board and returns the view it was given. Type and power are set
    // before the signal because the view's place in the layer is chosen when the gem is added.
    auto addGem = [&](const char* type, std::optional<std::string> power) {
        auto g = std::make_shared<Gem>();
        g->setType(type);
        g->setPower(power);
        g->setGame(game);
        g->gridX = 0, g->gridY = -1;
        game->grid->signalGemAdded.dispatch(g);
        return vgrid->getVGemByGem(g);
    };
    const auto& layer = vgrid->gemLayer();
    // A view used for the first time goes just below the topmost one.
    auto special = addGem("red", "row");
    EXPECT_EQ(layer->getChildIndex(special.get()), layer->numChildren() - 2);
    auto plain = addGem("blue", std::nullopt);
    EXPECT_EQ(layer->getChildIndex(plain.get()), 0);
    // Losing its power lowers a view, gaining one raises it.
    special->gem->setPower(std::nullopt);
    // The signal makes the view look at its gem's power again and move within the layer: without a
    // power it goes to the bottom, index 0.
    special->gem->signalTypeChanged.dispatch();
    EXPECT_EQ(layer->getChildIndex(special.get()), 0);
    plain->gem->setPower("col");
    plain->gem->signalTypeChanged.dispatch();
    // A view that was already in use rises to the very top, unlike the first-time view above,
    // which went one place below it.
    EXPECT_EQ(layer->getChildIndex(plain.get()), layer->numChildren() - 1);
    EXPECT_TRUE(plain->vpowerCol()->visible());
}

// A view has to be found by the identity of its gem and not by the gem's coordinates. By the time
// of the signal those point at (0, 0), and a search by cell would take the view of the live gem
// there.
TEST_F(BoardFixture, ARemovedGemTakesBackItsOwnViewEvenWhenItsObjectWasReused) {
    bind(headless::TestBoard(headless::background()));
    auto removed = gemAt(4, 4), other = gemAt(0, 0);
    // Both views are fetched before the gem is reset, since afterwards the removed gem can no
    // longer be used to find its view.
    auto removedView = vgrid->getVGemByGem(removed), otherView = vgrid->getVGemByGem(other);
    // The model hands a dead gem back to its pool before it tells the views: a reuse may already
    // have moved the object elsewhere, here onto the cell of another live gem.
    removed->reset();
    removed->gridX = 0, removed->gridY = 0;
    game->grid->signalGemRemoved.dispatch(removed);
    EXPECT_EQ(vgrid->getVGemByGem(removed), nullptr);
    EXPECT_EQ(removedView->gem, nullptr);
    EXPECT_EQ(vgrid->getVGemByGem(other), otherView);
    EXPECT_TRUE(otherView->visible());
    EXPECT_EQ(vgrid->vgems().size(), 80u);
}

// ---- Swap, gravity, shuffle ---------------------------------------------------------------------

TEST_F(BoardFixture, SwapViewsFollowTheDragThenGlideAndASwapBackReturnsHome) {
    bind(headless::TestBoard(headless::background()));
    auto a = gemAt(3, 3), b = gemAt(4, 3);
    auto va = vgrid->getVGemByGem(a), vb = vgrid->getVGemByGem(b);
    // The drag is 0.4 of a cell to the right from (3, 3). The dragged gem goes to 3 + 0.4 and its
    // neighbour comes the other way to 4 - 0.4.
    game->grid->signalSwapUpdated.dispatch(
        a, b, std::make_shared<tesselgrove::MoveSlide>(0, tesselgrove::Move::Point{3, 3}, 0, 0.4));
    EXPECT_DOUBLE_EQ(va->x(), VGrid::toPixels(3.4));
    EXPECT_DOUBLE_EQ(vb->x(), VGrid::toPixels(3.6));
    // The third argument tells how far the swap ends: 1 leaves the gems in each other's cells, 0
    // brings them home. The test never changes the gems' own coordinates, so the end points follow
    // from this value.
    game->grid->signalSwapComplete.dispatch(a, b, 1, 0.2);
    seconds(0.25);
    EXPECT_DOUBLE_EQ(va->x(), VGrid::toPixels(4));
    EXPECT_DOUBLE_EQ(vb->x(), VGrid::toPixels(3));
    game->grid->signalSwapComplete.dispatch(a, b, 0, 0.3);
    seconds(0.35);
    EXPECT_DOUBLE_EQ(va->x(), VGrid::toPixels(3));
    EXPECT_DOUBLE_EQ(vb->x(), VGrid::toPixels(4));
    EXPECT_DOUBLE_EQ(va->y(), VGrid::toPixels(3));
}

struct SlideCase {
    const char* name;
    double xi, yi, xf, yf;
    // Lets a move jump when it is longer than a step to a neighbouring cell. When false the view
    // slides straight however far it goes, as in a shuffle.
    bool teleports;
    bool jumps;  // shrinks into its old cell and reappears above the new one
    // The direction flag expected as soon as the slide starts; 0 when the move does not count as a
    // fall.
    std::uint32_t falling;
};

class SlideTest : public BoardFixture, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(SlideTest, MovesStraightOrJumpsByDistance) {
    const SlideCase& c = GetParam();
    bind(headless::TestBoard(headless::background()));
    auto view = viewAt(0, 0);
    // The start and end come from the arguments and not from the gem's cell, so the view of the
    // gem at (0, 0) can serve every case.
    view->slide(c.xi, c.yi, c.xf, c.yf, 0.4, 0, c.teleports);
    EXPECT_EQ(view->falling(), c.falling);
    // Six frames of 1/60 s make 0.1 s of the 0.4 s slide. The extra millisecond makes sure that
    // the sixth frame has run.
    seconds(0.101);  // a quarter of the way (frames come every 1/60 s)
    if (c.jumps) {
        // The first half of a jump shrinks the view from 1 to 0.3 while it sinks 35 pixels.
        // Halfway through that half the scale is 0.65 and the view is 17.5 pixels lower.
        EXPECT_NEAR(view->scaleX(), 1 - 0.7 * 0.5, 0.01);
        EXPECT_NEAR(view->x(), VGrid::toPixels(c.xi), 1e-9);
        EXPECT_NEAR(view->y(), VGrid::toPixels(c.yi) + 17.5, 0.5);
        // The thirteenth frame, at about 0.217 s, is a twelfth into the second half. The view has
        // come down about 3 of its 35 pixels and grown to about 0.36, which the bounds below allow
        // for.
        seconds(0.12);  // a frame past halfway: it has jumped to half a cell above its new cell
        EXPECT_NEAR(view->x(), VGrid::toPixels(c.xf), 1e-9);
        EXPECT_GE(view->y(), VGrid::toPixels(c.yf) - 35);
        EXPECT_LE(view->y(), VGrid::toPixels(c.yf) - 31);
        EXPECT_LT(view->scaleX(), 0.4);
    } else {
        EXPECT_EQ(view->scaleX(), 1);
        // A straight slide runs at an even speed: from column 0 to 8 it stands at column 2 after a
        // quarter of the time.
        EXPECT_NEAR(view->x(), VGrid::toPixels(c.xi + 0.25 * (c.xf - c.xi)), 0.5);
        EXPECT_NEAR(view->y(), VGrid::toPixels(c.yi + 0.25 * (c.yf - c.yi)), 0.5);
    }
    seconds(0.4);
    EXPECT_EQ(view->scaleX(), 1);
    EXPECT_DOUBLE_EQ(view->x(), VGrid::toPixels(c.xf));
    EXPECT_DOUBLE_EQ(view->y(), VGrid::toPixels(c.yf));
}

// A fall is marked for a straight move within one column, whatever its length. The diagonal steps
// and the jumps leave the flag at 0, even the jump across a hole that stays in its column.
INSTANTIATE_TEST_SUITE_P(Moves, SlideTest,
                         ::testing::Values(SlideCase{"down", 2, 2, 2, 3, true, false, VGem::FALLING_DOWN},
                                           SlideCase{"up", 2, 3, 2, 2, true, false, VGem::FALLING_UP},
                                           SlideCase{"diagonal", 2, 2, 3, 3, true, false, 0},
                                           SlideCase{"acrossAHole", 2, 2, 2, 5, true, true, 0},
                                           SlideCase{"throughAPortal", 2, 2, 6, 1, true, true, 0},
                                           SlideCase{"shuffleAcross", 0, 0, 8, 8, false, false, 0},
                                           SlideCase{"shuffleInAColumn", 1, 8, 1, 0, false, false,
                                                     VGem::FALLING_UP}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardFixture, ALandingBounceReturnsToWhereItBeganAndTheEndCheckOnlyFixesStrays) {
    bind(headless::TestBoard(headless::background()));
    auto view = viewAt(1, 1);
    // The short slide down marks the view as falling down, which gives the landing below its
    // direction, and it is over before the view is nudged.
    view->slide(1, 0, 1, 1, 0.1);
    seconds(0.2);
    view->setY(view->y() + 3);  // a few pixels off its cell
    const double start = view->y();
    // The falling mark is cleared at once, while the bounce itself plays over the 0.5 s. It starts
    // from where the view stands, 3 pixels off its cell, and comes back to that same place.
    view->endFall(0.5);
    EXPECT_FALSE(view->isFalling());
    seconds(0.3);
    EXPECT_NEAR(view->y(), start - 2, 0.5);  // up after a fall down
    seconds(0.3);
    EXPECT_DOUBLE_EQ(view->y(), start);
    // The end check tolerates a view 3 pixels off but puts one that is 6 pixels off back on its
    // cell.
    view->checkFall();
    EXPECT_DOUBLE_EQ(view->y(), start);
    view->setY(VGrid::toPixels(1) + 6);
    view->checkFall();
    EXPECT_DOUBLE_EQ(view->y(), VGrid::toPixels(1));
}

TEST_F(BoardFixture, ALandingThatTakesOverAnUnfinishedSlideRestsOnTheSlidesEnd) {
    bind(headless::TestBoard(headless::background()));
    auto view = viewAt(1, 1);
    view->slide(1, 0, 1, 1, 0.1);
    // The last frame before 95 ms is the fifth, at about 83 ms, so the view is still some 12
    // pixels short of its cell. The check below makes sure the slide really is unfinished.
    seconds(0.095);  // the model's next step comes between frames, before the slide's last one
    ASSERT_LT(view->y(), VGrid::toPixels(1) - 5);
    // Bouncing back to the view's present place would leave it short of its cell for good, so the
    // landing has to rest on the end of the slide it interrupts.
    view->endFall(0.2);
    seconds(0.25);
    EXPECT_DOUBLE_EQ(view->y(), VGrid::toPixels(1));
    EXPECT_DOUBLE_EQ(view->x(), VGrid::toPixels(1));
}

TEST_F(BoardFixture, AShuffleSlidesStraightAndMarksColumnMovesForTheNextLanding) {
    bind(headless::TestBoard(headless::background()));
    auto a = gemAt(0, 0), b = gemAt(0, 8), c = gemAt(8, 8);
    // The views slide from the original coordinates to the current ones. Recording them for every
    // gem first means that a gem left alone has no distance to go.
    for (const auto& g : game->grid->gems) g->gridOriginalX = g->gridX, g->gridOriginalY = g->gridY;
    a->gridY = 8, b->gridY = 0;  // swapped within column 0
    c->gridX = 4, c->gridY = 0;
    game->grid->signalShuffleComplete.dispatch(0.5);
    auto va = vgrid->getVGemByGem(a), vc = vgrid->getVGemByGem(c);
    // The first gem stays in column 0 and so counts as falling, while the third changes column and
    // does not.
    EXPECT_EQ(va->falling(), VGem::FALLING_DOWN);
    EXPECT_FALSE(vc->isFalling());
    seconds(0.25);
    EXPECT_EQ(vc->scaleX(), 1);
    // Halfway through the 0.5 s the gem is halfway from column 8 to column 4. Its scale of 1 shows
    // that it slid and did not jump, despite the distance.
    EXPECT_NEAR(vc->x(), VGrid::toPixels(6), 1.5);
    seconds(0.3);
    EXPECT_DOUBLE_EQ(va->y(), VGrid::toPixels(8));
    EXPECT_DOUBLE_EQ(vc->x(), VGrid::toPixels(4));
    // The next gravity step lands it.
    for (const auto& g : game->grid->gems) g->gridOriginalX = g->gridX, g->gridOriginalY = g->gridY;
    // The originals now equal the current places, so this step moves nothing. A gem at rest that
    // still carries the falling mark is landed by it.
    game->grid->signalDropComplete.dispatch(0.1);
    EXPECT_FALSE(va->isFalling());
}

TEST_F(BoardFixture, ASwirlEndsEveryGemAtTheCentreAtOneMoment) {
    // A fixed seed makes the swirl's random draws the same on every run.
    rt::setRandom(std::make_shared<rt::SeededRandom>(5));
    bind(headless::TestBoard(headless::background()));
    vgrid->swirl(1.0, 0.5);
    seconds(0.2);
    bool someStill = false;
    // Gems set off at different moments, so after 0.2 s at least one must still be at its own
    // column's x.
    for (const auto& v : vgrid->vgems()) someStill |= v->x() == VGrid::toPixels(v->gem->gridX);
    EXPECT_TRUE(someStill);
    seconds(0.85);
    for (const auto& v : vgrid->vgems()) {
        // 315 is the middle of the 630-pixel board. All gems must be there, shrunk to nothing,
        // shortly after the full second.
        EXPECT_NEAR(v->x(), 315, 1e-6);
        EXPECT_NEAR(v->y(), 315, 1e-6);
        EXPECT_EQ(v->scaleX(), 0);
    }
    // The random source is global and the fixture's TearDown does not restore it, so the seeded
    // one has to be removed here or it would reach later tests.
    rt::setRandom(nullptr);
}

// ---- Stage and frames ---------------------------------------------------------------------------

TEST_F(BoardFixture, LiveViewsPulseOnlyWhileTheBoardIsOnTheStage) {
    bind(headless::TestBoard(headless::background()));
    auto g = gemAt(2, 2);
    auto view = vgrid->getVGemByGem(g);
    g->highlighted = true;
    g->signalHighlightChanged.dispatch();
    seconds(1.0 / 3);  // a quarter beat: the top of the pulse
    EXPECT_NEAR(view->scaleX(), 1.2, 0.01);
    // Off the stage the view gets no frames, so its pulse freezes at the present scale and goes on
    // once the board is added back.
    stage->removeChild(vgrid.get());
    const double held = view->scaleX();
    seconds(0.3);
    EXPECT_EQ(view->scaleX(), held);
    stage->addChild(vgrid);
    seconds(0.3);
    EXPECT_NE(view->scaleX(), held);
    g->highlighted = false;
    g->signalHighlightChanged.dispatch();
    // Clearing the highlight also has to bring the scale back to 1, not just stop the pulse where
    // it is.
    seconds(0.2);
    EXPECT_EQ(view->scaleX(), 1);
}

// ---- Ice ----------------------------------------------------------------------------------------

TEST_F(BoardFixture, IceChangesLayersBreaksAndComesBackOnTheSameView) {
    headless::TestBoard board(headless::background());
    // The digit is the number of ice layers, so the cell at (3, 3) starts with three.
    board.cells = {".........", ".........", ".........", "...3.....", ".........",
                   ".........", ".........", ".........", "........."};
    bind(board);
    ASSERT_EQ(vgrid->vices().size(), 1u);
    auto ice = vgrid->vices().front();
    ASSERT_NE(std::dynamic_pointer_cast<cobblewick::VIceCB>(ice), nullptr);
    auto cell = game->grid->getCell(3, 3);
    EXPECT_EQ(ice->texture(), picture("cell_ice_2"));
    // Writes the new layer count into the cell first, then sends a kill step with no gems and this
    // one cell, because the ice view compares what it shows with what the cell now holds.
    auto kill = [&](std::uint32_t layers) {
        cell->ice = layers;
        game->grid->signalKillComplete.dispatch({}, {cell}, 0.4, 0.4);
    };
    kill(2);  // three layers to two: the same picture
    seconds(0.5);
    EXPECT_EQ(ice->texture(), picture("cell_ice_2"));
    EXPECT_EQ(ice->scaleX(), 1);
    kill(1);  // two to one: the picture changes halfway
    // 0.15 s is before the middle of the 0.4 s change, so the old picture is still shrinking; 0.1
    // s later the middle has passed and the new picture is in place.
    seconds(0.15);
    EXPECT_EQ(ice->texture(), picture("cell_ice_2"));
    EXPECT_LT(ice->scaleX(), 0.8);
    seconds(0.1);
    EXPECT_EQ(ice->texture(), picture("cell_ice"));
    seconds(0.3);
    EXPECT_EQ(ice->scaleX(), 1);

    kill(0);  // broken: cracked at once, then shrunk, turned and lowered
    EXPECT_EQ(ice->texture(), picture("cell_ice_broken_simple"));
    seconds(0.45);
    EXPECT_EQ(ice->scaleX(), 0);
    EXPECT_NE(ice->rotation(), 0);
    // The broken ice ends between half a cell and a whole cell below its place, hence a range of
    // 35 to 70 pixels.
    EXPECT_GE(ice->y(), VGrid::toPixels(3) + 35);
    EXPECT_LE(ice->y(), VGrid::toPixels(3) + 70);

    kill(1);  // ice laid again: the cracked picture shrinks to half, then the ice grows back
    EXPECT_EQ(vgrid->vices().size(), 1u);
    // The view left over from the break is reused at full size at once. Its turn and its lowered
    // position must be undone as well, which the last checks cover.
    EXPECT_EQ(ice->scaleX(), 1);
    EXPECT_EQ(ice->texture(), picture("cell_ice_broken_simple"));
    seconds(0.5);
    EXPECT_EQ(ice->texture(), picture("cell_ice"));
    EXPECT_EQ(ice->scaleX(), 1);
    EXPECT_EQ(ice->rotation(), 0);
    EXPECT_EQ(ice->y(), VGrid::toPixels(3));
}

TEST_F(BoardFixture, IceOnANewCellAppearsAfterAThirdOfTheDieTime) {
    bind(headless::TestBoard(headless::background()));
    auto cell = game->grid->getCell(5, 5);
    cell->ice = 1;
    game->grid->signalKillComplete.dispatch({}, {cell}, 1.0, 0.4);
    ASSERT_EQ(vgrid->vices().size(), 1u);
    auto ice = vgrid->vices().front();
    EXPECT_EQ(ice->parent(), vgrid->iceLayer().get());
    // A third of the 1.0 s die time is about 0.33 s, so at 0.25 s the new ice is still at scale 0.
    seconds(0.25);
    EXPECT_EQ(ice->scaleX(), 0);
    seconds(1.1);
    EXPECT_EQ(ice->scaleX(), 1);
    vgrid->clearup();
    // Unlike gem views, which stay hidden in their layer, ice views are taken out of theirs by
    // clearup().
    EXPECT_EQ(vgrid->iceLayer()->numChildren(), 0);
}

TEST(EngineIceTest, TheEngineBreakFadesOutAtDoubleSize) {
    rt::VirtualLoop loop;
    loop.setFrameInterval(1000.0 / 60);
    auto ice = std::make_shared<tesselgrove::VIce>();
    auto cell = std::make_shared<GridCell>();
    cell->gridX = 1, cell->gridY = 2, cell->ice = 1;
    ice->setup(cell, nullptr);
    ice->die(0.4);
    // There is no stage here: advancing the loop alone plays the break. 500 ms outlasts its 0.4 s.
    loop.advance(500);
    EXPECT_EQ(ice->scaleX(), 2);
    EXPECT_EQ(ice->alpha(), 0);
    EXPECT_EQ(ice->x(), VGrid::toPixels(1));
}

// ---- Kill steps ---------------------------------------------------------------------------------

class RecordingManager : public tesselgrove::VGemAnimationManager {
public:
    using VGemAnimationManager::VGemAnimationManager;
    // The overrides note each call and do not pass it on to the base class, so no effect starts
    // and the order of calls can be compared as text.
    void resetSounds() override { calls.push_back("reset"); }
    void transform(VGem& v) override { calls.push_back("transform " + v.gem->type); }
    // The view must still hold its gem when the manager is called, since the gem's type is read
    // here.
    void kill(VGem& v, double die, double points) override {
        calls.push_back("kill " + v.gem->type + " " + rt::numberToString(die) + " " + rt::numberToString(points));
    }
    std::vector<std::string> calls;
};

TEST_F(BoardFixture, AKillStepHandsDeadAndTransformedGemsToTheManager) {
    headless::TestBoard board(headless::backgroundWith({{4, 4, 'x'}}));
    bind(board);
    auto manager = std::make_shared<RecordingManager>(vgrid.get());
    vgrid->animationManager = manager;
    auto dead = gemAt(2, 2), boxed = gemAt(4, 4), idle = gemAt(6, 6);
    for (const auto& g : {dead, boxed, idle}) g->setGame(game);
    // Having no lives left marks this gem for a kill and the transformed flag marks the next one
    // for a transform. The third gem is in the list with neither and must cause no call.
    dead->lives = 0;
    boxed->transformed = true;
    game->grid->signalKillComplete.dispatch({dead, boxed, idle}, {}, 0.3, 0.4);
    // Sounds are reset once before any gem is handled, then the gems follow in the order of the
    // list, with the die and points times passed on unchanged.
    EXPECT_EQ(manager->calls, (std::vector<std::string>{"reset", "kill " + dead->type + " 0.3 0.4", "transform box_3"}));
}

}  // namespace
}  // namespace board
