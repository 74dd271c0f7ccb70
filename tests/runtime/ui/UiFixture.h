// A stage on a virtual loop with frames every 10 ms, touches by hand, and a list cell that
// counts how many cells exist.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "runtime/Loop.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Quad.h"
#include "runtime/display/Stage.h"
#include "runtime/ui/DefaultListItemRenderer.h"
#include "runtime/ui/ListCollection.h"

namespace uitest {

// A cell of 100 x 20 (or the given size) that shows nothing but counts itself.
class CountingCell : public rt::DefaultListItemRenderer {
public:
    static inline int alive = 0, made = 0, commits = 0;
    explicit CountingCell(double w = 100, double h = 20) {
        ++alive, ++made;
        setMinWidth(w);
        setMinHeight(h);
    }
    ~CountingCell() override { --alive; }

protected:
    void initialize() override {}
    void commitData() override { ++commits; }
};

struct UiFixture : ::testing::Test {
    UiFixture() {
        loop.setFrameInterval(10);
        CountingCell::made = CountingCell::commits = 0;
    }
    void touch(rt::TouchPhase phase, double x, double y, int id = 1) {
        stage->touchProcessor().update(id, phase, x, y);
    }
    // A touch from one point to another in `steps` moves, `msPerStep` apart.
    void drag(double x0, double y0, double x1, double y1, int steps = 10, double msPerStep = 10, bool release = true) {
        touch(rt::TouchPhase::Began, x0, y0);
        for (int i = 1; i <= steps; ++i) {
            loop.advance(msPerStep);
            touch(rt::TouchPhase::Moved, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
        }
        if (release) touch(rt::TouchPhase::Ended, x1, y1);
    }
    void tap(double x, double y) {
        touch(rt::TouchPhase::Began, x, y);
        touch(rt::TouchPhase::Ended, x, y);
    }
    static std::shared_ptr<rt::ListCollection> numbers(int n) {
        std::vector<rt::Value> items;
        items.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) items.emplace_back(i);
        return std::make_shared<rt::ListCollection>(std::move(items));
    }

    rt::VirtualLoop loop;
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>(400, 400);
};

}  // namespace uitest
