// A web view for a runtime that cannot show pages inline: the page opens in the system browser
// and the view counts as closed on the next turn.
#pragma once

#include <memory>

#include "lib/multiplatform/device/DeviceWebView.h"
#include "runtime/extensions/Application.h"

namespace lib {

class SystemBrowserWebView : public DeviceWebView, public std::enable_shared_from_this<SystemBrowserWebView> {
public:
    explicit SystemBrowserWebView(std::shared_ptr<rt::Application> app);

    // The browser window has its own size.
    void setViewport(double, double) override {}
    // An address the browser refuses is logged; the view closes either way.
    void open(const std::string& url) override;
    void close() override;

private:
    std::shared_ptr<rt::Application> app_;
    bool closed_ = false;
};

}  // namespace lib
