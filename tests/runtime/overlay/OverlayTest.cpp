// The overlay layer: rich text parsing and layout, pointer dispatch, inputs and the picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/golden/GoldenImage.h"
#include "runtime/Loop.h"
#include "runtime/display/Display.h"
#include "runtime/display/MouseCursor.h"
#include "runtime/display/SoftwareRenderer.h"
#include "runtime/overlay/OverlayStage.h"
#include "runtime/overlay/OverlayTextField.h"

using namespace rt;

namespace {

// Writes a list of runs as one string, so that a whole parse can be compared with a short literal.
// Runs are joined by "|". Within a run the marks keep a fixed order: "/" for a leading break, "B",
// "I", "#" with the colour, "@" with the link, then ":" and the text. A bold run "hi" after a
// break reads "/B:hi".
std::string describe(const std::vector<OverlayTextField::Run>& runs) {
    std::string out;
    for (const auto& r : runs) {
        // Each run adds at least its ":", so an empty string here means the first run, even when
        // that run has no text.
        if (!out.empty()) out += "|";
        if (r.lineBreak) out += "/";
        if (r.bold) out += "B";
        if (r.italic) out += "I";
        // Zero counts as no colour, so a run set to black reads the same as an uncoloured one.
        if (r.color) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%06X", r.color);
            out += std::string("#") + hex;
        }
        if (!r.href.empty()) out += "@" + r.href;
        out += ":" + r.text;
    }
    return out;
}

// One flag sets both multiline and wordWrap, and the fixed font size of 16 makes the measures of
// two fields comparable. The height of 200 is a default; the input test lowers it to 30 to stack
// two fields.
std::shared_ptr<OverlayTextField> field(double w, bool wrap) {
    auto f = std::make_shared<OverlayTextField>();
    f->width = w, f->height = 200, f->multiline = wrap, f->wordWrap = wrap;
    OverlayTextFormat format;
    format.size = 16;
    f->setDefaultFormat(format);
    return f;
}

}  // namespace

// A break is kept on the run it starts, not as text: in "one<br>two<br/><br>four" the two
// neighbouring breaks leave the empty run "/:" between them, so the blank line survives. Unknown
// tags vanish without splitting the text, while unknown entities, a lone "&" and a tag without its
// ">" stay as typed.
TEST(OverlayText, ParsesTheHtmlSubset) {
    struct Case {
        const char* html;
        const char* runs;
    } cases[] = {
        {"plain", ":plain"},
        {"a <b>bold</b> and <i>it<b>both</b></i>", ":a |B:bold|: and |I:it|BI:both"},
        {"one<br>two<br/><br>four", ":one|/:two|/:|/:four"},
        {"<font color=\"#FF0000\">red</font><font color='00ff00'>green</font>", "#FF0000:red|#00FF00:green"},
        {"<font color=\"bogus\">kept</font>", ":kept"},
        {"&lt;tag&gt; &amp; &quot;q&quot; &#65;&#x42; &unknown; & alone", ":<tag> & \"q\" AB &unknown; & alone"},
        {"see <a href=\"https://example.org/a?b=1\">here</a>.", ":see |@https://example.org/a?b=1:here|:."},
        {"<span>unknown</span> tags<u>", ":unknown tags"},
        {"unclosed <b", ":unclosed <b"},
    };
    // The parse starts from a default format, so the marks in a result come from the tags. The
    // markup is printed on failure because all rows share this line.
    for (const Case& c : cases) EXPECT_EQ(describe(OverlayTextField::parseHtml(c.html, {})), c.runs) << c.html;
}

TEST(OverlayText, WrapsWordsAtTheWidthAndMeasuresTheText) {
    const std::string words = "the quick brown fox jumps over the lazy dog again and again";
    auto one = field(2000, false);
    one->setText(words);
    // The height of the unwrapped sentence is the unit for the later checks, which keeps them free
    // of the font's real metrics. It must be above zero, or the comparisons by multiples would
    // prove nothing.
    const double lineHeight = one->textHeight();
    ASSERT_GT(lineHeight, 0);

    auto narrow = field(120, true);
    narrow->setText(words);
    EXPECT_GE(narrow->textHeight(), 4 * lineHeight);
    // The measured width is that of the longest wrapped line, and it has to stay four pixels
    // inside the field: at most 116 of 120.
    EXPECT_LE(narrow->textWidth(), 120 - 4);
    EXPECT_LT(narrow->textWidth(), one->textWidth());
    // Without wrapping, the narrow field keeps one line.
    auto unwrapped = field(120, false);
    unwrapped->setText(words);
    EXPECT_DOUBLE_EQ(unwrapped->textHeight(), lineHeight);

    // A forced break is a line of its own; an empty field measures nothing.
    auto broken = field(2000, true);
    broken->setHtmlText("a<br>b");
    EXPECT_DOUBLE_EQ(broken->textHeight(), 2 * lineHeight);
    // Clearing the field must also drop the two lines measured before, so this catches a layout
    // kept from the old text.
    broken->setText("");
    EXPECT_EQ(broken->textHeight(), 0);
    EXPECT_EQ(broken->textWidth(), 0);
}

