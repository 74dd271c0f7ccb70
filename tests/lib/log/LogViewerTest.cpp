// The log viewer over the in-memory trace, on an overlay stage and the virtual loop.
#include <gtest/gtest.h>

#include <memory>

#include "lib/log/Log.h"
#include "lib/log/LogViewer.h"
#include "runtime/Loop.h"
#include "runtime/overlay/OverlayStage.h"

using namespace lib;

namespace {

// The loop is declared first, so it exists before the stage and viewer are built and is destroyed
// after them.
struct LogViewerTest : ::testing::Test {
    rt::VirtualLoop loop;
    std::shared_ptr<rt::OverlayStage> stage = std::make_shared<rt::OverlayStage>(800, 300);
    std::shared_ptr<LogViewer> viewer = std::make_shared<LogViewer>();
    void tap(double x, double y) {
        stage->pointer(rt::OverlayStage::Pointer::Mouse, rt::TouchPhase::Began, x, y);
        stage->pointer(rt::OverlayStage::Pointer::Mouse, rt::TouchPhase::Ended, x, y);
    }
    void fill(int lines) {
        auto log = Log::using_("viewer-test");
        for (int i = 0; i < lines; ++i) log->info("line", i);
    }
};

}  // namespace

TEST_F(LogViewerTest, ShowsTheErrorTheDashesAndTheTraceWithinOneInterval) {
    viewer->addTo(stage);
    loop.advance(100);
    // The leading null needs an unset error message; this fixture does not reset the log itself.
    EXPECT_EQ(viewer->text->text().rfind("null\n----------------------------\n", 0), 0u);
    Log::using_("viewer-test")->info("fresh line");
    loop.advance(100);
    EXPECT_NE(viewer->text->text().find("fresh line"), std::string::npos);
    // Buttons left of the close button, one padding apart.
    EXPECT_EQ(viewer->toggle->graphics.bounds().x, 800 - 10 - 70 - 10 - 70);
    // Each button takes 80 pixels with its padding, so toggle starts at 640 and copy at 560.
    EXPECT_EQ(viewer->copy->graphics.bounds().x, 800 - 10 - 70 - 2 * (10 + 70));
}

TEST_F(LogViewerTest, FollowsTheEndUntilAClickInTheTextAndTheFollowButtonToggles) {
    fill(200);
    viewer->addTo(stage);
    loop.advance(100);
    const int end = viewer->text->maxScrollV();
    // The text must overflow, or following the end would look the same as standing still.
    ASSERT_GT(end, 1);
    EXPECT_EQ(viewer->text->scrollV(), end);

    tap(100, 150);
    EXPECT_FALSE(viewer->tail);
    // Scrolled away from the end, the position must survive twenty new lines.
    viewer->text->setScrollV(3);
    fill(20);
    loop.advance(200);
    EXPECT_EQ(viewer->text->scrollV(), 3);

    const rt::Rectangle follow = viewer->toggle->graphics.bounds();
    tap(follow.x + 5, follow.y + 5);
    EXPECT_TRUE(viewer->tail);
    EXPECT_EQ(viewer->text->scrollV(), viewer->text->maxScrollV());
    // Switching following off by the button jumps to the first line.
    tap(follow.x + 5, follow.y + 5);
    EXPECT_EQ(viewer->text->scrollV(), 1);
}

// Another child is added above, and the next tick must bring the viewer back to the top.
TEST_F(LogViewerTest, ComesBackOnTopRelaysOnResizeAndStopsTickingWhenClosed) {
    viewer->addTo(stage);
    auto above = std::make_shared<rt::OverlayObject>();
    stage->addChild(above);
    loop.advance(100);
    EXPECT_EQ(stage->children().back().get(), viewer.get());

    stage->resize(600, 400);
    EXPECT_EQ(viewer->text->width, 600 - 20);
    EXPECT_EQ(viewer->text->height, 400 - 60 - 30);

    // After the resize the close button spans 520 to 590, so this taps its middle.
    tap(600 - 45, 25);
    EXPECT_EQ(viewer->parent(), nullptr);
    EXPECT_FALSE(viewer->hasTimer());
    const std::string shown = viewer->text->text();
    // Logging continues after closing, but the shown text must stay frozen.
    fill(3);
    loop.advance(500);
    EXPECT_EQ(viewer->text->text(), shown);
}
