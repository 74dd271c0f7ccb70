/*
 * Turns touches, wheel steps and calls into a bounded position and scale. A drag sets x and y
 * directly; pinch, wheel and zoom calls go through zoom, and pan calls through panTo, both of
 * which clamp the tween's end position for the scale it ends at. The scale range stays 0 to 1
 * until detectScaleBounds computes it from the sizes of area and content. The wheel listener
 * belongs to the stage, so it is added and removed as the sprite enters and leaves it.
 */
#include "lib/ui/PanSprite.h"

#include <cmath>
#include <utility>

#include "lib/ui/BaseAnimation.h"
#include "runtime/display/Event.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TouchEvent.h"
#include "runtime/tween/Ease.h"

namespace lib {

namespace {

// Content at least as large as the area may move from far to pad, leaving no gap wider than the
// padding: avail 500, full 1000 and pad 10 allow -510 to 10. Smaller content stays inside the area
// instead: full 200 allows 10 to 290.
double bounded(double v, double avail, double full, double pad) {
    const double far = avail - full - pad;
    if (full >= avail) {
        if (v > pad) return pad;
        if (v < far) return far;
    } else {
        if (v < pad) return pad;
        if (v > far) return far;
    }
    return v;
}

}  // namespace

PanSprite::PanSprite() {
    addEventListener(rt::Event::TOUCH, [this](rt::Event& e) { onTouch(static_cast<rt::TouchEvent&>(e)); });
    addEventListener(rt::Event::ADDED_TO_STAGE, [this](rt::Event&) {
        rt::Stage* s = stage();
        if (!s) return;
        auto shared = std::static_pointer_cast<rt::Stage>(s->shared_from_this());
        // The subscribed stage is remembered, weakly, so that the slot can be removed from that
        // same stage later without keeping it alive.
        wheelStage_ = shared;
        wheelSlot_ = shared->wheel.add([this](double x, double y, double delta) {
            rt::Stage* st = stage();
            if (!st) return;
            // Delivered when the wheel is over the surface.
            for (auto* hit = st->hitTest(rt::Point(x, y), true); hit; hit = hit->parent())
                if (hit == this) return onWheel(x, y, delta);
        });
    });
    addEventListener(rt::Event::REMOVED_FROM_STAGE, [this](rt::Event&) {
        if (auto s = wheelStage_.lock()) s->wheel.remove(wheelSlot_);
        wheelSlot_ = 0;
    });
}

PanSprite::~PanSprite() {
    // The timer and wheel callbacks capture `this`, so neither may outlive the sprite.
    if (idleTimer_) rt::Loop::current().clearTimer(idleTimer_);
    if (auto s = wheelStage_.lock()) s->wheel.remove(wheelSlot_);
}

std::uint32_t PanSprite::availWidth() const { return static_cast<std::uint32_t>(defaultAvailWidth); }
std::uint32_t PanSprite::availHeight() const { return static_cast<std::uint32_t>(defaultAvailHeight); }
std::uint32_t PanSprite::fullWidth() const { return static_cast<std::uint32_t>(getBounds(this).width); }
std::uint32_t PanSprite::fullHeight() const { return static_cast<std::uint32_t>(getBounds(this).height); }

void PanSprite::detectScaleBounds() {
    // The larger ratio covers both axes: an area of 500 by 500 and content of 1000 by 800 give
    // max(0.5, 0.625) = 0.625. The current scale is not touched until the next setScale.
    _scaleMin = std::max(static_cast<double>(availWidth()) / fullWidth(),
                         static_cast<double>(availHeight()) / fullHeight());
    _scaleMax = std::max(_scaleMin, 1.0);
}

void PanSprite::setScale(double value) {
    // NaN fails both comparisons below and would otherwise be stored as the scale.
    if (std::isnan(value)) return;
    if (value < _scaleMin)
        value = _scaleMin;
    else if (value > _scaleMax)
        value = _scaleMax;
    // The pan and zoom arithmetic reads scale_, so it must change together with the sprite's own
    // scale.
    scale_ = value;
    rt::Sprite::setScale(value);
}

double PanSprite::inBoundsX(double x, double s) const {
    return bounded(x, availWidth(), fullWidth() * s, padding_);
}

double PanSprite::inBoundsY(double y, double s) const {
    return bounded(y, availHeight(), fullHeight() * s, padding_);
}

rt::TweenVars PanSprite::stepping(rt::TweenVars vars) {
    // Re-arming on each tween update makes onIdle follow the last step, not the start of the
    // tween.
    vars.onUpdate([this] { beginIdle(); });
    return vars;
}

std::shared_ptr<rt::Tween> PanSprite::scaleTo(double sc, double time) {
    sc = sc < _scaleMin ? _scaleMin : sc > _scaleMax ? _scaleMax : sc;
    // A content point p shows at x + scale * p, so moving x by -p * d cancels the change: point
    // 200 going from scale 0.5 to 0.75 shifts x by -50. The clamp comes first so that d is the
    // change really made; the bounds in zoom may still move the point.
    const double d = sc - scale_;
    return zoom(x() - scalePoint_.x * d, y() - scalePoint_.y * d, sc, time);
}

std::shared_ptr<rt::Tween> PanSprite::zoomTo(double px, double py, double sc, double time) {
    sc = sc < _scaleMin ? _scaleMin : sc > _scaleMax ? _scaleMax : sc;
    // Solves x + sc * px = availWidth / 2 for x: area 500, px 800 and sc 0.5 give 250 - 400 =
    // -150.
    return zoom(availWidth() / 2.0 - sc * px, availHeight() / 2.0 - sc * py, sc, time);
}

// Here px and py are a sprite position, not a content point as in zoomTo. The scale has its own
// tween property so that each step runs this class's setScale. The sprite must be owned by a
// shared_ptr.
std::shared_ptr<rt::Tween> PanSprite::zoom(double px, double py, double sc, double time) {
    auto self = std::static_pointer_cast<PanSprite>(shared_from_this());
    std::weak_ptr<PanSprite> weak = self;
    rt::TweenProperty scale{"scale",
                            [weak] {
                                auto s = weak.lock();
                                return s ? s->scale_ : 0.0;
                            },
                            [weak](double v) {
                                if (auto s = weak.lock()) s->setScale(v);
                            }};
    return rt::Tween::to(self, time,
                         stepping(rt::TweenVars()
                                      .prop(BaseAnimation::property(self, "x"), inBoundsX(px, sc))
                                      .prop(BaseAnimation::property(self, "y"), inBoundsY(py, sc))
                                      .prop(std::move(scale), sc)));
}

// Takes a sprite position too, and bounds it for the current scale.
std::shared_ptr<rt::Tween> PanSprite::panTo(double px, double py, double time) {
    auto self = std::static_pointer_cast<PanSprite>(shared_from_this());
    return rt::Tween::to(self, time,
                         stepping(rt::TweenVars()
                                      .prop(BaseAnimation::property(self, "x"), inBoundsX(px, scale_))
                                      .prop(BaseAnimation::property(self, "y"), inBoundsY(py, scale_))
                                      .ease(rt::Ease::cubicInOut)));
}

std::shared_ptr<rt::Tween> PanSprite::centerAt(double px, double py, double time) {
    return panTo(availWidth() * 0.5 - scale_ * px, availHeight() * 0.5 - scale_ * py, time);
}

void PanSprite::onIdle() {
    if (idleTimer_) rt::Loop::current().clearTimer(idleTimer_);
    idleTimer_ = 0;
}

void PanSprite::beginIdle() {
    rt::Loop& loop = rt::Loop::current();
    if (idleTimer_) loop.clearTimer(idleTimer_);
    idleTimer_ = loop.setTimeout(IDLE_MS, [this] {
        // The timer has fired, so its id is dropped before onIdle, which would otherwise clear it
        // again.
        idleTimer_ = 0;
        onIdle();
    });
}

void PanSprite::onTouch(rt::TouchEvent& e) {
    touches_.clear();
    e.getTouches(this, std::nullopt, touches_);
    if (touches_.size() == 1) {
        const rt::Touch& t = *touches_[0];
        if (t.phase == rt::TouchPhase::Began) {
            dragging_ = true;
        } else if (t.phase == rt::TouchPhase::Moved && dragging_) {
            // Both points are in content units and are read before setX moves that space; times
            // scale_ they become parent units, so 10 units at scale 0.5 move x by 5.
            p1_ = t.getLocation(this);
            q1_ = t.getPreviousLocation(this);
            setX(inBoundsX(x() + (p1_.x - q1_.x) * scale_, scale_));
            setY(inBoundsY(y() + (p1_.y - q1_.y) * scale_, scale_));
            beginIdle();
        } else if (t.phase == rt::TouchPhase::Ended) {
            dragging_ = false;
        }
    } else if (touches_.size() == 2) {
        // After a pinch, the finger left on the surface does not pan until a new touch begins.
        dragging_ = false;
        const rt::Touch& a = *touches_[0];
        const rt::Touch& b = *touches_[1];
        if (a.phase != rt::TouchPhase::Moved || b.phase != rt::TouchPhase::Moved) return;
        p1_ = a.getLocation(this);
        p2_ = b.getLocation(this);
        q1_ = a.getPreviousLocation(this);
        q2_ = b.getPreviousLocation(this);
        const double before = std::hypot(q1_.x - q2_.x, q1_.y - q2_.y);
        // Coincident previous touches give no ratio.
        if (before < PINCH_EPSILON) return;
        const double now = std::hypot(p1_.x - p2_.x, p1_.y - p2_.y);
        scalePoint_ = {(p1_.x + p2_.x) / 2, (p1_.y + p2_.y) / 2};
        // The relative change is added to the scale, not multiplied: fingers going from 100 to 110
        // apart add 0.1 at whatever scale.
        scaleTo(scale_ + (now / before - 1));
    }
}

void PanSprite::onWheel(double stageX, double stageY, double delta) {
    dragging_ = false;
    const rt::Point local = globalToLocal(rt::Point(stageX, stageY));
    scalePoint_ = {local.x, local.y};
    scaleTo(scale_ + 0.01 * delta);
}

const rt::Rectangle& PanSprite::viewport() {
    // Inverts x + scale * p: at x -150, scale 0.5 and an area 500 wide, the view starts at 300 and
    // is 1000 wide.
    viewport_.x = -x() / scale_;
    viewport_.y = -y() / scale_;
    viewport_.width = availWidth() / scale_;
    viewport_.height = availHeight() / scale_;
    return viewport_;
}

}  // namespace lib
