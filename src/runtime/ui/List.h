// A scrolling list of items from a ListCollection, drawn by recycled cells of a renderer class.
//
// Only the cells of the items that overlap the view exist: while the list scrolls, cells that
// leave the view take the items that enter it. Every item has the size of the first (the
// typical item). The list scrolls by dragging its content (with a throw on release and an
// elastic edge that springs back), by its scroll bars, by the mouse wheel, and to an index at
// once or animated; all motion runs on the loop's frames. One item can be selected; each
// change of the selection dispatches "change" and `changed` once.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "runtime/Signal.h"
#include "runtime/Value.h"
#include "runtime/tween/Ease.h"
#include "runtime/ui/Control.h"
#include "runtime/ui/ListLayout.h"

namespace rt {

class DefaultListItemRenderer;
class Loop;
class ListCollection;
class SimpleScrollBar;
class TouchEvent;
class Tween;

class List : public Control {
public:
    enum class ScrollPolicy { Auto, On, Off };
    // What scrolls the list by touch: dragging the content, dragging the bars, or both.
    enum class InteractionMode { Touch, ScrollBars, TouchAndScrollBars };
    // Float: bars over the view; Fixed: bars beside the view, which shrinks for them; None.
    enum class ScrollBarDisplayMode { Float, Fixed, None };

    static constexpr const char* HORIZONTAL_SCROLL_BAR_STYLE_NAME = "scroller-horizontal-scroll-bar";
    static constexpr const char* VERTICAL_SCROLL_BAR_STYLE_NAME = "scroller-vertical-scroll-bar";

    using ItemRendererFactory = std::function<std::shared_ptr<DefaultListItemRenderer>()>;
    using ScrollBarFactory = std::function<std::shared_ptr<SimpleScrollBar>()>;

    List();
    ~List() override;
    const char* kind() const override { return "List"; }

    // The items; none shows an empty list. A new collection clears the selection.
    const std::shared_ptr<ListCollection>& dataProvider() const { return data_; }
    void setDataProvider(std::shared_ptr<ListCollection> data);

    // The cell class; existing cells are dropped and made again.
    void setItemRendererFactory(ItemRendererFactory f);
    template <class T>
    void setItemRendererType() {
        setItemRendererFactory([] { return std::make_shared<T>(); });
    }
    // A vertical layout by default.
    const std::shared_ptr<ListLayout>& layout() const { return layout_; }
    void setLayout(std::shared_ptr<ListLayout> layout);

    // Selection: -1 for none.
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool on);
    int selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int index);
    Value selectedItem() const;
    Signal<> changed;

    // Scrolling.
    ScrollPolicy horizontalScrollPolicy = ScrollPolicy::Auto;
    ScrollPolicy verticalScrollPolicy = ScrollPolicy::Auto;
    InteractionMode interactionMode() const { return interactionMode_; }
    void setInteractionMode(InteractionMode m);
    ScrollBarDisplayMode scrollBarDisplayMode() const { return barMode_; }
    void setScrollBarDisplayMode(ScrollBarDisplayMode m);
    void setHorizontalScrollBarFactory(ScrollBarFactory f);
    void setVerticalScrollBarFactory(ScrollBarFactory f);
    SimpleScrollBar* horizontalScrollBar() const { return hBar_.get(); }
    SimpleScrollBar* verticalScrollBar() const { return vBar_.get(); }

    double horizontalScrollPosition() const { return scroll_[0]; }
    double verticalScrollPosition() const { return scroll_[1]; }
    // Stops a throw or an animated scroll; clamped to the range.
    void setHorizontalScrollPosition(double v);
    void setVerticalScrollPosition(double v);
    double maxHorizontalScrollPosition();
    double maxVerticalScrollPosition();
    // The view's size (the list's without fixed bars).
    double viewWidth();
    double viewHeight();
    // Scrolls so that the item lies at the start of the view (as far as the range allows), at
    // once or over `seconds`. An index without an item changes nothing.
    void scrollToDisplayIndex(int index, double seconds = 0);
    // Dragging, throwing, springing back or animating.
    bool isScrolling() const;

    // Touch feel: travel before a touch becomes a drag; the share of a drag past an edge that
    // moves the content; the velocity kept per millisecond of a throw, inside and past an edge;
    // the seconds an edge takes to spring back; points per wheel step.
    double minimumDragDistance = 6;
    double elasticity = 0.33;
    double decelerationRate = 0.998;
    double edgeDecelerationRate = 0.97;
    double elasticSnapDuration = 0.5;
    double wheelStep = 40;

    // The cells that exist now, by item index (for tests and benchmarks).
    int numItemRenderers() const { return static_cast<int>(active_.size()); }
    DefaultListItemRenderer* itemRendererAt(int index) const;
    // The typical item's size.
    double itemWidth() const { return itemW_; }
    double itemHeight() const { return itemH_; }

    // For cells: whether the touch with that id may still select (it did not drag and did not
    // stop a scroll), and the selection by a tap on a cell.
    bool touchIsTap(int touchId) const;
    void selectFromRenderer(DefaultListItemRenderer& renderer);

    void dispose() override;

