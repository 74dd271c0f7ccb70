/*
 * Steps movie clips and animation clocks by hand with fixed amounts of time and checks which frame
 * is on show, so no real time passes. Two tests call a clip directly, first through playback, then
 * through edits to its frame list; the third leaves clips to a clock, which advances them through
 * Animatable. At 10 frames a second, a step of 0.1 moves one frame on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "DisplayFixture.h"
#include "runtime/display/AnimationClock.h"
#include "runtime/display/MovieClip.h"

using namespace rt;
using displaytest::solid;

namespace {
std::vector<std::shared_ptr<Texture>> frames(int n) {
    std::vector<std::shared_ptr<Texture>> out;
    for (int i = 0; i < n; ++i) out.push_back(solid(4 + i, 4, 0xFFFFFFFF));
    return out;
}
}  // namespace

TEST(MovieClip, PlaysLoopsAndCompletes) {
    auto f = frames(3);
    auto clip = std::make_shared<MovieClip>(f, 10);  // 0.1 s a frame
    int completes = 0;
    clip->addEventListener(Event::COMPLETE, [&](Event&) { ++completes; });
    struct Step {
        double seconds;
        int frame;
        int completes;
    };
    // Times add up over the steps. The clip lasts 0.3 s, so 0.05, 0.1 and 0.25 show frames 0, 1
    // and 2, and 0.3 wraps to frame 0 with the first COMPLETE. The last two reach 0.25 and then
    // 0.35, which wraps to 0.05 and completes again.
    const Step steps[] = {{0.05, 0, 0}, {0.05, 1, 0}, {0.15, 2, 0}, {0.05, 0, 1}, {0.25, 2, 1}, {0.1, 0, 2}};
    for (const Step& s : steps) {
        clip->advanceTime(s.seconds);
        EXPECT_EQ(clip->currentFrame(), s.frame) << clip->currentTime();
        EXPECT_EQ(completes, s.completes) << clip->currentTime();
    }
    EXPECT_EQ(clip->texture(), f[0]);

    // Without looping it stops on the last frame, completing once.
    clip->setLoop(false);
    clip->setCurrentFrame(1);
    clip->advanceTime(1);
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_TRUE(clip->isComplete());
    EXPECT_FALSE(clip->isPlaying());
    // Already at its end, the clip fires no further COMPLETE: two from looping plus one here make
    // 3.
    clip->advanceTime(1);
    EXPECT_EQ(completes, 3);

    // Pause holds, stop goes back to the start.
    clip->setLoop(true);
    clip->setCurrentFrame(1);
    clip->pause();
    clip->advanceTime(1);
    EXPECT_EQ(clip->currentFrame(), 1);
    clip->stop();
    EXPECT_EQ(clip->currentFrame(), 0);
    EXPECT_FALSE(clip->isPlaying());
}

TEST(MovieClip, FramesAddedReplacedAndRemoved) {
    auto f = frames(2);
    auto clip = std::make_shared<MovieClip>(f, 10);
    auto extra = solid(9, 9, 0xFFFFFFFF);
    clip->addFrame(extra, 0.5);
    EXPECT_EQ(clip->numFrames(), 3);
    EXPECT_NEAR(clip->totalTime(), 0.7, 1e-9);
    clip->setCurrentFrame(1);
    clip->addFrameAt(0, extra);  // the frame on show stays on show
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_EQ(clip->texture(), f[1]);
    clip->setFrameTexture(2, extra);
    EXPECT_EQ(clip->texture(), extra);
    // The list is extra, f[0], extra, extra at this point. Removing the frame on show keeps index
    // 2, which then means the frame that followed.
    clip->removeFrameAt(2);
    EXPECT_EQ(clip->numFrames(), 3);
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_EQ(clip->texture(), extra);
    EXPECT_THROW(clip->addFrameAt(9, extra), std::out_of_range);
    EXPECT_THROW(clip->removeFrameAt(-1), std::out_of_range);
    while (clip->numFrames() > 1) clip->removeFrameAt(0);
    EXPECT_THROW(clip->removeFrameAt(0), std::logic_error);
    EXPECT_THROW(MovieClip({}, 10), std::invalid_argument);

    // A new frame rate rescales every duration.
    auto c2 = std::make_shared<MovieClip>(frames(2), 10);
    c2->setFps(20);
    EXPECT_NEAR(c2->totalTime(), 0.1, 1e-9);
}

TEST(AnimationClock, AdvancesWhatIsAliveAndListed) {
    AnimationClock clock;
    auto a = std::make_shared<MovieClip>(frames(4), 10);
    auto b = std::make_shared<MovieClip>(frames(4), 10);
    clock.add(a);
    // A second add of the same clip must not list it twice, or a would stand on frame 2 after one
    // step.
    clock.add(a);
    clock.add(b);
    clock.advanceTime(0.1);
    EXPECT_EQ(a->currentFrame(), 1);
    EXPECT_EQ(b->currentFrame(), 1);
    // One removed during the advance is not moved on; one added meanwhile waits.
    auto c = std::make_shared<MovieClip>(frames(4), 10);
    struct Remover : Animatable {
        AnimationClock* clock;
        Animatable* victim;
        std::shared_ptr<Animatable> newcomer;
        void advanceTime(double) override {
            clock->remove(victim);
            clock->add(newcomer);
        }
    };
    AnimationClock second;
    auto remover = std::make_shared<Remover>();
    remover->clock = &second;
    remover->victim = b.get();
    remover->newcomer = c;
    // The remover goes in ahead of b, so b is still waiting for its turn when it is taken out and
    // keeps the frame 1 that the first clock gave it.
    second.add(remover);
    second.add(b);
    second.advanceTime(0.1);
    EXPECT_EQ(b->currentFrame(), 1);
    EXPECT_EQ(c->currentFrame(), 0);
    EXPECT_TRUE(second.contains(c.get()));
    // A clip that is gone drops out.
    b.reset();
    // Elapsed time counts this clock's own two steps, 0.1 + 0.1, and not the one given to the
    // other clock.
    clock.advanceTime(0.1);
    EXPECT_EQ(a->currentFrame(), 2);
    EXPECT_NEAR(clock.elapsedTime(), 0.2, 1e-9);
}
