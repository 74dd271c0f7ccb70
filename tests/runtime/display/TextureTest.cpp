/*
 * Builds textures from PNG bytes, bitmaps and regions of other textures, then atlases from XML,
 * and checks sizes, lookups and disposal. Creation reports bad input in a result that tests false
 * and carries an error text, so the failure tables look for a telling fragment of that text
 * instead of the whole wording. Sizes come in points, while the native ones are pixels. Regions
 * depend on their root, which decides when their pixels go away.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "runtime/display/Image.h"
#include "runtime/display/TextureAtlas.h"

using namespace rt;
using displaytest::solid;

TEST(Texture, FromPngBytesAndTheirErrors) {
    Bitmap b = displaytest::quartersBitmap(6, 4);
    const Bytes png = b.encodePng();
    ASSERT_FALSE(png.empty());
    auto t = Texture::fromPng(png, 2);
    ASSERT_TRUE(t) << t.error;
    // Points are pixels divided by the scale.
    EXPECT_EQ(t.texture->width(), 3);
    EXPECT_EQ(t.texture->height(), 2);
    // The last pixel of the 6 x 4 picture, read in pixels, so the scale of 2 has not thinned out
    // the stored data.
    EXPECT_EQ(t.texture->pixels()->pixel(5, 3), b.pixel(5, 3));

    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
    };
    // Half the file keeps the signature at the start, so it passes as a PNG and fails later, with
    // a different message from the two cases before it.
    Bytes truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    const Case bad[] = {
        {"empty", {}, "not a PNG"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, "not a PNG"},
        {"truncated", truncated, "does not decode"},
    };
    for (const Case& c : bad) {
        auto r = Texture::fromPng(c.bytes);
        EXPECT_FALSE(r) << c.what;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.what << ": " << r.error;
    }
}

TEST(Texture, FromRgbaBytes) {
    auto t = Texture::fromBitmap(Bitmap(2, 1, {1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_TRUE(t) << t.error;
    // Bytes go in as red, green, blue, alpha, but a pixel value has alpha on top: 5, 6, 7, 8 reads
    // as 0x08050607.
    EXPECT_EQ(t.texture->pixels()->pixel(1, 0), 0x08050607u);
    // A 2 x 2 bitmap needs 16 bytes. A wrong count throws instead of giving an error result.
    EXPECT_THROW(Bitmap(2, 2, {1, 2, 3}), std::invalid_argument);
}

TEST(Texture, TooLargeIsRefusedWithItsSize) {
    // The limit is shared by all textures, so it is put back before the first expectation and
    // later tests see the old value.
    const int saved = Texture::maxSize();
    Texture::setMaxSize(64);
    // One pixel over the limit in width alone is enough, and the message has to give both the size
    // and the limit.
    auto r = Texture::fromBitmap(Bitmap(65, 10));
    Texture::setMaxSize(saved);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("65x10"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("64"), std::string::npos) << r.error;
}

TEST(Texture, SubTexturesTheirSizesAndTheirErrors) {
    auto root = solid(40, 20, 0xFFFFFFFF, 2);  // 20 x 10 points
    auto sub = Texture::fromTexture(root, Rectangle(5, 2, 10, 6));
    ASSERT_TRUE(sub) << sub.error;
    // The rectangle is in points: 10 points at the root's scale of 2 are 20 pixels.
    EXPECT_EQ(sub.texture->width(), 10);
    EXPECT_EQ(sub.texture->nativeWidth(), 20);
    // With a frame, the size reported is the frame's 9 and not the 4 of the area cut out.
    auto trimmed = Texture::fromTexture(root, Rectangle(0, 0, 4, 4), Rectangle(-2, -3, 9, 9));
    EXPECT_EQ(trimmed.texture->width(), 9);
    // The region is stored 4 wide and 6 high, and turning it back swaps the two.
    auto turned = Texture::fromTexture(root, Rectangle(0, 0, 4, 6), std::nullopt, true);
    EXPECT_EQ(turned.texture->width(), 6);
    EXPECT_EQ(turned.texture->height(), 4);

    // Against a root of 20 x 10 points: 15 + 6 goes past the right edge, 5 + 6 past the bottom,
    // the third starts at -1 and the last has no width.
    for (const Rectangle& r : {Rectangle(15, 0, 6, 5), Rectangle(0, 5, 5, 6), Rectangle(-1, 0, 2, 2),
                               Rectangle(0, 0, 0, 5)}) {
        auto bad = Texture::fromTexture(root, r);
        EXPECT_FALSE(bad) << r.toString();
        EXPECT_FALSE(bad.error.empty());
    }
}

TEST(Texture, DisposingTheRootDisposesItsRegions) {
    auto root = solid(8, 8, 0xFFFFFFFF);
    auto region = Texture::fromTexture(root, Rectangle(0, 0, 4, 4)).texture;
    auto other = Texture::fromTexture(root, Rectangle(4, 4, 4, 4)).texture;
    // Disposal runs downwards only: a region takes neither its root nor its sibling with it,
    // whereas the root takes the remaining region.
    region->dispose();
    EXPECT_TRUE(region->disposed());
    EXPECT_FALSE(root->disposed());
    EXPECT_FALSE(other->disposed());
    root->dispose();
    EXPECT_TRUE(other->disposed());
    EXPECT_EQ(other->pixels(), nullptr);
    // The token does not keep the pixels alive; a holder can tell by its expiry that they are
    // gone.
    EXPECT_TRUE(other->pixelsToken().expired());
}

namespace {
const char* const atlasXml = R"(<TextureAtlas imagePath="board.png">
  <SubTexture name="gem_red" x="0" y="0" width="10" height="10"/>
  <SubTexture name="gem_blue" x="10" y="0" width="10" height="10"/>
  <SubTexture name="gem_blue_glow" x="20" y="0" width="8" height="6" frameX="-1" frameY="-2" frameWidth="10" frameHeight="10"/>
  <SubTexture name="tile" x="0" y="10" width="30" height="10"/>
</TextureAtlas>)";
}

TEST(TextureAtlas, RegionsByNameAndPrefix) {
    auto atlas = TextureAtlas::fromXml(solid(32, 20, 0xFFFFFFFF), atlasXml);
    ASSERT_TRUE(atlas) << atlas.error;
    EXPECT_EQ(atlas.atlas->imagePath(), "board.png");
    // Names come back in alphabetical order, not in that of the XML, where gem_red stands first.
    EXPECT_EQ(atlas.atlas->getNames("gem_"), (std::vector<std::string>{"gem_blue", "gem_blue_glow", "gem_red"}));
    // A full name also works as a prefix, so this finds both gem_blue and gem_blue_glow.
    auto gems = atlas.atlas->getTextures("gem_blue");
    ASSERT_EQ(gems.size(), 2u);
    EXPECT_EQ(gems[1]->width(), 10);  // the frame's size
    EXPECT_EQ(gems[1]->frame()->x, -1);
    EXPECT_EQ(atlas.atlas->getNames().size(), 4u);
    EXPECT_EQ(atlas.atlas->getTexture("tile")->width(), 30);
    // An unknown name gives null, an unmatched prefix an empty list; neither is an error.
    EXPECT_EQ(atlas.atlas->getTexture("missing"), nullptr);
    EXPECT_TRUE(atlas.atlas->getTextures("zz").empty());
    atlas.atlas->dispose();
    // Names still resolve after disposal, but to textures whose pixels are gone.
    EXPECT_TRUE(atlas.atlas->getTexture("tile")->disposed());
}

TEST(TextureAtlas, MalformedDescriptionsAreRefused) {
    struct Case {
        const char* what;
        std::string xml;
        const char* message;
    };
    // Wraps one set of attributes in an otherwise valid atlas, so the attributes are the only
    // thing that can be refused.
    auto one = [](const std::string& attrs) {
        return "<TextureAtlas imagePath=\"a.png\"><SubTexture " + attrs + "/></TextureAtlas>";
    };
    const Case cases[] = {
        {"not XML", "<TextureAtlas", "does not parse"},
        {"other root", "<Atlas/>", "no TextureAtlas"},
        {"no name", one("x=\"0\" y=\"0\" width=\"1\" height=\"1\""), "without a name"},
        {"missing field", one("name=\"a\" x=\"0\" y=\"0\" width=\"1\""), "missing height"},
        {"negative field", one("name=\"a\" x=\"-1\" y=\"0\" width=\"1\" height=\"1\""), "x is negative"},
        {"not a number", one("name=\"a\" x=\"one\" y=\"0\" width=\"1\" height=\"1\""), "x is not a number"},
        {"half a frame", one("name=\"a\" x=\"0\" y=\"0\" width=\"1\" height=\"1\" frameX=\"0\""), "missing frameY"},
        {"outside", one("name=\"a\" x=\"30\" y=\"0\" width=\"5\" height=\"1\""), "outside"},
    };
    for (const Case& c : cases) {
        auto r = TextureAtlas::fromXml(solid(32, 20, 0xFFFFFFFF), c.xml);
        EXPECT_FALSE(r) << c.what;
        // The last case fails on the 32 wide texture, as 30 + 5 = 35. Looking for the message
        // shows that a description is refused for the intended reason.
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.what << ": " << r.error;
    }
}

TEST(Image, TakesTheTexturesSizeAndReadjusts) {
    auto img = std::make_shared<Image>(solid(20, 10, 0xFFFFFFFF));
    EXPECT_EQ(img->width(), 20);
    img->setTexture(solid(6, 4, 0xFFFFFFFF));
    // A new texture does not resize the image by itself: the smaller picture is shown at the old
    // width until readjustSize() takes over its 6 x 4.
    EXPECT_EQ(img->width(), 20);
    img->readjustSize();
    EXPECT_EQ(img->width(), 6);
    EXPECT_EQ(img->height(), 4);
    auto none = std::make_shared<Image>(nullptr);
    EXPECT_EQ(none->width(), 0);
}
