/*
 * Shows a collection through a few recycled cells and scrolls them by touch, wheel, scroll bar or
 * tween. The size measured on item 0 stands for all items, so the layout finds the content size
 * and the visible range without making the other cells. Input, throws and tweens move the content
 * through setScroll(), which validates at once; draw() then measures, lays out the bars, places
 * the content and reassigns the cells. stopMotion() ends a throw or tween before another source
 * takes over the position.
 */
#include "runtime/ui/List.h"

#include <algorithm>
#include <cmath>

#include "runtime/Loop.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TouchEvent.h"
#include "runtime/tween/Tween.h"
#include "runtime/ui/DefaultListItemRenderer.h"
#include "runtime/ui/ListCollection.h"
#include "runtime/ui/SimpleScrollBar.h"
#include "runtime/ui/VerticalLayout.h"

namespace rt {

namespace {

constexpr int H = 0, V = 1;
// Velocity samples older than this do not count towards a throw.
constexpr double THROW_SAMPLE_MS = 100;
// Below this (points per millisecond) a release does not throw and a throw ends.
constexpr double MIN_THROW_VELOCITY = 0.02;
// Lower than the starting threshold, so a throw that has just begun has some speed to lose before
// it stops.
constexpr double STOP_VELOCITY = 0.01;
constexpr std::size_t SPARE_CELLS = 1;

}  // namespace

List::List() : layout_(std::make_shared<VerticalLayout>()) {
    view_ = std::make_shared<Sprite>();
    content_ = std::make_shared<Sprite>();
    view_->addChild(content_);
    addChild(view_);
    on<TouchEvent>(Event::TOUCH, [this](TouchEvent& e) { onTouch(e); });
    addEventListener(Event::ADDED_TO_STAGE, [this](Event&) {
        // One wheel listener at a time: a further ADDED_TO_STAGE changes nothing until stopWheel()
        // has cleared the slot.
        if (wheelSlot_) return;
        Stage* stage = this->stage();
        if (!stage) return;
        wheelStage_ = stage->self();
        wheelSlot_ = stage->wheel.add([this](double x, double y, double delta) { onWheel(x, y, delta); });
    });
    addEventListener(Event::REMOVED_FROM_STAGE, [this](Event&) { stopWheel(); });
}

// The wheel and data slots capture a raw this, so they must be removed before the list is gone.
List::~List() {
    stopMotion();
    stopWheel();
    unbindData();
}

void List::dispose() {
    stopMotion();
    stopWheel();
    unbindData();
    active_.clear();
    pool_.clear();
    Control::dispose();
}

void List::stopWheel() {
    if (auto stage = wheelStage_.lock(); stage && wheelSlot_) static_cast<Stage&>(*stage).wheel.remove(wheelSlot_);
    wheelStage_.reset();
    wheelSlot_ = 0;
}

// --- data -------------------------------------------------------------------------------------

void List::setDataProvider(std::shared_ptr<ListCollection> data) {
    // Setting the same collection again keeps the selection, cells and scroll position.
    if (data == data_) return;
    unbindData();
    data_ = std::move(data);
    bindData();
    onReset();
}

void List::bindData() {
    if (!data_) return;
    // unbindData() removes these slots by position, so the order here and there must match.
    dataSlots_ = {data_->itemAdded.add([this](int i) { onItemAdded(i); }),
                  data_->itemRemoved.add([this](int i) { onItemRemoved(i); }),
                  data_->itemReplaced.add([this](int i) {
                      // The selection belongs to the item, not the row: a replaced item loses it,
                      // while an updated one keeps it.
                      if (i == selectedIndex_) setSelection(-1);
                      onItemChanged(i);
                  }),
                  data_->itemUpdated.add([this](int i) { onItemChanged(i); }),
                  data_->reset.add([this] { onReset(); })};
}

void List::unbindData() {
    if (!data_ || dataSlots_.empty()) return;
    data_->itemAdded.remove(dataSlots_[0]);
    data_->itemRemoved.remove(dataSlots_[1]);
    data_->itemReplaced.remove(dataSlots_[2]);
    data_->itemUpdated.remove(dataSlots_[3]);
    data_->reset.remove(dataSlots_[4]);
    dataSlots_.clear();
}

// Cells stay with their items: an insert at 2 turns cells 1, 2, 3 into 1, 3, 4, and the refresh
// fills the gap at 2. The keys move before the selection does, because setSelection() marks cells
// by key.
void List::onItemAdded(int index) {
    std::map<int, std::shared_ptr<DefaultListItemRenderer>> shifted;
    for (auto& [i, r] : active_) shifted[i >= index ? i + 1 : i] = r;
    active_ = std::move(shifted);
    if (index == 0) typicalValid_ = false;
    if (selectedIndex_ >= index) setSelection(selectedIndex_ + 1);
    refreshNow();
}

// The mirror of onItemAdded(): removing 2 from cells 1, 2, 3 pools the cell of 2 and makes the old
// 3 the new 2. Removing the selected item clears the selection; removing an earlier one moves it
// down by one.
void List::onItemRemoved(int index) {
    std::map<int, std::shared_ptr<DefaultListItemRenderer>> shifted;
    for (auto& [i, r] : active_) {
        if (i == index)
            pool_.push_back(r);
        else
            shifted[i > index ? i - 1 : i] = r;
    }
    active_ = std::move(shifted);
    if (index == 0) typicalValid_ = false;
    if (selectedIndex_ == index)
        setSelection(-1);
    else if (selectedIndex_ > index)
        setSelection(selectedIndex_ - 1);
    refreshNow();
}

void List::onItemChanged(int index) {
    // The refresh hands the cell the same value, which setData() would ignore, so the cell is told
    // directly.
    if (auto it = active_.find(index); it != active_.end()) it->second->invalidateData();
    if (index == 0) typicalValid_ = false;
    refreshNow();
}

void List::onReset() {
    for (auto& [i, r] : active_) pool_.push_back(r);
    active_.clear();
    typicalValid_ = false;
    setSelection(-1);
    refreshNow();
}

void List::refreshNow() {
    invalidate();
    // Before the first validation the list is only marked invalid, so set-up calls in a row do not
    // lay it out each time.
    if (isInitialized()) validate();
}

void List::setItemRendererFactory(ItemRendererFactory f) {
    factory_ = std::move(f);
    // Pooled cells go as well as active ones, since both came from the previous factory.
    for (auto& [i, r] : active_) r->removeFromParent(true);
    for (auto& r : pool_) r->removeFromParent(true);
    active_.clear();
    pool_.clear();
    typicalValid_ = false;
    refreshNow();
}

void List::setLayout(std::shared_ptr<ListLayout> layout) {
    layout_ = layout ? std::move(layout) : std::make_shared<VerticalLayout>();
    refreshNow();
}

// --- selection --------------------------------------------------------------------------------

void List::setSelectable(bool on) {
    selectable_ = on;
    if (!on) setSelection(-1);
}

void List::setSelectedIndex(int index) {
    const int n = data_ ? data_->length() : 0;
    // An index out of range means no selection, and clearing is allowed even when the list is not
    // selectable.
    if (index < 0 || index >= n) index = -1;
    if (!selectable_ && index >= 0) return;
    setSelection(index);
}

Value List::selectedItem() const {
    return data_ && selectedIndex_ >= 0 ? data_->getItemAt(selectedIndex_) : Value();
}

void List::setSelection(int index) {
    if (index == selectedIndex_) return;
    selectedIndex_ = index;
    for (auto& [i, r] : active_) r->setSelected(i == index);
    // Keeps the list alive if a listener drops the last outside reference to it between the two
    // dispatches. The index and the cells are already up to date when listeners run.
    auto keep = self();
    changed.dispatch();
    dispatchEventWith(Event::CHANGE);
}

// A tap that halts a moving list does not count, nor does a drag. A touch the list is not tracking
// does count. Cells must ask before onTouch() handles the end of the touch, as that resets
// touchId_ and dragging_ and every touch then looks like a tap.
bool List::touchIsTap(int touchId) const {
    return touchId != touchId_ || (!dragging_ && !touchStoppedScroll_);
}

void List::selectFromRenderer(DefaultListItemRenderer& renderer) {
    if (!selectable_ || !isEnabled() || renderer.owner() != this) return;
    setSelectedIndex(renderer.index());
}

// --- cells and layout -------------------------------------------------------------------------

DefaultListItemRenderer* List::itemRendererAt(int index) const {
    auto it = active_.find(index);
    return it == active_.end() ? nullptr : it->second.get();
}

// Takes from the back of the pool, where measureTypicalItem() leaves the cell it has filled for
// item 0. Pooled cells remain children of content_, so only new ones are added to it.
std::shared_ptr<DefaultListItemRenderer> List::takeRenderer() {
    if (!pool_.empty()) {
        auto r = pool_.back();
        pool_.pop_back();
        return r;
    }
    auto r = factory_ ? factory_() : std::make_shared<DefaultListItemRenderer>();
    r->setOwner(this);
    content_->addChild(r);
    return r;
}

void List::measureTypicalItem() {
    typicalValid_ = true;
    // Without items the size stays 0 by 0.
    itemW_ = itemH_ = 0;
    if (!data_ || data_->length() == 0) return;
    std::shared_ptr<DefaultListItemRenderer> r;
    if (auto it = active_.find(0); it != active_.end()) {
        r = it->second;
    } else {
        r = takeRenderer();
        pool_.push_back(r);  // the next refresh uses it first
    }
    r->setIndex(0);
    r->setData(data_->getItemAt(0));
    r->setSelected(selectedIndex_ == 0);
    // Reading the size validates the cell, so index, data and selection have to be set first.
    itemW_ = r->actualWidth();
    itemH_ = r->actualHeight();
}

void List::initialize() { makeBars(); }

void List::makeBars() {
    auto make = [this](ScrollBarFactory& factory, SimpleScrollBar::Direction d, const char* style, int axis) {
        auto bar = factory ? factory() : std::make_shared<SimpleScrollBar>();
        bar->setDirection(d);
        bar->addStyleName(style);
        bar->changed.add([this, axis, raw = bar.get()] {
            // layoutBars() sets the bars' values itself; without this check such a change would
            // stop a throw or tween and scroll again in the middle of a layout.
            if (updatingBars_) return;
            stopMotion();
            setScroll(axis, raw->value(), true);
        });
        addChild(bar);
        return bar;
    };
    if (hBar_) hBar_->removeFromParent(true);
    if (vBar_) vBar_->removeFromParent(true);
    hBar_ = make(hBarFactory_, SimpleScrollBar::Direction::Horizontal, HORIZONTAL_SCROLL_BAR_STYLE_NAME, H);
    vBar_ = make(vBarFactory_, SimpleScrollBar::Direction::Vertical, VERTICAL_SCROLL_BAR_STYLE_NAME, V);
    invalidate();
}

void List::setHorizontalScrollBarFactory(ScrollBarFactory f) {
    hBarFactory_ = std::move(f);
    if (isInitialized()) makeBars();
}

void List::setVerticalScrollBarFactory(ScrollBarFactory f) {
    vBarFactory_ = std::move(f);
    if (isInitialized()) makeBars();
}

void List::setInteractionMode(InteractionMode m) {
    if (!styleChange("interactionMode")) return;
    interactionMode_ = m;
    invalidate();
}

void List::setScrollBarDisplayMode(ScrollBarDisplayMode m) {
    if (!styleChange("scrollBarDisplayMode")) return;
    barMode_ = m;
    invalidate();
}

Point List::contentSize() const {
    return layout_->contentSize(data_ ? data_->length() : 0, itemW_, itemH_);
}

// Content 500 high in a view 300 high scrolls up to 200; content that fits gives 0.
double List::maxScroll(int axis) const {
    const Point c = contentSize();
    return std::max(0.0, axis == H ? c.x - viewW_ : c.y - viewH_);
}

bool List::canScroll(int axis) const {
    const ScrollPolicy p = axis == H ? horizontalScrollPolicy : verticalScrollPolicy;
    if (p == ScrollPolicy::Off) return false;
    // With this policy an axis can be dragged even when its range is 0.
    if (p == ScrollPolicy::On) return true;
    return maxScroll(axis) > 0;
}

double List::maxHorizontalScrollPosition() {
    validate();
    return maxScroll(H);
}

double List::maxVerticalScrollPosition() {
    validate();
    return maxScroll(V);
}

double List::viewWidth() {
    validate();
    return viewW_;
}

double List::viewHeight() {
    validate();
    return viewH_;
}

void List::draw() {
    // The item size feeds contentSize(), so it has to be known before anything below is computed.
    if (!typicalValid_) measureTypicalItem();
    const Point content = contentSize();
    setActualSize(content.x, content.y);
    const double w = actualWidth(), h = actualHeight();
    // The view starts at the full size, which canScroll() reads; layoutBars() then narrows it for
    // fixed bars.
    viewW_ = w, viewH_ = h;
    layoutBars(w, h);
    // Only a list at rest is clamped. During a touch, throw or tween the position may lie past an
    // edge, and clamping would cancel that stretch.
    if (touchId_ < 0 && !isScrolling())
        for (int axis : {H, V}) scroll_[axis] = std::clamp(scroll_[axis], 0.0, maxScroll(axis));
    view_->setClipRect(Rectangle(0, 0, viewW_, viewH_));
    content_->setPosition(-scroll_[H], -scroll_[V]);
    refreshRenderers();
}

void List::layoutBars(double w, double h) {
    if (!hBar_ || !vBar_) return;
    const bool show = barMode_ != ScrollBarDisplayMode::None;
    bool showH = show && canScroll(H), showV = show && canScroll(V);
    const double barH = hBar_->actualHeight(), barW = vBar_->actualWidth();
    if (barMode_ == ScrollBarDisplayMode::Fixed) {
        // A bar that narrows the view can make the other axis scroll.
        for (int pass = 0; pass < 2; ++pass) {
            viewW_ = showV ? std::max(0.0, w - barW) : w;
            viewH_ = showH ? std::max(0.0, h - barH) : h;
            showH = canScroll(H), showV = canScroll(V);
        }
        viewW_ = showV ? std::max(0.0, w - barW) : w;
        viewH_ = showH ? std::max(0.0, h - barH) : h;
    }
    const bool interactive = interactionMode_ != InteractionMode::Touch;
    updatingBars_ = true;
    hBar_->setVisible(showH);
    hBar_->setTouchable(interactive);
    hBar_->setExplicitWidth(viewW_);
    hBar_->setPosition(0, h - barH);
    hBar_->setRange(0, maxScroll(H), viewW_);
    hBar_->setValue(scroll_[H]);
    vBar_->setVisible(showV);
    vBar_->setTouchable(interactive);
    vBar_->setExplicitHeight(viewH_);
    vBar_->setPosition(w - barW, 0);
    vBar_->setRange(0, maxScroll(V), viewH_);
    vBar_->setValue(scroll_[V]);
    // Validated while updatingBars_ is still set, so a change reported during the bars' own layout
    // is ignored too.
    hBar_->validate();
    vBar_->validate();
    updatingBars_ = false;
}

void List::refreshRenderers() {
    const int n = data_ ? data_->length() : 0;
    const int axis = layout_->isVertical() ? V : H;
    const ItemRange range =
        layout_->visibleRange(n, itemW_, itemH_, scroll_[axis], axis == V ? viewH_ : viewW_);
    // Cells leaving the view are pooled before new rows ask for one: going from rows 0 to 4 to
    // rows 1 to 5, the cell of row 0 becomes that of row 5.
    for (auto it = active_.begin(); it != active_.end();) {
        if (range.contains(it->first)) {
            ++it;
            continue;
        }
        pool_.push_back(it->second);
        it = active_.erase(it);
    }
    for (int i = range.first; i <= range.last; ++i) {
        // Indexing the map creates an empty entry for a row without a cell, which the next line
        // fills.
        auto& slot = active_[i];
        if (!slot) slot = takeRenderer();
        DefaultListItemRenderer& r = *slot;
        r.setOwner(this);
        // For a row that stays in view these setters find nothing changed and do not invalidate
        // the cell.
        r.setIndex(i);
        r.setData(data_->getItemAt(i));
        r.setSelected(i == selectedIndex_);
        const Point at = layout_->itemPosition(i, itemW_, itemH_);
        r.setPosition(at.x, at.y);
        r.setVisible(true);
        r.validate();
    }
    // Only the cells in view exist, and one spare for the next row that comes into view.
    while (pool_.size() > SPARE_CELLS) {
        pool_.back()->removeFromParent(true);
        pool_.pop_back();
    }
    for (auto& r : pool_) r->setVisible(false);
}

// --- scrolling --------------------------------------------------------------------------------

void List::setHorizontalScrollPosition(double v) {
    stopMotion();
    // Validated first, so that the clamp uses limits that match the current data and size.
    validate();
    setScroll(H, v, true);
}

void List::setVerticalScrollPosition(double v) {
    stopMotion();
    validate();
    setScroll(V, v, true);
}

// Drags, throws and tweens pass clamp as false because they may go past an edge. Any real change
// is laid out before this returns.
void List::setScroll(int axis, double v, bool clamp) {
    if (clamp) v = std::clamp(v, 0.0, maxScroll(axis));
    if (v == scroll_[axis]) return;
    scroll_[axis] = v;
    refreshNow();
}

bool List::isScrolling() const {
    return dragging_ || throwing_ || (scrollTween_ && !scrollTween_->isReleased());
}

// Leaves touchId_ and dragging_ alone, so a finger on the list is still followed afterwards. The
// frame slot is removed only from the loop it was added to.
void List::stopMotion() {
    if (frameSlot_ && Loop::hasCurrent() && &Loop::current() == frameLoop_) Loop::current().removeFrameListener(frameSlot_);
    frameSlot_ = 0;
    frameLoop_ = nullptr;
    throwing_ = false;
    velocity_[H] = velocity_[V] = 0;
    if (scrollTween_) scrollTween_->kill();
    scrollTween_.reset();
}

void List::scrollToDisplayIndex(int index, double seconds) {
    validate();
    if (!data_ || index < 0 || index >= data_->length()) return;
    const int axis = layout_->isVertical() ? V : H;
    // Late rows cannot reach the start of the view: with content 500 and view 300, a row at 450
    // gives 200.
    const double target = std::clamp(layout_->scrollPositionOf(index, itemW_, itemH_), 0.0, maxScroll(axis));
    stopMotion();
    if (seconds <= 0) {
        setScroll(axis, target, false);
        return;
    }
    animateTo(axis == H ? target : scroll_[H], axis == V ? target : scroll_[V], seconds, &Ease::cubicOut);
}

void List::animateTo(double h, double v, double seconds, EaseFunction ease) {
    // The callbacks hold the list weakly, so they do not keep it alive and do nothing once it has
    // gone.
    std::weak_ptr<EventDispatcher> weak = weak_from_this();
    auto property = [weak](const char* key, int axis) {
        return TweenProperty{key,
                             [weak, axis] {
                                 auto list = std::static_pointer_cast<List>(weak.lock());
                                 return list ? list->scroll_[axis] : 0.0;
                             },
                             [weak, axis](double value) {
                                 if (auto list = std::static_pointer_cast<List>(weak.lock()))
                                     list->setScroll(axis, value, false);
                             }};
    };
    TweenVars vars;
    vars.prop(property("horizontalScrollPosition", H), h).prop(property("verticalScrollPosition", V), v).ease(ease);
    vars.onComplete([weak] {
        if (auto list = std::static_pointer_cast<List>(weak.lock())) {
            // With the tween dropped first, isScrolling() no longer counts it and the refresh may
            // clamp the position.
            list->scrollTween_.reset();
            list->refreshNow();
        }
    });
    scrollTween_ = Tween::to(TweenTarget(self()), seconds, std::move(vars));
}

void List::springBack() {
    const double h = std::clamp(scroll_[H], 0.0, maxScroll(H));
    const double v = std::clamp(scroll_[V], 0.0, maxScroll(V));
    if (h == scroll_[H] && v == scroll_[V]) return;
    animateTo(h, v, elasticSnapDuration, &Ease::quadOut);
}

bool List::outOfBounds(int axis) const { return scroll_[axis] < 0 || scroll_[axis] > maxScroll(axis); }

void List::startThrow() {
    // Content released past an edge returns to it, whatever the speed of the finger.
    if (outOfBounds(H) || outOfBounds(V)) {
        springBack();
        return;
    }
    const double now = Loop::current().now();
    // A finger that rests for more than 100 ms before lifting leaves just the sample taken at
    // release, so the velocity stays 0 and nothing is thrown.
    std::erase_if(samples_, [now](const Sample& s) { return now - s.time > THROW_SAMPLE_MS; });
    velocity_[H] = velocity_[V] = 0;
    if (samples_.size() >= 2) {
        const Sample &a = samples_.front(), &b = samples_.back();
        // Scrolling 50 points between samples 80 ms apart gives 0.625 points per millisecond.
        if (b.time > a.time)
            for (int axis : {H, V}) velocity_[axis] = (b.pos[axis] - a.pos[axis]) / (b.time - a.time);
    }
    if (std::abs(velocity_[H]) < MIN_THROW_VELOCITY && std::abs(velocity_[V]) < MIN_THROW_VELOCITY) return;
    throwing_ = true;
    frameLoop_ = &Loop::current();
    std::weak_ptr<EventDispatcher> weak = weak_from_this();
    frameSlot_ = frameLoop_->addFrameListener([weak](double seconds) {
        if (auto list = std::static_pointer_cast<List>(weak.lock())) list->onFrame(seconds);
    });
}

void List::onFrame(double seconds) {
    const double ms = seconds * 1000;
    bool moving = false;
    for (int axis : {H, V}) {
        double& vel = velocity_[axis];
        if (vel == 0) continue;
        const double max = maxScroll(axis);
        const double pos = scroll_[axis] + vel * ms;
        const bool past = pos < 0 || pos > max;
        // Raising the rate to the elapsed milliseconds makes the slowdown independent of the frame
        // rate: two 8 ms frames slow it as much as one of 16 ms.
        vel *= std::pow(past ? edgeDecelerationRate : decelerationRate, ms);
        // Past an edge the content goes at most a share of the view beyond it.
        const double limit = (axis == H ? viewW_ : viewH_) * elasticity;
        if (pos < -limit || pos > max + limit || std::abs(vel) < STOP_VELOCITY) vel = 0;
        setScroll(axis, std::clamp(pos, -limit, max + limit), false);
        moving = moving || vel != 0;
    }
    if (moving) return;
    // stopMotion() has to come first, as it would kill the tween that springBack() starts.
    stopMotion();
    springBack();
}

// --- input ------------------------------------------------------------------------------------

void List::onTouch(TouchEvent& e) {
    if (interactionMode_ == InteractionMode::ScrollBars || !isEnabled()) return;
    if (touchId_ < 0) {
        const Touch* t = e.getTouch(this, TouchPhase::Began);
        // A touch that begins on a scroll bar is left to the bar.
        if (!t || (hBar_ && t->isTouching(hBar_.get())) || (vBar_ && t->isTouching(vBar_.get()))) return;
        touchId_ = t->id;
        // Read before stopMotion(), which clears what isScrolling() looks at; touchIsTap() needs
        // the answer later.
        touchStoppedScroll_ = isScrolling();
        stopMotion();
        dragging_ = false;
        touchStart_ = t->getLocation(this);
        samples_.clear();
        return;
    }
    const Touch* t = e.getTouch(this, std::nullopt, touchId_);
    if (!t) return;
    const Point p = t->getLocation(this);
    if (t->phase == TouchPhase::Moved) {
        const double d[2] = {p.x - touchStart_.x, p.y - touchStart_.y};
        if (!dragging_) {
            for (int axis : {H, V})
                if (canScroll(axis) && std::abs(d[axis]) > minimumDragDistance) dragging_ = true;
            if (!dragging_) return;
            // The content follows the finger from here on, without a jump.
            touchStart_ = p;
            dragStartScroll_[H] = scroll_[H];
            dragStartScroll_[V] = scroll_[V];
            samples_.push_back({Loop::current().now(), {scroll_[H], scroll_[V]}});
            return;
        }
        for (int axis : {H, V}) {
            if (!canScroll(axis)) continue;
            // Moving the finger up by 30 raises the position by 30. Past an edge the excess is
            // scaled, so with an elasticity of 0.5 a target of -40 becomes -20.
            double target = dragStartScroll_[axis] - d[axis];
            const double max = maxScroll(axis);
            if (target < 0) target *= elasticity;
            if (target > max) target = max + (target - max) * elasticity;
            setScroll(axis, target, false);
        }
        samples_.push_back({Loop::current().now(), {scroll_[H], scroll_[V]}});
        return;
    }
    if (t->phase == TouchPhase::Ended) {
        // Released before the refresh below, so draw() can clamp the position when no throw or
        // tween has started.
        touchId_ = -1;
        const bool wasDragging = dragging_;
        dragging_ = false;
        if (wasDragging) {
            samples_.push_back({Loop::current().now(), {scroll_[H], scroll_[V]}});
            startThrow();
        } else {
            // A touch may have halted the content past an edge without dragging it, so it still
            // has to return.
            springBack();
        }
        refreshNow();
    }
}

void List::onWheel(double x, double y, double delta) {
    if (!isEnabled() || !visible() || delta == 0) return;
    const Point local = globalToLocal(Point(x, y));
    if (!Rectangle(0, 0, actualWidth(), actualHeight()).containsPoint(local)) return;
    // The wheel moves the vertical axis when it can scroll, and the horizontal one only when the
    // vertical cannot.
    const int axis = canScroll(V) ? V : canScroll(H) ? H : -1;
    if (axis < 0) return;
    stopMotion();
    // A positive delta moves towards the start, and the clamp keeps the wheel from going past an
    // edge.
    setScroll(axis, scroll_[axis] - delta * wheelStep, true);
}

}  // namespace rt
