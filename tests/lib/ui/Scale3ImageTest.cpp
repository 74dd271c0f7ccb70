#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "lib/ui/Scale3Image.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Stage.h"
#include "runtime/display/Texture.h"
#include "runtime/ui/Scale3Textures.h"
#include "support/golden/GoldenImage.h"

using lib::Scale3Image;

namespace {

constexpr std::uint32_t RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF;

// 100 by 50: a red first region of 20, a green middle of 60 and a blue end of 20.
std::shared_ptr<rt::Scale3Textures> stripes() {
    rt::Bitmap b(100, 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) b.setPixel(x, y, x < 20 ? RED : x < 80 ? GREEN : BLUE);
    return std::make_shared<rt::Scale3Textures>(rt::Texture::fromBitmap(std::move(b)).texture, 20, 60);
}

// The colour of each column along the middle row of the image drawn at (0, 0) on grey, as a
// text of R, G, B and '.' for the background.
std::string columns(const std::shared_ptr<Scale3Image>& image, int width) {
    rt::Stage stage(width, 60, 0x808080);
    stage.addChild(image);
    const rt::Bitmap shot = testsupport::snapshot(stage);
    std::string out;
    for (int x = 0; x < width; ++x) {
        const std::uint32_t c = shot.pixel(x, static_cast<int>(image->h() / 2)) | 0xFF000000;
        out += c == RED ? 'R' : c == GREEN ? 'G' : c == BLUE ? 'B' : c == 0xFF808080 ? '.' : '?';
    }
    return out;
}

std::string run(char c, int n) { return std::string(n, c); }

// '*' in the expected text matches any column (one that a slice's fractional edge cuts).
bool sameColumns(const std::string& drawn, const std::string& expected) {
    if (drawn.size() < expected.size()) return false;
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (expected[i] != '*' && expected[i] != drawn[i]) return false;
    return true;
}

TEST(Scale3ImageTest, EndsKeepTheirProportionsAndShrinkEvenlyWhenTooShort) {
    struct Case {
        double w, h;
        std::string drawn;
        int quads;
    };
    const Case cases[] = {
        {100, 50, run('R', 20) + run('G', 60) + run('B', 20), 3},
        {100, 25, run('R', 10) + run('G', 80) + run('B', 10), 3},  // ends 10 wide at half height
        {15, 50, run('R', 7) + "*" + run('B', 6) + "*" + run('.', 5), 2},  // ends 7.5 each, no middle
        {100.7, 50, run('R', 20) + run('G', 60) + run('B', 20) + run('.', 10), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        auto image = std::make_shared<Scale3Image>(stripes(), c.w, c.h);
        EXPECT_EQ(image->batch()->numQuads(), c.quads);
        const std::string drawn = columns(image, 110);
        EXPECT_TRUE(sameColumns(drawn, c.drawn)) << drawn;
    }
}

TEST(Scale3ImageTest, SizeHitAreaAndBounds) {
    auto image = std::make_shared<Scale3Image>(stripes());
    EXPECT_DOUBLE_EQ(image->w(), 100);  // the frame's size
    EXPECT_DOUBLE_EQ(image->h(), 50);

    image->setW(100.7);
    EXPECT_DOUBLE_EQ(image->width(), 100);
    EXPECT_EQ(image->hitTest(rt::Point(99, 0), true), image.get());
    EXPECT_EQ(image->hitTest(rt::Point(100, 0), true), nullptr);
    EXPECT_EQ(image->hitTest(rt::Point(0, 49.5), true), image.get());  // never the batch
    image->setVisible(false);
    EXPECT_EQ(image->hitTest(rt::Point(1, 1), true), nullptr);
    image->setVisible(true);

    image->setWidth(300);
    EXPECT_DOUBLE_EQ(image->scaleX(), 1);
    EXPECT_DOUBLE_EQ(image->w(), 300);
    image->setScale(2);
    image->setRotation(0);
    const rt::Rectangle b = image->getBounds(nullptr);
    EXPECT_DOUBLE_EQ(b.width, 600);
    EXPECT_DOUBLE_EQ(b.height, 100);

    image->setH(0);
    EXPECT_EQ(image->batch()->numQuads(), 0);
    EXPECT_TRUE(image->hitRect().isEmpty());
    EXPECT_EQ(image->hitTest(rt::Point(0, 0), true), nullptr);
}

TEST(Scale3ImageTest, VerticalSetsStretchAlongY) {
    rt::Bitmap b(40, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 40; ++x) b.setPixel(x, y, y < 30 ? RED : y < 70 ? GREEN : BLUE);
    auto set = std::make_shared<rt::Scale3Textures>(rt::Texture::fromBitmap(std::move(b)).texture, 30, 40,
                                                        rt::Scale3Textures::Direction::Vertical);
    // Width 20 halves the ends: 15 high each; the middle fills the rest of 200.
    auto image = std::make_shared<Scale3Image>(set, 20, 200);
    EXPECT_EQ(image->batch()->numQuads(), 3);
    const rt::Rectangle bounds = image->batch()->getBounds(image.get());
    EXPECT_DOUBLE_EQ(bounds.height, 200);
    EXPECT_DOUBLE_EQ(bounds.width, 20);
    image->setTextures(stripes());  // a new set keeps the logical size
    EXPECT_DOUBLE_EQ(image->h(), 200);
}

}  // namespace
