/*
 * Remembers the place of the last press and, on a click near enough to it, walks the registered
 * objects. The vector holds order and repeats as weak references, while the map holds one handler
 * for each raw pointer, so adding or removing touches both.
 */
#include "lib/ui/SyncClickListener.h"

#include <cmath>
#include <string>

#include "lib/log/Log.h"
#include "lib/ui/DisplayUtils.h"
#include "runtime/display/DisplayObject.h"
#include "runtime/overlay/OverlayEvent.h"
#include "runtime/overlay/OverlayStage.h"

namespace lib {

namespace {

const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.ui::SyncClickListener");
    return log;
}

}  // namespace

SyncClickListener::SyncClickListener(const std::shared_ptr<rt::OverlayStage>& nativeStage) : stage_(nativeStage) {
    if (!nativeStage) return;
    downId_ = nativeStage->addEventListener("mouseDown", [this](rt::OverlayEvent& e) {
        pressX_ = e.stageX;
        pressY_ = e.stageY;
    });
    clickId_ = nativeStage->addEventListener("click", [this](rt::OverlayEvent& e) { onClick(e); });
}

SyncClickListener::~SyncClickListener() { dispose(); }

void SyncClickListener::dispose() {
    // The stage is held weakly and may already be gone; resetting the reference makes a second
    // call, such as the destructor's, do nothing.
    if (auto s = stage_.lock()) {
        s->removeEventListener("mouseDown", downId_);
        s->removeEventListener("click", clickId_);
    }
    stage_.reset();
}

void SyncClickListener::addListener(const std::shared_ptr<rt::DisplayObject>& object, std::function<void()> handler) {
    if (!object) return;
    objects_.push_back(object);
    // Registering an object again replaces the handler for its earlier entry too.
    handlers_[object.get()] = std::move(handler);
    logger()->debug("addListener:", object->name());
}

void SyncClickListener::removeListener(const rt::DisplayObject* object) {
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (objects_[i].lock().get() == object) {
            objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(i));
            logger()->debug("removeListener:", object ? object->name() : std::string(), static_cast<double>(i));
            break;
        }
    handlers_.erase(object);
}

void SyncClickListener::onClick(const rt::OverlayEvent& e) {
    // A press at (10, 10) and a click at (28, 34) are 30 apart, which the default distance already
    // rejects.
    if (std::hypot(e.stageX - pressX_, e.stageY - pressY_) >= dragDistance) return;
    // A copy: handlers may register or remove objects.
    const auto objects = objects_;
    for (const auto& weak : objects) {
        auto object = weak.lock();
        if (!object || !DisplayUtils::hasVisibility(object.get())) continue;
        if (!object->hitTest(object->globalToLocal(rt::Point(e.stageX, e.stageY)), true)) continue;
        // The handler is looked up in the live map, so one removed by an earlier handler in this
        // click no longer runs.
        auto h = handlers_.find(object.get());
        if (h != handlers_.end() && h->second) h->second();
        logger()->debug("stage_click: item found");
    }
}

}  // namespace lib
