/*
 * Runs a particle emitter frame by frame and checks when particles leave, how the pool grows and
 * what path each particle takes. Two clocks are involved: the stage's time releases particles and
 * the virtual loop's time moves their tweens, so the frame helper advances both by the same span.
 * Live particles are the emitter's children, which is why numChildren serves as the count in
 * flight. Tests with exact expectations replace the shared random source by one that returns a
 * fixed number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "lib/ui/ParticleEmitter.h"
#include "runtime/Loop.h"
#include "runtime/Random.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Stage.h"
#include "runtime/display/Texture.h"

namespace {

std::shared_ptr<rt::Texture> texture(int w, int h) {
    rt::Bitmap b(w, h);
    b.fill(0xFFFFFFFF);
    return rt::Texture::fromBitmap(std::move(b)).texture;
}

// Always the same number in [0, 1).
struct FixedRandom : rt::Random {
    explicit FixedRandom(double v) : value(v) {}
    double next() override { return value; }
    double value;
};

struct ParticleTest : ::testing::Test {
    ParticleTest() { loop.setFrameInterval(1); }
    // The random source is shared beyond the fixture, so a fixed one must not carry over into the
    // next test.
    ~ParticleTest() override { rt::setRandom(nullptr); }
    // One frame of the stage and of the tweens.
    void frame(double seconds) {
        stage->advanceTime(seconds);
        loop.advance(seconds * 1000);
    }
    // The default duration of 10 s outlasts the tests that use it, so a growing child count there
    // means releases only.
    std::shared_ptr<lib::ParticleEmitter> emitter(std::uint32_t pool = 20, double duration = 10) {
        auto e = std::make_shared<lib::ParticleEmitter>(texture(8, 6), pool);
        e->stateStart->duration = duration;
        stage->addChild(e);
        return e;
    }
    rt::VirtualLoop loop;
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>(200, 200);
};

TEST_F(ParticleTest, ReleasesOnePerIntervalFromTheNextFrameAndEmitAddsWithoutRestarting) {
    auto e = emitter();
    e->emit(10);
    std::vector<double> times;
    double t = 0;
    // Twelve particles at 0.1 s need about 1.1 s; the cap of 120 frames, or 2 s, ends the loop if
    // some never leave.
    for (int i = 0; i < 120 && times.size() < 12; ++i) {
        frame(1.0 / 60);
        t += 1.0 / 60;
        while (times.size() < static_cast<std::size_t>(e->numChildren())) times.push_back(t);
        // Called while the first ten are still leaving: the two extra join the queue, and the gaps
        // checked below must stay even.
        if (i == 20) e->emit(2);
    }
    ASSERT_EQ(times.size(), 12u);
    EXPECT_NEAR(times[0], 1.0 / 60, 1e-9);
    // Ten particles have nine gaps of 0.1 s. Releases show up only at frame ends, hence the
    // tolerance of one frame.
    EXPECT_NEAR(times[9] - times[0], 0.9, 1.0 / 60 + 1e-9);
    for (std::size_t k = 1; k < times.size(); ++k) EXPECT_NEAR(times[k] - times[k - 1], 0.1, 1.0 / 60 + 1e-9) << k;
}

TEST_F(ParticleTest, ALongFrameReleasesSeveral) {
    const struct {
        double interval, variance, random, frame;
        int released;
    } cases[] = {
        {0.1, 0, 0, 0.35, 4},    // at 0, 0.1, 0.2 and 0.3
        {0, 0, 0, 0.01, 6},      // all at once
        {0.1, 0.5, 0, 0.01, 6},  // the variance makes the interval negative
        {0.1, 0.05, 0.9, 0.35, 3},  // intervals of 0.14
    };
    // A draw is the mean plus variance * (2 * random - 1). The last case gives 0.1 + 0.05 * 0.8 =
    // 0.14, so releases fall at 0, 0.14 and 0.28 within 0.35 s.
    for (const auto& c : cases) {
        rt::setRandom(std::make_shared<FixedRandom>(c.random));
        auto e = emitter();
        e->interval = c.interval;
        e->intervalVariance = c.variance;
        e->emit(6);
        frame(c.frame);
        EXPECT_EQ(e->numChildren(), c.released) << c.interval << " " << c.variance;
        EXPECT_EQ(e->pending(), 6u - c.released);
        stage->removeChild(e);
    }
}

TEST_F(ParticleTest, PoolGrowsToWhatWasInFlightAndKeepsIt) {
    auto e = emitter(5, 0.5);
    e->interval = 0;
    EXPECT_EQ(e->pooled(), 5u);
    e->emit(8);
    frame(0.01);
    EXPECT_EQ(e->numChildren(), 8);
    EXPECT_EQ(e->pooled(), 0u);
    // 0.6 s exceeds the 0.5 s lifetime, so all eight come back, including the three made beyond
    // the initial pool of five.
    for (int i = 0; i < 60; ++i) frame(0.01);
    EXPECT_EQ(e->numChildren(), 0);
    EXPECT_EQ(e->pooled(), 8u);

    // A particle of length 0 goes back at once.
    e->stateStart->duration = 0;
    e->emit(1);
    frame(0.01);
    EXPECT_EQ(e->numChildren(), 0);
    EXPECT_EQ(e->pooled(), 8u);
}

TEST_F(ParticleTest, OffTheStageEmissionPausesAndResumesWhereItStopped) {
    auto e = emitter();
    e->emit(10);
    for (int i = 0; i < 45; ++i) frame(0.01);
    EXPECT_EQ(e->numChildren(), 5);
    stage->removeChild(e);
    // This second off the stage is worth ten intervals, yet it must release nothing.
    for (int i = 0; i < 100; ++i) frame(0.01);
    EXPECT_EQ(e->numChildren(), 5);
    EXPECT_EQ(e->pending(), 5u);
    // 0.04 s were accumulated: the next one leaves 0.06 s after the return, not at once.
    stage->addChild(e);
    for (int i = 0; i < 3; ++i) frame(0.01);
    EXPECT_EQ(e->numChildren(), 5);
    for (int i = 0; i < 5; ++i) frame(0.01);
    EXPECT_EQ(e->numChildren(), 6);
    for (int i = 0; i < 45; ++i) frame(0.01);
    EXPECT_EQ(e->numChildren(), 10);
}

TEST_F(ParticleTest, ParticlesRunFromDrawnStartToDrawnEndTurnedTowardTheirFlight) {
    rt::setRandom(std::make_shared<FixedRandom>(0.75));  // a + v / 2
    auto e = emitter(20, 1);
    // With the fixed 0.75 the start scale is 0.5 + 0.1 = 0.6, the distance 100 + 10 = 110 and the
    // direction a quarter turn plus 0.1.
    e->stateStart->scale = 0.5;
    e->stateStart->scaleVariance = 0.2;
    e->stateEnd->alpha = 0;
    e->stateEnd->distance = 100;
    e->stateEnd->distanceVariance = 20;
    e->stateEnd->direction = std::numbers::pi / 2;
    e->stateEnd->directionVariance = 0.2;
    e->stateEnd->scale = 2;
    e->stateEnd->rotationAuto = true;
    e->emit();
    // A tiny first step releases the particle while it is still practically in its start state.
    frame(0.0001);
    ASSERT_EQ(e->numChildren(), 1);
    auto* p = dynamic_cast<lib::Particle*>(e->getChildAt(0));
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->x(), 0, 1e-6);
    EXPECT_NEAR(p->scaleX(), 0.6, 1e-3);
    EXPECT_NEAR(p->alpha(), 1, 1e-3);
    EXPECT_EQ(p->pivotX(), 4);
    EXPECT_EQ(p->pivotY(), 3);
    // The total is 0.9991 s of a 1 s life: close to the end state, but before the particle returns
    // to the pool.
    for (int i = 0; i < 999; ++i) frame(0.001);
    const double dir = std::numbers::pi / 2 + 0.1;
    EXPECT_NEAR(p->x(), 110 * std::cos(dir), 0.5);
    EXPECT_NEAR(p->y(), 110 * std::sin(dir), 0.5);
    EXPECT_NEAR(p->rotation(), dir, 1e-2);
    EXPECT_NEAR(p->scaleY(), 2, 1e-2);
    EXPECT_NEAR(p->alpha(), 0, 1e-2);
}

TEST_F(ParticleTest, ANewTextureResizesAndRecentresLaterParticles) {
    auto e = emitter(1);
    e->emit();
    frame(0.01);
    auto* first = dynamic_cast<lib::Particle*>(e->getChildAt(0));
    e->setTexture(texture(17, 9));
    e->emit();
    frame(0.2);
    ASSERT_EQ(e->numChildren(), 2);
    // The newer particle is at index 0, so later ones go in below earlier ones.
    auto* second = dynamic_cast<lib::Particle*>(e->getChildAt(0));
    EXPECT_NE(second, first);
    EXPECT_EQ(second->width(), 17);
    EXPECT_EQ(second->height(), 9);
    // Half of 17 is 8.5, cut to a whole 8; half of 9 becomes 4 in the same way.
    EXPECT_EQ(second->pivotX(), 8);
    EXPECT_EQ(second->pivotY(), 4);
    EXPECT_EQ(first->width(), 8);
    EXPECT_EQ(first->pivotX(), 4);
}

}  // namespace
