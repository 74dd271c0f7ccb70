/*
 * Fetches a URL and settles the loader with what getContent makes of the body. load wires the
 * transfer's events to onComplete and onError; a good response goes on to deliver, while errors
 * and bad statuses go to abort. clear detaches and closes the transfer, and runs before a new
 * start and at each ending.
 */
#include "lib/loading/LoaderBaseURLLoader.h"

#include "lib/log/Log.h"
#include "runtime/net/UrlRequest.h"

namespace lib {

rt::Value LoaderBaseURLLoader::getContent() {
    return rt::Value(std::string(body.begin(), body.end()));
}

Promise LoaderBaseURLLoader::load() {
    if (settled()) return promise();
    clear();
    auto loader = rt::UrlLoader::create();
    loader_ = loader;
    // The transfer stores these callbacks and the loader owns the transfer, so a strong pointer
    // here would form a cycle that keeps both alive.
    auto weak = weakSelf();
    auto self = [weak] { return std::static_pointer_cast<LoaderBaseURLLoader>(weak.lock()); };
    loader->complete.add([self] {
        if (auto s = self()) s->onComplete();
    });
    loader->ioError.add([self](const std::shared_ptr<rt::UrlEvent>& e) {
        if (auto s = self()) s->onError(s->ioErrorText(), e);
    });
    loader->securityError.add([self](const std::shared_ptr<rt::UrlEvent>& e) {
        if (auto s = self()) s->onError("security error:", e);
    });
    // The timer starts before the transfer, so that an immediate refusal, which aborts, also stops
    // it.
    timeoutStart();
    rt::UrlRequest request;
    request.url = url;
    rt::UrlEvent failure("error");
    if (!loader->load(request, &failure)) abort(rt::Value(std::make_shared<rt::UrlEvent>(failure)));
    return promise();
}

void LoaderBaseURLLoader::onComplete() {
    if (settled() || !loader_) return;
    const int status = loader_->status();
    // Status 204 counts as success even with an empty body, while 304 is reported as an
    // input/output error.
    if (status < 200 || status >= 300) {
        onError(ioErrorText(),
                rt::UrlEvent::make(rt::UrlEvent::IO_ERROR, "HTTP status " + std::to_string(status), status));
        return;
    }
    body = loader_->bytes();
    deliver();
}

void LoaderBaseURLLoader::deliver() {
    rt::Value content;
    try {
        // Decoding must come before clear, which empties body. Anything an override throws becomes
        // a rejection instead of escaping into the event callback.
        content = getContent();
    } catch (...) {
        rt::Value thrown = rt::valueOfException(std::current_exception());
        log()->error("invalid content:", rt::UrlRequest::redact(url), thrown);
        abort(thrown);
        return;
    }
    clear();
    success(content);
}

void LoaderBaseURLLoader::onError(const char* what, const std::shared_ptr<rt::UrlEvent>& event) {
    if (settled()) return;
    log()->error(what, rt::UrlRequest::redact(url), rt::Value(event));
    abort(rt::Value(event));
}

void LoaderBaseURLLoader::clear() {
    if (loader_) {
        // The transfer holds itself while it reports, so dropping it here is safe.
        loader_->complete.removeAll();
        loader_->ioError.removeAll();
        loader_->securityError.removeAll();
        loader_->close();
        loader_.reset();
    }
    body.clear();
}

}  // namespace lib
