// A container of the overlay layer (the non-GPU display drawn above the display tree): its
// shapes, then its children in order, moved by x and y and faded by alpha. Objects are shared
// handles; a parent holds its children.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/overlay/OverlayEvent.h"
#include "runtime/overlay/OverlayGraphics.h"

namespace rt {

class OverlayStage;
class Renderer;

class OverlayObject : public std::enable_shared_from_this<OverlayObject> {
public:
    using Listener = std::function<void(OverlayEvent&)>;
    virtual ~OverlayObject() = default;

    double x = 0, y = 0;
    double alpha = 1;
    bool visible = true;
    // Off: neither the object nor its children are hit by the pointer.
    bool mouseEnabled = true;
    // With it the pointer shows a hand over the object.
    bool useHandCursor = false;
    OverlayGraphics graphics;

    void addChild(const std::shared_ptr<OverlayObject>& child);
    void removeChild(const std::shared_ptr<OverlayObject>& child);
    void removeFromParent();
    const std::vector<std::shared_ptr<OverlayObject>>& children() const { return children_; }
    OverlayObject* parent() const { return parent_; }
    // The stage above it, or none while it is off the stage.
    OverlayStage* stage();

    // Listeners per event type, called in the order added. Returns the id for removal.
    int addEventListener(const std::string& type, Listener fn);
    void removeEventListener(const std::string& type, int id);
    void removeEventListeners(const std::string& type);
    bool hasEventListener(const std::string& type) const;
    // Calls this object's listeners of the event's type.
    void dispatch(OverlayEvent& event);

    // The topmost object under the point (in this object's parent's coordinates), or none.
    virtual OverlayObject* hitTest(double px, double py);
    // Draws the object with its origin at (ox, oy) and the parents' alpha.
    virtual void render(Renderer& renderer, double ox, double oy, double parentAlpha);

protected:
    // Whether the point (in own coordinates) lies on the object's own content.
    virtual bool hitsOwnContent(double px, double py) const { return graphics.hitTest(px, py); }

private:
    std::vector<std::shared_ptr<OverlayObject>> children_;
    OverlayObject* parent_ = nullptr;
    std::map<std::string, std::vector<std::pair<int, Listener>>> listeners_;
    int nextListener_ = 1;
};

}  // namespace rt
