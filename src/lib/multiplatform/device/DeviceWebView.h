// What the device service needs of the in-app web view: a viewport, open and close, the
// closed signal and the location changes, whose navigation can be cancelled.
#pragma once

#include <string>

#include "runtime/Signal.h"

namespace lib {

class DeviceWebView {
public:
    struct LocationChange {
        std::string location;
        bool defaultPrevented = false;
        void preventDefault() { defaultPrevented = true; }
    };

    virtual ~DeviceWebView() = default;

    // Stops sizing the view to the stage and gives it this viewport.
    virtual void setViewport(double width, double height) = 0;
    virtual void open(const std::string& url) = 0;
    // Removes the view; signalClosed follows.
    virtual void close() = 0;

    // After the view closed, by its own close button or by close().
    rt::Signal<> signalClosed;
    rt::Signal<LocationChange&> locationChanging;
};

}  // namespace lib