// The return value of pointer tells whether a listener stopped the event, not whether something
// was hit. The log shows who heard it: the stage's own listener never appears, because a press
// either stops at the box or misses the objects altogether.
TEST(OverlayEvents, BubbleUpUntilStoppedAndOnlyStoppedEventsAreTaken) {
    OverlayStage stage(200, 200);
    auto box = std::make_shared<OverlayObject>();
    auto button = std::make_shared<OverlayObject>();
    box->graphics.beginFill(0);
    box->graphics.drawRoundRect(0, 0, 100, 100, 40);
    box->x = 50, box->y = 50;
    button->graphics.beginFill(0xFF0000);
    button->graphics.drawRect(10, 10, 20, 20);
    box->addChild(button);
    stage.addChild(box);

    std::vector<std::string> log;
    button->addEventListener("mouseDown", [&](OverlayEvent& e) { log.push_back("button:" + e.type); });
    button->addEventListener("click", [&](OverlayEvent&) { log.push_back("button:click"); });
    box->addEventListener("mouseDown", [&](OverlayEvent& e) {
        // While the event bubbles, its target stays the object that was hit. The box can therefore
        // tell a press on its child from one on itself.
        log.push_back(std::string(e.target == button.get() ? "box<button:" : "box:") + e.type);
        e.stopPropagation();
    });
    stage.addEventListener("mouseDown", [&](OverlayEvent&) { log.push_back("stage"); });

    // Stage point 65,65 is 15,15 inside the box, within the button's 10 to 30. The button logs
    // first, then the box logs and stops the event, so it is taken.
    EXPECT_TRUE(stage.pointer(OverlayStage::Pointer::Mouse, TouchPhase::Began, 65, 65));
    // The release makes a click that the button hears but nobody stops, so the result is false
    // although a listener ran.
    EXPECT_FALSE(stage.pointer(OverlayStage::Pointer::Mouse, TouchPhase::Ended, 65, 65));
    // This is 90,70 inside the box, clear of the button, so the box itself is the target.
    EXPECT_TRUE(stage.pointer(OverlayStage::Pointer::Mouse, TouchPhase::Began, 140, 120));
    // Down on the button and up elsewhere is no click.
    stage.pointer(OverlayStage::Pointer::Mouse, TouchPhase::Began, 65, 65);
    stage.pointer(OverlayStage::Pointer::Mouse, TouchPhase::Ended, 140, 120);
    // The box's rounded corner and empty stage miss: nothing is taken.
    EXPECT_FALSE(stage.pointer(OverlayStage::Pointer::Mouse, TouchPhase::Began, 52, 52));
    EXPECT_FALSE(stage.pointer(OverlayStage::Pointer::Mouse, TouchPhase::Began, 10, 10));
    // Switching off the box takes its child out of reach too: the same point that hit the button
    // before now adds nothing to the log.
    box->mouseEnabled = false;
    EXPECT_FALSE(stage.pointer(OverlayStage::Pointer::Mouse, TouchPhase::Began, 65, 65));
    EXPECT_EQ(log, (std::vector<std::string>{"button:mouseDown", "box<button:mouseDown", "button:click", "box:mouseDown",
                                            "button:mouseDown", "box<button:mouseDown"}));
}

// One touch gives each touch event first and its mouse twin right after. On release over a link,
// "link" comes before "click", and its text holds the address; for the other types the text is
// empty, so their log entries are the bare names.
TEST(OverlayEvents, TouchesAlsoArriveAsMouseEventsAndLinksAnnounceTheirAddress) {
    OverlayStage stage(300, 100);
    auto text = field(300, true);
    text->setHtmlText("<a href=\"https://example.org\">link</a>");
    stage.addChild(text);
    std::vector<std::string> log;
    for (const char* type : {"touchBegin", "mouseDown", "touchEnd", "mouseUp", "click", "link"})
        text->addEventListener(type, [&](OverlayEvent& e) { log.push_back(e.type + e.text); });
    stage.pointer(OverlayStage::Pointer::Touch, TouchPhase::Began, 10, 10);
    stage.pointer(OverlayStage::Pointer::Touch, TouchPhase::Ended, 10, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"touchBegin", "mouseDown", "touchEnd", "mouseUp",
                                            "linkhttps://example.org", "click"}));
}

