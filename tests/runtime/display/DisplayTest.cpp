/*
 * Runs a Display on a virtual loop with a renderer that only counts, so start-up, frame order,
 * stopping and disposal can be checked step by step. Callbacks append lines to one shared log, and
 * comparing that log with a list proves the order of events. The second test leaves the display
 * unstarted and checks resize events and the scale factor.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "runtime/Loop.h"
#include "runtime/display/Display.h"
#include "runtime/display/EnterFrameEvent.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/NullRenderer.h"
#include "runtime/display/ResizeEvent.h"
#include "runtime/display/Sprite.h"
#include "runtime/tween/Tween.h"

using namespace rt;

namespace {
// Notes what happens in which order within a frame.
class Probe : public Sprite, public Animatable {
public:
    // Has no initial value, so it must be set before a clock first advances the probe; the root
    // factory below does that.
    std::vector<std::string>* log;
    void advanceTime(double s) override { log->push_back("clock " + std::to_string(int(s * 1000))); }
};
}  // namespace

TEST(Display, StartMakesTheRootLaterAndFramesRunInOrder) {
    VirtualLoop loop;
    loop.setFrameInterval(16);
    auto renderer = std::make_unique<NullRenderer>(360, 640);
    // Ownership moves into the display, so this plain pointer is kept to read the frame count
    // while the display lives.
    NullRenderer* null = renderer.get();
    std::vector<std::string> log;
    std::shared_ptr<Probe> root;
    Display display(
        [&] {
            root = std::make_shared<Probe>();
            root->log = &log;
            log.push_back("root made");
            return root;
        },
        std::make_shared<Stage>(720, 1280), std::move(renderer));
    EXPECT_EQ(Display::current(), &display);
    display.addEventListener(Event::CONTEXT_CREATED, [&](Event&) { log.push_back("context"); });
    display.addEventListener(Event::ROOT_CREATED, [&](Event&) { log.push_back("rootCreated"); });
    // start() only schedules the work: nothing is logged until the loop runs, and the context
    // event comes before the root is made.
    display.start();
    EXPECT_TRUE(log.empty());
    loop.runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"context", "root made", "rootCreated"}));
    EXPECT_EQ(display.root(), root);
    EXPECT_EQ(root->stage(), &display.stage());
    // Half the pixels per point.
    EXPECT_DOUBLE_EQ(display.stage().contentScaleFactor(), 0.5);

    log.clear();
    display.animationClock().add(root);
    root->on<EnterFrameEvent>(Event::ENTER_FRAME, [&](EnterFrameEvent& e) {
        log.push_back("enterFrame " + std::to_string(int(e.passedTime() * 1000)));
    });
    struct Target {
        double v = 0;
    };
    auto tweened = std::make_shared<Target>();
    // The tween lasts 32 ms, two frames of 16, so it is still under way at the first frame and its
    // update is logged after the clock's.
    Tween::to(tweened, 0.032, TweenVars().prop(fieldProperty("v", tweened, &Target::v), 1).onUpdate([&] {
        log.push_back("tween");
    }));
    loop.advance(16);
    EXPECT_EQ(log, (std::vector<std::string>{"enterFrame 16", "clock 16", "tween"}));
    EXPECT_EQ(null->framesPresented(), 1);

    // Stopped, frames move nothing; rendering goes on unless suspended.
    log.clear();
    display.stop();
    loop.advance(16);
    // (Tweens run on the loop's own frames whether or not the display runs.)
    for (const auto& line : log) EXPECT_TRUE(line == "tween") << line;
    EXPECT_EQ(null->framesPresented(), 2);
    display.stop(true);
    loop.advance(16);
    EXPECT_EQ(null->framesPresented(), 2);
    display.start();
    log.clear();
    loop.advance(16);
    // The two frames that went by while stopped are not made up for: the first one after the
    // restart reports 16 ms, not 48.
    EXPECT_EQ(log.front(), "enterFrame 16");
    EXPECT_EQ(null->framesPresented(), 3);

    display.dispose();
    EXPECT_TRUE(root->isDisposed());
    // No expectation follows; the step shows that a frame falling due after disposal does no harm.
    loop.advance(16);
}

TEST(Display, ResizeTellsTheStage) {
    VirtualLoop loop;
    Display display(nullptr, std::make_shared<Stage>(100, 100), std::make_unique<NullRenderer>(100, 100));
    std::vector<double> sizes;
    display.stage().on<ResizeEvent>(Event::RESIZE, [&](ResizeEvent& e) {
        sizes.push_back(e.width());
        sizes.push_back(e.height());
    });
    display.stage().dispatchResize(300, 200);
    EXPECT_EQ(sizes, (std::vector<double>{300, 200}));
    display.setViewport(Rectangle(0, 0, 300, 300));
    // 300 pixels over 100 points give 3. Had the resize event itself changed the stage to 300
    // wide, the factor would be 1.
    EXPECT_DOUBLE_EQ(display.stage().contentScaleFactor(), 3);
}
