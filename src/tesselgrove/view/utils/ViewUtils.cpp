/*
 * Gives a handler's target back once the handler's result has settled, or at once when the result
 * is no promise.
 */
#include "tesselgrove/view/utils/ViewUtils.h"

#include "lib/log/Log.h"
#include "lib/promise/Promise.h"

namespace tesselgrove {

namespace {

const std::shared_ptr<lib::Log>& log() {
    static const auto logger = lib::Log::usingClass("tesselgrove.view.utils::ViewUtils");
    return logger;
}

}  // namespace

void ViewUtils::restoreOnSettle(const rt::Value& result, std::function<void()> restore) {
    const std::optional<lib::Promise> promise = lib::Promise::fromValue(result);
    if (!promise) {
        log()->warn("createPromiseHandler: no promise");
        restore();
        return;
    }
    // Both outcomes restore: with the first callback alone, a rejection would leave the target
    // turned off.
    promise->then([restore] { restore(); }, [restore] { restore(); });
}

}  // namespace tesselgrove
