/*
 * Checks how a picture is cut into three or nine slice textures, and how nine slices are laid out
 * again at another size. The expected numbers come from the sizes of generated bitmaps; pixels are
 * not looked at. The cutting tests read slices straight from the texture sets. The image test
 * wraps such a set, sets a size and calls validate before it reads the slices' bounds.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "runtime/display/Bitmap.h"
#include "runtime/display/Image.h"
#include "runtime/display/Texture.h"
#include "runtime/ui/Scale9Textures.h"
#include "runtime/ui/Scale9Image.h"
#include "runtime/ui/Scale3Textures.h"

namespace {

using rt::Scale9Textures;
using rt::Rectangle;
using rt::Scale3Textures;

std::shared_ptr<rt::Texture> texture(int w, int h) {
    rt::Bitmap b(w, h);
    b.fill(0xFFFFFFFF);
    return rt::Texture::fromBitmap(std::move(b)).texture;
}

void expectSize(const std::shared_ptr<rt::Texture>& t, double w, double h, const char* what) {
    // A fatal assertion leaves just this helper, so the lines below never touch a null texture,
    // but the calling test runs on.
    ASSERT_NE(t, nullptr) << what;
    EXPECT_EQ(t->width(), w) << what;
    EXPECT_EQ(t->height(), h) << what;
}

TEST(Scale3TexturesTest, CutsCapsAndMiddleAlongItsDirection) {
    // The third slice gets what the two sizes leave: 100 - 20 - 60 = 20.
    const Scale3Textures h(texture(100, 50), 20, 60);
    expectSize(h.first(), 20, 50, "first");
    expectSize(h.second(), 60, 50, "second");
    expectSize(h.third(), 20, 50, "third");
    EXPECT_TRUE(h.frame().equals(Rectangle(0, 0, 100, 50)));

    // Vertical cuts the height instead, 90 - 10 - 50 = 30 for the bottom, and the width stays
    // whole.
    const Scale3Textures v(texture(30, 90), 10, 50, Scale3Textures::Direction::Vertical);
    expectSize(v.first(), 30, 10, "top");
    expectSize(v.second(), 30, 50, "middle");
    expectSize(v.third(), 30, 30, "bottom");

    // 40 + 60 uses up the whole width: a valid cut, with a null last slice.
    const Scale3Textures noEnd(texture(100, 50), 40, 60);
    EXPECT_EQ(noEnd.third(), nullptr);
}

TEST(Scale3TexturesTest, ATrimmedPictureIsCutInItsFrame) {
    // 100 x 50 in the atlas with its left 10 and right 10 points trimmed away.
    auto stored = rt::Texture::fromBitmap(rt::Bitmap(80, 50)).texture;
    auto picture = rt::Texture::fromTexture(stored, Rectangle(0, 0, 80, 50), Rectangle(-10, 0, 100, 50)).texture;
    const Scale3Textures s(picture, 20, 60);
    EXPECT_TRUE(s.frame().equals(Rectangle(-10, 0, 100, 50)));
    // Cuts are measured in the frame, where the stored pixels cover 10 to 90. The first cap spans
    // 0 to 20, so 10 are stored and its frame starts at -10. The last spans 80 to 100, so its 10
    // stored points come first and the gap follows.
    const struct {
        const std::shared_ptr<rt::Texture>& slice;
        double storedWidth;
        Rectangle frame;
    } cases[] = {{s.first(), 10, Rectangle(-10, 0, 20, 50)},
                 {s.second(), 60, Rectangle(0, 0, 60, 50)},
                 {s.third(), 10, Rectangle(0, 0, 20, 50)}};
    for (const auto& c : cases) {
        expectSize(c.slice, c.frame.width, 50, "slice");
        EXPECT_EQ(c.slice->nativeWidth(), c.storedWidth);
        ASSERT_TRUE(c.slice->frame());
        EXPECT_TRUE(c.slice->frame()->equals(c.frame)) << c.slice->frame()->toString();
    }
    // A cap wholly in the margin draws nothing.
    EXPECT_EQ(Scale3Textures(picture, 8, 60).first(), nullptr);
}

TEST(Scale3TexturesTest, RefusesSizesThatDoNotCut) {
    // The middle must be above zero, no cap may be negative, and 50 + 60 overruns the 100 points.
    const struct {
        double first, second;
    } bad[] = {{20, 0}, {20, -5}, {-1, 10}, {50, 60}};
    for (const auto& b : bad)
        EXPECT_THROW(Scale3Textures(texture(100, 50), b.first, b.second), std::invalid_argument)
            << b.first << " " << b.second;
    EXPECT_THROW(Scale3Textures(nullptr, 1, 1), std::invalid_argument);
}

TEST(Scale9TexturesTest, CutsAroundTheCentre) {
    // The text input background: a 42 x 43 picture with the centre at 12, 12, 18 x 19.
    const Scale9Textures n(texture(42, 43), Rectangle(12, 12, 18, 19));
    // The far column and row are remainders: 42 - 12 - 18 = 12 and 43 - 12 - 19 = 12.
    const double ws[3] = {12, 18, 12}, hs[3] = {12, 19, 12};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) expectSize(n.slice(row, col), ws[col], hs[row], "slice");

    // The centre spans the full width, so the side columns are 0 wide and a corner is null despite
    // its row being 10 high.
    const Scale9Textures edge(texture(40, 40), Rectangle(0, 10, 40, 20));
    EXPECT_EQ(edge.slice(0, 0), nullptr);
    expectSize(edge.slice(1, 1), 40, 20, "centre");

    // An empty centre, one ending at 30 + 18 = 48 past the width of 42, and one starting outside
    // the picture.
    for (const Rectangle& r : {Rectangle(12, 12, 0, 19), Rectangle(30, 12, 18, 19), Rectangle(-1, 0, 5, 5)})
        EXPECT_THROW(Scale9Textures(texture(42, 43), r), std::invalid_argument) << r.toString();
}

TEST(Scale9ImageTest, CornersKeepTheirSizeUntilTheyMeet) {
    auto image = std::make_shared<rt::Scale9Image>(
        std::make_shared<Scale9Textures>(texture(42, 43), Rectangle(12, 12, 18, 19)));
    // Before a size is set, the image has that of the uncut picture.
    EXPECT_EQ(image->actualWidth(), 42);
    EXPECT_EQ(image->actualHeight(), 43);

    image->setSize(200, 38);
    image->validate();
    // Columns 12 | 176 | 12 and rows 12 | 14 | 12.
    const double xs[3] = {0, 12, 188}, ws[3] = {12, 176, 12}, ys[3] = {0, 12, 26}, hs[3] = {12, 14, 12};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const rt::Image& s = *image->sliceImage(row, col);
            EXPECT_TRUE(s.visible());
            EXPECT_TRUE(s.getBounds(image.get()).equals(Rectangle(xs[col], ys[row], ws[col], hs[row])))
                << row << col << " " << s.getBounds(image.get()).toString();
        }

    // The height still holds both corners, so they shrink in width alone: 12 / 2 = 6 wide, 12
    // high.
    image->setSize(12, 38);  // narrower than both corners: they share the width, no middle
    image->validate();
    EXPECT_TRUE(image->sliceImage(0, 0)->getBounds(image.get()).equals(Rectangle(0, 0, 6, 12)));
    EXPECT_FALSE(image->sliceImage(0, 1)->visible());
    EXPECT_TRUE(image->sliceImage(0, 2)->getBounds(image.get()).equals(Rectangle(6, 0, 6, 12)));
}

}  // namespace
