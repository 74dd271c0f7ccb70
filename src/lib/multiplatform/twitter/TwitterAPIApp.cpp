/*
 * Shows the tweet page inside the program instead of the system browser, reusing the address built
 * by the base class. The caller's promise is independent of the web view, whose failure is only
 * logged.
 */
#include "lib/multiplatform/twitter/TwitterAPIApp.h"

#include "lib/Err.h"
#include "lib/log/Log.h"
#include "lib/multiplatform/ExternalAPI.h"
#include "lib/multiplatform/device/DeviceAPI.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.twitter::TwitterAPIApp");
    return log;
}
}  // namespace

Promise TwitterAPIApp::showTweetDialog(const Params& params, bool) {
    const auto address = intentAddress(params);
    if (!address) return Promise::rejectedWith(Err::NOT_READY);
    // The address check above also vouches for external() and its device.
    external()->device()->showWebView(*address).otherwise([](const rt::Value& e) {
        logger()->warn("showTweetDialog: the web view failed", e);
    });
    return Promise::resolvedWith(true);
}

}  // namespace lib
