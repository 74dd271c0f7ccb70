// The shop's characters: 20 armatures from the package, cross-fading between their animations,
// advanced on the world clock and drawn, once per frame.
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "lib/skeleton/SkeletonFactory.h"
#include "runtime/Loop.h"
#include "runtime/display/NullRenderer.h"
#include "runtime/display/Painter.h"
#include "runtime/display/SoftwareRenderer.h"
#include "runtime/display/Stage.h"
#include "runtime/skeleton/WorldClock.h"

namespace {

constexpr int ARMATURES = 20;
constexpr double FRAME_S = 1.0 / 60;
const std::string SD = std::string(PACKAGE_DIR) + "/assets/SD/";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 720 x 1280 stage with 20 characters in rows, each playing its own animation.
struct Shop {
    rt::VirtualLoop loop;
    lib::SkeletonFactory factory;
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>(720, 1280, 0xFFF4DC);
    std::vector<std::shared_ptr<lib::SkeletonArmature>> figures;
    bool ok = false;

    Shop() {
        const std::string png = readFile(SD + "characters/characters.png");
        auto texture = rt::Texture::fromPng(rt::Bytes(png.begin(), png.end()));
        if (!texture) return;
        auto atlas = rt::TextureAtlas::fromXml(texture.texture, readFile(SD + "characters/characters.xml"));
        if (!atlas) return;
        for (int n = 0; n < 8; ++n) {
            const std::string name = "character_" + std::to_string(n);
            auto data = rt::SkeletonData::parse(readFile(SD + "characters/skeleton_" + std::to_string(n) + ".xml"), name);
            if (!data) return;
            data.data->armatures.front().name = name;
            factory.addTextureAtlas(atlas.atlas, name);
            factory.addSkeletonData(data.data, name);
        }
        const char* animations[] = {"idle", "walk", "wait", "idle", "walk"};
        for (int i = 0; i < ARMATURES; ++i) {
            auto a = factory.buildArmature("character_" + std::to_string(i % 8));
            if (!a) return;
            a->sprite()->setPosition(90 + (i % 5) * 135, 360 + (i / 5) * 300);
            stage->addChild(a->sprite());
            a->loop(animations[i % 5]);
            figures.push_back(a);
        }
        loop.advance(20);  // the steps start their animations
        ok = true;
    }

    // One frame: every few frames one figure switches animation, so cross-fades run all along.
    void frame(rt::Renderer& r, int n) {
        auto& a = figures[static_cast<std::size_t>(n % ARMATURES)];
        if (n % 7 == 0) a->animation().gotoAndPlay(n % 14 == 0 ? "happy" : "walk");
        rt::WorldClock::clock().advanceTime(FRAME_S);
        r.beginFrame(stage->color());
        {
            rt::Painter p(r, rt::Matrix());
            p.renderObject(*stage);
        }
        r.present();
    }
};

void run(benchmark::State& state, rt::Renderer& r) {
    Shop shop;
    if (!shop.ok) {
        state.SkipWithError("the characters of the package did not load");
        return;
    }
    int n = 0;
    shop.frame(r, n++);  // textures uploaded
    for (auto _ : state) shop.frame(r, n++);
    state.counters["draw_calls"] = r.drawCalls();
    state.counters["triangles"] = r.triangles();
}

// Advancing and posing alone, with the tree walk on the null renderer.
void BM_TwentyArmaturesNull(benchmark::State& state) {
    rt::NullRenderer r(720, 1280);
    run(state, r);
}
BENCHMARK(BM_TwentyArmaturesNull)->Unit(benchmark::kMicrosecond);

// The same frames drawn into pixels by the software renderer.
void BM_TwentyArmaturesSoftware(benchmark::State& state) {
    rt::SoftwareRenderer r(720, 1280);
    run(state, r);
}
BENCHMARK(BM_TwentyArmaturesSoftware)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
