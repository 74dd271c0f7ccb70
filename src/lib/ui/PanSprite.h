// A sprite showing content larger than its area: panned with one finger, zoomed with two or the
// wheel, and moved by program through tweens held within bounds. Its position and scale are the
// pan and the zoom. Every movement re-arms an idle timer that calls onIdle 200 ms later.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/Loop.h"
#include "runtime/Signal.h"
#include "runtime/display/Point.h"
#include "runtime/display/Rectangle.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Touch.h"
#include "runtime/tween/Tween.h"

namespace rt {
class TouchEvent;
}

namespace lib {

class PanSprite : public rt::Sprite {
public:
    PanSprite();
    ~PanSprite() override;

    // The area the content is shown in.
    virtual std::uint32_t availWidth() const;
    virtual std::uint32_t availHeight() const;
    // The content's size at scale 1, measured in the surface's own space.
    virtual std::uint32_t fullWidth() const;
    virtual std::uint32_t fullHeight() const;

    // The smallest scale at which the content still covers the area, and at least 1 above it.
    void detectScaleBounds();
    double scale() const { return scale_; }
    // Clamped into the bounds; a value that is not a number is ignored.
    void setScale(double value);
    std::uint32_t padding() const { return padding_; }
    void setPadding(std::uint32_t p) { padding_ = p; }

    // The content point (own space) that scaleTo keeps still.
    void scaleAt(double px, double py) { scalePoint_ = {px, py}; }
    // With time 0 each of these takes effect before it returns.
    std::shared_ptr<rt::Tween> scaleTo(double scale, double time = 0);
    // Brings content point (px, py) to the middle of the area at `scale`, as far as the bounds allow.
    std::shared_ptr<rt::Tween> zoomTo(double px, double py, double scale, double time = 0);
    std::shared_ptr<rt::Tween> centerAt(double px, double py, double time = 0);
    std::shared_ptr<rt::Tween> panTo(double px, double py, double time = 0);

    virtual void onIdle();
    // The visible part of the content in content coordinates (one rectangle, rewritten each read).
    const rt::Rectangle& viewport();

    double defaultAvailWidth = 500, defaultAvailHeight = 500;

    static constexpr double IDLE_MS = 200;
    // Below this previous distance between two touches a pinch step is skipped.
    static constexpr double PINCH_EPSILON = 1e-6;

protected:
    std::shared_ptr<rt::Tween> zoom(double px, double py, double scale, double time = 0);
    void beginIdle();
    double inBoundsX(double x, double scale) const;
    double inBoundsY(double y, double scale) const;
    virtual void onTouch(rt::TouchEvent& e);
    virtual void onWheel(double stageX, double stageY, double delta);

    double _scaleMin = 0;
    double _scaleMax = 1;

private:
    rt::TweenVars stepping(rt::TweenVars vars);

    double scale_ = 1;
    std::uint32_t padding_ = 0;
    rt::Point scalePoint_;
    bool dragging_ = false;
    rt::Loop::TimerId idleTimer_ = 0;
    std::vector<const rt::Touch*> touches_;
    rt::Point p1_, p2_, q1_, q2_;
    rt::Rectangle viewport_;
    std::weak_ptr<rt::Stage> wheelStage_;
    rt::SlotId wheelSlot_ = 0;
};

}  // namespace lib
