// Alert dialogs on an overlay stage, on the virtual loop's frames.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "lib/display/Alert.h"
#include "runtime/Loop.h"
#include "runtime/display/SoftwareRenderer.h"
#include "runtime/overlay/OverlayStage.h"
#include "support/golden/GoldenImage.h"

using namespace lib;
using rt::Value;

namespace {

struct AlertTest : ::testing::Test {
    rt::VirtualLoop loop;
    std::shared_ptr<rt::OverlayStage> stage = std::make_shared<rt::OverlayStage>(800, 600);
    // Empty until a watched promise settles, so an empty value means still pending. Promises
    // watched in one test share both fields, and a test that watches several must reset them in
    // between.
    std::optional<Value> fulfilled, rejected;

    AlertTest() { loop.setFrameInterval(1000.0 / 60); }
    std::shared_ptr<Alert> alert(double w, double h) {
        auto a = std::make_shared<Alert>(w, h);
        a->addTo(stage);
        return a;
    }
    void watch(const Promise& p) {
        p.then([this](const Value& v) { fulfilled = v; }, [this](const Value& v) { rejected = v; });
    }
    void wait(double ms) { loop.advance(ms); }
    // Reports whether the press was taken; the result of the release is ignored.
    bool tap(double x, double y) {
        const bool taken = stage->pointer(rt::OverlayStage::Pointer::Mouse, rt::TouchPhase::Began, x, y);
        stage->pointer(rt::OverlayStage::Pointer::Mouse, rt::TouchPhase::Ended, x, y);
        return taken;
    }
    // A tap in the middle of the alert's button i, once the show animation has ended.
    void tapButton(Alert& a, std::size_t i) {
        // A button's position is relative to the dialog, so both offsets are added, then a point
        // inside the strip: 200 is half the 400 width used here and 30 about half its height. For
        // the second confirm button, y is 113 + 314 + 30 = 457.
        tap(a.dialog->x + a.buttons[i]->x + 200, a.dialog->y + a.buttons[i]->y + 30);
    }
    rt::Bitmap picture() {
        rt::SoftwareRenderer renderer(800, 600);
        renderer.beginFrame(0x88AACC);
        stage->render(renderer);
        renderer.present();
        return renderer.snapshot();
    }
};

}  // namespace

TEST_F(AlertTest, ConfirmLaysOutTheBoxAndStripsAndTheRejectionResolvesFalseAfterTheHide) {
    auto a = alert(400, 250);
    watch(a->showConfirm("Sure?"));
    // Longer than the show animation, so positions and alpha have reached their final values.
    wait(400);
    ASSERT_EQ(a->buttons.size(), 2u);
    EXPECT_EQ(a->buttons[0]->label->text(), "Yes");
    EXPECT_EQ(a->buttons[1]->label->text(), "No");
    // The first strip starts 2 below the 250 high box, the next one 62 further down: 252 + 62 =
    // 314.
    EXPECT_EQ(a->buttons[0]->y, 252);
    EXPECT_EQ(a->buttons[1]->y, 314);
    // Centred for 250 + 2 x 62 = 374.
    EXPECT_EQ(a->dialog->x, 200);
    EXPECT_EQ(a->dialog->y, (600 - 374) / 2);
    EXPECT_EQ(a->dialog->alpha, 1);
    // Only the last strip has rounded bottom corners.
    EXPECT_TRUE(a->dialog->graphics.hitTest(1, 1) == false);
    // Both probes lie 1 in from the left and 59 down a strip, in the dialog's coordinates. The
    // square corner of the first strip is hit; the rounded corner of the last one is missed.
    EXPECT_NE(a->buttons[0]->hitTest(a->buttons[0]->x + 1, a->buttons[0]->y + 59), nullptr);
    EXPECT_EQ(a->buttons[1]->hitTest(a->buttons[1]->x + 1, a->buttons[1]->y + 59), nullptr);

    tapButton(*a, 1);
    // Halfway through the hide the promise is still pending and the alert is on the stage; both
    // change by 400 ms. "No" fulfils with false and does not reject.
    wait(200);
    EXPECT_FALSE(fulfilled);
    EXPECT_EQ(a->parent(), stage.get());
    wait(200);
    ASSERT_TRUE(fulfilled);
    EXPECT_TRUE(fulfilled->strictEquals(false));
    EXPECT_EQ(a->parent(), nullptr);
}

