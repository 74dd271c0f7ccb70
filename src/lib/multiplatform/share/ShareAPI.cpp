/*
 * Fallback for platforms without a share sheet: a share is logged with its arguments and rejected
 * at once, so callers meet the same "cancelled" outcome as with a dismissed sheet.
 */
#include "lib/multiplatform/share/ShareAPI.h"

#include "lib/Err.h"
#include "lib/log/Log.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.share::ShareAPI");
    return log;
}
}  // namespace

Promise ShareAPI::share(const std::string& message, const std::string& url, const rt::Value& bitmapData) {
    logger()->info("share:", message, url, bitmapData);
    return Promise::rejectedWith(Err::CANCELLED);
}

}  // namespace lib
