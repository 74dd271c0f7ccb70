// The web view's window on an overlay stage; pages go to a browser, refused ones are logged.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/log/Log.h"
#include "lib/webview/WebView.h"
#include "runtime/Loop.h"
#include "runtime/overlay/OverlayStage.h"

using namespace lib;

namespace {

// Captures what the view sends out: addresses handed to the opener and lines written to the log.
// The 1000 by 700 stage supplies the numbers behind the expected frame positions.
struct WebViewTest : ::testing::Test {
    rt::VirtualLoop loop;
    std::shared_ptr<rt::OverlayStage> stage = std::make_shared<rt::OverlayStage>(1000, 700);
    std::vector<std::string> opened, lines;
    WebViewTest() {
        Log::logListener = [this](const std::string& line) { lines.push_back(line); };
    }
    // The listener holds a pointer to this fixture, so it must be cleared before the fixture goes,
    // or a later log line would call into a destroyed object.
    ~WebViewTest() override { Log::logListener = nullptr; }
    std::shared_ptr<WebView> view() {
        // Returning true reports the page as opened, so no browser is started.
        return std::make_shared<WebView>(stage, [this](const std::string& url, std::string*) {
            opened.push_back(url);
            return true;
        });
    }
};

}  // namespace

TEST_F(WebViewTest, ScriptAndFileAddressesAreRefusedWithTheReasonLogged) {
    // The real browser opener: it refuses before starting anything.
    for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "ftp://example.org/"}) {
        lines.clear();
        auto v = std::make_shared<WebView>(stage);
        v->open(url);
        // Stops the test here on a wrong count, since the checks below index lines[0].
        ASSERT_EQ(lines.size(), 1u) << url;
        EXPECT_NE(lines[0].find("open: refused"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("not an http or https address"), std::string::npos) << lines[0];
        loop.runUntilIdle();
    }
}

TEST_F(WebViewTest, APageGoesToTheBrowserAndTheViewClosesOnTheNextTurn) {
    int closed = 0;
    auto v = view();
    v->signalClosed.add([&] { ++closed; });
    v->open("https://example.org/news");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/news"}));
    EXPECT_EQ(v->title->text(), "https://example.org/news");
    EXPECT_EQ(v->parent(), stage.get());
    // A press on the backdrop neither closes it nor goes further.
    EXPECT_TRUE(stage->pointer(rt::OverlayStage::Pointer::Mouse, rt::TouchPhase::Began, 2, 2));
    // Closing waits for a loop turn, so the listener has not run during open or the press.
    EXPECT_EQ(closed, 0);
    loop.runUntilIdle();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(v->parent(), nullptr);
    // Closing a closed view does not signal again.
    v->close();
    EXPECT_EQ(closed, 1);
}

TEST_F(WebViewTest, TheFrameIsSizedByTheStageOrTheViewportAndFollowsResizes) {
    auto fixed = view();
    // Without autoSize the frame keeps 520 by 480 and is centred, here at 240, 110.
    fixed->autoSize = false;
    fixed->open("https://example.org/");
    EXPECT_EQ(fixed->frame.width, 520);
    EXPECT_EQ(fixed->frame.height, 480);
    EXPECT_EQ(fixed->frame.x, (1000 - 520) / 2);
    EXPECT_EQ(fixed->frame.y, (700 - 480) / 2);
    fixed->close();

    auto sized = view();
    sized->open("https://example.org/");
    EXPECT_EQ(sized->frame.x, 30);
    EXPECT_EQ(sized->closeButton->x, 30 + sized->frame.width - 60 - 10);
    // Must come before the loop runs, because the next turn closes the view. With a margin of 30
    // on both sides the width becomes 540, and the button lands at 500, one padding of 10 inside
    // the frame's right edge.
    stage->resize(600, 500);
    EXPECT_EQ(sized->frame.x, 30);
    EXPECT_EQ(sized->frame.width, 600 - 60);
    EXPECT_EQ(sized->closeButton->x, 30 + 540 - 60 - 10);
    EXPECT_EQ(sized->title->x, 40);
    loop.runUntilIdle();
    EXPECT_EQ(sized->parent(), nullptr);
}

// Sizes grow with dpi and drop the fraction: 480 is 1.6 times 300, so thickness 7 becomes 11.2,
// then 11, and font 18 becomes 28.8, then 28.
TEST_F(WebViewTest, DenseScreensScaleTheSizes) {
    struct Case {
        double dpi;
        unsigned header, close, thickness, padding;
        int font;
    } cases[] = {{300, 60, 60, 7, 10, 18}, {480, 96, 96, 11, 16, 28}};
    // The screen is shared by all stages, so it is put back at the end. The loop uses EXPECT,
    // which carries on after a failure and still reaches that line.
    const auto saved = rt::OverlayStage::screen;
    for (const Case& c : cases) {
        // Set before the view is built, as the sizes are checked straight after construction,
        // without opening a page.
        rt::OverlayStage::screen.dpi = c.dpi;
        WebView v(stage);
        EXPECT_EQ(v.headerSize, c.header) << c.dpi;
        EXPECT_EQ(v.closeSize, c.close) << c.dpi;
        EXPECT_EQ(v.closeThickness, c.thickness) << c.dpi;
        EXPECT_EQ(v.padding, c.padding) << c.dpi;
        EXPECT_EQ(v.titleFormat.size, c.font) << c.dpi;
    }
    rt::OverlayStage::screen = saved;
}
