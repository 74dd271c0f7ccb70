// A pointer event of the overlay layer: it goes to the object under the pointer, then bubbles
// up its parents to the overlay stage unless a listener stops it.
#pragma once

#include <string>

namespace rt {

class OverlayObject;

struct OverlayEvent {
    std::string type;  // "mouseDown", "mouseMove", "mouseUp", "click", "touchBegin", ..., "link"
    double stageX = 0, stageY = 0;
    OverlayObject* target = nullptr;
    OverlayObject* currentTarget = nullptr;
    std::string text;  // the address of a "link" event
    bool stopped = false;
    void stopPropagation() { stopped = true; }
};

}  // namespace rt
