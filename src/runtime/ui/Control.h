// The base of the kit's controls: a sprite with a size of its own (explicit, else measured),
// minimum and touch sizes, an enabled flag, style names for themes, and deferred layout.
//
// A control sets itself up once (initialize) on its first validation and lays itself out again
// (draw) after something invalidated it; validation runs before the control is drawn, when
// its size is read, and when a caller asks for it.
#pragma once

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "runtime/display/Sprite.h"

namespace rt {

class Touch;
class TouchEvent;

class Control : public Sprite {
public:
    static constexpr double AUTO = std::numeric_limits<double>::quiet_NaN();

    // The kind a theme knows the control by; subclasses inherit their base's unless they name
    // their own.
    virtual const char* kind() const = 0;

    // Style names, in the order they were given; the first is the style name.
    const std::vector<std::string>& styleNames() const { return styleNames_; }
    std::string styleName() const { return styleNames_.empty() ? std::string() : styleNames_.front(); }
    void setStyleName(const std::string& name);
    void addStyleName(const std::string& name);
    bool hasStyleName(const std::string& name) const;
    // Whether a theme has styled the control.
    bool isThemed() const { return themed_; }
    // Runs a theme's initializer on the control (once; later calls do nothing). Properties the
    // owner has set keep the owner's values: a theme styles only what was left to it.
    void applyStyle(const std::function<void(Control&)>& initializer);

    // AUTO (NaN) lets the control measure itself.
    double explicitWidth() const { return explicitWidth_; }
    double explicitHeight() const { return explicitHeight_; }
    void setExplicitWidth(double w);
    void setExplicitHeight(double h);
    void setSize(double w, double h);
    double minWidth() const { return minWidth_; }
    double minHeight() const { return minHeight_; }
    void setMinWidth(double w);
    void setMinHeight(double h);
    // The area that takes touches is at least this large, centred on the control.
    double minTouchWidth() const { return minTouchWidth_; }
    double minTouchHeight() const { return minTouchHeight_; }
    void setMinTouchWidth(double w);
    void setMinTouchHeight(double h);

    // The size after validation: explicit, else measured, never below the minimum.
    double actualWidth();
    double actualHeight();

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);

    bool isInitialized() const { return initialized_; }
    // Initializes once, then lays out when invalid.
    void validate();
    void invalidate() { invalid_ = true; }
    bool isInvalid() const { return invalid_; }

    Rectangle getBounds(const DisplayObject* targetSpace) const override;
    DisplayObject* hitTest(const Point& local, bool forTouch = false) override;
    void render(Painter& painter) override;

protected:
    Control() = default;
    // One-time set-up: children, listeners.
    virtual void initialize() {}
    // Lays the control out; calls setActualSize with what it measured.
    virtual void draw() {}
    // Takes the measured size where no explicit size is set, and the minimum.
    void setActualSize(double measuredWidth, double measuredHeight);
    // Follows one touch that began on the control: the touch when it ends over the control
    // (a tap), else none.
    const Touch* tapEnded(const TouchEvent& e);
    // For a property a theme may style: whether a change to it applies. A change made outside
    // styling applies and makes the property the owner's; during styling a change applies only
    // to a property the owner has not set.
    bool styleChange(const char* property);
    // The rectangle that takes touches: the size, grown to the minimum touch size about its centre.
    Rectangle touchArea() const;
    // The explicit size when set, else the fallback.
    double widthOr(double fallback) const;
    double heightOr(double fallback) const;

private:
    std::vector<std::string> styleNames_, ownProperties_;
    double explicitWidth_ = AUTO, explicitHeight_ = AUTO;
    double minWidth_ = 0, minHeight_ = 0, minTouchWidth_ = 0, minTouchHeight_ = 0;
    double actualWidth_ = 0, actualHeight_ = 0;
    int tapTouch_ = -1;
    bool enabled_ = true, initialized_ = false, invalid_ = true, validating_ = false, themed_ = false, styling_ = false;
};

}  // namespace rt
