/*
 * Checks a text field that adapts to its font and its box, and a tag that lays out an icon beside
 * such a label. The tests build a Text, change its settings or string, and read back font, size,
 * colour, box and batching. The fixture registers a small bitmap font by name, which lets expected
 * widths be summed from glyph advances; the IconLabel tests inherit that fixture for the same
 * reason.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "lib/ui/IconLabel.h"
#include "lib/ui/Text.h"
#include "lib/ui/TextRenderer.h"
#include "lib/ui/TextSettings.h"
#include "runtime/display/Quad.h"
#include "runtime/text/BitmapFont.h"
#include "runtime/text/FixtureFont.h"
#include "runtime/text/TextField.h"

using lib::Text;
using lib::TextSettings;
using rt::AutoSize;

namespace {

// The font registry and the renderer factory are static state that outlives a test, so TearDown
// puts both back; a factory left set would hand a renderer to texts built by later tests.
struct TextTest : ::testing::Test {
    void SetUp() override { rt::TextField::registerBitmapFont(rt::BitmapFont::parse(rt::test::fixtureFontXml(), 64, 32).font, "Tiny"); }
    void TearDown() override {
        rt::TextField::unregisterBitmapFont("Tiny");
        Text::RENDERER_CLASS = nullptr;
    }
};

TEST_F(TextTest, BitmapFontTakesItsOwnSizeAndColours) {
    Text t(100, 20, "A", "Tiny", 30, 0x123456, false);
    EXPECT_EQ(t.fontSize(), -1);
    EXPECT_EQ(t.color(), 0xFFFFFFu);
    EXPECT_TRUE(t.autoScale());
    Text d(100, 20, "A", "Arial", 30, 0x123456);
    EXPECT_EQ(d.fontSize(), 30);
    EXPECT_EQ(d.color(), 0x123456u);
}

TEST_F(TextTest, ShortTextsAreBatchable) {
    Text t(100, 20);
    // The limit lies between nine and ten and counts characters, not bytes: the accented row is 18
    // bytes long and still batchable.
    const struct { const char* text; bool autoBatchable; bool batchable; } cases[] = {
        {"123456789", true, true}, {"1234567890", true, false}, {"", true, true},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", true, true},  // 9 characters
        {"12", false, false}};
    for (const auto& c : cases) {
        t.setAutoBatchable(c.autoBatchable);
        // Setting an unchanged text does nothing, so a different one goes in first to make the
        // row's own text a real change.
        t.setText("x");
        t.setText(c.text);
        EXPECT_EQ(t.batchable(), c.batchable) << c.text;
    }
    t.setAutoBatchable(true);
    t.setText("short");
    t.setBatchable(false);
    t.setText("short");  // the same text changes nothing, not even the batching
    EXPECT_FALSE(t.batchable());
}

TEST_F(TextTest, FallbackForMissingGlyphsAndBack) {
    Text t(200, 30, "", "Tiny");
    t.setColor(0xFF0000);
    TextSettings s("Tiny", 12, 0x00FF00);
    s.fallback = std::make_shared<TextSettings>("DejaVu Sans", 14, 0x112233, true);
    t.setSettings(s);
    // Applying a record replaces the colour too, so red must be set again to count as the last
    // colour chosen.
    t.setColor(0xFF0000);
    t.setText("AV iA");
    EXPECT_EQ(t.fontName(), "Tiny");
    t.setText("A\xC3\xA9");  // é is not in the font
    EXPECT_EQ(t.fontName(), "DejaVu Sans");
    EXPECT_EQ(t.fontSize(), 14);
    EXPECT_EQ(t.color(), 0x112233u);
    EXPECT_TRUE(t.bold());
    t.setText("VA");
    EXPECT_EQ(t.fontName(), "Tiny");
    EXPECT_EQ(t.fontSize(), -1);
    EXPECT_EQ(t.color(), 0xFF0000u);  // the last colour set, not the record's
    EXPECT_FALSE(t.bold());

    TextSettings noFallback("Tiny");
    t.setSettings(noFallback);
    t.setText("\xC3\xA9");
    EXPECT_EQ(t.fontName(), "Tiny");
    // A fallback steps in for glyphs missing from a bitmap font; Arial is not registered as one,
    // so its fallback stays unused.
    TextSettings device("Arial");
    device.fallback = s.fallback;
    t.setSettings(device);
    t.setText("\xC3\xA9\xC3\xA9");
    EXPECT_EQ(t.fontName(), "Arial");
}

TEST_F(TextTest, AutoFillGrowsThenWrapsThenShrinks) {
    Text t(50, 50, "", "Tiny");
    // Switching auto-fill off must bring back these two values, so they are chosen before it is
    // switched on.
    t.setAutoSize(AutoSize::Horizontal);
    t.setAutoScale(false);
    t.maxWidth = 30;
    t.maxHeight = 30;
    t.setAutoFill(true);

    t.setText("Ai");  // natural size
    EXPECT_EQ(t.boxWidth(), 9 + 1 + 2);
    EXPECT_LT(t.boxWidth(), 30);
    // The word AAA takes 9 + 9 + 8 = 26 and fits in 30, so a break at the space is enough and no
    // scaling is needed yet.
    t.setText("AAA AAA");  // 57 wide on one line: wraps within 30
    EXPECT_EQ(t.boxWidth(), 30);
    EXPECT_GT(t.boxHeight(), 12);
    EXPECT_LE(t.boxHeight(), 30);
    EXPECT_EQ(t.autoSize(), AutoSize::Vertical);
    t.setText("AAA AAA AAA AAA");  // four lines: scaled down into the box
    EXPECT_EQ(t.boxWidth(), 30);
    EXPECT_EQ(t.boxHeight(), 30);
    EXPECT_EQ(t.autoSize(), AutoSize::None);
    EXPECT_TRUE(t.autoScale());

    t.setAutoFill(false);
    EXPECT_EQ(t.autoSize(), AutoSize::Horizontal);
    EXPECT_FALSE(t.autoScale());
}

TEST_F(TextTest, AutoSizeAxes) {
    // Switching one axis leaves the other as it was. Auto-scale comes out true exactly in the rows
    // that end with no axis, such as Horizontal with its horizontal axis switched off.
    const struct { AutoSize from; bool h; bool on; AutoSize to; bool autoScale; } cases[] = {
        {AutoSize::Vertical, true, true, AutoSize::BothDirections, false},
        {AutoSize::BothDirections, true, false, AutoSize::Vertical, false},
        {AutoSize::Horizontal, true, false, AutoSize::None, true},
        {AutoSize::None, false, true, AutoSize::Vertical, false},
        {AutoSize::Vertical, false, false, AutoSize::None, true},
    };
    for (const auto& c : cases) {
        Text t(10, 10);
        TextSettings s;
        t.setAutoSize(c.from);
        s.autoSize = c.from;
        if (c.h) {
            t.setAutoSizeH(c.on);
            s.setAutoSizeH(c.on);
        } else {
            t.setAutoSizeV(c.on);
            s.setAutoSizeV(c.on);
        }
        EXPECT_EQ(t.autoSize(), c.to);
        EXPECT_EQ(t.autoScale(), c.autoScale);
        EXPECT_EQ(s.autoSize, c.to);
        EXPECT_EQ(s.autoScale, c.autoScale);
    }
}

TEST_F(TextTest, SettingsApplyAndCloneDeeply) {
    TextSettings s("Arial", 22, 0x445566, true, rt::HAlign::Left, rt::VAlign::Bottom, false);
    s.fallback = std::make_shared<TextSettings>("Tiny");
    // The fallback is held by shared_ptr, so a plain copy would share it and the rename below
    // would show in the source record.
    TextSettings copy = s.clone();
    copy.fallback->font = "Other";
    EXPECT_EQ(s.fallback->font, "Tiny");

    Text t(100, 40);
    // A record without a width leaves the box at 100, while a missing height turns the 40 into the
    // font size of 22.
    t.setSettings(s);
    EXPECT_EQ(t.fontSize(), 22);
    EXPECT_EQ(t.color(), 0x445566u);
    EXPECT_EQ(t.hAlign(), rt::HAlign::Left);
    EXPECT_EQ(t.boxWidth(), 100);
    EXPECT_EQ(t.boxHeight(), 22);  // no height: the size
    s.font = "Tiny";
    s.width = 60;
    s.height = 15;
    t.setSettings(s);
    EXPECT_EQ(t.boxWidth(), 60);
    EXPECT_EQ(t.boxHeight(), 15);
    EXPECT_EQ(t.fontSize(), -1);
    EXPECT_EQ(t.color(), 0xFFFFFFu);
}

TEST_F(TextTest, BitmapAreaIsTheTextsRightAndBottomEdge) {
    Text t(5, 5, "AV", "Tiny");
    t.setAutoSize(AutoSize::BothDirections);
    const rt::Rectangle a = t.calculateArea();
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.width, 9 - 2 + 8);  // A then V kerns by -2
    EXPECT_EQ(a.height, 11);

    Text d(300, 40, "Measure", "DejaVu Sans", 16);
    const rt::Rectangle b = d.calculateArea();
    // The expected edges come from a plain field with the same text, box and font, aligned left
    // and top so that alignment adds no offset to its bounds.
    rt::TextField laidOutFromTheLeft(300, 40, "Measure", "DejaVu Sans", 16);
    laidOutFromTheLeft.setHAlign(rt::HAlign::Left);
    laidOutFromTheLeft.setVAlign(rt::VAlign::Top);
    const rt::Rectangle bounds = laidOutFromTheLeft.textBounds();
    EXPECT_GT(bounds.width, 20);
    EXPECT_EQ(b.width, std::ceil(bounds.width + 5));
    EXPECT_EQ(b.height, std::ceil(bounds.height + 4));
}

// The factory creates the renderer itself, so the count is static to be readable without an
// instance. Nothing resets it; another test must compare against its own starting value.
struct CountingRenderer : lib::TextRenderer {
    static inline int draws = 0;
    void draw(Text&, const std::function<void()>& superRedraw) override {
        ++draws;
        superRedraw();
    }
};

TEST_F(TextTest, RendererClassDrawsEveryNewText) {
    Text plain(10, 10);
    EXPECT_EQ(plain.renderer(), nullptr);
    Text::RENDERER_CLASS = [] { return std::make_shared<CountingRenderer>(); };
    Text t(10, 10, "A", "Tiny");
    t.redraw();
    EXPECT_EQ(CountingRenderer::draws, 1);
}

struct IconLabelTest : TextTest {
    std::shared_ptr<Text> label(const std::string& text) {
        auto l = std::make_shared<Text>(10, 12, text, "Tiny");
        l->setAutoSizeH(true);
        return l;
    }
};

TEST_F(IconLabelTest, RightAlignedIconFollowsAnAutoSizedLabel) {
    lib::IconLabel tag;
    tag.gap = 5;
    tag.addLabel(label("AAAAAAAAA"));  // 8 advances of 9 and one glyph of 8: 80 wide
    auto icon = std::make_shared<rt::Quad>(30, 20);
    tag.addIcon(icon);
    // Right alignment puts the label first: the icon starts at 80 + 5 = 85 and the tag ends at 85
    // + 30 = 115.
    tag.setHAlign("right");
    EXPECT_EQ(tag.w(), 115);
    EXPECT_EQ(icon->x(), 85);
    EXPECT_EQ(tag.label()->x(), 0);
    EXPECT_EQ(tag.label()->hAlign(), rt::HAlign::Right);

    // Two glyphs measure 9 + 8 = 17, and changing the text must by itself lay the tag out again.
    tag.setText("AA");
    EXPECT_EQ(icon->x(), 17 + 5);
    EXPECT_EQ(tag.w(), 52);
    tag.setHAlign("left");
    EXPECT_EQ(icon->x(), 0);
    EXPECT_EQ(tag.label()->x(), 35);
    EXPECT_EQ(tag.textRight(), 35 + 17);

    // Centring the 20 high icon in 25 gives 2.5, which comes out as 2.
    tag.setH(25);
    EXPECT_EQ(icon->y(), 2);
}

TEST_F(IconLabelTest, WithoutLabelTextIsIgnored) {
    lib::IconLabel tag;
    tag.setText("ignored");
    EXPECT_FALSE(tag.text().has_value());
    EXPECT_EQ(tag.textRight(), 0);
    tag.setHAlign("center");
    EXPECT_EQ(tag.hAlign(), "left");

    auto fixed = std::make_shared<Text>(60, 12, "A", "Tiny");
    tag.addLabel(fixed);
    tag.setW(100);  // a label without auto-size takes the rest of the logical width
    EXPECT_EQ(tag.w(), 100);
    EXPECT_EQ(fixed->boxWidth(), 100);
    EXPECT_EQ(tag.text(), "A");
}

}  // namespace
