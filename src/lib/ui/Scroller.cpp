/*
 * Moves a content container behind a clip rectangle and keeps two bars in step with it. Content
 * drags, bar drags and the wheel end in scrollBy(), which shifts the content and calls
 * updateViewport() to clamp it, place the bars and refresh the viewport; a scrollTo() tween calls
 * the same method as it updates. update() decides which bars show and how long they are, so it has
 * to run again when the content's size changes.
 */
#include "lib/ui/Scroller.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "lib/ui/BaseAnimation.h"
#include "runtime/display/Event.h"
#include "runtime/display/Quad.h"

namespace lib {

namespace {

constexpr double BAR_ALPHA = 0.7;

}  // namespace

Scroller::Scroller() {
    vBar_ = createScrollbar();
    hBar_ = createScrollbar();
    hBar_->setRotation(-std::numbers::pi / 2);
    vBar_->setAlpha(0);
    hBar_->setAlpha(0);
    // The base addChild is named because this class's own puts children into the content; the bars
    // are added later to lie on top.
    DisplayObjectContainer::addChild(content_);
    DisplayObjectContainer::addChild(vBar_);
    DisplayObjectContainer::addChild(hBar_);

    const auto bars = [this](double alpha) {
        rt::TweenVars vars;
        vars.prop(BaseAnimation::property(vBar_, "alpha"), alpha)
            .prop(BaseAnimation::property(hBar_, "alpha"), alpha)
            .paused();
        return vars;
    };
    scrollbarsShowAnimation = rt::Tween::to(vBar_, 0.2, bars(BAR_ALPHA));
    scrollbarsHideAnimation = rt::Tween::to(vBar_, 0.5, bars(0).delay(1));

    const rt::Rectangle measured = getBounds(this);
    setClipRect(rt::Rectangle(0, 0, measured.width, measured.height));
    viewport_ = rt::Rectangle(0, 0, measured.width, measured.height);

    listener_.move = [this] { onMove(); };
    listener_.wheel = [this](double delta) { onWheel(delta); };
    addEventListener(rt::Event::ADDED_TO_STAGE, [this](rt::Event&) { listener_.listenWheel(true); });
    addEventListener(rt::Event::REMOVED_FROM_STAGE, [this](rt::Event&) { listener_.listenWheel(false); });
}

Scroller::~Scroller() {
    if (scrollbarsShowAnimation) scrollbarsShowAnimation->kill();
    if (scrollbarsHideAnimation) scrollbarsHideAnimation->kill();
}

std::shared_ptr<rt::DisplayObject> Scroller::createScrollbar() {
    auto bar = std::make_shared<rt::Quad>(8, 100, 0x000000);
    bar->setAlpha(BAR_ALPHA);
    return bar;
}

// A bar is laid out upright (its length along y) before any turn.
double Scroller::thickness(const rt::DisplayObject& bar) {
    // An 8 by 100 bar turned a quarter measures 100 wide and 8 high, so its thickness is then the
    // height.
    return bar.rotation() == 0 ? bar.width() : bar.height();
}

double Scroller::length(const rt::DisplayObject& bar) {
    return bar.rotation() == 0 ? bar.height() : bar.width();
}

void Scroller::setW(double value) {
    Container::setW(value);
    rt::Rectangle clip = clipRect().value_or(rt::Rectangle());
    clip.width = value;
    setClipRect(clip);
    update();
}

void Scroller::setH(double value) {
    Container::setH(value);
    rt::Rectangle clip = clipRect().value_or(rt::Rectangle());
    clip.height = value;
    setClipRect(clip);
    update();
}

void Scroller::update() {
    const double w = this->w(), h = this->h();
    if (!scrollingY || contentH() <= h) {
        vBar_->setVisible(false);
    } else {
        vBar_->setVisible(true);
        vBar_->setX(w - thickness(*vBar_));
        vBar_->setHeight(h * h / contentH());
    }
    if (!scrollingX || contentW() <= w) {
        hBar_->setVisible(false);
    } else {
        hBar_->setVisible(true);
        // The height is the bar's length only while it stands upright, so the turn is undone
        // before sizing. Turned back, it runs right from x and upward from y, which puts its lower
        // edge at h.
        hBar_->setRotation(0);
        hBar_->setY(h);
        hBar_->setHeight(w * w / contentW());
        hBar_->setRotation(-std::numbers::pi / 2);
    }
    viewport_.width = w;
    viewport_.height = h;
    updateViewport();
}

// Content of 800 in a window of 200 may lie from -600 to 0; smaller content is held at 0. The min
// also keeps the lower limit from passing the upper, which std::clamp requires.
double Scroller::inBoundsX(double v) const { return std::clamp(v, std::min(0.0, w() - contentW()), 0.0); }

double Scroller::inBoundsY(double v) const { return std::clamp(v, std::min(0.0, h() - contentH()), 0.0); }

void Scroller::updateViewport() {
    content_->setX(inBoundsX(content_->x()));
    content_->setY(inBoundsY(content_->y()));
    const double w = this->w(), h = this->h();
    // The first factor is the bar's free travel, the second the scrolled fraction: 200 over 800
    // with the content at -300 gives 150 * 0.5 = 75.
    if (vBar_->visible())
        vBar_->setY(h * (1 - h / contentH()) * (content_->y() / (h - contentH())));
    if (hBar_->visible())
        hBar_->setX(w * (1 - w / contentW()) * (content_->x() / (w - contentW())));
    viewport_.x = -content_->x();
    viewport_.y = -content_->y();
    if (visibleFilter) updateVisibleChildren();
}

void Scroller::updateVisibleChildren() {
    for (int i = content_->numChildren() - 1; i >= 0; --i) {
        rt::DisplayObject* child = content_->getChildAt(i);
        if (auto* c = dynamic_cast<Container*>(child))
            spare_ = rt::Rectangle(c->x(), c->y(), c->w(), c->h());
        else
            spare_ = child->getBounds(content_.get());
        child->setVisible(spare_.intersects(viewport_));
    }
}

std::shared_ptr<rt::Tween> Scroller::scrollTo(int x, int y, double time) {
    rt::TweenVars vars;
    vars.prop(BaseAnimation::property(content_, "x"), x)
        .prop(BaseAnimation::property(content_, "y"), y)
        .onUpdate([this] { updateViewport(); });
    return rt::Tween::to(content_, time, std::move(vars));
}

void Scroller::scrollBy(double dx, double dy) {
    content_->setX(content_->x() + static_cast<std::int32_t>(dx));
    content_->setY(content_->y() + static_cast<std::int32_t>(dy));
    updateViewport();
    // A running fade-in is left alone, while the fade-out starts over with each scroll, so its
    // delay counts from the last one.
    if (scrollbarsShowAnimation && !scrollbarsShowAnimation->isActive()) scrollbarsShowAnimation->restart();
    if (scrollbarsHideAnimation) scrollbarsHideAnimation->restart(true);
}

void Scroller::onMove() {
    const double w = this->w(), h = this->h();
    const rt::Point& start = listener_.startPoint();
    const rt::Point& stop = listener_.stopPoint();
    double dx = 0, dy = 0;
    // Where the touch began decides the mode, so a bar drag goes on after the finger leaves the
    // bar. The bar's middle follows the finger: for 200 over 800 and a bar of 50, a finger at 100
    // asks for -600 * 75 / 150 = -300, and dy is the way there from the current position.
    if (scrollingY && vBar_->visible() && start.x >= w - thickness(*vBar_)) {
        const double len = length(*vBar_);
        dy = -(contentH() - h) * (stop.y - len / 2) / (h - len) - content_->y();
    } else if (scrollingX && hBar_->visible() && start.y >= h - thickness(*hBar_)) {
        const double len = length(*hBar_);
        dx = -(contentW() - w) * (stop.x - len / 2) / (w - len) - content_->x();
    } else if (listener_.isDragging()) {
        dx = scrollingX ? listener_.movement().x : 0;
        dy = scrollingY ? listener_.movement().y : 0;
    }
    if (dx != 0 || dy != 0) scrollBy(dx, dy);
}

void Scroller::onWheel(double delta) {
    if (scrollingY) scrollBy(0, delta * 10);
}

rt::DisplayObject* Scroller::hitTest(const rt::Point& local, bool forTouch) {
    if (forTouch && (!hasVisibleArea() || !touchable())) return nullptr;
    if (const auto& clip = clipRect(); clip && !clip->containsPoint(local)) return nullptr;
    if (rt::DisplayObject* hit = rt::Sprite::hitTest(local, forTouch)) return hit;
    // Empty places in the window answer with the scroller itself, so a drag can begin there too.
    return this;
}

}  // namespace lib
