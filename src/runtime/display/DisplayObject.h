// The base of everything in the display tree: its transform (position, pivot, scale, rotation),
// opacity, visibility, touchability, blend mode and name, and its place in the tree.
//
// A container owns its children (std::shared_ptr) and a child knows its parent by a plain
// pointer. Objects are made with std::make_shared. Coordinates are points; rotation is in radians.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/display/BlendMode.h"
#include "runtime/display/EventDispatcher.h"
#include "runtime/display/Matrix.h"
#include "runtime/display/Point.h"
#include "runtime/display/Rectangle.h"

namespace rt {

class DisplayObjectContainer;
class Painter;
class Stage;

class DisplayObject : public EventDispatcher {
public:
    ~DisplayObject() override;

    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double v) { x_ = v; }
    void setY(double v) { y_ = v; }
    void setPosition(double x, double y) { x_ = x, y_ = y; }
    double pivotX() const { return pivotX_; }
    double pivotY() const { return pivotY_; }
    void setPivotX(double v) { pivotX_ = v; }
    void setPivotY(double v) { pivotY_ = v; }
    // Negative scales mirror.
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    void setScaleX(double v) { scaleX_ = v; }
    void setScaleY(double v) { scaleY_ = v; }
    void setScale(double v) { scaleX_ = scaleY_ = v; }
    // Radians, clockwise on screen; kept within -pi..pi.
    double rotation() const { return rotation_; }
    void setRotation(double radians);
    double alpha() const { return alpha_; }
    void setAlpha(double v);
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    // Untouchable objects and their children are never the target of a touch.
    bool touchable() const { return touchable_; }
    void setTouchable(bool v) { touchable_ = v; }
    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode m) { blendMode_ = m; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    DisplayObjectContainer* parent() const { return parent_; }
    // The top of the tree this object is in (itself when it has no parent).
    DisplayObject* root();
    // The stage when the object is on it, else none.
    Stage* stage();
    void removeFromParent(bool dispose = false);

    // The size of the bounds in the parent's space: scale and rotation count. Setting it
    // rescales the object (a mirrored object stays mirrored).
    double width() const;
    double height() const;
    void setWidth(double w);
    void setHeight(double h);

    // The transform from this object's space to the parent's.
    Matrix transformationMatrix() const;
    // The transform from this object's space to the target's; none means the top of the tree.
    Matrix getTransformationMatrix(const DisplayObject* targetSpace) const;
    // The axis-aligned bounds in the target's space (none: the top of the tree).
    virtual Rectangle getBounds(const DisplayObject* targetSpace) const = 0;
    Rectangle bounds() const;
    Point localToGlobal(const Point& local) const;
    Point globalToLocal(const Point& global) const;

    // The object under a point of local space, or none. With forTouch, invisible and
    // untouchable objects are skipped. Override for a custom hit area.
    virtual DisplayObject* hitTest(const Point& local, bool forTouch = false);
    // Visible with an opacity above 0 and no zero scale.
    bool hasVisibleArea() const { return visible_ && alpha_ > 0 && scaleX_ != 0 && scaleY_ != 0; }

    // Removes every listener and frees what the object holds; subclasses free their own
    // resources and call this. The object can be neither drawn nor touched afterwards.
    virtual void dispose();
    bool isDisposed() const { return disposed_; }

    // Draws the object in its own space; the painter has applied its transform and opacity.
    virtual void render(Painter& painter) = 0;

    std::shared_ptr<DisplayObject> self() { return std::static_pointer_cast<DisplayObject>(shared_from_this()); }

    // Display objects made so far in the process (for checks that play makes none).
    static std::uint64_t constructedCount() { return constructed_; }

protected:
    DisplayObject() { ++constructed_; }
    EventDispatcher* bubbleParent() const override;
    // The axis-aligned bounds of a local rectangle in the target's space.
    Rectangle boundsOfRect(const Rectangle& local, const DisplayObject* targetSpace) const;

private:
    friend class DisplayObjectContainer;
    double x_ = 0, y_ = 0, pivotX_ = 0, pivotY_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    double cos_ = 1, sin_ = 0;
    double alpha_ = 1;
    bool visible_ = true, touchable_ = true, disposed_ = false;
    BlendMode blendMode_ = BlendMode::Auto;
    std::string name_;
    DisplayObjectContainer* parent_ = nullptr;
    static inline std::uint64_t constructed_ = 0;
};

}  // namespace rt