TEST_F(AlertTest, OptionsResolveWithTheTappedOptionItself) {
    const Value first = Value::object({{"text", "One"}}), second = Value::object({{"text", "Two"}, {"color", 0xFF0000}});
    auto a = alert(400, 100);
    watch(a->showOptions({first, second}, "Pick"));
    wait(400);
    EXPECT_EQ(a->buttons[1]->label->defaultFormat().color, 0xFF0000u);
    tapButton(*a, 1);
    wait(400);
    ASSERT_TRUE(fulfilled);
    // Strict equality asks for the same object that was passed in, so an equal copy would fail.
    EXPECT_TRUE(fulfilled->strictEquals(second));
}

TEST_F(AlertTest, ShowClosesWithItsButtonAndAnEmptyCaptionNeverSettles) {
    auto a = alert(400, 250);
    watch(a->show("Done", "Title"));
    wait(400);
    tapButton(*a, 0);
    wait(400);
    ASSERT_TRUE(fulfilled);
    EXPECT_TRUE(fulfilled->strictEquals(true));

    fulfilled.reset();
    auto b = alert(400, 250);
    // An empty caption makes no button, and without one nothing can close the alert or settle its
    // promise.
    watch(b->show("No way out", "", ""));
    EXPECT_TRUE(b->buttons.empty());
    wait(5000);
    EXPECT_FALSE(fulfilled);

    // A caption's own click replaces the closing one.
    int clicks = 0;
    // The previous alert is still on the stage, so this one has to take the tap above it. Its
    // click handler runs, but the alert stays open and the promise pending.
    auto c = alert(400, 250);
    watch(c->show("Open", "", Value::object({{"text", "Go"}, {"click", rt::Function([&](const rt::Args&) {
                                                                  ++clicks;
                                                                  return Value();
                                                              })}})));
    wait(400);
    tapButton(*c, 0);
    wait(400);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(fulfilled);
    EXPECT_EQ(c->parent(), stage.get());
}

TEST_F(AlertTest, ThePromptStopsAtItsFirstFailingFieldAndFlashesItForTwoSeconds) {
    int secondChecks = 0;
    auto nonEmpty = rt::Function([](const rt::Args& args) { return Value(!args[0].asString().empty()); });
    auto counted = rt::Function([&](const rt::Args&) {
        ++secondChecks;
        return Value(true);
    });
    // Tall enough for both rows.
    auto a = alert(400, 240);
    watch(a->showPrompt({Value::object({{"name", "Name"}, {"validate", nonEmpty}}),
                         Value::object({{"name", "Code"}, {"isPassword", true}, {"validate", counted}})},
                        "Who are you?", "Prompt"));
    wait(400);
    // The content alternates label and input, which puts the inputs at the odd indexes 1 and 3.
    auto* name = dynamic_cast<rt::OverlayTextField*>(a->content[1].get());
    auto* code = dynamic_cast<rt::OverlayTextField*>(a->content[3].get());
    ASSERT_TRUE(name && code);
    EXPECT_TRUE(code->displayAsPassword);
    // Rows follow each other, 2 apart: label 20, input 30.
    EXPECT_EQ(a->content[1]->y, a->content[0]->y + 22);
    EXPECT_EQ(a->content[2]->y, a->content[1]->y + 32);

    // Both fields are empty, but validation stops at the first, so the second validator is not
    // called and the prompt stays open.
    tapButton(*a, 0);
    EXPECT_EQ(name->backgroundColor, 0xCF7A7Au);
    EXPECT_EQ(secondChecks, 0);
    // 1900 ms after the tap the error colour is still there; at 2100 ms the normal one is back.
    wait(1900);
    EXPECT_EQ(name->backgroundColor, 0xCF7A7Au);
    wait(200);
    EXPECT_EQ(name->backgroundColor, 0xCCCCCCu);
    EXPECT_FALSE(fulfilled);

    // The tap gives the field the focus, which decides where the following text input goes.
    tap(a->dialog->x + name->x + 5, a->dialog->y + name->y + 5);
    stage->textInput("Ann");
    tap(a->dialog->x + code->x + 5, a->dialog->y + code->y + 5);
    stage->textInput("42");
    tapButton(*a, 0);
    EXPECT_EQ(secondChecks, 1);
    wait(400);
    ASSERT_TRUE(fulfilled);
    // The values come in field order, and the password as typed, not as masked.
    EXPECT_TRUE(fulfilled->deepEquals(Value::array({"Ann", "42"})));
}

