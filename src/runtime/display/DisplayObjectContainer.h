// A display object with children, drawn in order (the last on top).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "runtime/display/DisplayObject.h"

namespace rt {

class DisplayObjectContainer : public DisplayObject {
public:
    using Child = std::shared_ptr<DisplayObject>;

    // Children that outlive their container are left without a parent.
    ~DisplayObjectContainer() override;

    // Adds on top; a child of another container is moved here (of this one: moved to the top).
    // Dispatches "added" (bubbling) and, when this is on the stage, "addedToStage" to the
    // whole subtree. Returns the child.
    DisplayObject* addChild(const Child& child) { return addChildAt(child, numChildren()); }
    // Index 0 is the bottom; an index past the end throws std::out_of_range.
    DisplayObject* addChildAt(const Child& child, int index);
    // Dispatches "removed" and "removedFromStage"; a child of another container is ignored.
    DisplayObject* removeChild(DisplayObject* child, bool dispose = false);
    DisplayObject* removeChild(const Child& child, bool dispose = false) { return removeChild(child.get(), dispose); }
    DisplayObject* removeChildAt(int index, bool dispose = false);
    // Removes the children from begin to end inclusive; end -1 means the last.
    void removeChildren(int begin = 0, int end = -1, bool dispose = false);

    int numChildren() const { return static_cast<int>(children_.size()); }
    // None when the index is out of range.
    DisplayObject* getChildAt(int index) const;
    Child childAt(int index) const;
    DisplayObject* getChildByName(const std::string& name) const;
    // -1 when it is not a child.
    int getChildIndex(const DisplayObject* child) const;
    void setChildIndex(DisplayObject* child, int index);
    void swapChildren(DisplayObject* a, DisplayObject* b);
    void swapChildrenAt(int a, int b);
    // Stable sort of the drawing order.
    void sortChildren(const std::function<bool(const DisplayObject&, const DisplayObject&)>& less);
    // Whether the object is this container or one of its descendants.
    bool contains(const DisplayObject* object) const;
    const std::vector<Child>& children() const { return children_; }

    Rectangle getBounds(const DisplayObject* targetSpace) const override;
    DisplayObject* hitTest(const Point& local, bool forTouch = false) override;
    void render(Painter& painter) override;
    // Disposes the children too.
    void dispose() override;

protected:
    DisplayObjectContainer() = default;

private:
    std::vector<Child> children_;
};

// Sends a non-bubbling event to the object and every descendant.
void broadcastEvent(DisplayObject& root, Event& event);

}  // namespace rt
