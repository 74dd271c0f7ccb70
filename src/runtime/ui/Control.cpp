/*
 * Gives controls deferred layout, style rules and touch handling. Setters store a value and
 * invalidate; validate() later initializes the control once and calls draw(), which reports its
 * measured size through setActualSize(). Reading the actual size, hit testing and rendering all
 * validate first, so several changes in a row cost one layout.
 */
#include "runtime/ui/Control.h"

#include <algorithm>
#include <cmath>

#include "runtime/display/TouchEvent.h"

namespace rt {

void Control::setStyleName(const std::string& name) {
    styleNames_.clear();
    if (!name.empty()) styleNames_.push_back(name);
}

void Control::addStyleName(const std::string& name) {
    if (!name.empty() && !hasStyleName(name)) styleNames_.push_back(name);
}

bool Control::hasStyleName(const std::string& name) const {
    return std::find(styleNames_.begin(), styleNames_.end(), name) != styleNames_.end();
}

void Control::applyStyle(const std::function<void(Control&)>& initializer) {
    if (themed_) return;
    themed_ = true;
    styling_ = true;
    // Clears the flag even when the initializer throws; otherwise later calls by the application
    // would count as styling.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{styling_};
    initializer(*this);
}

// Tells a setter whether to go on. A property set outside applyStyle() becomes the control's own,
// and the theme can no longer change it: after setExplicitWidth(200), an initializer asking for
// 100 is ignored.
bool Control::styleChange(const char* property) {
    const bool owned = std::find(ownProperties_.begin(), ownProperties_.end(), property) != ownProperties_.end();
    if (styling_) return !owned;
    if (!owned) ownProperties_.emplace_back(property);
    return true;
}

void Control::setExplicitWidth(double w) {
    if (!styleChange("width")) return;
    explicitWidth_ = w;
    invalidate();
}

void Control::setExplicitHeight(double h) {
    if (!styleChange("height")) return;
    explicitHeight_ = h;
    invalidate();
}

void Control::setSize(double w, double h) {
    setExplicitWidth(w);
    setExplicitHeight(h);
}

void Control::setMinWidth(double w) {
    if (!styleChange("minWidth")) return;
    minWidth_ = w;
    invalidate();
}

void Control::setMinHeight(double h) {
    if (!styleChange("minHeight")) return;
    minHeight_ = h;
    invalidate();
}

void Control::setMinTouchWidth(double w) {
    if (styleChange("minTouchWidth")) minTouchWidth_ = w;
}

void Control::setMinTouchHeight(double h) {
    if (styleChange("minTouchHeight")) minTouchHeight_ = h;
}

double Control::actualWidth() {
    // Inside draw() this returns at once, so a draw must call setActualSize() before it reads the
    // size.
    validate();
    return actualWidth_;
}

double Control::actualHeight() {
    validate();
    return actualHeight_;
}

void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    invalidate();
}

void Control::validate() {
    if (validating_ || isDisposed()) return;
    validating_ = true;
    if (!initialized_) {
        initialized_ = true;
        initialize();
    }
    // A draw that invalidates again (a child measured late) gets one more pass.
    for (int pass = 0; invalid_ && pass < 2; ++pass) {
        invalid_ = false;
        draw();
    }
    // A request made during the second pass is dropped, which keeps a draw that invalidates every
    // time from looping.
    invalid_ = false;
    validating_ = false;
}

void Control::setActualSize(double measuredWidth, double measuredHeight) {
    // An explicit size beats the measured one and the minimum beats both: explicit 50 with minimum
    // 80 gives 80.
    actualWidth_ = std::max(minWidth_, widthOr(measuredWidth));
    actualHeight_ = std::max(minHeight_, heightOr(measuredHeight));
}

// NaN marks a size that is not set, so 0 remains a valid explicit size.
double Control::widthOr(double fallback) const { return std::isnan(explicitWidth_) ? fallback : explicitWidth_; }
double Control::heightOr(double fallback) const { return std::isnan(explicitHeight_) ? fallback : explicitHeight_; }

// Has to see both the event where the touch begins and the one where it ends, as the id is
// remembered in between. Returns null until that touch ends over the control.
const Touch* Control::tapEnded(const TouchEvent& e) {
    if (const Touch* began = e.getTouch(this, TouchPhase::Began)) {
        tapTouch_ = began->id;
        return nullptr;
    }
    if (tapTouch_ < 0) return nullptr;
    const Touch* t = e.getTouch(this, TouchPhase::Ended, tapTouch_);
    if (!t) return nullptr;
    // Forgotten before the hit test, so a release outside also ends the tap.
    tapTouch_ = -1;
    return hitTest(globalToLocal(Point(t->globalX, t->globalY)), true) ? t : nullptr;
}

Rectangle Control::getBounds(const DisplayObject* targetSpace) const {
    const Rectangle own = boundsOfRect(Rectangle(0, 0, actualWidth_, actualHeight_), targetSpace);
    if (numChildren() == 0) return own;
    return own.unionWith(Sprite::getBounds(targetSpace));
}

Rectangle Control::touchArea() const {
    // The extra is split evenly around the control: 30 wide with a minimum of 44 gives x = -7 and
    // width 44.
    const double w = std::max(actualWidth_, minTouchWidth_), h = std::max(actualHeight_, minTouchHeight_);
    return Rectangle((actualWidth_ - w) / 2, (actualHeight_ - h) / 2, w, h);
}

DisplayObject* Control::hitTest(const Point& local, bool forTouch) {
    if (forTouch && (!visible() || !touchable() || isDisposed())) return nullptr;
    // Touches can come before the first frame draws (and so lays out) the control.
    validate();
    if (DisplayObject* child = Sprite::hitTest(local, forTouch)) return child;
    // Children come first, then the control itself answers for its whole touch area, even where
    // nothing is drawn, but not outside the clip.
    if (const auto& clip = clipRect(); clip && !clip->containsPoint(local)) return nullptr;
    return touchArea().containsPoint(local) ? this : nullptr;
}

void Control::render(Painter& painter) {
    validate();
    Sprite::render(painter);
}

}  // namespace rt