TEST_F(AlertTest, ThePromptsCancelRejectsOnlyAfterTheHide) {
    auto a = alert(400, 200);
    watch(a->showPrompt({Value::object({{"name", "Name"}})}, "?", "", "Ok", "Cancel"));
    wait(400);
    ASSERT_EQ(a->buttons.size(), 2u);
    tapButton(*a, 1);
    wait(200);
    EXPECT_FALSE(rejected);
    wait(200);
    ASSERT_TRUE(rejected);
    EXPECT_EQ(rejected->stringOr(""), "cancelled");
}

TEST_F(AlertTest, TheShadeSwallowsThePointerUntilDisposalAndAResizeRecentres) {
    std::vector<std::string> beneath;
    auto a = alert(400, 250);
    a->show("Hello");
    wait(400);
    // The point lies outside the dialog and on no button: the press is taken, yet the alert does
    // not close.
    EXPECT_TRUE(tap(10, 10));
    EXPECT_TRUE(stage->pointer(rt::OverlayStage::Pointer::Touch, rt::TouchPhase::Moved, 400, 100));
    EXPECT_EQ(a->parent(), stage.get());

    stage->resize(1000, 700);
    EXPECT_EQ(a->dialog->x, 300);
    // One strip makes the height 250 + 62 = 312, so y is (700 - 312) / 2 = 194.
    EXPECT_EQ(a->dialog->y, (700 - 312) / 2);

    a->dispose();
    EXPECT_FALSE(tap(10, 10));
}

TEST_F(AlertTest, InputTextKeepsClearOfTheBorder) {
    auto a = alert(400, 240);
    a->showPrompt({Value::object({{"name", "Password"}, {"isPassword", true}})}, "Sign in", "", "Ok");
    wait(400);
    auto* input = dynamic_cast<rt::OverlayTextField*>(a->content[1].get());
    input->setText("secret");
    const rt::Bitmap shot = picture();
    const int left = static_cast<int>(a->dialog->x + input->x), top = static_cast<int>(a->dialog->y + input->y);
    // The first column after the 2-pixel border that holds a dark pixel of the text.
    int firstInk = -1;
    // The break leaves the inner loop, and the test on firstInk then ends the outer one. The shift
    // selects the green byte of a pixel, and values under 0x40 count as dark. Rows 2 to 27 of the
    // 30 high input keep the border out of the search. If no ink is found, firstInk stays -1 and
    // fails the check below as well.
    for (int x = left + 2; x < left + 60 && firstInk < 0; ++x)
        for (int y = top + 2; y < top + 28; ++y)
            if ((shot.pixel(x, y) >> 8 & 0xFF) < 0x40) {
                firstInk = x - left;
                break;
            }
    EXPECT_GE(firstInk, 2 + 6);
}

TEST_F(AlertTest, GoldenPictures) {
    struct Case {
        const char* name;
        std::function<void(Alert&)> show;
        double height;
    } cases[] = {
        {"alert", [](Alert& a) { a.show("Your progress was saved.<br>See you <b>soon</b>!", "Saved"); }, 250},
        {"confirm", [](Alert& a) { a.showConfirm("Do you really want to leave the kitchen?", "Leave"); }, 250},
        {"prompt",
         [](Alert& a) {
             a.showPrompt({Value::object({{"name", "Name"}}), Value::object({{"name", "Password"}, {"isPassword", true}})},
                          "Sign in to keep your recipes.", "Sign in", "Ok", "Cancel");
         },
         240},
    };
    for (const Case& c : cases) {
        auto a = alert(400, c.height);
        c.show(*a);
        wait(400);
        // Fills in the password so that the picture covers masked text beside an empty field.
        if (std::string(c.name) == "prompt") {
            auto* pass = dynamic_cast<rt::OverlayTextField*>(a->content[3].get());
            pass->setText("secret");
        }
        EXPECT_TRUE(testsupport::matchesGolden(picture(), testsupport::goldenPath(__FILE__, c.name))) << c.name;
        // Takes the alert off the stage, or it would show up in the next case's picture.
        a->dispose();
    }
}
