#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "UiFixture.h"
#include "runtime/ui/HorizontalLayout.h"
#include "runtime/ui/List.h"
#include "runtime/ui/SimpleScrollBar.h"

namespace {

using rt::List;
using uitest::CountingCell;

struct ListTest : uitest::UiFixture {
    ListTest() {
        list->setItemRendererType<CountingCell>();
        list->setSize(100, 100);  // five rows of 20 in view
        stage->addChild(list);
    }
    // The item indices of the cells that exist, and their data.
    std::set<int> shownRows() const {
        std::set<int> rows;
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
    list->setInteractionMode(List::InteractionMode::TouchAndScrollBars);
    list->setDataProvider(numbers(10000));
    list->validate();
    EXPECT_EQ(shownRows(), (std::set<int>{0, 1, 2, 3, 4}));
    const int visible = 5;

    // Drags up by 30 points in steps of 6, held still before the release (no throw): the drag
    // starts past 6 points, at 12, and moves the content by the other 18.
    for (int i = 0; i < 40; ++i) {
        drag(50, 90, 50, 60, 5, 10, false);
        loop.advance(200);
        touch(rt::TouchPhase::Ended, 50, 60);
        ASSERT_LE(CountingCell::alive, visible + 2);
        ASSERT_LE(list->numItemRenderers(), visible + 2);
    }
    EXPECT_EQ(list->verticalScrollPosition(), 40 * 18);
    const auto rows = shownRows();
    EXPECT_EQ(*rows.begin(), static_cast<int>(list->verticalScrollPosition()) / 20);

    // The bar's thumb dragged to the bottom shows the last rows.
    rt::SimpleScrollBar& bar = *list->verticalScrollBar();
    ASSERT_TRUE(bar.visible());
    const rt::Point thumb = bar.thumb()->localToGlobal(rt::Point(1, 1));
    drag(thumb.x, thumb.y, thumb.x, 500, 4, 10);
    EXPECT_EQ(list->verticalScrollPosition(), list->maxVerticalScrollPosition());
    EXPECT_EQ(list->maxVerticalScrollPosition(), 10000 * 20 - 100);
    EXPECT_EQ(shownRows(), (std::set<int>{9995, 9996, 9997, 9998, 9999}));
    EXPECT_LE(CountingCell::alive, visible + 2);
    EXPECT_LE(CountingCell::made, 3 * visible);  // recycled, not remade
}

}  // namespace
