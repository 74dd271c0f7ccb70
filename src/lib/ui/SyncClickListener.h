// Delivers clicks to registered display objects from the overlay stage's own click event, so
// that what a handler starts runs inside that native click. A click counts when it lies less
// than dragDistance, in a straight line, from the last press; every registered object that is
// visible up to the stage and hit at that point runs its handler, in registration order.
// Points of the overlay stage are taken as points of the display stage.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace rt {
class DisplayObject;
class OverlayStage;
struct OverlayEvent;
}  // namespace rt

namespace lib {

class SyncClickListener {
public:
    static inline std::uint32_t defaultDragDistance = 30;

    explicit SyncClickListener(const std::shared_ptr<rt::OverlayStage>& nativeStage);
    ~SyncClickListener();
    SyncClickListener(const SyncClickListener&) = delete;
    SyncClickListener& operator=(const SyncClickListener&) = delete;

    // Appends the object (twice registered, it runs twice) and sets its handler; neither keeps
    // the object alive.
    void addListener(const std::shared_ptr<rt::DisplayObject>& object, std::function<void()> handler);
    // Removes the first occurrence and the handler.
    void removeListener(const rt::DisplayObject* object);
    void dispose();

    std::uint32_t dragDistance = defaultDragDistance;

private:
    std::weak_ptr<rt::OverlayStage> stage_;
    int downId_ = 0, clickId_ = 0;
    std::vector<std::weak_ptr<rt::DisplayObject>> objects_;
    std::map<const rt::DisplayObject*, std::function<void()>> handlers_;
    double pressX_ = 0, pressY_ = 0;
    void onClick(const rt::OverlayEvent& e);
};

}  // namespace lib
