/*
 * Tests how device text finds its font and how its images are cached. DeviceFonts maps a family
 * name and weight to a font file, with a fallback for unknown names. DeviceTextCache draws a
 * string in a style into an image and returns the same image when text and style are repeated. Its
 * counts of renders and hits let the tests prove that text is drawn again just when something
 * changed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "runtime/Loop.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Texture.h"
#include "runtime/text/DeviceFonts.h"
#include "runtime/text/DeviceTextCache.h"

namespace {

using rt::DeviceFonts;
using rt::DeviceTextCache;
using rt::DeviceTextStyle;

// A path without a slash comes back whole: find_last_of gives npos, and npos + 1 wraps to 0.
std::string fileName(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

TEST(DeviceFonts, FamiliesResolveToShippedFonts) {
    const struct {
        const char* family;
        bool bold;
        const char* file;
        bool installed;
    } cases[] = {
        {"DejaVu Sans", false, "DejaVuSans.ttf", true},
        {"DejaVu Sans", true, "DejaVuSans-Bold.ttf", true},
        {"Arial", false, "DejaVuSans.ttf", false},
        {"Verdana", true, "DejaVuSans-Bold.ttf", false},
        {"No Such Family", false, "DejaVuSans.ttf", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        auto m = DeviceFonts::resolve(c.family, c.bold);
        ASSERT_TRUE(m);
        EXPECT_EQ(fileName(m->file), c.file);
        EXPECT_EQ(m->installed, c.installed);
        EXPECT_TRUE(m->faceBold);
    }
}

TEST(DeviceFonts, EmbeddedFontsResolveAndAreListedFirst) {
    // Borrows the file of an installed font to register under a new name, so the test needs no
    // font file of its own.
    auto bold = DeviceFonts::installedFile("DejaVu Sans", true);
    ASSERT_TRUE(bold);
    EXPECT_FALSE(DeviceFonts::installedFile("No Such Family"));
    DeviceFonts::registerFont("Embedded Test", *bold);
    auto m = DeviceFonts::resolve("Embedded Test");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->file, *bold);
    auto names = DeviceFonts::enumerate();
    EXPECT_EQ(std::count(names.begin(), names.end(), "Embedded Test"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "DejaVu Sans"), 1);
    // Compares positions in the list. The counts above make sure both names are in it, as find
    // would otherwise give the end.
    EXPECT_LT(std::find(names.begin(), names.end(), "Embedded Test") - names.begin(),
              std::find(names.begin(), names.end(), "DejaVu Sans") - names.begin());
}

TEST(DeviceTextCache, RendersInTheColourAndHitsOnTheSecondCall) {
    DeviceTextCache cache;
    DeviceTextStyle style;
    style.size = 20;
    style.color = 0xFF0000;
    auto first = cache.render("Hello", style);
    ASSERT_TRUE(first) << first.error;
    EXPECT_GT(first.image->width, 20);
    EXPECT_GE(first.image->height, 20);
    const rt::Bitmap* pixels = first.image->texture->pixels();
    ASSERT_TRUE(pixels);
    int inked = 0;
    for (int y = 0; y < pixels->height(); ++y)
        for (int x = 0; x < pixels->width(); ++x) {
            const std::uint32_t argb = pixels->pixel(x, y);
            // Fully transparent pixels carry no ink, so their colour isn't checked. The partly
            // transparent edges are, and must hold the full red: the colour is not multiplied by
            // alpha.
            if ((argb >> 24) == 0) continue;
            ++inked;
            EXPECT_EQ(argb & 0xFFFFFF, 0xFF0000u);
        }
    EXPECT_GT(inked, 50);
    auto second = cache.render("Hello", style);
    // The same image object, not an equal one.
    EXPECT_EQ(second.image, first.image);
    EXPECT_EQ(cache.renders(), 1u);
    EXPECT_EQ(cache.hits(), 1u);

    // Every part of the key makes its own image.
    std::vector<DeviceTextStyle> others(6, style);
    others[0].color = 0x00FF00;
    others[1].size = 21;
    others[2].bold = true;
    others[3].font = "Verdana";
    others[4].wrapWidth = 30;
    others[5].underline = true;
    for (const auto& o : others) EXPECT_NE(cache.render("Hello", o).image, first.image);
    // One render for the first style and one for each of the six variants. A field missing from
    // the key would give a hit and a lower count.
    EXPECT_EQ(cache.renders(), 7u);
    EXPECT_TRUE(cache.render("", style));
}

TEST(DeviceTextCache, WrapsWithinTheWidth) {
    DeviceTextCache cache;
    DeviceTextStyle style;
    style.size = 16;
    auto line = cache.render("one two three four", style);
    style.wrapWidth = 60;
    auto wrapped = cache.render("one two three four", style);
    ASSERT_TRUE(line && wrapped);
    EXPECT_LE(wrapped.image->width, 60);
    // Compares with the height of the unwrapped line, so at least three lines are needed whatever
    // the font's metrics are.
    EXPECT_GE(wrapped.image->height, 3 * line.image->height);
}

TEST(DeviceTextCache, ACountdownRendersOncePerChange) {
    rt::VirtualLoop loop;
    // A fractional interval, so 10000 ms hold 600 frames; a rounded 17 ms would give fewer.
    loop.setFrameInterval(1000.0 / 60);
    DeviceTextCache cache;
    DeviceTextStyle style;
    std::set<std::string> shown;
    int frames = 0;
    loop.addFrameListener([&](double) {
        ++frames;
        const int left = 10 - static_cast<int>(std::floor(loop.now() / 1000));
        const std::string text = "0:" + std::to_string(left);
        // Collecting the texts saves the test from assuming how many there are: it doesn't matter
        // whether the last frame, at or near 10000 ms, already reads "0:0".
        shown.insert(text);
        // ASSERT leaves just this listener call, not the test.
        ASSERT_TRUE(cache.render(text, style));
    });
    loop.advance(10000);
    EXPECT_EQ(frames, 600);
    EXPECT_EQ(cache.renders(), shown.size());
    EXPECT_EQ(cache.hits(), 600 - shown.size());
}

TEST(DeviceTextCache, IsBoundedAndKeepsTheRecentlyUsed) {
    DeviceTextCache cache(3);
    DeviceTextStyle style;
    // Three renders fill the cache. "a" is then a hit, "d" the fourth render, "a" a hit again and
    // "b", pushed out by "d", the fifth.
    for (const char* t : {"a", "b", "c"}) cache.render(t, style);
    cache.render("a", style);  // a is now the newest
    cache.render("d", style);  // b goes
    EXPECT_EQ(cache.size(), 3u);
    cache.render("a", style);
    EXPECT_EQ(cache.renders(), 4u);
    cache.render("b", style);
    EXPECT_EQ(cache.renders(), 5u);

    DeviceTextCache small(100, 1);  // a budget below one image keeps only the newest
    small.render("x", style);
    small.render("y", style);
    EXPECT_EQ(small.size(), 1u);
}

}  // namespace
