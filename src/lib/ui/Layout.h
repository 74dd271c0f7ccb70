// Places the children of one container: all of the target's children in display order while
// `auto` is on, else only those added to the layout, in that order. The base places nothing.
#pragma once

#include <memory>
#include <vector>

#include "runtime/display/DisplayObjectContainer.h"

namespace lib {

class Layout {
public:
    explicit Layout(const std::shared_ptr<rt::DisplayObjectContainer>& target);
    virtual ~Layout() = default;

    void add(std::shared_ptr<rt::DisplayObject> child);
    // A child that was never added leaves the list unchanged.
    void remove(const rt::DisplayObject* child);
    int getTotalChildren() const;
    rt::DisplayObject* getChildAt(int index) const;

    // With `resize`, the target takes the size childrenWidth by childrenHeight (w and h of a
    // Container, else its displayed size).
    virtual void update(bool resize = false);
    virtual double childrenWidth() const { return 0; }
    virtual double childrenHeight() const { return 0; }

    // `auto` of the layout: place all of the target's children.
    bool auto_ = true;

protected:
    std::shared_ptr<rt::DisplayObjectContainer> target() const { return _target.lock(); }
    // A Container's w (h), but no more than the right (bottom) edge of its clip rectangle;
    // anything else's displayed size.
    static double getWidth(const rt::DisplayObject& child);
    static double getHeight(const rt::DisplayObject& child);

private:
    std::weak_ptr<rt::DisplayObjectContainer> _target;
    std::vector<std::shared_ptr<rt::DisplayObject>> _children;
};

}  // namespace lib
