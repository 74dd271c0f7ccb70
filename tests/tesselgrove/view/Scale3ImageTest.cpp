/*
 * Checks a picture made of two fixed ends and a stretching middle, laid out along either axis.
 * Setting the length along the axis changes the middle's scale and the end's position, and below
 * the length of both ends the whole sprite is scaled instead. The first test runs the same numbers
 * horizontally and vertically, and the second covers an end made by mirroring the start.
 */
#include <gtest/gtest.h>

#include <memory>

#include "lib/ui/ButtonFixture.h"
#include "tesselgrove/view/ui/Scale3Image.h"

using tesselgrove::Scale3Image;

namespace {

std::shared_ptr<rt::Texture> slice(int w, int h) { return uitest::face(w, h, 0xFF2F80ED, 0xFF1C4E8A); }

TEST(EngineScale3ImageTest, MiddleStretchesUntilTheEndsMeetThenTheSpriteSqueezes) {
    struct Case {
        double length;
        double middleScale, endAt, spriteScale;
        bool middleShown;
    };
    for (const bool vertical : {false, true}) {
        // Builds a slice n long on the tested axis, so one set of numbers serves both directions.
        const auto along = [vertical](int n, int across) { return vertical ? slice(across, n) : slice(n, across); };
        Scale3Image image(along(20, 30), along(10, 30), along(20, 30), rt::TextureSmoothing::Bilinear, vertical);
        EXPECT_DOUBLE_EQ(vertical ? image.layoutHeight() : image.layoutWidth(), 50);  // natural length
        EXPECT_DOUBLE_EQ(vertical ? image.layoutWidth() : image.layoutHeight(), 30);
        // The ends take 20 each. At 100 the middle fills 60, a scale of 60 / 10 = 6, and the end
        // starts at 80. At 40 the middle is 0 long yet still visible. At 30 it is hidden and the
        // sprite scales by 30 / 40 = 0.75. One image takes the lengths in turn, so each starts
        // from the state the last one left.
        for (const Case c : {Case{100, 6, 80, 1, true}, Case{40, 0, 20, 1, true}, Case{30, 0, 20, 0.75, false},
                             Case{0, 0, 20, 0, false}}) {
            SCOPED_TRACE(testing::Message() << (vertical ? "vertical " : "horizontal ") << c.length);
            if (vertical) {
                image.setLayoutHeight(c.length);
                EXPECT_DOUBLE_EQ(image.middleImage()->y(), 20);
                EXPECT_DOUBLE_EQ(image.middleImage()->scaleY(), c.middleScale);
                EXPECT_DOUBLE_EQ(image.endImage()->y(), c.endAt);
                EXPECT_DOUBLE_EQ(image.scaleY(), c.spriteScale);
                EXPECT_DOUBLE_EQ(image.scaleX(), 1);
            } else {
                image.setLayoutWidth(c.length);
                EXPECT_DOUBLE_EQ(image.middleImage()->x(), 20);
                EXPECT_DOUBLE_EQ(image.middleImage()->scaleX(), c.middleScale);
                EXPECT_DOUBLE_EQ(image.endImage()->x(), c.endAt);
                EXPECT_DOUBLE_EQ(image.scaleX(), c.spriteScale);
                EXPECT_DOUBLE_EQ(image.scaleY(), 1);
            }
            EXPECT_EQ(image.middleImage()->visible(), c.middleShown);
        }
        // Across the axis the size is only stored.
        const double x = image.endImage()->x(), y = image.endImage()->y();
        if (vertical) image.setLayoutWidth(300); else image.setLayoutHeight(300);
        EXPECT_DOUBLE_EQ(image.endImage()->x(), x);
        EXPECT_DOUBLE_EQ(image.endImage()->y(), y);
        // The last length was 0, so horizontally the squeeze to 0 must survive the new height.
        // Vertically x is the cross axis and stays 1.
        EXPECT_DOUBLE_EQ(image.scaleX(), vertical ? 1 : 0);
    }
}

TEST(EngineScale3ImageTest, WithoutAnEndTextureTheStartIsMirroredFlushAfterTheMiddle) {
    const auto start = slice(20, 30);
    Scale3Image image(start, slice(10, 30));
    image.setLayoutWidth(100);
    ASSERT_EQ(image.endImage()->texture(), start);
    EXPECT_DOUBLE_EQ(image.endImage()->scaleX(), -1);
    // A scale of -1 draws the image to the left of its origin, so x() alone does not give the left
    // edge. The bounds in the sprite do: 20 + 60 = 80.
    const rt::Rectangle end = image.endImage()->getBounds(&image);
    EXPECT_DOUBLE_EQ(end.x, 80);
    EXPECT_DOUBLE_EQ(end.width, 20);
    // Children: middle below the two ends.
    EXPECT_EQ(image.getChildAt(0), image.middleImage().get());
}

}  // namespace
