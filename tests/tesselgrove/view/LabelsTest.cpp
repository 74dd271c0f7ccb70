/*
 * Checks the layout of two composed labels, one with a number beside an icon and one with a bar
 * struck across its text. The expected positions follow from box sizes for the icon label and from
 * the measured drawn text for the barred one, so the latter does not depend on exact font metrics.
 * The fixture supplies the asset helper from which the font names are compared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "WidgetFixture.h"
#include "tesselgrove/view/ui/TextField.h"
#include "tesselgrove/view/ui/VBarredText.h"
#include "tesselgrove/view/ui/VIconLabel.h"

using tesselgrove::AssetHelper;
using tesselgrove::VBarredText;
using tesselgrove::VIconLabel;

namespace {

using LabelsTest = widgettest::WidgetFixture;

TEST_F(LabelsTest, IconLabelTextEndsTwentyPointsBeforeTheIconSquare) {
    VIconLabel label(uitest::face(120, 30, 0xFFF2C94C, 0xFFA86B3C), "12345");
    EXPECT_EQ(label.layoutWidth(), 180u);
    // The icon square takes 60 of the 180 and the gap 20, which leaves 100 for the text.
    EXPECT_DOUBLE_EQ(label.label()->boxWidth(), 100);
    EXPECT_DOUBLE_EQ(label.label()->boxHeight(), 60);
    EXPECT_DOUBLE_EQ(label.label()->x(), 0);
    EXPECT_EQ(label.label()->hAlign(), rt::HAlign::Right);
    EXPECT_EQ(label.label()->fontName(), AssetHelper::FONT_MAIN);
    EXPECT_TRUE(label.label()->autoScale());
    // A 120 by 30 icon fits its 60 square at half size, centred on the height.
    EXPECT_DOUBLE_EQ(label.icon()->scaleX(), 0.5);
    EXPECT_DOUBLE_EQ(label.icon()->x(), 120);
    // The icon is 15 high here, and (60 - 15) / 2 = 22.5 drops to the whole point 22.
    EXPECT_DOUBLE_EQ(label.icon()->y(), 22);

    VIconLabel small(uitest::disc(20, 0xFFF2C94C), "7", 180, 60, true);  // never enlarged
    EXPECT_DOUBLE_EQ(small.icon()->scaleX(), 1);
    EXPECT_DOUBLE_EQ(small.icon()->y(), 20);
    EXPECT_EQ(small.label()->fontName(), helper->fontNameWhiteStroke());
    EXPECT_EQ(small.label()->fontSize(), -1);
    EXPECT_EQ(small.label()->color(), 0xFFFFFFu);
    EXPECT_DOUBLE_EQ(small.label()->boxHeight(), helper->fontHeightWhiteStroke());
    EXPECT_DOUBLE_EQ(small.label()->y(), 15);
}

TEST_F(LabelsTest, BarredTextBarSpansTheDrawnTextSlanted) {
    for (const char* text : {"9", "1 000 000 000"}) {
        SCOPED_TRACE(text);
        VBarredText barred(400, 40, text, 36, 0x444444, rt::HAlign::Right);
        const rt::Rectangle drawn = barred.textField()->textBounds();
        ASSERT_GT(drawn.width, 0);
        const auto& bar = barred.bar();
        EXPECT_EQ(barred.getChildAt(1), bar.get());  // over the text
        // Measured in the bar's own space, so its rotation does not widen the result.
        const rt::Rectangle own = bar->getBounds(bar.get());
        // The bar is as long as the diagonal of the drawn text's width and the 40 height: a width
        // of 30 would give 50.
        EXPECT_NEAR(own.width, std::hypot(drawn.width, 40.0), 1e-9);
        EXPECT_DOUBLE_EQ(own.height, 4);
        EXPECT_DOUBLE_EQ(bar->pivotX(), std::floor(std::trunc(own.width) / 2));
        EXPECT_DOUBLE_EQ(bar->pivotY(), 2);
        EXPECT_DOUBLE_EQ(bar->alpha(), 0.6);
        EXPECT_DOUBLE_EQ(bar->y(), 20);
        EXPECT_DOUBLE_EQ(bar->x(), drawn.x + std::floor(std::trunc(drawn.width) / 2));
        // Text up to 80 wide gets a fixed slant of an eighth of pi. Wider text gets 0.66 of its
        // diagonal's angle: a width of 100 would give about 0.38 * 0.66 = 0.25 radians.
        const double expected = drawn.width / 40 <= 2 ? -std::numbers::pi / 8 : -std::atan2(40.0, drawn.width) * 0.66;
        EXPECT_NEAR(bar->rotation(), expected, 1e-12);
    }
}

}  // namespace
