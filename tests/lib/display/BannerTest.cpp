// Banners and full-screen views on an overlay stage, on the virtual loop's frames.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

#include "lib/display/Banner.h"
#include "lib/display/FullScreenView.h"
#include "runtime/Loop.h"
#include "runtime/overlay/OverlayStage.h"

using namespace lib;

namespace {

// Casts drop the fractions, so the text suits boxes on whole pixels, such as "0,0 800x50".
std::string box(const rt::Rectangle& r) {
    return std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + " " + std::to_string(int(r.width)) + "x" +
           std::to_string(int(r.height));
}

struct PanelTest : ::testing::Test {
    rt::VirtualLoop loop;
    std::shared_ptr<rt::OverlayStage> stage = std::make_shared<rt::OverlayStage>(800, 600);
    PanelTest() { loop.setFrameInterval(1000.0 / 60); }
    bool tap(double x, double y) {
        const bool taken = stage->pointer(rt::OverlayStage::Pointer::Mouse, rt::TouchPhase::Began, x, y);
        stage->pointer(rt::OverlayStage::Pointer::Mouse, rt::TouchPhase::Ended, x, y);
        return taken;
    }
};

}  // namespace

TEST_F(PanelTest, BannersArePlacedByPositionWithRoundEndsAroundTheirText) {
    for (const char* position : {"bottom", "top", "middle"}) {
        auto b = std::make_shared<Banner>();
        b->position = position;
        b->addTo(stage);
        b->show("Press again to exit.");
        loop.advance(400);
        const rt::Rectangle frame = b->graphics.bounds();
        // The frame is the text plus padding on both sides: 30 left and right makes 60, 15 above
        // and below makes 30.
        EXPECT_DOUBLE_EQ(frame.width, b->label->textWidth() + 60) << position;
        EXPECT_DOUBLE_EQ(frame.height, b->label->textHeight() + 30) << position;
        EXPECT_EQ(b->x, std::floor((800 - frame.width) / 2));
        // Top and bottom keep 80 from the edge; middle is centred and rounded down. A frame 50
        // high would sit at 80, 275 or 470 on the 600 high stage.
        const double y = std::string(position) == "top"      ? 80
                         : std::string(position) == "middle" ? std::floor((600 - frame.height) / 2)
                                                             : 600 - frame.height - 80;
        EXPECT_DOUBLE_EQ(b->y, y) << position;
        // The text starts one padding in, and the fully round ends miss a corner tap.
        EXPECT_DOUBLE_EQ(b->label->x + (b->label->width - b->label->textWidth()) / 2, 30);
        EXPECT_FALSE(b->graphics.hitTest(1, 1));
        b->dispose();
    }
}

TEST_F(PanelTest, ATimedBannerHidesByItselfAndAnUntimedOneOnTap) {
    std::optional<bool> timedDone, tappedDone;
    auto timed = std::make_shared<Banner>();
    timed->addTo(stage);
    // The 0 makes the banner hide as soon as it has been shown, so 450 ms cover both animations.
    // Without a duration it waits for a tap, and shows the hand cursor to say so.
    timed->show("Saved", 0).then([&] { timedDone = true; });
    auto tapped = std::make_shared<Banner>();
    tapped->position = "top";
    tapped->addTo(stage);
    tapped->show("Tap me").then([&] { tappedDone = true; });
    EXPECT_TRUE(tapped->useHandCursor);
    EXPECT_FALSE(timed->useHandCursor);

    loop.advance(450);
    EXPECT_TRUE(timedDone);
    EXPECT_EQ(timed->parent(), nullptr);
    loop.advance(5000);
    EXPECT_FALSE(tappedDone);
    // Banners do not take the pointer from what lies beneath.
    EXPECT_FALSE(tap(tapped->x + 20, tapped->y + 20));
    // The tap reported as not taken above has still reached the banner and started its hide.
    loop.advance(450);
    EXPECT_TRUE(tappedDone);
    EXPECT_EQ(tapped->parent(), nullptr);
}

TEST_F(PanelTest, AFullScreenViewLaysOutItsBarAndClosesWithItsButton) {
    auto view = std::make_shared<FullScreenView>();
    view->title = "Log";
    view->addTo(stage);
    EXPECT_EQ(view->labelTitle->text(), "Log");
    EXPECT_DOUBLE_EQ(view->labelTitle->width, 800 - 30 - 70);
    // The close button starts 80 from the right edge and is 70 wide: 800 - 80 = 720, which leaves
    // a margin of 10.
    EXPECT_EQ(box(view->close->graphics.bounds()), "720,10 70x30");
    EXPECT_EQ(box(view->header->graphics.bounds()), "0,0 800x50");

    stage->resize(1000, 700);
    EXPECT_EQ(view->close->graphics.bounds().x, 1000 - 80);
    EXPECT_EQ(box(view->overlay->graphics.bounds()), "0,0 1000x700");

    // A tap away from the close button must not close the view.
    tap(500, 300);
    EXPECT_EQ(view->parent(), stage.get());
    // After the resize the button spans 920 to 990 across and 10 to 40 down, so (955, 25) is its
    // middle. The view leaves the stage at once, with no hide to wait for.
    tap(1000 - 45, 25);
    EXPECT_EQ(view->parent(), nullptr);
    // Off the stage it follows no resizes.
    stage->resize(600, 400);
    EXPECT_EQ(view->close->graphics.bounds().x, 1000 - 80);
}