protected:
    void initialize() override;
    void draw() override;

private:
    std::shared_ptr<ListCollection> data_;
    std::vector<SlotId> dataSlots_;
    ItemRendererFactory factory_;
    std::shared_ptr<ListLayout> layout_;
    bool selectable_ = true;
    int selectedIndex_ = -1;
    InteractionMode interactionMode_ = InteractionMode::Touch;
    ScrollBarDisplayMode barMode_ = ScrollBarDisplayMode::Float;
    ScrollBarFactory hBarFactory_, vBarFactory_;
    std::shared_ptr<SimpleScrollBar> hBar_, vBar_;
    std::shared_ptr<Sprite> view_, content_;

    std::map<int, std::shared_ptr<DefaultListItemRenderer>> active_;
    std::vector<std::shared_ptr<DefaultListItemRenderer>> pool_;
    double itemW_ = 0, itemH_ = 0;
    bool typicalValid_ = false;

    double scroll_[2] = {0, 0};
    double viewW_ = 0, viewH_ = 0;
    // Dragging.
    int touchId_ = -1;
    bool dragging_ = false, touchStoppedScroll_ = false;
    Point touchStart_;
    double dragStartScroll_[2] = {0, 0};
    struct Sample {
        double time, pos[2];
    };
    std::vector<Sample> samples_;
    // Throwing and springing back.
    double velocity_[2] = {0, 0};
    SlotId frameSlot_ = 0;
    bool throwing_ = false;
    std::shared_ptr<Tween> scrollTween_;
    SlotId wheelSlot_ = 0;

    bool updatingBars_ = false;
    Loop* frameLoop_ = nullptr;
    std::weak_ptr<DisplayObject> wheelStage_;

    void bindData();
    void unbindData();
    void onItemAdded(int index);
    void onItemRemoved(int index);
    void onItemChanged(int index);
    void onReset();
    void refreshNow();
    void measureTypicalItem();
    std::shared_ptr<DefaultListItemRenderer> takeRenderer();
    void refreshRenderers();
    void makeBars();
    void layoutBars(double width, double height);

    Point contentSize() const;
    bool canScroll(int axis) const;
    double maxScroll(int axis) const;
    bool outOfBounds(int axis) const;
    void setScroll(int axis, double v, bool clamp);
    void stopMotion();
    void animateTo(double h, double v, double seconds, EaseFunction ease);

    void onTouch(TouchEvent& e);
    void startThrow();
    void onFrame(double seconds);
    void springBack();
    void onWheel(double x, double y, double delta);
    void stopWheel();
    void setSelection(int index);
};

}  // namespace rt
