/*
 * Tests a scrolling list that builds cells for the rows in view and reuses them as the content
 * moves. The fixture shows rows 20 high in a 100 x 100 view, filled from `numbers(n)`, whose item
 * values equal their indices, so a cell's data tells which row it stands for. Static counters in
 * the cell class show how many cells exist, were made or were redrawn. Input arrives as simulated
 * taps, drags and wheel steps, and the loop's clock drives throws, springs and animated scrolling.
 * Layouts, fixed scroll bars and a drawn picture come last.
 */
#include <gtest/gtest.h>

#include <memory>
#include <algorithm>
#include <set>

#include "UiFixture.h"
#include "runtime/ui/HorizontalLayout.h"
#include "runtime/ui/List.h"
#include "runtime/ui/SimpleScrollBar.h"
#include "runtime/ui/VerticalLayout.h"
#include "support/golden/GoldenImage.h"

namespace {

using rt::List;
using uitest::CountingCell;

struct ListTest : uitest::UiFixture {
    ListTest() {
        // Has to come before the data provider, so that the counters see the cells the list
        // creates.
        list->setItemRendererType<CountingCell>();
        list->setSize(100, 100);  // five rows of 20 in view
        stage->addChild(list);
    }
    // The item indices of the cells that exist, and their data.
    std::set<int> shownRows() const {
        std::set<int> rows;
        // Probes every index the largest test uses; an index without a cell gives null. On the way
        // it checks that each cell holds its own row's item and sits at that row's position, so it
        // suits plain `numbers` data in rows of 20 without a gap.
        for (int i = 0; i < 10000; ++i)
            if (auto* r = list->itemRendererAt(i)) {
                EXPECT_EQ(r->data().asNumber(), i);
                EXPECT_EQ(r->y(), i * 20.0);
                rows.insert(i);
            }
        return rows;
    }
    std::shared_ptr<List> list = std::make_shared<List>();
};

TEST_F(ListTest, TenThousandRowsScrollByDragAndBarWithOnlyTheCellsInView) {
    // Needed for the second half of the test, where the thumb of the bar is dragged.
    list->setInteractionMode(List::InteractionMode::TouchAndScrollBars);
    list->setDataProvider(numbers(10000));
    list->validate();
    EXPECT_EQ(shownRows(), (std::set<int>{0, 1, 2, 3, 4}));
    const int visible = 5;

    // Drags up by 30 points in steps of 6, held still before the release (no throw): the drag
    // starts past 6 points, at 12, and moves the content by the other 18.
    for (int i = 0; i < 40; ++i) {
        // The final `false` leaves the finger down, so that the pause and the release can be done
        // separately.
        drag(50, 90, 50, 60, 5, 10, false);
        loop.advance(200);
        touch(rt::TouchPhase::Ended, 50, 60);
        // Five full rows fit, and a scroll position between rows shows parts of six. The bound
        // leaves one more as a spare.
        ASSERT_LE(CountingCell::alive, visible + 2);
        ASSERT_LE(list->numItemRenderers(), visible + 2);
    }
    EXPECT_EQ(list->verticalScrollPosition(), 40 * 18);
    const auto rows = shownRows();
    // 40 x 18 = 720, so row 36 is the first in view.
    EXPECT_EQ(*rows.begin(), static_cast<int>(list->verticalScrollPosition()) / 20);

    // The bar's thumb dragged to the bottom shows the last rows.
    rt::SimpleScrollBar& bar = *list->verticalScrollBar();
    ASSERT_TRUE(bar.visible());
    // Taken in stage coordinates, one point inside the corner, so that the touch lands on the
    // thumb itself.
    const rt::Point thumb = bar.thumb()->localToGlobal(rt::Point(1, 1));
    // Goes far below the 100-point list on purpose: the position has to stop at the maximum.
    drag(thumb.x, thumb.y, thumb.x, 500, 4, 10);
    EXPECT_EQ(list->verticalScrollPosition(), list->maxVerticalScrollPosition());
    EXPECT_EQ(list->maxVerticalScrollPosition(), 10000 * 20 - 100);
    EXPECT_EQ(shownRows(), (std::set<int>{9995, 9996, 9997, 9998, 9999}));
    EXPECT_LE(CountingCell::alive, visible + 2);
    // The limit of 15 cells holds after hundreds of rows have passed and the view has jumped to
    // the far end.
    EXPECT_LE(CountingCell::made, 3 * visible);  // recycled, not remade
}

TEST_F(ListTest, ACellThatLeavesTheViewShowsTheRowThatEnters) {
    list->setDataProvider(numbers(100));
    list->validate();
    auto* first = list->itemRendererAt(0);
    // The counter is static, so the test compares with its value at this point and not with a
    // fixed number.
    const int made = CountingCell::made;
    list->setVerticalScrollPosition(20);  // row 0 leaves, row 5 enters
    EXPECT_EQ(list->itemRendererAt(0), nullptr);
    // The same object as before, now carrying item 5: the cell was moved and refilled, not
    // replaced.
    EXPECT_EQ(list->itemRendererAt(5), first);
    EXPECT_EQ(first->data().asNumber(), 5);
    EXPECT_EQ(CountingCell::made, made);
    EXPECT_EQ(shownRows(), (std::set<int>{1, 2, 3, 4, 5}));
}

TEST_F(ListTest, TapsSelectOnceAndDragsOrStoppedThrowsDoNot) {
    list->setDataProvider(numbers(100));
    int changes = 0;
    list->changed.add([&] { ++changes; });
    int events = 0;
    list->addEventListener(rt::Event::CHANGE, [&](rt::Event&) { ++events; });
    list->validate();

    // Rows are 20 high, so y = 30 falls in row 1, which covers 20 to 40.
    tap(50, 30);  // row 1
    EXPECT_EQ(list->selectedIndex(), 1);
    EXPECT_EQ(list->selectedItem().asNumber(), 1);
    EXPECT_TRUE(list->itemRendererAt(1)->isSelected());
    tap(50, 35);  // the same row again: no change
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(events, 1);

    drag(50, 70, 50, 50, 4, 100);  // a slow drag that ends over row 2
    EXPECT_EQ(list->selectedIndex(), 1);
    EXPECT_EQ(changes, 1);

    drag(50, 90, 50, 10, 4, 10);  // a fast drag throws
    // Gives the throw time to start moving, so that the next tap meets a list in motion.
    loop.advance(20);
    ASSERT_TRUE(list->isScrolling());
    const double during = list->verticalScrollPosition();
    tap(50, 50);  // stops the throw without selecting
    EXPECT_FALSE(list->isScrolling());
    // The tap stops the content exactly where it was, without finishing the throw or snapping to a
    // row.
    EXPECT_EQ(list->verticalScrollPosition(), during);
    EXPECT_EQ(changes, 1);

    tap(50, 50);
    EXPECT_EQ(changes, 2);
    // The list stopped at an arbitrary position, so the row under y = 50 is worked out from it;
    // the cast drops the part of a row.
    EXPECT_EQ(list->selectedIndex(), static_cast<int>((during + 50) / 20));

    list->setSelectable(false);  // clears the selection: one change
    tap(50, 10);
    EXPECT_EQ(list->selectedIndex(), -1);
    // The tap on the list that can no longer be selected added no change.
    EXPECT_EQ(changes, 3);
}

TEST_F(ListTest, CollectionChangesMoveTheSelectionAndRedrawTheCells) {
    auto data = numbers(10);
    list->setDataProvider(data);
    list->setSelectedIndex(3);
    int changes = 0;
    list->changed.add([&] { ++changes; });
    list->validate();

    // Inserting before the selection keeps the same item selected, so the index moves from 3 to 4.
    // The move counts as a change.
    data->addItemAt(rt::Value(100), 0);
    EXPECT_EQ(list->selectedIndex(), 4);
    EXPECT_EQ(list->selectedItem().asNumber(), 3);
    // The cells are up to date straight after the edit, with no call to `validate` in between.
    EXPECT_EQ(list->itemRendererAt(0)->data().asNumber(), 100);
    EXPECT_EQ(list->itemRendererAt(1)->data().asNumber(), 0);
    EXPECT_EQ(list->itemRendererAt(0)->y(), 0);
    EXPECT_EQ(list->itemRendererAt(1)->y(), 20);

    data->removeItemAt(0);
    EXPECT_EQ(list->selectedIndex(), 3);
    EXPECT_EQ(list->itemRendererAt(0)->data().asNumber(), 0);

    const int commits = CountingCell::commits;
    data->updateItemAt(2);
    // Updating one item redraws its cell and leaves the other four alone.
    EXPECT_EQ(CountingCell::commits, commits + 1);
    data->setItemAt(rt::Value(42), 2);
    EXPECT_EQ(list->itemRendererAt(2)->data().asNumber(), 42);
    EXPECT_EQ(list->selectedIndex(), 3);

    data->setItemAt(rt::Value(43), 3);  // the selected item replaced: nothing is selected
    EXPECT_EQ(list->selectedIndex(), -1);
    // Insertion, removal and replacing the selected item make one change each; replacing item 2
    // made none.
    EXPECT_EQ(changes, 3);
    list->setSelectedIndex(3);
    data->removeItemAt(3);  // the selected item removed
    EXPECT_EQ(list->selectedIndex(), -1);
    // Selecting row 3 again and removing it add two more.
    EXPECT_EQ(changes, 5);

    list->setSelectedIndex(1);
    data->setItems({rt::Value(7)});  // a reset clears the selection
    EXPECT_EQ(list->selectedIndex(), -1);
    EXPECT_EQ(changes, 7);
    EXPECT_EQ(list->numItemRenderers(), 1);
    EXPECT_EQ(list->itemRendererAt(0)->data().asNumber(), 7);
    // Cells for the rows that vanished are let go, with at most one kept beside the visible one.
    EXPECT_LE(CountingCell::alive, 2);

    list->setSelectedIndex(5);  // no such item
    EXPECT_EQ(list->selectedIndex(), -1);
    // Nothing was selected and nothing is now, so an index out of range brings no notification.
    EXPECT_EQ(changes, 7);
}

TEST_F(ListTest, ScrollingToAnIndexLandsOnItAtOnceOrAnimated) {
    list->setDataProvider(numbers(1000));
    const struct {
        int index;
        // Rows 998 and 999 would start at 19960 and 19980, but 1000 rows of 20 in a view of 100
        // scroll no further than 19900. A landing place of -1 marks an index that does not exist
        // and must leave the position alone.
        double seconds, landsAt;
    } cases[] = {{40, 0, 800}, {40, 0.5, 800}, {999, 0, 19900}, {998, 0.3, 19900}, {0, 0.2, 0}, {1000, 0, -1}, {-1, 0.5, -1}};
    for (const auto& c : cases) {
        // Every case starts from 300, so the targets lie on both sides and the animation is tried
        // in both directions.
        list->setVerticalScrollPosition(300);
        list->scrollToDisplayIndex(c.index, c.seconds);
        const double expected = c.landsAt < 0 ? 300 : c.landsAt;
        if (c.seconds > 0 && c.landsAt >= 0) {
            EXPECT_EQ(list->verticalScrollPosition(), 300) << c.index;
            // Seconds times 500 is half the duration in milliseconds, where the position has to
            // lie strictly between start and target.
            loop.advance(c.seconds * 500);
            const double mid = list->verticalScrollPosition();
            EXPECT_TRUE(mid > std::min(300.0, expected) && mid < std::max(300.0, expected)) << c.index << " " << mid;
            // The extra 20 ms is longer than a frame, so the closing frame has run.
            loop.advance(c.seconds * 500 + 20);
        }
        EXPECT_EQ(list->verticalScrollPosition(), expected) << c.index;
        EXPECT_FALSE(list->isScrolling());
        if (c.landsAt >= 0) {
            EXPECT_NE(list->itemRendererAt(c.index), nullptr) << c.index;
        }
    }
}

TEST_F(ListTest, ThrowsSlowDownAndEdgesSpringBack) {
    list->setDataProvider(numbers(1000));
    drag(50, 90, 50, 10, 4, 10);  // 2 points per ms upwards
    const double released = list->verticalScrollPosition();
    loop.advance(100);
    const double after100 = list->verticalScrollPosition();
    EXPECT_GT(after100, released + 100);
    loop.advance(100);
    // The second 100 ms covers less ground than the first.
    EXPECT_LT(list->verticalScrollPosition() - after100, after100 - released);  // slowing down
    loop.advance(5000);
    EXPECT_FALSE(list->isScrolling());
    const double rest = list->verticalScrollPosition();
    EXPECT_GT(rest, after100);
    loop.advance(1000);
    EXPECT_EQ(list->verticalScrollPosition(), rest);

    // Dragged 60 points past the top (after the first step of 10 that starts the drag), the
    // content goes a third of that and springs back.
    list->setVerticalScrollPosition(0);
    drag(50, 10, 50, 80, 7, 10, false);
    EXPECT_NEAR(list->verticalScrollPosition(), -60 * list->elasticity, 1e-9);
    // Holding still first leaves no speed for a throw, so what follows the release is the spring
    // alone.
    loop.advance(200);
    touch(rt::TouchPhase::Ended, 50, 80);
    EXPECT_TRUE(list->isScrolling());
    loop.advance(list->elasticSnapDuration * 1000 + 20);
    EXPECT_EQ(list->verticalScrollPosition(), 0);
    EXPECT_FALSE(list->isScrolling());

    // A throw at the bottom goes past the edge a little and comes back to it.
    list->setVerticalScrollPosition(list->maxVerticalScrollPosition() - 10);
    // Starts 10 points short of the edge and is fast enough that the throw has to run past it.
    drag(50, 90, 50, 10, 4, 10);
    bool wentPast = false;
    for (int i = 0; i < 300; ++i) {
        loop.advance(10);
        wentPast = wentPast || list->verticalScrollPosition() > list->maxVerticalScrollPosition();
        // Checked at each step, so that the overshoot stays bounded all along and not just at the
        // end.
        EXPECT_LE(list->verticalScrollPosition(), list->maxVerticalScrollPosition() + 100 * list->elasticity);
    }
    EXPECT_TRUE(wentPast);
    EXPECT_EQ(list->verticalScrollPosition(), list->maxVerticalScrollPosition());
    EXPECT_LE(CountingCell::alive, 7);
}

TEST_F(ListTest, HorizontalLayoutPlacesCellsWithGapAndPaddingAndTheWheelScrollsIt) {
    auto layout = std::make_shared<rt::HorizontalLayout>();
    layout->gap = 4;
    layout->paddingLeft = 10;
    layout->paddingTop = 3;
    list->setLayout(layout);
    // Cells 50 wide and 90 high replace the fixture's rows, so `shownRows` does not apply here.
    list->setItemRendererFactory([] { return std::make_shared<CountingCell>(50, 90); });
    list->setSize(200, 90);
    list->setDataProvider(numbers(20));
    list->validate();
    // 10 + 20 x 50 + 19 x 4 + 0 = 1086 wide; cells at 10, 64, 118, 172.
    EXPECT_EQ(list->maxHorizontalScrollPosition(), 1086 - 200);
    // The top padding of 3 plus cells of 90 in a view of 90 leaves 3 to scroll.
    EXPECT_EQ(list->maxVerticalScrollPosition(), 3);
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(list->itemRendererAt(i), nullptr) << i;
        EXPECT_EQ(list->itemRendererAt(i)->x(), 10 + 54 * i);
        EXPECT_EQ(list->itemRendererAt(i)->y(), 3);
    }
    // Cell 4 would start at 226, beyond the view's 200.
    EXPECT_EQ(list->itemRendererAt(4), nullptr);

