/*
 * Hands a message to the platform's share sheet and turns the sheet's signals into one promise. A
 * call to share adds its own three listeners; the first to fire reports the outcome, removes all
 * three and settles the promise. Failure, cancellation and an exception from the sheet end in the
 * same rejection.
 */
#include "lib/multiplatform/share/ShareAPIMobile.h"

#include <exception>
#include <utility>

#include "lib/Err.h"
#include "lib/log/Log.h"
#include "lib/promise/Deferred.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.share::ShareAPIMobile");
    return log;
}
}  // namespace

ShareAPIMobile::ShareAPIMobile(std::shared_ptr<rt::ShareSheet> sheet) : sheet_(std::move(sheet)) {}

bool ShareAPIMobile::isSupported() const { return sheet_ && sheet_->isSupported(); }

Promise ShareAPIMobile::share(const std::string& message, const std::string& url, const rt::Value& bitmapData) {
    const bool supported = isSupported();
    logger()->info("share", message, url, bitmapData, supported);
    if (!supported) {
        logger()->error("share: not supported");
        return Promise::rejectedWith(Err::CANCELLED);
    }
    // The listeners live in the sheet, which this service holds: they hold neither.
    rt::ShareSheet* sheet = sheet_.get();
    // Held weakly because a listener can fire after the service is gone; the promise then still
    // settles and just the event is dropped.
    const std::weak_ptr<ExternalBaseAPI> self = weak_from_this();
    auto report = [self](const char* name) {
        if (const auto service = self.lock()) service->event("share", name);
    };
    Deferred result;
    struct Slots {
        rt::SlotId complete = 0, cancelled = 0, failed = 0;
    };
    // Shared because the ids exist only once add returns, after the closures that need them were
    // built; a copy by value would keep the zeros.
    auto slots = std::make_shared<Slots>();
    auto removeAll = [sheet, slots] {
        sheet->complete.remove(slots->complete);
        sheet->cancelled.remove(slots->cancelled);
        sheet->failed.remove(slots->failed);
    };
    auto onFailure = [report, result, removeAll](const std::string& error) {
        logger()->warn("share: failed or cancelled", error);
        report("cancelled");
        removeAll();
        result.reject(Err::CANCELLED);
    };
    slots->complete = sheet->complete.add([report, result, removeAll] {
        logger()->info("share: success");
        report("complete");
        removeAll();
        result.resolve(true);
    });
    slots->cancelled = sheet->cancelled.add(onFailure);
    slots->failed = sheet->failed.add(onFailure);
    // Sent once the listeners are in place but before the sheet opens, so "started" precedes the
    // outcome even if the sheet signals from within share.
    event("share", "started");
    try {
        sheet->share(url.empty() ? message : message + " " + url, bitmapData, url);
    } catch (...) {
        // A throwing call may bring no signal, so the failure path runs by hand; otherwise the
        // listeners would stay and react to a later share.
        onFailure(rt::valueOfException(std::current_exception()).toString());
    }
    return result.promise();
}

}  // namespace lib
