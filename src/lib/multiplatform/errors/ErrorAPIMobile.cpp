/*
 * Moves the previous run's crash report out of the recorder and into a text, then arms the
 * recorder for the present run.
 */
#include "lib/multiplatform/errors/ErrorAPIMobile.h"

#include <exception>
#include <utility>

#include "lib/log/Log.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.errors::ErrorAPIMobile");
    return log;
}
}  // namespace

ErrorAPIMobile::ErrorAPIMobile(std::shared_ptr<rt::CrashRecorder> recorder) : recorder_(std::move(recorder)) {}

std::optional<std::string> ErrorAPIMobile::getPendingException() {
    if (!recorder_ || !recorder_->isSupported()) return std::nullopt;
    // Declared outside the try block, so a report already read survives a failure in the steps
    // after it.
    std::optional<std::string> text;
    try {
        if (recorder_->hasPendingReport()) {
            if (auto report = recorder_->fetchPendingReport()) {
                text = report->name + "\n" + report->reason + "\n" + report->report;
                logger()->info("pending exception", *text);
            }
            // Purged even when the fetch gave nothing, so an unreadable report does not come up
            // again on the next start.
            recorder_->purgePendingReport();
        } else {
            logger()->debug("no pending exception");
        }
        recorder_->installHandler();
    } catch (...) {
        rt::Value error = rt::valueOfException(std::current_exception());
        // An rt::Error is logged by its message, any other thrown value as it is.
        auto e = error.as<rt::Error>();
        logger()->error("error:", e ? rt::Value(e->message) : error);
    }
    return text;
}

}  // namespace lib