    // Some vertical range exists, so vertical scrolling is turned off to send the wheel to the
    // horizontal axis.
    list->verticalScrollPolicy = List::ScrollPolicy::Off;
    stage->wheel.dispatch(100, 50, -2);  // two steps down scroll to the right
    EXPECT_EQ(list->horizontalScrollPosition(), 2 * list->wheelStep);
    EXPECT_EQ(list->verticalScrollPosition(), 0);
    stage->wheel.dispatch(300, 50, 5);  // outside the list
    EXPECT_EQ(list->horizontalScrollPosition(), 2 * list->wheelStep);

    // The item goes where the first one starts, after the padding.
    list->scrollToDisplayIndex(10);
    EXPECT_EQ(list->horizontalScrollPosition(), 10 * 54);
    ASSERT_NE(list->itemRendererAt(10), nullptr);
    EXPECT_EQ(list->itemRendererAt(10)->x() - list->horizontalScrollPosition(), 10);
    // Cell 8 ends at 492, left of the view's edge at 540. Cell 9 ends at 546 and still shows a
    // little, so it is not tested.
    EXPECT_EQ(list->itemRendererAt(8), nullptr);
}

TEST_F(ListTest, FixedBarsNarrowTheViewAndTrackPressesPage) {
    list->setScrollBarDisplayMode(List::ScrollBarDisplayMode::Fixed);
    list->horizontalScrollPolicy = List::ScrollPolicy::Off;
    list->setInteractionMode(List::InteractionMode::TouchAndScrollBars);
    // The skin of 10 x 10 sets the width of the bar, which a fixed bar takes from the view: 100 -
    // 10 = 90.
    list->setVerticalScrollBarFactory([] {
        auto bar = std::make_shared<rt::SimpleScrollBar>();
        auto thumb = std::make_shared<rt::Button>();
        thumb->setDefaultSkin(std::make_shared<rt::Quad>(10, 10));
        // Hands out the one captured thumb, so this factory is good for a single use per bar.
        bar->setThumbFactory([thumb] { return thumb; });
        return bar;
    });
    list->setDataProvider(numbers(20));  // 400 high in a view of 100
    list->validate();
    const rt::SimpleScrollBar& bar = *list->verticalScrollBar();
    EXPECT_EQ(list->viewWidth(), 90);
    EXPECT_EQ(bar.x(), 90);
    EXPECT_EQ(bar.thumb()->actualHeight(), 100 * 100.0 / 400);  // page / (range + page)
    EXPECT_FALSE(list->horizontalScrollBar()->visible());

    // The thumb is 25 high and covers 0 to 25, so y = 80 is on the track below it.
    tap(95, 80);  // below the thumb: one page down
    EXPECT_EQ(list->verticalScrollPosition(), 100);
    // The thumb has 75 points of free track for a range of 300, so a position of 100 puts it at
    // 25.
    EXPECT_EQ(bar.thumb()->y(), (100 - 25) * 100.0 / 300);
    tap(95, 2);  // above it: one page up
    EXPECT_EQ(list->verticalScrollPosition(), 0);
    EXPECT_EQ(list->selectedIndex(), -1);

    // Touch-only lists leave the bars to show the position; a tap beside the view selects nothing.
    list->setInteractionMode(List::InteractionMode::Touch);
    tap(95, 80);
    EXPECT_EQ(list->verticalScrollPosition(), 0);
    EXPECT_EQ(list->selectedIndex(), -1);
    // Five points left of the bar's edge the tap reaches the view again, in row 4, which covers 80
    // to 100.
    tap(85, 80);
    EXPECT_EQ(list->selectedIndex(), 4);
}

