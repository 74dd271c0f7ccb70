/*
 * Checks the small parts that a display layout is built from: sizes, pivots and scales of
 * containers and images, tiling, gaps and margins, visibility and frame callbacks. The layout
 * cases are arithmetic on known sizes, with odd halves going down to whole numbers, so the
 * expected values can be worked out by hand. The frame tests instead drive a stage with
 * advanceTime() and compare a log of the callbacks, in which order and absence both count.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "lib/ui/Container.h"
#include "lib/ui/DisplayUtils.h"
#include "lib/ui/FrameListener.h"
#include "lib/ui/Image.h"
#include "lib/ui/Spacing.h"
#include "lib/ui/TiledImage.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Quad.h"
#include "runtime/display/Stage.h"
#include "runtime/display/Texture.h"

using lib::Container;

namespace {

// Plain grey of the given size; the tests here depend on the size alone.
std::shared_ptr<rt::Texture> texture(int w, int h) {
    rt::Bitmap b(w, h);
    b.fill(0xFF808080);
    return rt::Texture::fromBitmap(std::move(b)).texture;
}

TEST(DisplayUtilsHalf, CutsTowardZeroThenHalvesDownwards) {
    // 51.9 is cut to 51 and halves to 25, while -3 halves to -1.5 and goes down to -2; -0.5 is cut
    // to 0 first.
    const struct { double in; int out; } cases[] = {{-3, -2}, {3, 1}, {-5, -3}, {101, 50}, {51.9, 25}, {-0.5, 0}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(lib::DisplayUtils::half(c.in), c.out) << c.in;
}

TEST(ContainerTest, LogicalSizeFallsBackToMeasuredSize) {
    auto c = std::make_shared<Container>();
    c->addChild(std::make_shared<rt::Quad>(40, 30));
    EXPECT_EQ(c->w(), 40);
    // Zero is a real logical width; a negative one such as -1 brings the measured width back.
    c->setW(0);
    EXPECT_EQ(c->w(), 0);
    EXPECT_EQ(c->h(), 30);
    c->setW(-1);
    EXPECT_EQ(c->w(), 40);

    c->resize(101, 51);
    c->centerPivot();
    EXPECT_EQ(c->pivotX(), 50);
    EXPECT_EQ(c->pivotY(), 25);
}

TEST(ContainerTest, StaticSizeUtilitiesUseLogicalSizeOnlyForContainers) {
    Container c;
    c.setScale(2);
    c.setW(10);
    // The scale of 2 is left out of a container's logical width, while the quad below reads 20 * 2
    // = 40 and is resized through its scale.
    EXPECT_EQ(Container::getWidth(c), 10);
    Container::setHeight(c, 7);
    EXPECT_EQ(c.h(), 7);

    rt::Quad q(20, 10);
    q.setScale(2);
    EXPECT_EQ(Container::getWidth(q), 40);
    Container::setWidth(q, 20);
    EXPECT_DOUBLE_EQ(q.scaleX(), 1);
}

TEST(ContainerTest, SetupKeepsRecordAppliesKnownKeysAndCleanupForgets) {
    Container c;
    rt::Value data(rt::Object{{"w", 80}, {"x", 5}, {"player", "ann"}});
    c.setup(data);
    EXPECT_EQ(c.w(), 80);
    EXPECT_EQ(c.x(), 5);
    ASSERT_TRUE(c.data().isObject());
    // The key "player" stays in the record beside the two that were applied.
    EXPECT_EQ(c.data().asObject().size(), 3u);
    c.cleanup();
    EXPECT_TRUE(c.data().isUndefined());

    c.setup(rt::Value(rt::Object{{"h", 9}}));
    c.dispose();
    EXPECT_TRUE(c.data().isUndefined());
}

TEST(ContainerTest, LocalToGlobalBoundsMapsOnlyTwoCorners) {
    auto stage = std::make_shared<rt::Stage>(400, 300);
    auto c = std::make_shared<Container>();
    stage->addChild(c);
    c->setPosition(100, 50);
    c->setScaleX(-2);  // mirrored: the second corner lies left of the first
    // The corners (10, 10) and (30, 15) land on (80, 60) and (40, 65), and their plain difference
    // gives the negative width.
    const rt::Rectangle r = c->localToGlobalBounds(rt::Rectangle(10, 10, 20, 5));
    EXPECT_EQ(r.x, 80);
    EXPECT_EQ(r.y, 60);
    EXPECT_EQ(r.width, -40);
    EXPECT_EQ(r.height, 5);
}

TEST(ImageTest, FitsInsideOrAroundABoxWhateverItsScale) {
    lib::Image i(texture(200, 50));
    EXPECT_EQ(i.smoothing(), rt::TextureSmoothing::Trilinear);
    EXPECT_EQ(lib::Image(texture(2, 2), false).smoothing(), rt::TextureSmoothing::Bilinear);
    i.setScale(7);
    // The fit is computed from the unscaled 200 by 50, so the earlier 7 has no effect: inside
    // takes the smaller of 0.5 and 2, around the larger.
    i.scaleInBounds(100);
    EXPECT_DOUBLE_EQ(i.scaleX(), 0.5);
    EXPECT_DOUBLE_EQ(i.scaleY(), 0.5);
    i.scaleOutBounds(100);
    EXPECT_DOUBLE_EQ(i.scaleX(), 2);
    i.scaleInBounds(400, 10);
    EXPECT_DOUBLE_EQ(i.scaleX(), 0.2);

    lib::Image odd(texture(31, 11));
    odd.centerPivot();
    EXPECT_EQ(odd.pivotX(), 15);
    EXPECT_EQ(odd.pivotY(), 5);
}

std::vector<double> tileXs(const lib::TiledImage& t) {
    std::vector<double> xs;
    for (const auto& c : t.children()) xs.push_back(c->x());
    return xs;
}

TEST(TiledImageTest, TilePositionsAndAlignment) {
    // A length of 250 needs three tiles of 100. Unscaled, the spare 50 hangs over on the side away
    // from the alignment; with scaling the row is squeezed by 250 / 300.
    const struct { bool scale; const char* valign; const char* halign; std::vector<double> xs; double y; double scaleX; } cases[] = {
        {false, "top", "left", {0, 100, 200}, 0, 1},
        {false, "top", "right", {-50, 50, 150}, 0, 1},
        {false, "bottom", "middle", {0, 100, 200}, 0, 1},  // unknown halign acts as left
        {true, "top", "left", {0, 100, 200}, 0, 250.0 / 300},
    };
    for (const auto& c : cases) {
        lib::TiledImage t(texture(100, 64), c.scale, c.valign, c.halign);
        EXPECT_EQ(t.numChildren(), 0);
        t.setHorizontal(250);
        EXPECT_EQ(tileXs(t), c.xs) << c.halign;
        EXPECT_EQ(t.children()[0]->y(), c.y);
        EXPECT_DOUBLE_EQ(t.scaleX(), c.scaleX);
        EXPECT_DOUBLE_EQ(t.scaleY(), 1);
        EXPECT_TRUE(t.isFlattened());
    }
}

TEST(TiledImageTest, GridRebuildsAndBottomAlignmentOverhangsAtTheTop) {
    lib::TiledImage t(texture(10, 20), false, "bottom", "left", rt::TextureSmoothing::None);
    // Three columns and three rows cover 25 by 50; the rows are 60 high, so bottom alignment
    // starts them at -10.
    t.setSize(25, 50);
    ASSERT_EQ(t.numChildren(), 9);
    EXPECT_EQ(t.children()[0]->y(), -10);
    EXPECT_EQ(t.children()[8]->x(), 20);
    EXPECT_EQ(t.children()[8]->y(), 30);
    t.setVertical(20);
    EXPECT_EQ(t.numChildren(), 1);
    t.setAll([](lib::Image& i) { i.setSmoothing(rt::TextureSmoothing::Trilinear); });
    EXPECT_EQ(static_cast<lib::Image&>(*t.children()[0]).smoothing(), rt::TextureSmoothing::Trilinear);
}

TEST(SpacingTest, DerivedValues) {
    lib::Spacing s;
    s.paddingL = 1, s.paddingR = 2, s.paddingT = 3, s.paddingB = 4;
    s.marginL = 10, s.marginR = 20;
    // Reads 1, the left one of four different values.
    EXPECT_EQ(s.padding(), 1);
    EXPECT_EQ(s.paddingH(), 3);
    EXPECT_EQ(s.paddingV(), 7);
    EXPECT_EQ(s.spacingH(), 33);
    EXPECT_EQ(s.spacingR(), 22);
    s.setGap(8);
    EXPECT_EQ(s.gapH, 8);
    EXPECT_EQ(s.gapV, 8);
    s.setMargin(5);
    EXPECT_EQ(s.marginV(), 10);

    lib::Spacing copy;
    s.copyTo(copy);
    EXPECT_EQ(copy.spacingV(), s.spacingV());
    EXPECT_EQ(s.clone().gapV, 8);
}

TEST(SpacingTest, Placements) {
    rt::Quad ref(100, 40);
    ref.setPosition(50, 20);
    ref.setPivotX(10);
    ref.setPivotY(4);
    ref.setScaleX(2);  // displayed 200 wide; the horizontal pivot counts scaled
    rt::Quad placed(30, 12);
    // The top edge lies at y minus the pivot, here 16, and the bottom edge at 56; the gap is added
    // outside them.
    EXPECT_EQ(lib::Spacing::below(&ref, 5), 20 + 40 - 4 + 5);
    EXPECT_EQ(lib::Spacing::above(&ref, &placed, 5), 20 - 12 - 4 - 5);
    // The pivot of 10 counts as 20 at scale 2, so the left edge lies at 30.
    EXPECT_EQ(lib::Spacing::left(&ref, 5), 50 - 20 - 5);
    EXPECT_EQ(lib::Spacing::right(&ref, 5), 50 + 200 - 20 + 5);
    lib::Spacing s;
    s.gapH = 3, s.gapV = 7;
    // The instance call adds its own gap of 7 to the 1 given.
    EXPECT_EQ(s.b(&ref, 1), lib::Spacing::below(&ref, 8));
    EXPECT_EQ(s.r(&ref), lib::Spacing::right(&ref, 3));
    // Without a reference the result is 0, and the gap is dropped too.
    EXPECT_EQ(lib::Spacing::below(nullptr, 5), 0);
    EXPECT_EQ(lib::Spacing::above(nullptr, &placed), 0);

    rt::Quad w100(100, 1), w103(103, 1);
    // Half of -3 and half of 3 both go down, to -2 and 1.
    EXPECT_EQ(lib::Spacing::center(&w100, &w103), -2);
    EXPECT_EQ(lib::Spacing::center(&w103, &w100), 1);
    // Three gaps between four items leave 85 to share.
    EXPECT_DOUBLE_EQ(lib::Spacing::getEqualSize(100, 5, 4), 21.25);

    Container box;
    box.addChild(std::make_shared<rt::Quad>(200, 50));
    lib::Spacing::scaleInBounds(box, 100);
    EXPECT_DOUBLE_EQ(box.scaleX(), 0.5);
}

TEST(DisplayUtilsTest, VisibilityNeedsTheStageAndEveryAncestorVisible) {
    auto stage = std::make_shared<rt::Stage>(100, 100);
    auto parent = std::make_shared<rt::Sprite>();
    auto child = std::make_shared<rt::Quad>(10, 10);
    parent->addChild(child);
    EXPECT_FALSE(lib::DisplayUtils::hasVisibility(child.get()));
    stage->addChild(parent);
    EXPECT_TRUE(lib::DisplayUtils::hasVisibility(child.get()));
    parent->setAlpha(0);
    EXPECT_FALSE(lib::DisplayUtils::hasVisibility(child.get()));
    parent->setAlpha(1);
    // A zero scale hides as well as a zero alpha, and both count on an ancestor.
    parent->setScaleY(0);
    EXPECT_FALSE(lib::DisplayUtils::hasVisibility(child.get()));
    EXPECT_FALSE(lib::DisplayUtils::hasVisibility(nullptr));
}

struct FrameListenerTest : ::testing::Test {
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>(100, 100);
    std::shared_ptr<rt::Quad> target = std::make_shared<rt::Quad>(10, 10);
    std::vector<std::string> log;
    void wire(lib::FrameListener& l) {
        l.added = [this] { log.push_back("added"); };
        l.removed = [this] { log.push_back("removed"); };
        l.frame = [this](double s) { log.push_back("frame " + std::to_string(static_cast<int>(s * 1000))); };
    }
};

TEST_F(FrameListenerTest, TargetAlreadyOnStageGetsFramesWithoutAdded) {
    stage->addChild(target);
    lib::FrameListener l(target);
    wire(l);
    stage->advanceTime(0.016);
    stage->removeChild(target);
    stage->advanceTime(0.5);  // off the stage: lost
    stage->addChild(target);
    stage->advanceTime(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"frame 16", "removed", "added", "frame 20"}));
    // event() keeps the last stage change, not the frame that came after it.
    EXPECT_EQ(l.event(), rt::Event::ADDED_TO_STAGE);
    EXPECT_DOUBLE_EQ(l.elapsed(), 0.02);
}

TEST_F(FrameListenerTest, NothingAfterDisposeOrAfterListeningElsewhere) {
    lib::FrameListener l(target);
    wire(l);
    stage->addChild(target);
    stage->advanceTime(0.01);
    auto other = std::make_shared<rt::Quad>(1, 1);
    // Listening elsewhere drops the first target, so neither its next frame nor its removal is
    // logged.
    l.listen(other);
    stage->advanceTime(0.01);
    stage->removeChild(target);
    l.dispose();
    stage->addChild(other);
    stage->addChild(target);
    stage->advanceTime(0.01);
    EXPECT_EQ(log, (std::vector<std::string>{"added", "frame 10"}));
}

TEST_F(FrameListenerTest, FrameCallbackMayDisposeItsListener) {
    stage->addChild(target);
    lib::FrameListener l(target);
    l.frame = [&](double) {
        log.push_back("frame");
        // Disposing from inside the callback must be possible; the second frame then finds nobody
        // listening.
        l.dispose();
    };
    stage->advanceTime(0.01);
    stage->advanceTime(0.01);
    EXPECT_EQ(log, (std::vector<std::string>{"frame"}));
}

}  // namespace
