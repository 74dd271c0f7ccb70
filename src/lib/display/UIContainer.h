// Base of the library's panels on the overlay layer: density units, the system font, and
// relayout on every resize of the stage it is added to.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/Signal.h"
#include "runtime/overlay/OverlayObject.h"

namespace lib {

class UIContainer : public rt::OverlayObject {
public:
    static const std::vector<std::string> FONTS;
    // The first of FONTS the device has, else "Arial".
    static const std::string& FONT();
    // A design size in whole pixels (rounded) and unrounded.
    static unsigned u(double value);
    static double n(double value);
    // Desktop runtime: the smaller of DPI / 96 and the screen's longer side / 1000; else 1.
    static double ratio();

    // Adds the panel on top of `parent` and calls reposition on each resize of its stage.
    virtual void addTo(const std::shared_ptr<rt::OverlayObject>& parent);
    virtual void reposition() {}
    // Stops following the stage's resizes and leaves the parent.
    virtual void dispose();

protected:
    rt::OverlayStage* stage_ = nullptr;
    rt::SlotId resizeSlot_ = 0;
};

}  // namespace lib
