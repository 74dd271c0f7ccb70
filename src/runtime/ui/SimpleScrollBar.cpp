/*
 * Maps a value in a range to the place of a thumb on a track, and touches on the track back to a
 * value. The value and range setters store their input and invalidate; draw then sizes and places
 * the thumb from value, range and page. A touch goes through onTouch to setValue, which clamps and
 * announces the change, so a drag moves the thumb only by way of the value.
 */
#include "runtime/ui/SimpleScrollBar.h"

#include <algorithm>
#include <cmath>

#include "runtime/display/Quad.h"
#include "runtime/display/TouchEvent.h"

namespace rt {

SimpleScrollBar::SimpleScrollBar() {
    on<TouchEvent>(Event::TOUCH, [this](TouchEvent& e) { onTouch(e); });
}

void SimpleScrollBar::setDirection(Direction d) {
    if (!styleChange("direction")) return;
    direction_ = d;
    invalidate();
}

void SimpleScrollBar::setValue(double v) {
    v = std::clamp(v, minimum_, std::max(minimum_, maximum_));
    // An unchanged value, such as a page step at the end of the range, dispatches nothing.
    if (v == value_) return;
    value_ = v;
    invalidate();
    // A listener may release the last outside reference to the bar; this one keeps it alive for
    // the second dispatch.
    auto keep = self();
    changed.dispatch();
    dispatchEventWith(Event::CHANGE);
}

void SimpleScrollBar::setRange(double minimum, double maximum, double page) {
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    page_ = std::max(0.0, page);
    // A narrower range can move the value, and unlike setValue this dispatches no change.
    value_ = std::clamp(value_, minimum_, maximum_);
    invalidate();
}

void SimpleScrollBar::setPadding(double top, double right, double bottom, double left) {
    if (!styleChange("padding")) return;
    paddingTop = top, paddingRight = right, paddingBottom = bottom, paddingLeft = left;
    invalidate();
}

void SimpleScrollBar::setThumbFactory(ThumbFactory f) {
    if (!styleChange("thumbFactory")) return;
    thumbFactory_ = std::move(f);
    // Before initialization the factory is only stored; initialize makes the thumb with it.
    if (isInitialized()) makeThumb();
}

void SimpleScrollBar::makeThumb() {
    if (thumb_) thumb_->removeFromParent(true);
    thumb_ = thumbFactory_ ? thumbFactory_() : nullptr;
    if (!thumb_) {
        thumb_ = std::make_shared<Button>();
        thumb_->setDefaultSkin(std::make_shared<Quad>(10, 10, 0x888888));
    }
    thumb_->addStyleName(THUMB_STYLE_NAME);
    addChild(thumb_);
    invalidate();
}

void SimpleScrollBar::initialize() { makeThumb(); }

double SimpleScrollBar::trackStart() const {
    return direction_ == Direction::Horizontal ? paddingLeft : paddingTop;
}

double SimpleScrollBar::trackLength() {
    const double w = actualWidth(), h = actualHeight();
    return std::max(0.0, direction_ == Direction::Horizontal ? w - paddingLeft - paddingRight
                                                             : h - paddingTop - paddingBottom);
}

double SimpleScrollBar::thumbLength() {
    const double track = trackLength();
    const double range = maximum_ - minimum_;
    if (range <= 0) return track;
    const double share = page_ > 0 ? page_ / (range + page_) : 0;
    // Page 100 over a range of 300 on a track of 200 gives the share 100 / 400 and a thumb of 50.
    // The minimum length holds for small shares, but a track shorter than that wins over it.
    return std::min(track, std::max(minimumThumbLength, track * share));
}

void SimpleScrollBar::draw() {
    const bool horizontal = direction_ == Direction::Horizontal;
    // Measured: the thumb's skin across the track, the padding along it.
    double skinAcross = 0;
    if (thumb_) skinAcross = horizontal ? thumb_->actualHeight() : thumb_->actualWidth();
    const double measuredW = horizontal ? paddingLeft + paddingRight + 100 : paddingLeft + paddingRight + skinAcross;
    const double measuredH = horizontal ? paddingTop + paddingBottom + skinAcross : paddingTop + paddingBottom + 100;
    setActualSize(measuredW, measuredH);
    if (!thumb_) return;
    const double range = maximum_ - minimum_;
    const double length = thumbLength();
    const double free = trackLength() - length;
    // With that thumb, 150 of the track is free, so value 150 of 0..300 puts the thumb 75 along
    // it.
    const double offset = range > 0 ? free * (value_ - minimum_) / range : 0;
    if (horizontal) {
        thumb_->setSize(length, std::max(0.0, actualHeight() - paddingTop - paddingBottom));
        thumb_->setPosition(paddingLeft + offset, paddingTop);
    } else {
        thumb_->setSize(std::max(0.0, actualWidth() - paddingLeft - paddingRight), length);
        thumb_->setPosition(paddingLeft, paddingTop + offset);
    }
    thumb_->setVisible(range > 0);
}

void SimpleScrollBar::onTouch(TouchEvent& e) {
    if (!isEnabled() || !thumb_) return;
    const double range = maximum_ - minimum_;
    if (dragTouch_ < 0) {
        const Touch* t = e.getTouch(this, TouchPhase::Began);
        if (!t || range <= 0) return;
        const double at = along(t->getLocation(this));
        const double thumbStart = along(Point(thumb_->x(), thumb_->y()));
        if (t->isTouching(thumb_.get())) {
            dragTouch_ = t->id;
            // Remembers where in the thumb the touch landed, so that the thumb does not jump to
            // the touch at the first move.
            dragOffset_ = at - thumbStart;
            return;
        }
        // A press on the track pages towards it.
        const double step = page_ > 0 ? page_ : range / 10;
        // Without a page the step is a tenth of the range; setValue keeps the result inside the
        // range.
        setValue(at < thumbStart ? value_ - step : value_ + step);
        return;
    }
    const Touch* t = e.getTouch(this, std::nullopt, dragTouch_);
    if (!t) return;
    if (t->phase == TouchPhase::Ended) {
        dragTouch_ = -1;
        return;
    }
    if (t->phase != TouchPhase::Moved) return;
    validate();
    const double free = trackLength() - thumbLength();
    // A thumb that fills the track cannot move, and the division below would be by 0.
    if (free <= 0) return;
    const double start = along(t->getLocation(this)) - dragOffset_ - trackStart();
    // Held 10 into the thumb with no padding, a touch at 85 gives start 75; that is half of 150
    // free, so the value is 150 of 0..300.
    setValue(minimum_ + range * std::clamp(start / free, 0.0, 1.0));
}

}  // namespace rt
