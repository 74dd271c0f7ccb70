// The desktop device's dialogs and web view on an overlay stage, driven by taps and typed text
// on the virtual loop's frames.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DeviceFakes.h"
#include "lib/display/Alert.h"
#include "lib/display/Banner.h"
#include "lib/multiplatform/device/DeviceAPIDesktop.h"
#include "lib/multiplatform/device/OverlayDialogs.h"
#include "lib/multiplatform/device/OverlayWebView.h"
#include "runtime/overlay/OverlayStage.h"

namespace {

using devicetest::DeviceFixture;
using rt::Value;

class OverlayDialogsTest : public DeviceFixture {
public:
    void SetUp() override {
        DeviceFixture::SetUp();
        // Animations move on with the loop's frames. At 60 a second a frame lasts about 16.7 ms,
        // so an advance of 400 ms runs about 24 of them.
        loop.setFrameInterval(1000.0 / 60);
        device = std::make_shared<lib::DeviceAPIDesktop>(nullptr, "cw", "", app);
        // The dialogs get the test's own stage, so the taps and child counts below act on what the
        // device shows.
        device->dialogs = std::make_shared<lib::OverlayDialogs>(stage);
    }
    void TearDown() override {
        device->dispose();
        DeviceFixture::TearDown();
    }
    // The alert on top, once its show animation has ended.
    lib::Alert& shown() {
        // The last child counts as the topmost. The returned reference does not keep the alert
        // alive, so it is not to be used once the dialog has left the stage; the cast throws if
        // the child is no alert.
        loop.advance(400);
        EXPECT_FALSE(stage->children().empty());
        return dynamic_cast<lib::Alert&>(*stage->children().back());
    }
    void tap(double x, double y) {
        stage->pointer(rt::OverlayStage::Pointer::Mouse, rt::TouchPhase::Began, x, y);
        stage->pointer(rt::OverlayStage::Pointer::Mouse, rt::TouchPhase::Ended, x, y);
    }
    // Button positions are relative to the dialog, so both offsets are added to get stage
    // coordinates; 200 right and 30 down then lands inside the button rather than on its corner.
    void tapButton(lib::Alert& a, std::size_t i) {
        tap(a.dialog->x + a.buttons.at(i)->x + 200, a.dialog->y + a.buttons.at(i)->y + 30);
    }
    void type(const std::shared_ptr<rt::OverlayObject>& input, const std::string& text) {
        // Typed text goes to the stage, not to a field, so the focus has to be set first.
        stage->setFocus(dynamic_cast<rt::OverlayTextField*>(input.get()));
        stage->textInput(text);
    }
    // The outcome once the hide animation has had time to end.
    std::string settled(const lib::Promise& p) {
        // Values come back as JSON, so a string keeps its quotes: a select gives `"Later"` with
        // them, a confirm plain `false`, and a cancelled prompt `rejected "cancelled"`.
        loop.advance(400);
        if (!p.completed()) return "pending";
        return (p.rejected() ? "rejected " : "") + p.completionValue().toJSON();
    }

