/*
 * Runs the life of one load: wait for a slot, start, and settle exactly once by success or
 * failure. The settled_ flag guards every ending, so a late result, timeout or cancel after the
 * first is ignored. abort is the path for ending early: it releases the platform objects through
 * clear before it rejects.
 */
#include "lib/loading/LoaderBase.h"

#include "lib/Err.h"
#include "lib/log/Log.h"
#include "runtime/net/UrlRequest.h"

namespace lib {

LoaderBase::LoaderBase(std::string url) : url(std::move(url)) {}

LoaderBase::~LoaderBase() {
    timeoutClear();
}

const std::shared_ptr<Queue>& LoaderBase::MAIN_QUEUE() {
    static const auto queue = std::make_shared<Queue>(64);
    return queue;
}

const std::shared_ptr<Log>& LoaderBase::log() {
    static const auto logger = Log::usingClass("lib.loading::LoaderBase");
    return logger;
}

rt::Value LoaderBase::getContent() {
    return rt::Value();
}

Promise LoaderBase::queue() {
    auto q = gate();
    auto self = shared_from_this();
    q->enter(rt::Value()).then([self, q] {
        // A loader cancelled while it waited gives its slot back without starting.
        if (self->settled_) {
            q->exit();
            return;
        }
        // The running loader lives until it settles, even when its owner let go of it.
        self->load().always([q, self] { q->exit(); });
    });
    return promise();
}

void LoaderBase::cancel() {
    if (!settled_) abort(rt::Value(std::make_shared<Err>(Err::CANCELLED, url)));
}

bool LoaderBase::hasCode(const rt::Value& error, const char* code) {
    auto e = error.as<Err>();
    return e && e->message == code;
}

rt::Value LoaderBase::errorValue(const std::string& message) {
    return rt::Value(std::make_shared<rt::Error>(message));
}

void LoaderBase::success(const rt::Value& value) {
    if (settled_) return;
    // Set before the promise is resolved, so a handler that calls back into the loader finds it
    // already settled.
    settled_ = true;
    timeoutStop();
    result.resolve(value);
}

void LoaderBase::failure(const rt::Value& error) {
    if (settled_) return;
    settled_ = true;
    log()->error("failure:", rt::UrlRequest::redact(url), error);
    timeoutStop();
    // An Err keeps its own code, such as the timeout or cancelled one; other errors are only
    // logged, and the caller gets LOAD_FILE_FAILED with the url.
    if (error.is<Err>())
        result.reject(error);
    else
        result.reject(rt::Value(std::make_shared<Err>(Err::LOAD_FILE_FAILED, url)));
}

void LoaderBase::abort(const rt::Value& error) {
    if (settled_) return;
    clear();
    failure(error);
}

void LoaderBase::timeoutStart() {
    timeoutClear();
    if (timelimit == 0) return;
    // Held weakly, so a pending timer does not keep a loader alive that its owner has dropped.
    auto weak = weakSelf();
    timer = rt::Loop::current().setTimeout(timelimit, [weak] {
        auto self = weak.lock();
        if (!self) return;
        // This timer has fired, so its id is forgotten before abort reaches timeoutClear.
        self->timer = 0;
        if (!self->settled_) self->abort(rt::Value(std::make_shared<Err>(Err::LOAD_FILE_TIMEOUT, self->url)));
    });
}

void LoaderBase::timeoutStop() {
    timeoutClear();
}

void LoaderBase::timeoutClear() {
    // A loader may be destroyed after its loop has gone, hence the check for a current one.
    if (timer && rt::Loop::hasCurrent()) rt::Loop::current().clearTimer(timer);
    timer = 0;
}

}  // namespace lib
