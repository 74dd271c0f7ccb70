/*
 * Sends one HTTP request and settles one promise with its outcome. request builds a shared Call,
 * starts an optional timer and a loader, and returns; later the timer, a loader error or the
 * completed transfer ends the call. Whichever comes first sets done, and the others check that
 * flag, so the promise is settled once. Failures reach the caller as a rejected promise, including
 * a bad request and an exception thrown during set-up.
 */
#include "lib/communication/Http.h"

#include <memory>

#include "lib/log/Log.h"
#include "runtime/Loop.h"
#include "runtime/amf/Amf3Reader.h"
#include "runtime/net/UrlLoader.h"

namespace lib {
namespace {

const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.communication::Http");
    return log;
}

// Lives in the time-out timer's function: while it does, the timer and its loop exist.
struct TimerToken {};

// State shared by the timer and the loader's listeners. The listeners own the call, so its link
// back to the loader is weak; a strong one would form a cycle and keep both alive.
struct Call {
    Deferred deferred;
    bool done = false;
    bool amf = false;
    bool verbose = true;
    std::string method;
    std::string url;  // without its query
    rt::Value names = rt::Value::array();
    std::uint32_t timeout = 0;
    std::weak_ptr<rt::UrlLoader> loader;
    rt::Loop* loop = nullptr;
    rt::Loop::TimerId timer = 0;
    std::weak_ptr<TimerToken> timerAlive;

    void cancelTimer() {
        // An expired token means the timer's function is gone, perhaps with its loop, so the loop
        // pointer must not be touched then.
        if (!timerAlive.expired()) loop->clearTimer(timer);
        timer = 0;
    }
    void reject(const std::string& type, const std::string& message = {}, int id = 0) {
        // Set before the promise is rejected, so anything that runs as a result already sees the
        // call as ended.
        done = true;
        deferred.reject(rt::Value(rt::UrlEvent::make(type, message, id)));
    }
};

std::string formText(const rt::Value& v) {
    if (v.isObject()) return v.toJSON();
    return v.toString();
}

// Ends the call at its time limit, and its transfer with it.
void timeOut(const std::shared_ptr<Call>& call) {
    call->cancelTimer();
    if (call->done) return;
    logger()->warn("request: timeout", call->method, call->url, call->names);
    call->reject("timeout");
    // Closing comes after the rejection: an event caused by the close finds done set and is
    // dropped.
    if (auto loader = call->loader.lock()) loader->close();
}

void onFailure(const std::shared_ptr<Call>& call, const char* line, const std::shared_ptr<rt::UrlEvent>& event) {
    // The transport's own copy of the limit may end the transfer before the timer fires.
    if (call->timeout > 0 && event->type == rt::UrlEvent::IO_ERROR && event->id == rt::UrlEvent::TIMED_OUT) {
        // Callers thus get the same "timeout" failure whichever clock runs out first. With a limit
        // of 0 the transport's event is passed on as it came.
        timeOut(call);
        return;
    }
    call->cancelTimer();
    if (call->done) return;
    logger()->error(line, call->method, call->url, call->names, rt::Value(event));
    call->done = true;
    call->deferred.reject(rt::Value(event));
}

void onComplete(const std::shared_ptr<Call>& call, const rt::UrlLoader& loader) {
    call->cancelTimer();
    const auto& log = logger();
    // The promise was already rejected, so a late body is dropped.
    if (call->done) {
        if (call->verbose) log->debug("request: complete after timeout", call->method, call->url, call->names);
        return;
    }
    if (loader.status() < 200 || loader.status() >= 300) {
        // Any status outside 200 to 299, such as 404, rejects with an event made from the status
        // and the body.
        onFailure(call, "request: HTTP status", rt::UrlEvent::httpStatus(loader.status(), loader.bytes()));
        return;
    }
    call->done = true;
    if (!call->amf) {
        call->deferred.resolve(loader.text());
        return;
    }
    std::string error;
    auto value = rt::Amf3Reader::decode(loader.bytes(), &error);
    if (!value) {
        log->warn("request: bad amf", call->method, call->url, call->names, error);
        // An undecodable body gives "bad_amf" with the decoder's text; one that decodes to a
        // false-like value, such as null, gives "data_null".
        call->reject("bad_amf", error);
    } else if (!value->truthy()) {
        log->warn("request: amf data null", call->method, call->url, call->names);
        call->reject("data_null");
    } else {
        call->deferred.resolve(*value);
    }
}

}  // namespace

