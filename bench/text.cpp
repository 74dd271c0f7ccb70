// Laying out 1,000 short strings in a bitmap font, and the cost of a device text found in the
// cache.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "runtime/text/BitmapFont.h"
#include "runtime/text/DeviceTextCache.h"
#include "runtime/text/TextLayout.h"

namespace {

// Printable ASCII in cells of 16 by 20 over a 256 by 128 texture, with a few kerning pairs.
std::shared_ptr<rt::BitmapFont> asciiFont() {
    std::string xml = R"(<font><info face="Bench" size="20"/><common lineHeight="24" base="19"/><chars>)";
    for (int id = 32; id < 127; ++id) {
        // Sixteen cells make a row. 'A' is 65, so its cell is 33, at x 16 and y 40, with an
        // advance of 10. The last id, 126, lands in cell 94 at x 224 and y 100, so its glyph still
        // ends inside the 256 by 128 texture.
        const int cell = id - 32;
        xml += "<char id=\"" + std::to_string(id) + "\" x=\"" + std::to_string(cell % 16 * 16) + "\" y=\"" +
               std::to_string(cell / 16 * 20) + "\" width=\"14\" height=\"18\" xoffset=\"1\" yoffset=\"2\" xadvance=\"" +
               std::to_string(10 + id % 5) + "\"/>";
    }
    xml += "</chars><kernings>";
    // The descriptor names characters by code, so "AV" is written as first 65 and second 86.
    for (const char* pair : {"AV", "VA", "To", "Ta", "Yo", "LT"})
        xml += "<kerning first=\"" + std::to_string(int(pair[0])) + "\" second=\"" + std::to_string(int(pair[1])) +
               "\" amount=\"-2\"/>";
    xml += "</kernings></font>";
    return rt::BitmapFont::parse(xml, 256, 128).font;
}

void BM_LayOut1000ShortStrings(benchmark::State& state) {
    auto font = asciiFont();
    std::vector<std::string> texts;
    // For i = 2 the text is "Level 3: To Valley 74". Each text holds the pair "To", so kerning is
    // applied in every layout.
    for (int i = 0; i < 1000; ++i) texts.push_back("Level " + std::to_string(i + 1) + ": To Valley " + std::to_string(i * 37));
    rt::TextLayoutOptions options;
    options.autoScale = true;
    std::size_t glyphs = 0;
    for (auto _ : state) {
        for (const auto& t : texts) {
            auto r = rt::TextLayout::arrange(*font, t, 200, 40, options);
            // The sum runs over all iterations and is divided by their number after the loop,
            // which gives the glyphs of one pass over the 1,000 texts.
            glyphs += r.chars.size();
            benchmark::DoNotOptimize(r);
        }
    }
    state.counters["glyphs_per_pass"] = static_cast<double>(glyphs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LayOut1000ShortStrings)->Unit(benchmark::kMicrosecond);

void BM_DeviceTextCacheHit(benchmark::State& state) {
    rt::DeviceTextCache cache;
    rt::DeviceTextStyle style;
    style.size = 24;
    style.color = 0x3C0424;
    style.wrapWidth = 300;
    // This first render fills the cache outside the timed loop. The loop has to repeat the same
    // text and style, or it would time misses.
    if (!cache.render("Lives: 5  Next in 04:59", style)) state.SkipWithError("no device font");
    for (auto _ : state) benchmark::DoNotOptimize(cache.render("Lives: 5  Next in 04:59", style));
}
BENCHMARK(BM_DeviceTextCacheHit);

void BM_DeviceTextRender(benchmark::State& state) {
    rt::DeviceTextStyle style;
    style.size = 24;
    style.wrapWidth = 300;
    int n = 0;
    for (auto _ : state) {
        // A new cache for each iteration keeps a text from being found again once the counter
        // wraps after 60. Making and destroying the cache is part of the time.
        rt::DeviceTextCache cache;
        benchmark::DoNotOptimize(cache.render("Next in 04:" + std::to_string(n++ % 60), style));
    }
}
BENCHMARK(BM_DeviceTextRender)->Unit(benchmark::kMicrosecond);

}  // namespace
