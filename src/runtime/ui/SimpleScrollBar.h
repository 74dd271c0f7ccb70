// A scroll bar that is only a thumb over an invisible track: the thumb's length shows the page
// against the whole range, dragging it sets the value, and a press on the track beside it
// pages the value towards the press. Each change of the value dispatches "change" and `changed`.
#pragma once

#include <functional>
#include <memory>

#include "runtime/ui/Button.h"
#include "runtime/ui/Control.h"

namespace rt {

class TouchEvent;

class SimpleScrollBar : public Control {
public:
    enum class Direction { Horizontal, Vertical };
    // The style name of the thumb, for themes.
    static constexpr const char* THUMB_STYLE_NAME = "simple-scroll-bar-thumb";

    SimpleScrollBar();
    const char* kind() const override { return "SimpleScrollBar"; }

    Direction direction() const { return direction_; }
    void setDirection(Direction d);

    double value() const { return value_; }
    // Clamped to the range.
    void setValue(double v);
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    // The range and the page (the part of the range one view shows).
    void setRange(double minimum, double maximum, double page);
    double page() const { return page_; }

    double paddingTop = 0, paddingRight = 0, paddingBottom = 0, paddingLeft = 0;
    void setPadding(double top, double right, double bottom, double left);
    // The smallest length of the thumb along the track.
    double minimumThumbLength = 12;

    // Makes the thumb (a kit button); the default one has a grey quad as its skin.
    using ThumbFactory = std::function<std::shared_ptr<Button>()>;
    void setThumbFactory(ThumbFactory f);
    Button* thumb() const { return thumb_.get(); }
    // Whether the thumb is being dragged.
    bool isDragging() const { return dragTouch_ >= 0; }

    Signal<> changed;

protected:
    void initialize() override;
    void draw() override;

private:
    Direction direction_ = Direction::Horizontal;
    double value_ = 0, minimum_ = 0, maximum_ = 0, page_ = 0;
    ThumbFactory thumbFactory_;
    std::shared_ptr<Button> thumb_;
    int dragTouch_ = -1;
    double dragOffset_ = 0;  // touch minus thumb start, along the track
    double trackStart() const;
    double trackLength();
    double thumbLength();
    void makeThumb();
    void onTouch(TouchEvent& e);
    double along(const Point& p) const { return direction_ == Direction::Horizontal ? p.x : p.y; }
};

}  // namespace rt
