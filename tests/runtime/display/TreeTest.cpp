/*
 * Checks the display tree without a window: attaching and detaching children, child order,
 * disposal, bounds and coordinate conversion, event dispatch, and the class registration of the
 * geometry types. Most tests build a few named sprites, change the tree and compare either a
 * string of names or the list of events heard. The tests share no objects, so each can be run
 * alone. Results that pass through rotation or scaling are compared with a tolerance of 1e-9,
 * since sines and cosines leave rounding errors.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/EnterFrameEvent.h"
#include "runtime/display/Quad.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"

using namespace rt;

namespace {

constexpr double pi = std::numbers::pi;

// Records the events it hears, with the object's name.
struct Journal {
    std::vector<std::string> lines;
    // A trailing "<" marks an event that bubbled up from a descendant, so "parent:added<" means
    // the parent heard about its child. The listener refers to both the journal and the object, so
    // both must outlive the dispatches.
    void listen(DisplayObject& o, const std::string& type) {
        o.addEventListener(type, [this, &o, type](Event& e) {
            lines.push_back(o.name() + ":" + type + (e.target() == &o ? "" : "<"));
        });
    }
};

std::shared_ptr<Sprite> sprite(const std::string& name) {
    auto s = std::make_shared<Sprite>();
    s->setName(name);
    return s;
}

class CountingQuad : public Quad {
public:
    using Quad::Quad;
    int disposals = 0;
    // Counts the call and then runs the base version, which still has to do the real disposal. A
    // count above 1 would reveal a second disposal of the same object.
    void dispose() override {
        ++disposals;
        Quad::dispose();
    }
};

void expectRect(const Rectangle& r, double x, double y, double w, double h) {
    EXPECT_NEAR(r.x, x, 1e-9);
    EXPECT_NEAR(r.y, y, 1e-9);
    EXPECT_NEAR(r.width, w, 1e-9);
    EXPECT_NEAR(r.height, h, 1e-9);
}

}  // namespace

TEST(DisplayTree, AddingAndRemovingTellTheSubtreeAndTheStage) {
    auto stage = std::make_shared<Stage>(100, 100);
    auto parent = sprite("parent"), child = sprite("child");
    auto leaf = std::make_shared<Quad>(10, 10);
    leaf->setName("leaf");
    // The leaf goes in before the child is attached, so adding the child brings a subtree two
    // levels deep onto the stage at once.
    child->addChild(leaf);
    stage->addChild(parent);
    Journal j;
    for (DisplayObject* o : {static_cast<DisplayObject*>(parent.get()), static_cast<DisplayObject*>(child.get()),
                             static_cast<DisplayObject*>(leaf.get())})
        for (const char* t : {Event::ADDED, Event::ADDED_TO_STAGE, Event::REMOVED, Event::REMOVED_FROM_STAGE})
            j.listen(*o, t);

    parent->addChild(child);
    // "added" goes to the child and bubbles to its new parent. "addedToStage" goes to each object
    // of the arriving subtree, outer before inner, and does not bubble, so the parent has no such
    // line.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"child:added", "parent:added<", "child:addedToStage",
                                                 "leaf:addedToStage"}));
    EXPECT_EQ(leaf->stage(), stage.get());
    j.lines.clear();
    parent->removeChild(child);
    // Removal mirrors adding: the old parent still hears the bubbled "removed", and then the whole
    // subtree learns that it left the stage.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"child:removed", "parent:removed<", "child:removedFromStage",
                                                 "leaf:removedFromStage"}));
    // The leaf's own parent did not change. Its stage is null because the child above it was
    // detached.
    EXPECT_EQ(leaf->stage(), nullptr);
    EXPECT_EQ(child->parent(), nullptr);

    // Off the stage, only "added" is told.
    j.lines.clear();
    auto loose = sprite("loose");
    j.listen(*loose, Event::ADDED);
    loose->addChild(child);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"child:added", "loose:added<"}));
}

TEST(DisplayTree, ChildOrderOperations) {
    auto c = sprite("c");
    // Keeps the children alive after they leave the container. The indices used below are 0 = a, 1
    // = b, 2 = d and 3 = e.
    std::vector<std::shared_ptr<Sprite>> kids;
    for (const char* n : {"a", "b", "d", "e"}) {
        kids.push_back(sprite(n));
        c->addChild(kids.back());
    }
    // Spells the children from bottom to top as one string, so a whole order can be compared at
    // once.
    auto order = [&] {
        std::string s;
        for (int i = 0; i < c->numChildren(); ++i) s += c->getChildAt(i)->name();
        return s;
    };
    EXPECT_EQ(order(), "abde");
    c->addChildAt(sprite("x"), 2);
    EXPECT_EQ(order(), "abxde");
    // The index counts after the child has been taken out: "abxde" without a is "bxde", and index
    // 4 is then its end.
    c->setChildIndex(kids[0].get(), 4);
    EXPECT_EQ(order(), "bxdea");
    // b at index 0 and a at index 4 trade places, and the others stay put.
    c->swapChildren(kids[1].get(), kids[0].get());
    EXPECT_EQ(order(), "axdeb");
    c->addChild(kids[2]);  // a child added again moves to the top
    EXPECT_EQ(order(), "axebd");
    c->sortChildren([](const DisplayObject& l, const DisplayObject& r) { return l.name() < r.name(); });
    EXPECT_EQ(order(), "abdex");
    EXPECT_EQ(c->getChildByName("e"), kids[3].get());
    EXPECT_EQ(c->getChildByName("z"), nullptr);
    // Reading past the end gives null, whereas inserting past the end throws, as checked at the
    // bottom of this test.
    EXPECT_EQ(c->getChildAt(9), nullptr);
    // Both ends are included, so indices 1 to 3 take out b, d and e.
    c->removeChildren(1, 3);
    EXPECT_EQ(order(), "ax");
    c->removeChildren();
    EXPECT_EQ(c->numChildren(), 0);

    // Moving between containers; a container cannot go inside itself.
    auto other = sprite("other");
    other->addChild(kids[0]);
    // Adding to a second container takes the child out of the first, so an object has one parent
    // at a time.
    c->addChild(kids[0]);
    EXPECT_EQ(other->numChildren(), 0);
    EXPECT_TRUE(c->contains(kids[0].get()));
    EXPECT_FALSE(other->contains(kids[0].get()));
    // c already holds kids[0], so this would close a loop in the tree.
    EXPECT_THROW(kids[0]->addChild(c), std::invalid_argument);
    // c has one child here, which leaves 0 and 1 as the valid places to insert.
    EXPECT_THROW(c->addChildAt(sprite("y"), 5), std::out_of_range);
}

TEST(DisplayTree, RemoveChildWithDisposeDisposesOnce) {
    auto parent = sprite("p");
    auto q = std::make_shared<CountingQuad>(5, 5);
    parent->addChild(q);
    int heard = 0;
    q->addEventListener(Event::TRIGGERED, [&](Event&) { ++heard; });
    // The second argument disposes the child as well as detaching it.
    parent->removeChild(q, true);
    EXPECT_EQ(q->disposals, 1);
    EXPECT_TRUE(q->isDisposed());
    parent->dispose();
    // The child had already left the parent, so disposing the parent does not reach it again.
    EXPECT_EQ(q->disposals, 1);
    // A disposed object has no listeners left.
    q->dispatchEventWith(Event::TRIGGERED);
    EXPECT_EQ(heard, 0);

    // Disposing a container disposes each child once.
    auto box = sprite("box");
    auto a = std::make_shared<CountingQuad>(5, 5);
    box->addChild(a);
    box->dispose();
    EXPECT_EQ(a->disposals, 1);
}

TEST(DisplayTree, AChildOutlivingItsContainerHasNoParentAndCanBeAddedElsewhere) {
    auto child = sprite("child");
    {
        auto gone = sprite("gone");
        gone->addChild(child);
    }
    // The test's own pointer keeps the child alive after the block. The container must clear the
    // child's parent link as it goes, or this would read a dangling pointer.
    EXPECT_EQ(child->parent(), nullptr);
    child->removeFromParent();  // nothing to leave
    auto next = sprite("next");
    next->addChild(child);
    EXPECT_EQ(child->parent(), next.get());
    EXPECT_EQ(next->numChildren(), 1);
}

TEST(DisplayTree, BoundsOfARotatedScaledChildInItsParentsSpace) {
    auto parent = sprite("p");
    auto q = std::make_shared<Quad>(40, 20);
    parent->addChild(q);
    q->setPosition(100, 50);
    q->setPivotX(20);
    q->setPivotY(10);
    q->setScaleX(2);
    q->setScaleY(-1);  // mirrored
    q->setRotation(pi / 2);
    // 80 x 20 about its centre, turned upright: 20 wide, 80 tall, centred on (100, 50).
    expectRect(q->bounds(), 90, 10, 20, 80);
    EXPECT_NEAR(q->width(), 20, 1e-9);
    EXPECT_NEAR(q->height(), 80, 1e-9);
    // The parent has no transform of its own yet, so its bounds are those of its one child.
    expectRect(parent->bounds(), 90, 10, 20, 80);

    // In the space of a scaled grandparent.
    auto top = sprite("top");
    top->addChild(parent);
    parent->setScale(0.5);
    parent->setX(10);
    // The parent halves everything and shifts x by 10: 90 / 2 + 10 = 55, 10 / 2 = 5, and 20 x 80
    // becomes 10 x 40.
    expectRect(q->getBounds(top.get()), 55, 5, 10, 40);
    // The child in its own space, and a sibling's space.
    expectRect(q->getBounds(q.get()), 0, 0, 40, 20);
    auto sibling = std::make_shared<Quad>(1, 1);
    parent->addChild(sibling);
    sibling->setX(90);
    // The sibling's origin is at x = 90 in the shared parent, so 90 becomes 0. Both lie under the
    // same halved parent, so the size stays 20 x 80.
    expectRect(q->getBounds(sibling.get()), 0, 10, 20, 80);

    // An empty container has a size of 0 at its origin.
    auto empty = sprite("e");
    empty->setPosition(7, 8);
    expectRect(empty->bounds(), 7, 8, 0, 0);
}

TEST(DisplayTree, WidthAndHeightSettersRescale) {
    struct Case {
        double scaleX, rotation, newWidth, expectScaleX;
    };
    const Case cases[] = {
        {1, 0, 100, 2.5},   // 40 wide becomes 100
        {3, 0, 20, 0.5},    // the old scale does not matter
        {-2, 0, 80, -2},    // a mirror stays a mirror
        {0, 0, 40, 1},      // from zero
    };
    for (const Case& c : cases) {
        auto q = std::make_shared<Quad>(40, 20);
        q->setScaleX(c.scaleX);
        q->setRotation(c.rotation);
        // The setter works from the present width, as with scale 3: 120 wide, asked for 20, gives
        // 3 * 20 / 120 = 0.5. At scale 0 there is no width to divide by, so the scale has to come
        // from the unscaled 40.
        q->setWidth(c.newWidth);
        EXPECT_NEAR(q->scaleX(), c.expectScaleX, 1e-9) << c.scaleX << " -> " << c.newWidth;
        EXPECT_NEAR(q->width(), c.newWidth, 1e-9);
    }
    auto q = std::make_shared<Quad>(40, 20);
    q->setHeight(5);
    // 5 / 20 = 0.25, and the horizontal scale is left alone.
    EXPECT_NEAR(q->scaleY(), 0.25, 1e-9);
    EXPECT_NEAR(q->scaleX(), 1, 1e-9);
}

TEST(DisplayTree, LocalAndGlobalPointsRoundTrip) {
    auto stage = std::make_shared<Stage>(200, 200);
    auto a = sprite("a");
    auto b = sprite("b");
    stage->addChild(a);
    a->addChild(b);
    a->setPosition(50, 20);
    a->setRotation(pi / 2);
    b->setScale(2);
    b->setPivotX(5);
    const Point g = b->localToGlobal(Point(10, 0));
    // (10 - 5) * 2 = 10 along a's x axis, which points down the stage.
    EXPECT_NEAR(g.x, 50, 1e-9);
    // a sits at y = 20, and the 10 along its turned axis is added to that.
    EXPECT_NEAR(g.y, 30, 1e-9);
    const Point back = b->globalToLocal(g);
    EXPECT_NEAR(back.x, 10, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);
    // Rotation is kept within -pi..pi.
    a->setRotation(3 * pi / 2);
    // 3 * pi / 2 less a full turn of 2 * pi is -pi / 2, the same direction.
    EXPECT_NEAR(a->rotation(), -pi / 2, 1e-9);
}

TEST(DisplayEvents, BubblingAndStoppingIt) {
    auto top = sprite("top"), mid = sprite("mid"), leaf = sprite("leaf");
    top->addChild(mid);
    mid->addChild(leaf);
    std::vector<std::string> heard;
    auto listen = [&](Sprite& s, const std::string& tag, std::function<void(Event&)> extra = nullptr) {
        Sprite* self = &s;
        // A "?" would mean that currentTarget is not the object the listener sits on, and a "!"
        // that the target is not the leaf. Bare tags therefore check both, along with the order.
        s.addEventListener("poke", [&heard, &leaf, self, tag, extra](Event& e) {
            heard.push_back(tag + (e.currentTarget() == self ? "" : "?") + (e.target() == leaf.get() ? "" : "!"));
            if (extra) extra(e);
        });
    };
    listen(*leaf, "leaf");
    listen(*mid, "mid1");
    listen(*mid, "mid2");
    listen(*top, "top");

    leaf->dispatchEventWith("poke", true, 5);
    // Listeners of one object run in the order they were added, and the event then moves up to the
    // parent.
    EXPECT_EQ(heard, (std::vector<std::string>{"leaf", "mid1", "mid2", "top"}));
    heard.clear();
    // Without the bubbling flag only the target's listeners are called.
    leaf->dispatchEventWith("poke", false);
    EXPECT_EQ(heard, (std::vector<std::string>{"leaf"}));

    // stopPropagation lets the current object's listeners finish; the parent hears nothing.
    heard.clear();
    mid->addEventListener("poke", [](Event& e) { e.stopPropagation(); });
    leaf->dispatchEventWith("poke", true);
    EXPECT_EQ(heard, (std::vector<std::string>{"leaf", "mid1", "mid2"}));

    // stopImmediatePropagation stops at once.
    auto other = sprite("o");
    std::vector<int> calls;
    other->addEventListener("x", [&](Event& e) {
        calls.push_back(1);
        e.stopImmediatePropagation();
    });
    other->addEventListener("x", [&](Event&) { calls.push_back(2); });
    other->dispatchEventWith("x");
    EXPECT_EQ(calls, (std::vector<int>{1}));
}

TEST(DisplayEvents, ListenersChangedDuringADispatch) {
    auto s = sprite("s");
    std::vector<int> calls;
    // Declared before the first listener, which captures it by reference, and filled in when the
    // second one is added. The value is read during the dispatch, when it is already set.
    SlotId second = 0;
    s->addEventListener("x", [&](Event&) {
        calls.push_back(1);
        s->removeEventListener("x", second);
        s->addEventListener("x", [&](Event&) { calls.push_back(3); });
    });
    second = s->addEventListener("x", [&](Event&) { calls.push_back(2); });
    s->dispatchEventWith("x");
    // A listener removed before its turn is not called, and one added during a dispatch waits for
    // the next.
    EXPECT_EQ(calls, (std::vector<int>{1}));
    // The first listener and the newly added one remain.
    EXPECT_TRUE(s->hasEventListener("x"));
}

TEST(DisplayEvents, EnterFrameReachesListenersOnTheStageOnly) {
    auto stage = std::make_shared<Stage>(10, 10);
    auto on = sprite("on"), off = sprite("off");
    stage->addChild(on);
    std::vector<double> got;
    on->on<EnterFrameEvent>(Event::ENTER_FRAME, [&](EnterFrameEvent& e) { got.push_back(e.passedTime()); });
    off->on<EnterFrameEvent>(Event::ENTER_FRAME, [&](EnterFrameEvent&) { got.push_back(-1); });
    // A listener that removes a receiver still listed does not stop it hearing this frame.
    auto late = sprite("late");
    stage->addChild(late);
    late->addEventListener(Event::ENTER_FRAME, [&](Event&) { got.push_back(2); });
    on->addEventListener(Event::ENTER_FRAME, [&](Event&) { late->removeFromParent(); });
    stage->advanceTime(0.25);
    // The listener on "on" removes "late" before its turn comes, yet the 2 is still recorded, so
    // the receivers are fixed before the first one is called. No -1 appears because "off" has no
    // stage.
    EXPECT_EQ(got, (std::vector<double>{0.25, 2}));
    stage->advanceTime(0.5);
    // "late" is gone by now, and removing it again from its listener does nothing.
    EXPECT_EQ(got, (std::vector<double>{0.25, 2, 0.5}));
}

TEST(DisplayGeometry, PointAndRectangleAreRegisteredWithTheirJsonFields) {
    struct Case {
        const char* name;
        const char* fields;
    };
    for (const Case& c : {Case{"rt.geom::Point", "x,y"}, Case{"rt.geom::Rectangle", "x,y,width,height"}}) {
        const ClassInfo* info = lookupClass(c.name);
        ASSERT_NE(info, nullptr) << c.name;
        bool found = false;
        for (const auto& a : info->annotations)
            if (a.name == "ToJSON") {
                // Fatal if empty, because the next line reads the first argument.
                ASSERT_FALSE(a.args.empty());
                EXPECT_EQ(a.args[0].value, c.fields);
                found = true;
            }
        EXPECT_TRUE(found) << c.name;
        // The class can also be instantiated through its registration, without naming its C++
        // type.
        EXPECT_NE(info->create(), nullptr);
    }
    const Rectangle r(0, 0, 10, 10);
    // The rectangles share only the edge x = 10, and an overlap of no width counts as empty.
    EXPECT_TRUE(r.intersection(Rectangle(10, 0, 5, 5)).isEmpty());
    const Rectangle i = r.intersection(Rectangle(5, -5, 10, 10));
    // They overlap over x 5..10 and y 0..5, the part above y = 0 being cut off.
    EXPECT_TRUE(i.equals(Rectangle(5, 0, 5, 5)));
}
