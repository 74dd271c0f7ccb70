/*
 * Packs small pictures made in memory onto one page, and renders small SVG files, checking the
 * results down to single pixels. Pictures pass through AtlasPacker::pack into a Result of page and
 * regions, which AtlasWriter::describe turns into XML that is parsed again here. The drawn pixels
 * encode their own position, so a test can tell from the page where each one came from. The SVG
 * tests write their sources to a folder that lives for one test, and expect either a picture or an
 * error that starts with the file's path.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "atlas/AtlasPacker.h"
#include "atlas/AtlasWriter.h"
#include "atlas/SvgRenderer.h"
#include "support/TestFolder.h"

namespace {

using atlas::AtlasPacker;
using atlas::Picture;

// A w x h picture, transparent but for an opaque rectangle whose pixels encode their position.
Picture picture(const std::string& name, int w, int h, int x0, int y0, int x1, int y1) {
    Picture p;
    p.name = name;
    p.width = w;
    p.height = h;
    // The cast comes before the product, so the count is worked out in size_t. Zero is a fully
    // transparent pixel.
    p.pixels.assign(static_cast<std::size_t>(w) * h, 0);
    // The far bounds are exclusive, and equal bounds draw nothing. A pixel is opaque, with x in
    // the second lowest byte and y in the lowest: (10, 5) gives 0xFF000A05. Coordinates must stay
    // below 256 to keep to their own byte.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) p.pixels[y * w + x] = 0xFF000000u | (x << 8) | y;
    return p;
}

// The picture is taken by value and moved on, so a temporary is not copied again.
AtlasPacker::Input input(Picture p, bool trim = true) { return {std::move(p), trim}; }

TEST(AtlasPacker, TrimsToTheVisiblePixelsAndKeepsTheFrame) {
    AtlasPacker::Result out;
    std::string error;
    ASSERT_TRUE(AtlasPacker::pack({input(picture("a", 50, 40, 10, 5, 30, 25)), input(picture("b", 16, 16, 0, 0, 16, 16)),
                                   input(picture("c", 20, 20, 2, 2, 18, 18), false)},
                                  {}, out, &error))
        << error;
    // The indexes below rely on a, b, c coming out in this order, which is that of the input and
    // of the names alike.
    ASSERT_EQ(out.regions.size(), 3u);
    const auto& a = out.regions[0];
    EXPECT_EQ(a.name, "a");
    // The visible part runs from 10 to 30 across and from 5 to 25 down, which leaves 20x20 of the
    // 50x40 source.
    EXPECT_EQ(a.width, 20);
    EXPECT_EQ(a.height, 20);
    // Frame offsets are negative: seen from the trimmed region, the full picture starts 10 pixels
    // to the left and 5 above.
    EXPECT_EQ(a.frameX, -10);
    EXPECT_EQ(a.frameY, -5);
    EXPECT_EQ(a.frameWidth, 50);
    EXPECT_EQ(a.frameHeight, 40);
    EXPECT_TRUE(a.trimmed);
    EXPECT_FALSE(out.regions[1].trimmed);  // nothing to trim
    EXPECT_FALSE(out.regions[2].trimmed);  // asked not to trim
    // Only 16 columns of c are visible, yet it keeps all 20, as trimming was turned off for it.
    EXPECT_EQ(out.regions[2].width, 20);
    // The region's pixels are the visible pixels of the source, in place.
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            ASSERT_EQ(out.page.at(a.x + x, a.y + y), 0xFF000000u | ((x + 10) << 8) | (y + 5));
}

TEST(AtlasPacker, PadsAndExtrudesEveryRegionWithoutOverlap) {
    std::vector<AtlasPacker::Input> inputs;
    // Widths run from 10 to 64 and heights from 8 to 60. The two cycles of 7 and 5 give 35
    // different sizes, so the last five pictures repeat the sizes of the first five.
    for (int i = 0; i < 40; ++i) inputs.push_back(input(picture("p" + std::to_string(i), 10 + i % 7 * 9, 8 + i % 5 * 13, 0, 0, 10 + i % 7 * 9, 8 + i % 5 * 13)));
    AtlasPacker::Result out;
    std::string error;
    ASSERT_TRUE(AtlasPacker::pack(inputs, {}, out, &error)) << error;
    // The default options are held to a border of two pixels on every side of a region.
    const int pad = 2;
    for (const auto& r : out.regions) {
        ASSERT_GE(r.x - pad, 0);
        ASSERT_GE(r.y - pad, 0);
        ASSERT_LE(r.x + r.width + pad, out.page.width);
        ASSERT_LE(r.y + r.height + pad, out.page.height);
        // Each padding pixel repeats the nearest edge pixel of its own region.
        for (int y = -pad; y < r.height + pad; ++y)
            for (int x = -pad; x < r.width + pad; ++x) {
                // Clamping finds the nearest pixel inside the region: x = -2 becomes 0, and x =
                // width + 1 becomes width - 1. At a corner both are clamped, so the corner pixel
                // fills the whole corner of the border.
                int ex = std::clamp(x, 0, r.width - 1), ey = std::clamp(y, 0, r.height - 1);
                ASSERT_EQ(out.page.at(r.x + x, r.y + y), out.page.at(r.x + ex, r.y + ey)) << r.name;
            }
        for (const auto& o : out.regions) {
            if (&o == &r) continue;
            // Two regions grown by their borders are apart if one ends before the other begins on
            // either axis. Neighbours therefore keep at least 2 + 2 = 4 pixels between them.
            bool apart = r.x + r.width + pad <= o.x - pad || o.x + o.width + pad <= r.x - pad ||
                         r.y + r.height + pad <= o.y - pad || o.y + o.height + pad <= r.y - pad;
            ASSERT_TRUE(apart) << r.name << " overlaps " << o.name;
        }
    }
    // A power of two shares no bit with the number below it: 256 & 255 is 0, while 96 & 95 is 64.
    // Zero would pass as well, but the bounds checked above rule it out.
    EXPECT_EQ(out.page.width & (out.page.width - 1), 0);
    EXPECT_EQ(out.page.height & (out.page.height - 1), 0);
}

TEST(AtlasPacker, GivesTheSamePageWhateverTheInputOrder) {
    std::vector<AtlasPacker::Input> inputs;
    // All are equally wide and differ in height, with visible parts of 28x18 up to 28x29, so a
    // change in placing shows in the pixels.
    for (int i = 0; i < 12; ++i) inputs.push_back(input(picture("q" + std::to_string(i), 30, 20 + i, 1, 1, 29, 19 + i)));
    AtlasPacker::Result first, second;
    ASSERT_TRUE(AtlasPacker::pack(inputs, {}, first, nullptr));
    std::reverse(inputs.begin(), inputs.end());
    ASSERT_TRUE(AtlasPacker::pack(inputs, {}, second, nullptr));
    EXPECT_EQ(first.page.pixels, second.page.pixels);
    // Both get the same image name, so a difference in the text can only come from the regions.
    EXPECT_EQ(atlas::AtlasWriter::describe(first, "x.png"), atlas::AtlasWriter::describe(second, "x.png"));
}

TEST(AtlasPacker, RefusesBadSets) {
    struct Case {
        const char* what;
        std::vector<AtlasPacker::Input> inputs;
        AtlasPacker::Options options;
        const char* reason;
    };
    AtlasPacker::Options small;
    small.maxSize = 64;
    // The two pictures named a differ in size, so the name alone makes them clash. The big one is
    // 70 wide against a limit of 64, although its 700 pixels are far fewer than the page has.
    Case cases[] = {
        {"a name twice", {input(picture("a", 4, 4, 0, 0, 4, 4)), input(picture("a", 5, 5, 0, 0, 5, 5))}, {}, "the name a is given twice"},
        {"an empty picture", {input(picture("blank", 8, 8, 0, 0, 0, 0))}, {}, "blank: the picture is empty"},
        {"too large", {input(picture("big", 70, 10, 0, 0, 70, 10))}, small, "do not fit on one page of 64x64"},
    };
    for (auto& c : cases) {
        AtlasPacker::Result out;
        std::string error;
        EXPECT_FALSE(AtlasPacker::pack(c.inputs, c.options, out, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(AtlasWriter, DescribesRegionsWithTheirFrameOnlyWhenTrimmed) {
    AtlasPacker::Result out;
    // The visible part of gem is 60 - 5 = 55 wide inside a frame of 70. The tile is opaque to its
    // edges, so there is nothing to trim.
    ASSERT_TRUE(AtlasPacker::pack({input(picture("gem", 70, 70, 5, 6, 60, 66)), input(picture("tile", 8, 8, 0, 0, 8, 8))}, {}, out, nullptr));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(atlas::AtlasWriter::describe(out, "grid.png").c_str()));
    pugi::xml_node root = doc.child("TextureAtlas");
    EXPECT_STREQ(root.attribute("imagePath").as_string(), "grid.png");
    pugi::xml_node gem = root.find_child_by_attribute("SubTexture", "name", "gem");
    EXPECT_EQ(gem.attribute("width").as_int(), 55);
    EXPECT_EQ(gem.attribute("frameX").as_int(), -5);
    EXPECT_EQ(gem.attribute("frameY").as_int(), -6);
    EXPECT_EQ(gem.attribute("frameWidth").as_int(), 70);
    // A missing attribute converts to false in pugixml, so this asserts that no frame was written
    // for tile.
    EXPECT_FALSE(root.find_child_by_attribute("SubTexture", "name", "tile").attribute("frameX"));
}

class SvgRendererTest : public testing::Test {
protected:
    std::filesystem::path dir = testsupport::testFolder("atlas-test");
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Returns the full path, as render takes it and as its errors begin with it.
    std::string file(const std::string& name, const std::string& text) {
        std::ofstream((dir / name).string()) << text;
        return (dir / name).string();
    }
};

TEST_F(SvgRendererTest, RendersAtItsOwnSize) {
    Picture p;
    std::string error;
    ASSERT_TRUE(atlas::SvgRenderer::render(
        file("gem_red.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30"><rect x="10" y="10" width="10" height="10" fill="#ff0000"/></svg>)"),
        p, &error))
        << error;
    EXPECT_EQ(p.name, "gem_red");
    EXPECT_EQ(p.width, 40);
    EXPECT_EQ(p.height, 30);
    // The square covers 10 up to 20 in both directions, so (15, 15) is opaque red with alpha in
    // the top byte, and (5, 5) is left clear.
    EXPECT_EQ(p.at(15, 15), 0xFFFF0000u);
    EXPECT_EQ(p.alpha(5, 5), 0);
}

TEST_F(SvgRendererTest, RejectsBadFilesWithTheirNameAndReason) {
    struct Case {
        const char* file;
        const char* text;
        const char* reason;
    };
    Case cases[] = {
        {"broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect", ""},
        {"unsized.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"5\" height=\"5\"/></svg>", "width and a height"},
        {"blank.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"></svg>", "draws nothing"},
    };
    for (const auto& c : cases) {
        std::string path = file(c.file, c.text);
        Picture p;
        std::string error;
        EXPECT_FALSE(atlas::SvgRenderer::render(path, p, &error)) << c.file;
        // Finding the prefix at position 0 means that the error starts with the path.
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        // The prefix is the path and two more characters, the colon and the space, so a longer
        // error holds some reason too.
        EXPECT_GT(error.size(), path.size() + 2) << c.file << " gives no reason";
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    Picture p;
    std::string error;
    // This file is not written at all, and the failure must still name it.
    EXPECT_FALSE(atlas::SvgRenderer::render((dir / "missing.svg").string(), p, &error));
    EXPECT_NE(error.find("missing.svg: "), std::string::npos) << error;
}

}  // namespace
