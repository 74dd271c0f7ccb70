/*
 * Feeds scripted pointer updates to a stage's touch processor and checks what listeners in a small
 * display tree hear. Scene builds the tree, touch() passes an update to the processor, and the
 * resulting events come back through listeners, either as log lines written by record() or as
 * values captured by a test. The fixture inherits Scene, so a test uses its members directly. The
 * hit table builds a fresh Scene for each row instead, because a touch that has begun stays
 * current until it ends. Time stands still until a test advances the virtual loop.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Loop.h"
#include "runtime/display/Quad.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TouchEvent.h"

using namespace rt;

namespace {

const char* phaseName(TouchPhase p) {
    switch (p) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Stationary: return "stationary";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Hover: return "hover";
    }
    return "?";
}

// A stage with a container holding two quads side by side: A at (0..50, 0..50), B at (60..110).
struct Scene {
    // Declared before the stage, so it is constructed first and destroyed last.
    VirtualLoop loop;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(200, 200);
    std::shared_ptr<Sprite> box = std::make_shared<Sprite>();
    std::shared_ptr<Quad> a = std::make_shared<Quad>(50, 50);
    std::shared_ptr<Quad> b = std::make_shared<Quad>(50, 50);
    std::vector<std::string> log;

    Scene() {
        a->setName("A");
        b->setName("B");
        box->setName("box");
        b->setX(60);
        box->addChild(a);
        box->addChild(b);
        stage->addChild(box);
    }
    // Logs "<listener>:<phase>@x,y" for the listener's own touches, in its own space.
    void record(DisplayObject& o) {
        // A raw pointer, so the listener stored in the object does not keep that object alive. The
        // lambda also holds this, so the Scene must stay in place while events are dispatched.
        DisplayObject* self = &o;
        o.on<TouchEvent>(Event::TOUCH, [this, self](TouchEvent& e) {
            for (const Touch* t : e.getTouches(self)) {
                // The casts below drop fractions, which is why the tests that log use positions
                // that come out whole.
                const Point p = t->getLocation(self);
                log.push_back(self->name() + ":" + phaseName(t->phase) + "@" + std::to_string(int(p.x)) + "," +
                              std::to_string(int(p.y)));
            }
        });
    }
    void touch(int id, TouchPhase phase, double x, double y) { stage->touchProcessor().update(id, phase, x, y); }
};

// Googletest builds a new fixture for each test, so touches, log and virtual time start fresh.
struct TouchFixture : ::testing::Test, Scene {};

}  // namespace

TEST_F(TouchFixture, ATouchKeepsItsTargetWhenItMovesOffAndBubbles) {
    record(*a);
    record(*b);
    record(*box);
    touch(1, TouchPhase::Began, 10, 10);
    touch(1, TouchPhase::Moved, 80, 20);  // over B now
    touch(1, TouchPhase::Ended, 150, 150);  // off both
    // Each update reaches A first and then the box, whose getTouches also counts touches on its
    // children. B stays silent even at (80, 20), which lies within its 60..110.
    EXPECT_EQ(log, (std::vector<std::string>{"A:began@10,10", "box:began@10,10", "A:moved@80,20", "box:moved@80,20",
                                            "A:ended@150,150", "box:ended@150,150"}));
    // An ended touch is still reported in its last event, but is dropped from the list once the
    // update returns.
    EXPECT_TRUE(stage->touchProcessor().currentTouches().empty());
}

TEST_F(TouchFixture, StopPropagationKeepsTheParentOut) {
    record(*box);
    a->addEventListener(Event::TOUCH, [](Event& e) { e.stopPropagation(); });
    touch(1, TouchPhase::Began, 10, 10);
    touch(1, TouchPhase::Ended, 10, 10);
    EXPECT_TRUE(log.empty());
    // x = 70 hits B, which has no stopping listener, so the box hears this one.
    touch(2, TouchPhase::Began, 70, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"box:began@70,10"}));
}

// (20, 20) lies inside A and left of B. A row expecting "stage" is a miss: when no child takes the
// touch, the stage itself becomes the target.
TEST_F(TouchFixture, WhatIsNeverHit) {
    struct Case {
        const char* what;
        std::function<void(Scene&)> change;
        const char* hit;  // name of the object hit at (20, 20)
    };
    const Case cases[] = {
        {"A itself", [](Scene&) {}, "A"},
        {"hidden A", [](Scene& f) { f.a->setVisible(false); }, "stage"},
        {"untouchable A", [](Scene& f) { f.a->setTouchable(false); }, "stage"},
        {"untouchable parent", [](Scene& f) { f.box->setTouchable(false); }, "stage"},
        {"hidden parent", [](Scene& f) { f.box->setVisible(false); }, "stage"},
        {"transparent A is still hit", [](Scene& f) { f.a->setAlpha(0); }, "A"},
        {"topmost wins", [](Scene& f) {
             auto over = std::make_shared<Quad>(30, 30);
             over->setName("over");
             // Covers 10..40 both ways, so it contains (20, 20), and being added last it lies
             // above A.
             over->setPosition(10, 10);
             f.box->addChild(over);
         }, "over"},
        {"clipped out", [](Scene& f) { f.box->setClipRect(Rectangle(0, 0, 15, 15)); }, "stage"},
        {"clipped out under a turned parent", [](Scene& f) {
             f.box->setClipRect(Rectangle(0, 0, 15, 15));
             // Turned back by 0.1 radians, (20, 20) is about (21.9, 17.9) in the box's space,
             // still outside the 15 x 15 clip.
             f.box->setRotation(0.1);
         }, "stage"},
        {"inside the clip", [](Scene& f) { f.box->setClipRect(Rectangle(0, 0, 25, 25)); }, "A"},
    };
    for (const Case& c : cases) {
        Scene f;
        // Scene leaves the stage unnamed, and the rows compare by name.
        f.stage->setName("stage");
        c.change(f);
        f.touch(1, TouchPhase::Began, 20, 20);
        // Fatal on failure, because the next line reads element 0.
        ASSERT_EQ(f.stage->touchProcessor().currentTouches().size(), 1u);
        DisplayObject* target = f.stage->touchProcessor().currentTouches()[0].target();
        ASSERT_NE(target, nullptr) << c.what;
        EXPECT_EQ(target->name(), c.hit) << c.what;
    }
}

TEST_F(TouchFixture, TwoFingersGiveTwoTouches) {
    std::vector<std::string> seen;
    box->on<TouchEvent>(Event::TOUCH, [&](TouchEvent& e) {
        std::string s;
        // Lists each current touch on the box or its children, in the order they began. A finger
        // that the update does not concern comes out as stationary.
        for (const Touch* t : e.getTouches(box.get())) s += std::to_string(t->id) + phaseName(t->phase) + " ";
        seen.push_back(s);
    });
    touch(1, TouchPhase::Began, 10, 10);
    touch(2, TouchPhase::Began, 70, 10);
    touch(2, TouchPhase::Moved, 75, 10);
    touch(1, TouchPhase::Ended, 10, 10);
    touch(2, TouchPhase::Ended, 75, 10);
    // One event per update, heard once by the box although both of its children are touched.
    EXPECT_EQ(seen, (std::vector<std::string>{"1began ", "1stationary 2began ", "1stationary 2moved ",
                                             "1ended 2stationary ", "2ended "}));
}

TEST_F(TouchFixture, MovementPreviousLocationTapsAndHover) {
    std::vector<const Touch*> mine;
    // A copy of the touch, so it can still be read after the dispatch that delivered it.
    Touch last;
    int taps = 0;
    bool overA = false;
    a->on<TouchEvent>(Event::TOUCH, [&](TouchEvent& e) {
        overA = e.interactsWith(a.get());
        if (const Touch* t = e.getTouch(a.get(), TouchPhase::Moved)) last = *t;
        // Changes only when a touch begins, so the count holds through the moves and the end.
        if (const Touch* t = e.getTouch(a.get(), TouchPhase::Began)) taps = t->tapCount;
    });
    a->setScale(2);  // A's space is half the stage's
    touch(0, TouchPhase::Hover, 10, 10);
    EXPECT_TRUE(overA);
    // At scale 2 A covers 0..100, so (150, 150) is off it.
    touch(0, TouchPhase::Hover, 150, 150);  // A hears that the hover left
    EXPECT_FALSE(overA);
    touch(0, TouchPhase::Began, 10, 10);
    loop.advance(100);
    touch(0, TouchPhase::Moved, 30, 14);
    // The stage movement is (20, 4), which halves to (10, 2) in A's space.
    EXPECT_NEAR(last.getMovement(a.get()).x, 10, 1e-9);
    EXPECT_NEAR(last.getMovement(a.get()).y, 2, 1e-9);
    // A null space means stage coordinates, hence 10 and not 5.
    EXPECT_NEAR(last.getPreviousLocation(nullptr).x, 10, 1e-9);
    // The loop counts in milliseconds and the timestamp in seconds, so 100 becomes 0.1.
    EXPECT_NEAR(last.timestamp, 0.1, 1e-9);
    touch(0, TouchPhase::Ended, 30, 14);
    EXPECT_EQ(taps, 1);
    // A new press 200 ms later and 2 points away continues the run of taps. The 400 ms pause
    // further down breaks it, and the count starts again at 1.
    loop.advance(200);
    touch(0, TouchPhase::Began, 32, 14);
    EXPECT_EQ(taps, 2);
    touch(0, TouchPhase::Ended, 32, 14);
    loop.advance(400);
    touch(0, TouchPhase::Began, 32, 14);
    EXPECT_EQ(taps, 1);
    // An update of a touch that never began is ignored.
    touch(7, TouchPhase::Moved, 1, 1);
    // The one left is touch 0, which is still down.
    EXPECT_EQ(stage->touchProcessor().currentTouches().size(), 1u);
}

TEST_F(TouchFixture, DesktopPinchMirrorsASecondTouch) {
    stage->touchProcessor().simulateMultiTouch = true;
    std::vector<std::size_t> counts;
    stage->on<TouchEvent>(Event::TOUCH, [&](TouchEvent& e) { counts.push_back(e.touches().size()); });
    // The last argument is the modifier that asks for the second touch.
    stage->touchProcessor().update(0, TouchPhase::Began, 20, 30, false, true);
    // A reference to the processor's own list, so the checks after the next update read the moved
    // positions.
    const auto& touches = stage->touchProcessor().currentTouches();
    ASSERT_EQ(touches.size(), 2u);
    // The mirror goes through the centre of the 200 x 200 stage: 200 - 20 = 180 and 200 - 30 =
    // 170.
    EXPECT_EQ(touches[1].globalX, 180);
    EXPECT_EQ(touches[1].globalY, 170);
    stage->touchProcessor().update(0, TouchPhase::Moved, 30, 30, false, true);
    EXPECT_EQ(touches[1].globalX, 170);
    // Ending without the modifier still ends the mirrored touch along with the real one.
    stage->touchProcessor().update(0, TouchPhase::Ended, 30, 30);
    EXPECT_TRUE(stage->touchProcessor().currentTouches().empty());
    // Without the modifier, the mouse is one touch.
    stage->touchProcessor().update(0, TouchPhase::Began, 20, 30);
    EXPECT_EQ(stage->touchProcessor().currentTouches().size(), 1u);
}
