/*
 * Checks where a vertical layout puts the children of a 100 by 100 container, using real quads and
 * reading their positions afterwards. Tests fill the shared target, build a layout on it and then
 * call update, which does the placing. The child helper puts each quad into both the target and
 * kids, so a test can name quads by order of creation.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "lib/ui/Container.h"
#include "lib/ui/LayoutVertical.h"
#include "runtime/display/Quad.h"

using lib::Container;
using lib::LayoutVertical;

namespace {

struct LayoutVerticalTest : ::testing::Test {
    std::shared_ptr<Container> target = std::make_shared<Container>();
    std::vector<std::shared_ptr<rt::Quad>> kids;

    void SetUp() override { target->resize(100, 100); }
    rt::Quad& child(double w, double h, bool visible = true) {
        kids.push_back(std::make_shared<rt::Quad>(w, h));
        kids.back()->setVisible(visible);
        target->addChild(kids.back());
        return *kids.back();
    }
    void addExampleChildren() {
        child(100, 20);
        child(60, 30, false).setPosition(7, 9);
        child(40, 15);
    }
};

TEST_F(LayoutVerticalTest, StacksVisibleChildrenWithGapAndAlignment) {
    struct Case {
        rt::VAlign vAlign;
        double offset;
    };
    // The visible children and one gap are 20 + 10 + 15 = 45 high, which leaves 55 of the 100.
    // Bottom shifts the stack by all of it, Center by half, 27.5 cut to 27.
    for (const Case c : {Case{rt::VAlign::Top, 0}, Case{rt::VAlign::Bottom, 55}, Case{rt::VAlign::Center, 27}}) {
        SCOPED_TRACE(static_cast<int>(c.vAlign));
        target->removeChildren();
        kids.clear();
        addExampleChildren();
        LayoutVertical layout(target, 10, rt::HAlign::Center, c.vAlign);
        layout.update();
        EXPECT_DOUBLE_EQ(kids[0]->x(), 0);
        EXPECT_DOUBLE_EQ(kids[0]->y(), c.offset);
        EXPECT_DOUBLE_EQ(kids[2]->x(), 30);
        EXPECT_DOUBLE_EQ(kids[2]->y(), 30 + c.offset);
        EXPECT_DOUBLE_EQ(kids[1]->x(), 7);  // the invisible child keeps its place
        EXPECT_DOUBLE_EQ(kids[1]->y(), 9);
        // The height includes the offset above the stack.
        EXPECT_DOUBLE_EQ(layout.childrenHeight(), 45 + c.offset);
        EXPECT_DOUBLE_EQ(layout.childrenWidth(), 100);
    }
}

TEST_F(LayoutVerticalTest, RunningYDropsTheFractionAfterEveryChild) {
    child(10, 10.5);
    child(10, 10.5);
    LayoutVertical layout(target);
    layout.update();
    EXPECT_DOUBLE_EQ(kids[1]->y(), 10);
}

TEST_F(LayoutVerticalTest, RightAlignmentAndAClipLimitedContainerChild) {
    auto clipped = std::make_shared<Container>();
    clipped->resize(80, 50);
    // The clip's 60 by 20 counts in place of the 80 by 50 size: right alignment gives x = 100 - 60
    // = 40, and the next child starts at y = 20.
    clipped->setClipRect(rt::Rectangle(0, 0, 60, 20));
    target->addChild(clipped);
    child(40, 10);
    LayoutVertical layout(target, 0, rt::HAlign::Right);
    layout.update();
    EXPECT_DOUBLE_EQ(clipped->x(), 40);
    EXPECT_DOUBLE_EQ(kids[0]->x(), 60);
    EXPECT_DOUBLE_EQ(kids[0]->y(), 20);
}

TEST_F(LayoutVerticalTest, ResizeGivesTheTargetTheStackSizeAndLeavesNoOffset) {
    addExampleChildren();
    LayoutVertical layout(target, 10, rt::HAlign::Center, rt::VAlign::Center);
    // Passing true makes the target 45 high, so centring has no spare space left to share out.
    layout.update(true);
    EXPECT_DOUBLE_EQ(target->w(), 100);
    EXPECT_DOUBLE_EQ(target->h(), 45);
    EXPECT_DOUBLE_EQ(kids[0]->y(), 0);
    EXPECT_DOUBLE_EQ(kids[2]->y(), 30);
}

TEST_F(LayoutVerticalTest, OwnChildrenInListOrderWhenAutoIsOff) {
    addExampleChildren();
    LayoutVertical layout(target);
    layout.auto_ = false;
    layout.update();
    EXPECT_DOUBLE_EQ(kids[2]->y(), 0);  // an empty own list places nothing
    EXPECT_EQ(layout.childrenHeight(), 0);

    layout.add(kids[2]);
    layout.add(kids[0]);
    layout.remove(kids[1].get());  // never added: unchanged
    ASSERT_EQ(layout.getTotalChildren(), 2);
    layout.update();
    EXPECT_DOUBLE_EQ(kids[2]->y(), 0);
    // The layout's own list has kids[2] first, so kids[0] starts below its 15 units, against the
    // target's child order.
    EXPECT_DOUBLE_EQ(kids[0]->y(), 15);
    layout.remove(kids[2].get());
    EXPECT_EQ(layout.getChildAt(0), kids[0].get());
}

}  // namespace
