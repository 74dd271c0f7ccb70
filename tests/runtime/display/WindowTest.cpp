// The window renderer and the SDL input of a display, on SDL's dummy video driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "runtime/Loop.h"
#include "runtime/display/Display.h"
#include "runtime/display/Quad.h"
#include "runtime/display/ResizeEvent.h"
#include "runtime/display/TouchEvent.h"
#include "runtime/display/WindowRenderer.h"

using namespace rt;

namespace {

// Opens a 200 x 100 window over a 100 x 50 stage, so window positions are halved on the way in.
// The pad covers the stage's left half, which is 0..100 in window pixels, and the log holds the
// touches that belong to it, in stage points.
struct WindowFixture : ::testing::Test {
    VirtualLoop loop;
    std::unique_ptr<Display> display;
    std::shared_ptr<Quad> pad = std::make_shared<Quad>(50, 50);
    std::vector<std::string> log;

    void SetUp() override {
        // The dummy driver whatever the environment says: no window appears and nothing leaks.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video driver: " << SDL_GetError();
        std::string error;
        auto window = WindowRenderer::open("test", 200, 100, &error);
        ASSERT_NE(window, nullptr) << error;
        // The stage is half the window's pixels.
        display = std::make_unique<Display>(nullptr, std::make_shared<Stage>(100, 50), std::move(window));
        display->stage().addChild(pad);
        pad->on<TouchEvent>(Event::TOUCH, [this](TouchEvent& e) {
            for (const Touch* t : e.getTouches(pad.get())) {
                // Indexed by the enum's value, so the names must follow the order in which
                // TouchPhase declares its phases.
                const char* phases[] = {"began", "moved", "stationary", "ended", "hover"};
                log.push_back(std::to_string(t->id) + phases[static_cast<int>(t->phase)] + "@" +
                              std::to_string(int(t->globalX)) + "," + std::to_string(int(t->globalY)));
            }
        });
    }
    void TearDown() override {
        // The display owns the window, which has to be gone before SDL's video part is shut down.
        display.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // Taking the event by value gives it an address for the length of the call, so a test can pass
    // a temporary.
    void send(SDL_Event e) { display->handleSdlEvent(&e); }
    SDL_Event mouse(Uint32 type, int x, int y, bool down) {
        // Zeroing also leaves "which" at 0, which differs from SDL_TOUCH_MOUSEID, so the event
        // counts as coming from a real mouse.
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            // SDL sends one motion type for both cases, and the button mask tells a drag from a
            // hover.
            e.motion.x = x, e.motion.y = y, e.motion.state = down ? SDL_BUTTON_LMASK : 0;
        } else {
            e.button.x = x, e.button.y = y, e.button.button = SDL_BUTTON_LEFT;
        }
        return e;
    }
    // SDL gives finger positions as fractions of the window, so (0.1, 0.2) is (10, 10) on the
    // stage.
    SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id, e.tfinger.x = x, e.tfinger.y = y;
        return e;
    }
};

}  // namespace

TEST_F(WindowFixture, MouseIsTouchZeroWithHoverInStagePoints) {
    send(mouse(SDL_MOUSEMOTION, 20, 20, false));
    send(mouse(SDL_MOUSEBUTTONDOWN, 20, 20, true));
    // (80, 40) on the stage is off the pad, but the touch began there and stays with it until it
    // ends.
    send(mouse(SDL_MOUSEMOTION, 160, 80, true));
    send(mouse(SDL_MOUSEBUTTONUP, 160, 80, false));
    // A mouse event SDL made from a finger is not read again.
    SDL_Event synthesized = mouse(SDL_MOUSEBUTTONDOWN, 20, 20, true);
    // The finger arrives as an event of its own, so reading this one too would report one press as
    // two touches.
    synthesized.button.which = SDL_TOUCH_MOUSEID;
    send(synthesized);
    EXPECT_EQ(log, (std::vector<std::string>{"0hover@10,10", "0began@10,10", "0moved@80,40", "0ended@80,40"}));
}

TEST_F(WindowFixture, FingersAreFurtherTouches) {
    // SDL's finger ids are arbitrary. They are mapped to small numbers from 1 up, because 0
    // belongs to the mouse.
    send(finger(SDL_FINGERDOWN, 77, 0.1f, 0.2f));
    send(finger(SDL_FINGERDOWN, 99, 0.2f, 0.4f));
    send(finger(SDL_FINGERMOTION, 99, 0.3f, 0.4f));
    send(finger(SDL_FINGERUP, 77, 0.1f, 0.2f));
    send(finger(SDL_FINGERUP, 99, 0.3f, 0.4f));
    // A finger coming down after both lifted takes the first id again.
    send(finger(SDL_FINGERDOWN, 55, 0.1f, 0.2f));
    EXPECT_EQ(log, (std::vector<std::string>{"1began@10,10", "1stationary@10,10", "2began@20,20",
                                            "1stationary@10,10", "2moved@30,20", "1ended@10,10",
                                            "2stationary@30,20", "2ended@30,20", "1began@10,10"}));
}

TEST_F(WindowFixture, WheelResizeAndAFrame) {
    std::vector<double> wheel;
    display->stage().wheel.add([&](double, double, double delta) { wheel.push_back(delta); });
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    w.wheel.preciseY = -2;
    send(w);
    EXPECT_EQ(wheel, (std::vector<double>{-2}));

    std::vector<double> sizes;
    display->stage().on<ResizeEvent>(Event::RESIZE, [&](ResizeEvent& e) { sizes.push_back(e.width()); });
    // The event carries no size, and the scale still comes out as 200 / 100 = 2.
    SDL_Event r{};
    r.type = SDL_WINDOWEVENT;
    r.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    send(r);
    EXPECT_EQ(sizes.size(), 1u);
    EXPECT_DOUBLE_EQ(display->stage().contentScaleFactor(), 2);

    display->render();
    // The pad is the only thing on the stage with something to draw.
    EXPECT_EQ(display->renderer()->drawCalls(), 1);
}

TEST_F(WindowFixture, AnOverlayDrawsLastAndTakesThePointerEventsItStops) {
    std::vector<std::string> seen;
    // Captured by reference, so the test can change the overlay's answer between events.
    bool stop = true;
    int draws = 0;
    display->setOverlay({[&](Renderer&) { ++draws; },
                         [&](bool touch, TouchPhase, double x, double y) {
                             seen.push_back((touch ? "touch@" : "mouse@") + std::to_string(int(x)) + "," +
                                            std::to_string(int(y)));
                             return stop;
                         },
                         nullptr, nullptr});
    // The overlay gets window pixels; what it stops never reaches the stage.
    send(mouse(SDL_MOUSEBUTTONDOWN, 20, 20, true));
    // Half of 200 x 100 is (100, 50), so fingers too reach the overlay in window pixels.
    send(finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
    EXPECT_TRUE(log.empty());
    stop = false;
    // The first press was stopped and left no touch behind, so this one begins a new touch instead
    // of repeating it.
    send(mouse(SDL_MOUSEBUTTONDOWN, 20, 20, true));
    EXPECT_EQ(seen, (std::vector<std::string>{"mouse@20,20", "touch@100,50", "mouse@20,20"}));
    EXPECT_EQ(log, (std::vector<std::string>{"0began@10,10"}));
    display->render();
    // The events alone caused no drawing, and the one render calls the overlay once.
    EXPECT_EQ(draws, 1);
}