// A row: a cream or wood strip (alternating), a square marker, blue when selected.
class StripeCell : public rt::DefaultListItemRenderer {
protected:
    void initialize() override {
        // Added before the marker so that the marker is drawn on top of it.
        back_ = std::make_shared<rt::Quad>(110, 24);
        marker_ = std::make_shared<rt::Quad>(12, 12);
        marker_->setPosition(6, 6);
        addChild(back_);
        addChild(marker_);
    }
    // Cells are reused for other rows, so colour and width are set in full on each call; anything
    // left out would keep the look of the previous row.
    void commitData() override {
        back_->setColor(isSelected() ? 0x2F80ED : index() % 2 ? 0xE8CFA6 : 0xFFF4DC);
        marker_->setColor(isSelected() ? 0xFFFFFF : 0xA86B3C);
        // Widths run from 12 to 36 in steps of 6, so rows can be told apart in the picture: item 7
        // gives 12 + 6 x 2 = 24.
        marker_->setWidth(12 + 6 * (static_cast<int>(data().asNumber()) % 5));
    }

private:
    std::shared_ptr<rt::Quad> back_, marker_;
};

TEST_F(ListTest, AScrolledListWithASelectionLooksRight) {
    auto s = std::make_shared<rt::Stage>(140, 120, 0x4A2C17);
    auto l = std::make_shared<List>();
    l->setItemRendererType<StripeCell>();
    l->setScrollBarDisplayMode(List::ScrollBarDisplayMode::Fixed);
    l->horizontalScrollPolicy = List::ScrollPolicy::Off;
    l->setVerticalScrollBarFactory([] {
        auto bar = std::make_shared<rt::SimpleScrollBar>();
        // Two points on each side of the 6-point thumb make a bar 10 wide. That leaves 110 of the
        // list's 120, the width of the strips.
        bar->setPadding(2, 2, 2, 2);
        bar->setThumbFactory([] {
            auto thumb = std::make_shared<rt::Button>();
            auto skin = std::make_shared<rt::Quad>(6, 100, 0x244277);
            skin->setAlpha(0.5);
            thumb->setDefaultSkin(skin);
            return thumb;
        });
        return bar;
    });
    auto layout = std::make_shared<rt::VerticalLayout>();
    layout->gap = 2;
    l->setLayout(layout);
    l->setSize(120, 100);
    l->setPosition(10, 10);
    l->setDataProvider(numbers(40));
    s->addChild(l);
    l->setSelectedIndex(5);
    // Rows are 24 high with a gap of 2, so row 3 starts at 78 and the view at 91. The selected row
    // 5 starts at 130, 39 below the top edge, so the picture includes it.
    l->setVerticalScrollPosition(3 * 26 + 13);  // half a row cut at the top
    EXPECT_TRUE(testsupport::matchesGolden(testsupport::snapshot(*s), testsupport::goldenPath(__FILE__, "list")));
}

}  // namespace