// The hover result depends on what the layer showed before, so the order of the steps matters. The
// first and fifth steps both start with a hand at x 200, yet only the fifth ends with an arrow,
// because there the hand was left by the layer's button one step earlier.
TEST(OverlayEvents, ThePointerShowsAHandOverHandObjectsAndTheArrowWhereTheLayerTakesIt) {
    OverlayStage stage(300, 100);
    auto shade = std::make_shared<OverlayObject>();
    shade->graphics.beginFill(0);
    shade->graphics.drawRect(0, 0, 100, 100);
    // Stopping the move is what makes the layer take the pointer. Over the bare shade at x 50 this
    // turns a hand into an arrow.
    shade->addEventListener("mouseMove", [](OverlayEvent& e) { e.stopPropagation(); });
    auto button = std::make_shared<OverlayObject>();
    button->graphics.beginFill(0xFF0000);
    button->graphics.drawRect(10, 10, 20, 20);
    button->useHandCursor = true;
    shade->addChild(button);
    stage.addChild(shade);
    struct Step {
        double x;
        CursorShape before, after;
    };
    // Off the layer the display's own buttons choose, so the shape is left as it was, except
    // for a hand of the layer's, which goes.
    const Step steps[] = {{200, CursorShape::Hand, CursorShape::Hand},  {20, CursorShape::Arrow, CursorShape::Hand},
                          {50, CursorShape::Hand, CursorShape::Arrow},   {20, CursorShape::Arrow, CursorShape::Hand},
                          {200, CursorShape::Hand, CursorShape::Arrow}, {200, CursorShape::Arrow, CursorShape::Arrow}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.x);
        MouseCursor::set(s.before);
        stage.pointer(OverlayStage::Pointer::Mouse, TouchPhase::Hover, s.x, 20);
        EXPECT_EQ(MouseCursor::current(), s.after);
        // A hand at x 200 belongs to the display, so the layer must not claim it; hence the extra
        // test on x.
        EXPECT_EQ(stage.handCursor(), s.after == CursorShape::Hand && s.x < 100);
    }
    // The cursor shape is shared by the whole process, so it is put back for the tests that
    // follow.
    MouseCursor::set(CursorShape::Arrow);
}

TEST(OverlayEvents, AnAttachedLayerTakesTheDisplaysSizeAndDrawsOverItsStage) {
    VirtualLoop loop;
    Display display(nullptr, nullptr, std::make_unique<SoftwareRenderer>(120, 80));
    // The starting size of 1 by 1 differs from the display's, so attaching has to change it. That
    // is the first of the two resizes counted below; the dispatched one is the second.
    auto stage = std::make_shared<OverlayStage>(1, 1);
    int resizes = 0;
    stage->resized.add([&] { ++resizes; });
    stage->attach(display);
    EXPECT_EQ(stage->stageWidth(), 120);
    EXPECT_EQ(stage->stageHeight(), 80);
    display.stage().dispatchResize(200, 100);
    EXPECT_EQ(stage->stageWidth(), 200);
    EXPECT_EQ(resizes, 2);

    auto box = std::make_shared<OverlayObject>();
    box->graphics.beginFill(0xFF0000);
    box->graphics.drawRect(0, 0, 10, 10);
    stage->addChild(box);
    display.render();
    auto& software = static_cast<SoftwareRenderer&>(*display.renderer());
    // The mask drops the top byte and compares the colour alone.
    EXPECT_EQ(software.snapshot().pixel(5, 5) & 0xFFFFFF, 0xFF0000u);

    // This was the last owner, so the stage is destroyed here. The resize and render that follow
    // must reach neither it nor its box, and the red pixel has to be gone.
    stage.reset();  // detaches
    display.stage().dispatchResize(50, 50);
    display.render();
    EXPECT_NE(software.snapshot().pixel(5, 5) & 0xFFFFFF, 0xFF0000u);
}

