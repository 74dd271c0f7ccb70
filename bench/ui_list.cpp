// Scrolling a list of 10,000 rows: the cost of one scroll step (cells recycled, only the rows in
// view laid out) and of replacing the whole collection.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "runtime/Loop.h"
#include "runtime/display/Quad.h"
#include "runtime/display/Stage.h"
#include "runtime/ui/DefaultListItemRenderer.h"
#include "runtime/ui/List.h"
#include "runtime/ui/ListCollection.h"

namespace {

// A row is one fixed quad, and new data changes nothing in it, so the timings show the list's own
// work rather than that of the row's content.
class Row : public rt::DefaultListItemRenderer {
protected:
    void initialize() override { addChild(std::make_shared<rt::Quad>(300, 40)); }
    void commitData() override {}
};

std::shared_ptr<rt::ListCollection> rows(int n) {
    std::vector<rt::Value> items;
    for (int i = 0; i < n; ++i) items.emplace_back(i);
    return std::make_shared<rt::ListCollection>(std::move(items));
}

struct Setup {
    rt::VirtualLoop loop;
    std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>(300, 600);
    std::shared_ptr<rt::List> list = std::make_shared<rt::List>();
    Setup() {
        list->setItemRendererType<Row>();
        list->setSize(300, 600);
        list->setDataProvider(rows(10000));
        stage->addChild(list);
        // Lays the list out before any timing starts, so that BM_ScrollStep reads its scroll limit
        // from a list that already knows its size and rows.
        list->validate();
    }
};

void BM_ScrollStep(benchmark::State& state) {
    Setup s;
    const double max = s.list->maxVerticalScrollPosition();
    double pos = 0;
    for (auto _ : state) {
        // Rows are 40 high and the view 600. A step of 7 often stays within the same rows, while a
        // step of 600 moves a whole view and brings in new rows throughout.
        pos += state.range(0);
        if (pos > max) pos = 0;
        s.list->setVerticalScrollPosition(pos);
    }
    state.counters["cells"] = s.list->numItemRenderers();
}
BENCHMARK(BM_ScrollStep)->Arg(7)->Arg(600);

void BM_ReplaceCollection(benchmark::State& state) {
    Setup s;
    // Both collections are built ahead so that building them is not timed. Alternating between
    // them hands the list a different object in each iteration, including the first, as the setup
    // made its own.
    std::shared_ptr<rt::ListCollection> both[2] = {rows(10000), rows(10000)};
    int next = 0;
    for (auto _ : state) {
        s.list->setDataProvider(both[next]);
        s.list->validate();
        next = 1 - next;
    }
}
BENCHMARK(BM_ReplaceCollection);

}  // namespace
