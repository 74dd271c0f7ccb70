// The runtime's native web view, as far as a page is loaded out of sight for its title.
#pragma once

#include <string>

#include "runtime/Signal.h"

namespace rt {

class NativeWebView {
public:
    virtual ~NativeWebView() = default;

    virtual void setViewport(double x, double y, double width, double height) = 0;
    virtual void clearViewport() = 0;
    virtual void loadURL(const std::string& url) = 0;
    // The loaded page's title.
    virtual std::string title() const = 0;
    virtual void dispose() = 0;

    Signal<> loaded;
    // With the reason.
    Signal<const std::string&> failed;
};

}  // namespace rt
