// The display runtime: one frame of a game-sized scene on the software renderer, and quads
// through the batch.
#include <cmath>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "runtime/display/Image.h"
#include "runtime/display/NullRenderer.h"
#include "runtime/display/Painter.h"
#include "runtime/display/QuadBatch.h"
#include "runtime/display/SoftwareRenderer.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextureAtlas.h"

namespace {

// Builds textures and a scene in memory, with no image files, and times frames of them on the
// software or the null renderer. Each benchmark sets up its stage once and passes it to frame() on
// every iteration, so the same drawing is repeated and setup stays out of the timing. With the
// null renderer the tree walk and batching can be read apart from filling pixels.
std::shared_ptr<rt::Texture> gradient(int w, int h) {
    // The byte at bit 16 grows with x and the byte at bit 8 with y. Integer division keeps both
    // within a byte: at w = 16 the last column gives 15 * 255 / 16 = 239.
    rt::Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.setPixel(x, y, 0xFF000000u | std::uint32_t(x * 255 / w) << 16 | std::uint32_t(y * 255 / h) << 8 | 0x60);
    return rt::Texture::fromBitmap(std::move(b)).texture;
}

// Six round pieces of 70 x 70 in one atlas.
std::shared_ptr<rt::TextureAtlas> pieces() {
    // Cells start every 72 pixels, leaving a gap of 2 between pieces; the last ends at 5 * 72 + 70
    // = 430, inside the width of 512.
    rt::Bitmap b(512, 128);
    std::string xml = "<TextureAtlas imagePath=\"pieces.png\">";
    for (int i = 0; i < 6; ++i) {
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 70; ++x) {
                // 34.5 is the middle of the indices 0 to 69. With the limit of 33, the outer two
                // rows and columns on each side stay unpainted: x = 1 is already 33.5 away.
                const double d = std::hypot(x - 34.5, y - 34.5);
                if (d < 33) b.setPixel(i * 72 + x, y, 0xFF000000u | std::uint32_t(40 * i) << 16 | 0x8040);
            }
        // The rectangle must repeat the offset used for painting, and the name is the key scene()
        // looks up.
        xml += "<SubTexture name=\"piece" + std::to_string(i) + "\" x=\"" + std::to_string(i * 72) +
               "\" y=\"0\" width=\"70\" height=\"70\"/>";
    }
    xml += "</TextureAtlas>";
    return rt::TextureAtlas::fromXml(rt::Texture::fromBitmap(std::move(b)).texture, xml).atlas;
}

// A 720 x 1280 scene: a full-screen background, a 9 x 9 board of pieces from one atlas, 120
// small additive particles and 20 quads.
std::shared_ptr<rt::Stage> scene() {
    auto stage = std::make_shared<rt::Stage>(720, 1280, 0x000000);
    stage->addChild(std::make_shared<rt::Image>(gradient(720, 1280)));
    auto atlas = pieces();
    auto board = std::make_shared<rt::Sprite>();
    board->setPosition(45, 300);
    for (int i = 0; i < 81; ++i) {
        auto piece = std::make_shared<rt::Image>(atlas->getTexture("piece" + std::to_string(i % 6)));
        // Column and row come from one index: i = 40 is column 4, row 4, so (280, 280) within the
        // board.
        piece->setPosition((i % 9) * 70, (i / 9) * 70);
        board->addChild(piece);
    }
    stage->addChild(board);
    auto spark = gradient(16, 16);
    auto particles = std::make_shared<rt::Sprite>();
    particles->setBlendMode(rt::BlendMode::Add);
    for (int i = 0; i < 120; ++i) {
        auto p = std::make_shared<rt::Image>(spark);
        // Half of the 16-pixel texture, so that rotation and scale act about the particle's
        // centre.
        p->setPivotX(8);
        p->setPivotY(8);
        // The multipliers scatter the particles without a random source, so each run draws the
        // same scene: i = 20 lands at (200, 610).
        p->setPosition(60 + (i * 37) % 600, 250 + (i * 53) % 700);
        p->setRotation(i * 0.3);
        p->setScale(0.5 + (i % 5) * 0.25);
        p->setAlpha(0.3 + (i % 7) * 0.1);
        particles->addChild(p);
    }
    stage->addChild(particles);
    for (int i = 0; i < 20; ++i) {
        auto q = std::make_shared<rt::Quad>(100, 24, 0x4CAF50);
        q->setPosition(20 + (i % 5) * 140, 20 + (i / 5) * 40);
        stage->addChild(q);
    }
    return stage;
}

void frame(rt::Renderer& r, rt::Stage& stage) {
    r.beginFrame(stage.color());
    {
        // The inner block destroys the painter before present(), so whatever its destructor does
        // still falls within the frame.
        rt::Painter p(r, rt::Matrix());
        p.renderObject(stage);
    }
    r.present();
}

void BM_SceneFrameSoftware(benchmark::State& state) {
    auto stage = scene();
    rt::SoftwareRenderer r(720, 1280);
    frame(r, *stage);  // textures uploaded
    for (auto _ : state) frame(r, *stage);
    state.counters["draw_calls"] = r.drawCalls();
    state.counters["triangles"] = r.triangles();
}
BENCHMARK(BM_SceneFrameSoftware)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The tree walk and batching alone: the same scene on the null renderer.
void BM_SceneFrameNull(benchmark::State& state) {
    auto stage = scene();
    rt::NullRenderer r(720, 1280);
    for (auto _ : state) frame(r, *stage);
    state.counters["draw_calls"] = r.drawCalls();
}
BENCHMARK(BM_SceneFrameNull)->Unit(benchmark::kMicrosecond);

// Quads through a batch: n images of one texture, turned and tinted, in one batch.
void BM_BatchQuads(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto tex = gradient(8, 8);
    auto stage = std::make_shared<rt::Stage>(720, 1280);
    auto batch = std::make_shared<rt::QuadBatch>();
    for (int i = 0; i < n; ++i) {
        rt::Image img(tex);
        img.setPosition((i * 13) % 700, (i * 29) % 1260);
        img.setRotation(i * 0.1);
        img.setColor(0xFF8040);
        batch->addQuad(img);
    }
    stage->addChild(batch);
    rt::NullRenderer null(720, 1280);
    rt::SoftwareRenderer soft(720, 1280);
    // The second argument picks the renderer, 0 for null and 1 for software. The cast gives both
    // branches a common type, as neither renderer converts to the other.
    rt::Renderer& r = state.range(1) ? static_cast<rt::Renderer&>(soft) : null;
    for (auto _ : state) frame(r, *stage);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["draw_calls"] = r.drawCalls();
}
BENCHMARK(BM_BatchQuads)->ArgNames({"quads", "software"})->Args({10000, 0})->Args({10000, 1});

}  // namespace
