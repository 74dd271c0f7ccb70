/*
 * Tests TextField from its text to the screen, with a bitmap font whose glyphs are drawn here and
 * whose metrics come from the fixture descriptor. The field lays its text out in a box and draws
 * it either as glyphs from the font's texture or, for a device font, as one image from the shared
 * text cache. The tests look at the picture, the draw calls, the measured bounds, hit testing,
 * HTML input and the number of renders. Fonts are registered by name in static state, so each one
 * registered must be taken out again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FixtureFont.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Image.h"
#include "runtime/display/NullRenderer.h"
#include "runtime/display/Painter.h"
#include "runtime/display/Quad.h"
#include "runtime/display/SoftwareRenderer.h"
#include "runtime/display/Stage.h"
#include "runtime/display/Texture.h"
#include "runtime/display/TextureAtlas.h"
#include "runtime/text/BitmapFont.h"
#include "runtime/text/DeviceTextCache.h"
#include "runtime/text/TextField.h"
#include "support/golden/GoldenImage.h"

namespace {

using rt::AutoSize;
using rt::HAlign;
using rt::TextField;
using rt::VAlign;

// The fixture font's glyphs drawn in white: an A and a V of two strokes 2 pixels wide, an i with
// its dot.
rt::Bitmap glyphBitmap() {
    // Size and glyph places must match the descriptor: A at x 0, V at 8, i at 16, each 10 rows
    // high from the top.
    rt::Bitmap b(64, 32);
    for (int y = 0; y < 10; ++y) {
        // Left and right stroke of the A, mirrored about the middle of its 8 columns: at the top
        // row l = 3 and r = 4, so they meet; at the bottom row l = 0 and r = 7.
        const int l = static_cast<int>(std::lround(3 - y / 3.0)), r = 7 - l;
        for (int x : {l, l + 1, r - 1, r}) {
            b.setPixel(x, y, 0xFFFFFFFF);          // A
            // The V is the same shape upside down: row y of the A goes to row 9 - y.
            b.setPixel(8 + x, 9 - y, 0xFFFFFFFF);  // V
        }
        // The crossbar of the A, from x 1 to 6 at this row. The V gets none.
        if (y == 6)
            for (int x = l; x <= r; ++x) b.setPixel(x, y, 0xFFFFFFFF);
        // Leaving row 2 empty parts the dot, rows 0 and 1, from the stem.
        if (y != 2)
            for (int x = 16; x < 18; ++x) b.setPixel(x, y, 0xFFFFFFFF);  // i
    }
    return b;
}

// Registers the font under the descriptor's own name, "Fixture", for the length of one test.
class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto texture = rt::Texture::fromBitmap(glyphBitmap()).texture;
        auto font = rt::BitmapFont::fromTexture(texture, rt::test::fixtureFontXml());
        ASSERT_TRUE(font) << font.error;
        TextField::registerBitmapFont(font.font);
    }
    void TearDown() override { TextField::unregisterBitmapFont("Fixture"); }
};

TEST_F(TextFieldTest, MultiLineCentredTextLooksRight) {
    // Two lines of size 20 centred in a brown box, and one line of the font's own size in blue,
    // without kerning, wrapped and centred under it.
    auto stage = std::make_shared<rt::Stage>(120, 100, 0xFFF4DC);
    auto plain = std::make_shared<TextField>(100, 52, "AV iA\nVAi AAV", "Fixture", 20, 0xFFFFFF);
    plain->setPosition(10, 5);
    // Size -1 asks for the font's own size, here 10.
    auto tinted = std::make_shared<TextField>(64, 36, "AVA iVi AVAV", "Fixture", -1, 0x2F80ED);
    tinted->setPosition(28, 60);
    tinted->setKerning(false);
    // Added before the texts, so it is drawn beneath them.
    stage->addChild(std::make_shared<rt::Quad>(100, 52, 0x805030))->setPosition(10, 5);
    stage->addChild(plain);
    stage->addChild(tinted);
    EXPECT_TRUE(testsupport::matchesGolden(testsupport::snapshot(*stage), testsupport::goldenPath(__FILE__, "centred")));
}

TEST_F(TextFieldTest, BitmapTextGoesOutInTheCallOfTheImagesOfItsAtlas) {
    // The font's glyphs and a square share one atlas page.
    rt::Bitmap page(64, 48);
    const rt::Bitmap glyphs = glyphBitmap();
    // Rows 0 to 31 hold the glyphs and the 16 rows below are solid brown, which is where the atlas
    // entry "square" lies.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) page.setPixel(x, y, y < 32 ? glyphs.pixel(x, y) : 0xFF805030);
    auto atlas = rt::TextureAtlas::fromXml(rt::Texture::fromBitmap(std::move(page)).texture,
                                           R"(<TextureAtlas imagePath="page.png">
                                                <SubTexture name="Paged" x="0" y="0" width="64" height="32"/>
                                                <SubTexture name="square" x="0" y="32" width="16" height="16"/>
                                              </TextureAtlas>)");
    ASSERT_TRUE(atlas) << atlas.error;
    auto font = rt::BitmapFont::fromTexture(atlas.atlas->getTexture("Paged"), rt::test::fixtureFontXml());
    ASSERT_TRUE(font) << font.error;
    // Registered under a second name, since the descriptor's own name already belongs to the font
    // from SetUp.
    TextField::registerBitmapFont(font.font, "Paged");
    auto stage = std::make_shared<rt::Stage>(200, 100);
    stage->addChild(std::make_shared<rt::Image>(atlas.atlas->getTexture("square")));
    stage->addChild(std::make_shared<TextField>(100, 30, "AV iA", "Paged", -1, 0xFFCC00));
    stage->addChild(std::make_shared<rt::Image>(atlas.atlas->getTexture("square")))->setX(150);
    rt::NullRenderer renderer(200, 100);
    // Draws one whole frame and returns its call count. The painter ends with the inner block,
    // before the count is read, so whatever it draws on closing is included.
    auto draw = [&] {
        renderer.beginFrame(0);
        {
            rt::Painter p(renderer, rt::Matrix());
            p.renderObject(*stage);
        }
        return renderer.drawCalls();
    };
    EXPECT_EQ(draw(), 1);
    // A device-font text has a texture of its own: the run is cut around it.
    stage->addChildAt(std::make_shared<TextField>(100, 30, "AV", "Arial", 12), 2);
    // Index 2 puts the device text between the bitmap text and the second square: one call for the
    // atlas before it, one for its own texture and one for the atlas after it.
    EXPECT_EQ(draw(), 3);
    // TearDown doesn't know this name, so the test removes it itself.
    TextField::unregisterBitmapFont("Paged");
}

TEST_F(TextFieldTest, TextBoundsAndAutoSize) {
    TextField field(40, 30, "AV", "Fixture", 17, 0xFF0000);
    EXPECT_TRUE(field.isBitmapFont());
    // Centred: the 15 wide, 12 high line of size 10 at 12.5 and 9.
    field.setFontSize(-1);
    // The width is 9 - 2 + 8 = 15, so x is (40 - 15) / 2. The line box starts at (30 - 12) / 2 = 9
    // and the glyphs 1 below it, which gives y 10 and a height of 10 instead of 12.
    auto b = field.textBounds();
    EXPECT_DOUBLE_EQ(b.x, 12.5);
    EXPECT_DOUBLE_EQ(b.y, 10);
    EXPECT_DOUBLE_EQ(b.width, 15);
    EXPECT_DOUBLE_EQ(b.height, 10);
    EXPECT_DOUBLE_EQ(field.width(), 40);  // the box, not the text

    // The second word starts at 9 + 9 + 4 = 22 and its last glyph at 31, 8 wide: 39. The box grows
    // to fit instead of wrapping at its old 40.
    field.setText("AA AA");
    field.setAutoSize(AutoSize::Horizontal);
    EXPECT_DOUBLE_EQ(field.boxWidth(), 39);  // one line, no wrapping
    EXPECT_DOUBLE_EQ(field.width(), 39);
    field.setAutoSize(AutoSize::Vertical);
    // 20 is too narrow for 39, so the text wraps. The second line starts at 12, its glyphs 1 lower
    // and 10 high: 12 + 1 + 10 = 23.
    field.setWidth(20);
    EXPECT_DOUBLE_EQ(field.getBounds(nullptr).height, 23);  // two lines, down to the last glyph
    field.setAutoSize(AutoSize::None);
    // The width is still 20. At size 6 one line would be 23.4 wide and two lines too high for 12;
    // at size 5 the line is 19.5 wide and fits.
    field.setHeight(12);
    field.setAutoScale(true);
    field.redraw();
    EXPECT_DOUBLE_EQ(field.textBounds().width, 39 * 0.5);  // size 5 fits one line
}

TEST_F(TextFieldTest, TheBoxIsTheHitArea) {
    TextField field(40, 30, "i", "Fixture", -1);
    // The small centred glyph is nowhere near this point, so the hit comes from the box. Its right
    // edge is outside: x 39 hits, x 40 does not.
    EXPECT_EQ(field.hitTest({1, 1}), &field);
    EXPECT_EQ(field.hitTest({39, 29}), &field);
    EXPECT_EQ(field.hitTest({40, 10}), nullptr);
    field.setTouchable(false);
    EXPECT_EQ(field.hitTest({1, 1}, true), nullptr);
}

TEST_F(TextFieldTest, HtmlTextDrawsItsPlainText) {
    // Tags vanish, br in each spelling becomes a line break, and named, decimal and hexadecimal
    // entities become their character. What can't be decoded, such as an unknown name, code 0, a
    // surrogate or a tag without its end, stays as written.
    const struct {
        const char* html;
        const char* plain;
    } cases[] = {
        {"a<b>b</b>c", "abc"},
        {"one<br>two<BR/>three<br />", "one\ntwo\nthree\n"},
        {"&lt;&gt;&amp;&quot;&apos;&#65;&#x56;", "<>&\"'AV"},
        {"&nope; & &#0; &#xD800;", "&nope; & &#0; &#xD800;"},
        {"<unclosed", "<unclosed"},
    };
    for (const auto& c : cases) EXPECT_EQ(TextField::plainText(c.html), c.plain) << c.html;
    TextField field(100, 30, "A<br/>A", "Fixture", -1);
    field.setIsHtmlText(true);
    // The break makes two lines: from 1, the top of the first glyph, to 12 + 1 + 10 = 23.
    EXPECT_DOUBLE_EQ(field.textBounds().height, 22);
}

TEST_F(TextFieldTest, DeviceTextRendersOncePerChange) {
    auto& cache = rt::DeviceTextCache::shared();
    // The cache is shared by the whole process, so images left by other tests could turn renders
    // into hits. The counter is compared with its value from here on, not with 0.
    cache.clear();
    const auto before = cache.renders();
    TextField field(200, 40, "", "Arial", 18, 0x333333);
    for (int frame = 0; frame < 600; ++frame) {
        // A countdown at 60 frames a second, written into the field every frame.
        field.setText("0:" + std::to_string(10 - frame / 60));
        // Measuring needs the drawn text, so a render that setText puts off has to happen by now.
        // frame / 60 is a whole number from 0 to 9, hence ten texts, "0:10" to "0:1".
        field.textBounds();
    }
    EXPECT_EQ(cache.renders() - before, 10u);
    auto b = field.textBounds();
    EXPECT_GT(b.width, 10);
    EXPECT_GT(b.height, 10);
    // Centred text starts on a whole pixel: a width of 31 would give 84.5, taken down to 84.
    EXPECT_DOUBLE_EQ(b.x, std::floor((200 - b.width) / 2));
}

}  // namespace
