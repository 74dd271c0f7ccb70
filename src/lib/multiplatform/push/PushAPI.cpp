/*
 * Gives the fallback behaviour for push: registering a device is refused, while data handed in
 * still reaches the listeners of signalPush.
 */
#include "lib/multiplatform/push/PushAPI.h"

#include <exception>

#include "lib/log/Log.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.push::PushAPI");
    return log;
}
}  // namespace

Promise PushAPI::registerDevice() {
    logger()->error("register: ABSTRACT");
    return Promise::rejectedWith("PushAPI: abstract");
}

Promise PushAPI::registerRemote() { return Promise::resolvedWith(nullptr); }

// A listener's exception ends here, so it does not reach whoever delivers the data.
void PushAPI::handlePushData(const rt::Value& data) {
    logger()->info("handlePushData:", data);
    try {
        signalPush.dispatch(data);
    } catch (...) {
        logger()->error("handlePushData: failed", rt::valueOfException(std::current_exception()));
    }
}

}  // namespace lib