TEST(OverlayInput, FocusSelectsAllTypingReplacesItAndPasswordsAreMasked) {
    OverlayStage stage(200, 100);
    auto input = field(150, false);
    input->height = 30;
    input->setEditable(true);
    input->setText("old");
    stage.addChild(input);
    auto label = field(150, false);
    label->y = 50, label->height = 30;
    stage.addChild(label);

    stage.pointer(OverlayStage::Pointer::Mouse, TouchPhase::Began, 5, 5);
    // The rest of the test types into the focused field, so it stops here if the press at 5,5 gave
    // no focus.
    ASSERT_EQ(stage.focus(), input.get());
    EXPECT_TRUE(input->allSelected());
    // The first typing replaces the selected "old"; the next is appended. The two bytes C3 A9 are
    // one UTF-8 character, so after "w" is gone the second backspace must remove both of them and
    // leave "n", not half a character.
    stage.textInput("n\xC3\xA9");
    stage.textInput("w");
    stage.backspace();
    EXPECT_EQ(input->text(), "n\xC3\xA9");
    stage.backspace();
    EXPECT_EQ(input->text(), "n");

    // A plain label takes no focus and no typing.
    stage.pointer(OverlayStage::Pointer::Mouse, TouchPhase::Began, 5, 60);
    EXPECT_EQ(stage.focus(), nullptr);
    stage.textInput("x");
    EXPECT_EQ(input->text(), "n");
    EXPECT_EQ(label->text(), "");

    // The mask hides the letters but keeps the text and its length.
    auto plain = field(150, false), masked = field(150, false);
    plain->setText("****");
    masked->setText("abcd");
    masked->displayAsPassword = true;
    EXPECT_EQ(masked->text(), "abcd");
    // Four letters measure the same as four asterisks, so the layout works on the mask while
    // text() still returns the letters.
    EXPECT_DOUBLE_EQ(masked->textWidth(), plain->textWidth());
}

// Draws a small dialog straight through the renderer, without a display, so the test begins and
// presents the frame itself. The result is compared with a stored picture; a change in shapes,
// blending, text layout or masking shows up there.
TEST(OverlayPicture, ShapesAlphaAndRichText) {
    SoftwareRenderer renderer(240, 160);
    renderer.beginFrame(0x3366AA);
    OverlayStage stage(240, 160);
    auto shade = std::make_shared<OverlayObject>();
    // Half-transparent black over the cleared colour roughly halves each channel, for example 0x66
    // to 0x33.
    shade->graphics.beginFill(0x000000, 0.5);
    shade->graphics.drawRect(0, 0, 240, 160);
    auto box = std::make_shared<OverlayObject>();
    box->x = 20, box->y = 10;
    box->graphics.beginFill(0xFFFFFF);
    box->graphics.drawRoundRectTop(0, 0, 200, 90, 20);
    box->graphics.beginFill(0xEEEEEE);
    // The upper panel ends at 90 and this one starts at 92, so a two pixel strip of the shade
    // shows between them.
    box->graphics.drawRoundRectBottom(0, 92, 200, 40, 20);
    box->graphics.beginFill(0xFF0000, 0.6);
    box->graphics.drawRoundRect(150, 100, 40, 24, 24);
    box->graphics.beginFill(0xFFFFFF);
    // The two strokes cross at 170,112, the middle of the 40 by 24 button drawn at 150,100.
    box->graphics.drawLine(162, 104, 178, 120, 3);
    box->graphics.drawLine(178, 104, 162, 120, 3);
    auto text = std::make_shared<OverlayTextField>();
    text->x = 10, text->y = 8, text->width = 180, text->height = 80;
    text->multiline = text->wordWrap = true;
    OverlayTextFormat format;
    format.size = 14, format.color = 0x444444, format.align = OverlayTextFormat::Align::Center;
    text->setDefaultFormat(format);
    text->setHtmlText("<b>Title</b><br>A message that wraps over <i>two</i> lines, <font color=\"#CC0000\">red</font>.");
    box->addChild(text);
    auto input = std::make_shared<OverlayTextField>();
    input->x = 10, input->y = 97, input->width = 130, input->height = 30;
    input->background = input->border = true;
    input->backgroundColor = 0xCCCCCC, input->borderColor = 0x666666;
    input->displayAsPassword = true;
    input->setDefaultFormat(format);
    input->setText("secret");
    box->addChild(input);
    // Children are drawn in the order they are added, so the shade has to come before the box or
    // it would darken it.
    stage.addChild(shade);
    stage.addChild(box);
    stage.render(renderer);
    renderer.present();
    EXPECT_TRUE(testsupport::matchesGolden(renderer.snapshot(), testsupport::goldenPath(__FILE__, "overlay")));
}