    std::shared_ptr<rt::OverlayStage> stage = std::make_shared<rt::OverlayStage>(800, 600);
    std::shared_ptr<lib::DeviceAPIDesktop> device;
};

TEST_F(OverlayDialogsTest, EachDialogIsAnAlertOfItsSizeThatSettlesAfterItsHide) {
    struct Case {
        const char* name;
        std::function<lib::Promise()> show;
        double height;
        std::vector<std::string> buttons;
        std::size_t tapped;
        std::string outcome;
    };
    // The tapped index counts from 0: button 1 of the confirm is No and gives false, while button
    // 1 of the select gives its label, not its index.
    const std::vector<Case> cases = {
        {"alert", [&] { return device->showAlert("Saved", "Kitchen"); }, 250, {"OK"}, 0, "true"},
        {"confirm", [&] { return device->showConfirm("Sure?"); }, 250, {"Yes", "No"}, 1, "false"},
        {"select",
         [&] { return device->showSelect(Value::array({"Rate", "Later", "Never"}), "Like it?", "", 100); },
         100,
         {"Rate", "Later", "Never"},
         1,
         "\"Later\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const lib::Promise p = c.show();
        lib::Alert& a = shown();
        EXPECT_EQ(a.dialogWidth, 400);
        EXPECT_EQ(a.dialogHeight, c.height);
        std::vector<std::string> labels;
        for (const auto& b : a.buttons) labels.push_back(b->label->text());
        EXPECT_EQ(labels, c.buttons);

        tapButton(a, c.tapped);
        // 200 ms falls inside the hide, so the promise must still be open; `settled` then adds 400
        // ms, which makes 600 ms since the tap and is past the end.
        loop.advance(200);
        EXPECT_FALSE(p.completed()) << "the hide takes 0.3 s";
        EXPECT_EQ(settled(p), c.outcome);
        EXPECT_TRUE(stage->children().empty());
    }
}

TEST_F(OverlayDialogsTest, APromptKeepsItsFieldsChecksAndCancelRejects) {
    // Counts the runs of the second field's check, which shows whether that field was reached at
    // all.
    int codeChecks = 0;
    const std::vector<lib::DeviceDialogs::PromptField> fields = {
        {"Name", false, [](const std::string& s) { return !s.empty(); }},
        {"Code", true, [&](const std::string& s) { return ++codeChecks, s.size() == 4; }},
    };
    const lib::Promise entered = device->showPrompt(fields, "Who are you?", "Sign in", 200, "Ok", "Cancel");
    lib::Alert& a = shown();
    // Two fields make four content entries, and the inputs are the ones at index 1 and 3.
    ASSERT_EQ(a.content.size(), 4u);
    auto name = std::static_pointer_cast<rt::OverlayTextField>(a.content[1]);
    auto code = std::static_pointer_cast<rt::OverlayTextField>(a.content[3]);
    EXPECT_TRUE(code->displayAsPassword);

    tapButton(a, 0);
    // The name is still empty, so its check fails: the prompt stays up, the promise stays open and
    // the failing field is coloured.
    EXPECT_EQ(settled(entered), "pending");
    EXPECT_EQ(name->backgroundColor, 0xCF7A7Au);
    EXPECT_EQ(codeChecks, 0) << "the walk stops at the first failing field";

    type(name, "Ann");
    type(code, "1234");
    // Both checks pass this time, the code's for the first time, and the values arrive as an array
    // in field order.
    tapButton(a, 0);
    EXPECT_EQ(settled(entered), R"(["Ann","1234"])");
    EXPECT_EQ(codeChecks, 1);

    const lib::Promise cancelled = device->showPrompt(fields, "Who are you?", "Sign in", 200, "Ok", "Cancel");
    // Nothing is typed into this second prompt, yet button 1 settles it: cancelling does not
    // depend on the checks passing.
    tapButton(shown(), 1);
    EXPECT_EQ(settled(cancelled), "rejected \"cancelled\"");
}

TEST_F(OverlayDialogsTest, LinksOpenTheirPagesAndLeaveTheDialogUp) {
    std::vector<std::string> opened;
    const std::vector<lib::DeviceDialogs::Link> links = {{"Terms", [&] { opened.push_back("tou"); }},
                                                        {"Privacy", [&] { opened.push_back("pp"); }}};
    const lib::Promise accepted = device->dialogs->showLinks(400, 180, "Please read them.", "Before you play", links,
                                                             [&] { opened.push_back("text"); }, "Accept");
    lib::Alert& a = shown();
    // Two links give two buttons, and the accept button follows them at index 2.
    ASSERT_EQ(a.buttons.size(), 3u);
    EXPECT_EQ(a.buttons[2]->label->text(), "Accept");
    tapButton(a, 1);
    // This tap lands on the message text itself, which has its own callback beside those of the
    // links.
    tap(a.dialog->x + a.labelMessage->x + 20, a.dialog->y + a.labelMessage->y + 10);
    // `settled` waits longer than a hide takes, so an open promise and one child on the stage show
    // that no hide was started.
    EXPECT_EQ(settled(accepted), "pending");
    EXPECT_EQ(opened, (std::vector<std::string>{"pp", "text"}));
    EXPECT_EQ(stage->children().size(), 1u);

    tapButton(a, 2);
    EXPECT_EQ(settled(accepted), "true");
    // Accepting settles the dialog without opening a page, so the count stays at two.
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(OverlayDialogsTest, ATimedBannerResolvesOnceItHasHidden) {
    const lib::Promise p = device->showBanner("Press again to exit.", 3, false);
    // At 3.1 s the three seconds are over but the hide is still running, so the promise is open;
    // 400 ms later the banner is gone and the promise resolved.
    loop.advance(3100);
    EXPECT_FALSE(p.completed());
    EXPECT_EQ(stage->children().size(), 1u);
    loop.advance(400);
    EXPECT_TRUE(p.resolved());
    EXPECT_TRUE(stage->children().empty());
}

TEST_F(OverlayDialogsTest, EscapeShowsItsToastOnTheLayerAndAPressWhileItShowsQuits) {
    app->press();
    loop.advance(100);
    ASSERT_EQ(stage->children().size(), 1u);
    EXPECT_EQ(dynamic_cast<lib::Banner&>(*stage->children()[0]).label->text(), "Press again to exit.");
    // Once the toast has hidden the first press is forgotten.
    loop.advance(3300);
    // 3400 ms have passed since the press, enough for the toast to show and hide.
    EXPECT_TRUE(stage->children().empty());
    // Counts as a first press again, so it only brings the toast back. The next one comes 1000 ms
    // later, while the toast still shows, and quits.
    app->press();
    loop.advance(1000);
    EXPECT_EQ(app->exits, 0);
    app->press();
    loop.advance(100);
    EXPECT_EQ(app->exits, 1);
}

TEST_F(OverlayDialogsTest, TheWebViewFramesThePageAndHandsItToTheOpener) {
    std::vector<std::string> opened;
    // The view's opener records the address and reports success, so the test sees what would have
    // been opened.
    device->webViewFactory = [&] {
        return std::make_shared<lib::OverlayWebView>(stage, [&](const std::string& url, std::string*) {
            opened.push_back(url);
            return true;
        });
    };
    const lib::Promise page = device->showWebView("https://example.com/news", 300, 200);
    auto view = std::dynamic_pointer_cast<lib::OverlayWebView>(device->webView);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->view()->parent(), stage.get());
    // The frame is the page plus a margin of 10 on both sides: 300 + 20 = 320.
    EXPECT_EQ(view->view()->frame.width, 300 + 2 * 10);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/news"}));
    EXPECT_FALSE(page.completed());

    // Letting the loop run out closes the page: the promise resolves and the view leaves its
    // parent.
    loop.runUntilIdle();
    EXPECT_TRUE(page.resolved());
    EXPECT_EQ(view->view()->parent(), nullptr);

    // A view sized to the stage when a side is 0.
    device->showWebView("https://example.com/help", 300, 0);
    view = std::dynamic_pointer_cast<lib::OverlayWebView>(device->webView);
    // The requested 300 is ignored because the height is 0; the width comes from the stage
    // instead: 800 - 80 + 20 = 740.
    EXPECT_EQ(view->view()->frame.width, 800 - 8 * 10 + 2 * 10);
    // A view let go of before it closed leaves the stage with it.
    view.reset();
    // The test and the device each hold a reference, so both have to go before the view is
    // destroyed and takes its frame off the stage.
    device->webView.reset();
    EXPECT_TRUE(stage->children().empty());
}

}  // namespace
