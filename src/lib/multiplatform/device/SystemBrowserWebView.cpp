/*
 * Hands the address to the application and puts the close off to the loop's next turn, so a caller
 * can still add a slot to signalClosed after open() returns.
 */
#include "lib/multiplatform/device/SystemBrowserWebView.h"

#include <utility>

#include "lib/log/Log.h"
#include "runtime/Loop.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.device::SystemBrowserWebView");
    return log;
}
}  // namespace

SystemBrowserWebView::SystemBrowserWebView(std::shared_ptr<rt::Application> app) : app_(std::move(app)) {}

void SystemBrowserWebView::open(const std::string& url) {
    if (!app_ || !app_->navigateToURL(url)) logger()->warn("open: the browser refused", url);
    // Held weakly: a view dropped before that turn is not kept alive for it.
    std::weak_ptr<SystemBrowserWebView> weak = weak_from_this();
    rt::Loop::current().nextTick([weak] {
        if (auto self = weak.lock()) self->close();
    });
}

void SystemBrowserWebView::close() {
    // A close() by the caller and the scheduled one may both come; signalClosed fires for the
    // first alone.
    if (closed_) return;
    closed_ = true;
    signalClosed.dispatch();
}

}  // namespace lib