Promise Http::request(const std::string& method, const std::string& url, const rt::Value& data, bool amf,
                      std::uint32_t timeout, bool verbose) {
    auto call = std::make_shared<Call>();
    call->amf = amf;
    call->verbose = verbose;
    call->method = method;
    // The call keeps the redacted url for its log lines; the full one goes into the request.
    call->url = rt::UrlRequest::redact(url);
    call->timeout = timeout;
    try {
        rt::UrlRequest req;
        req.method = method;
        req.url = url;
        if (data.isObject()) {
            rt::UrlRequest::Variables vars;
            for (const auto& [key, v] : data.asObject()) {
                // The caller's own "amf" entry gives way to the one added below, so the name is
                // sent once: {amf: 0, id: 7} becomes id=7, amf=1.
                if (amf && key == "amf") continue;
                vars.emplace_back(key, formText(v));
            }
            if (amf) vars.emplace_back("amf", "1");
            // Names alone are kept for the log, never the values.
            for (const auto& [key, v] : vars) call->names.push(key);
            req.variables = std::move(vars);
        } else if (!data.isNullish()) {
            // Data that is not an object goes out as plain text; null or undefined sends neither
            // text nor variables.
            req.text = data.toString();
        }

        if (verbose && DEBUG_LOG_REQUESTS) logger()->debug("request:", method, call->url, call->names, timeout);

        rt::UrlEvent failure("error");
        // Checked before the timer and the loader exist, so a refused request leaves nothing to
        // undo.
        if (!req.validate(&failure)) {
            call->reject("error", failure.message, failure.id);
            return call->deferred.promise();
        }

        if (timeout > 0) {
            auto token = std::make_shared<TimerToken>();
            call->timerAlive = token;
            call->loop = &rt::Loop::current();
            std::weak_ptr<Call> weak = call;
            // The timer owns the token but not the call, so a finished call can be freed before
            // its limit is up.
            call->timer = call->loop->setTimeout(timeout, [weak, token] {
                if (auto c = weak.lock()) timeOut(c);
            });
        }

        auto loader = rt::UrlLoader::create();
        loader->timeout = timeout;
        call->loader = loader;
        // The loader lives while its transfer runs; its listeners keep the call.
        std::weak_ptr<rt::UrlLoader> weakLoader = loader;
        loader->complete.add([call, weakLoader] {
            if (auto l = weakLoader.lock()) onComplete(call, *l);
        });
        loader->ioError.add([call](const std::shared_ptr<rt::UrlEvent>& e) { onFailure(call, "request: ioError", e); });
        loader->securityError.add(
            [call](const std::shared_ptr<rt::UrlEvent>& e) { onFailure(call, "request: securityError", e); });
        if (!loader->load(req, &failure)) {
            // No transfer will run, so the timer must go too, or it would stay pending until the
            // limit.
            call->cancelTimer();
            logger()->error("request: load failed", method, call->url, call->names, failure.message);
            call->reject("error", failure.message, failure.id);
        }
    } catch (...) {
        call->cancelTimer();
        // The exception may come after the call was already rejected, and the promise must not be
        // settled twice.
        if (!call->done) call->reject("error", rt::valueOfException(std::current_exception()).toString());
    }
    return call->deferred.promise();
}

}  // namespace lib
