/*
 * Runs one transfer and decodes its whole body into a sound once it is complete. load() starts the
 * transfer; onComplete() or onError() ends it, and both call release() before they settle the
 * promise. While loader_ is set, its listeners hold this object and this object holds the
 * transfer, a cycle that release() breaks.
 */
#include "lib/loading/LoaderMP3Streamed.h"

#include "lib/loading/LoaderDecoders.h"
#include "lib/log/Log.h"
#include "runtime/net/UrlRequest.h"

namespace lib {

Promise LoaderMP3Streamed::queue() {
    return load();
}

Promise LoaderMP3Streamed::load() {
    // loader_ is set while a transfer runs, so a second call joins it.
    if (settled() || loader_) return promise();
    loader_ = rt::UrlLoader::create();
    // The transfer holds the loader until it ends, also when its owner lets go of it.
    auto self = std::static_pointer_cast<LoaderMP3Streamed>(shared_from_this());
    loader_->complete.add([self] { self->onComplete(); });
    loader_->ioError.add([self](const std::shared_ptr<rt::UrlEvent>& e) { self->onError(e); });
    loader_->securityError.add([self](const std::shared_ptr<rt::UrlEvent>& e) { self->onError(e); });
    rt::UrlRequest request;
    request.url = url;
    rt::UrlEvent failure("error");
    if (!loader_->load(request, &failure)) {
        release();
        abort(rt::Value(std::make_shared<rt::UrlEvent>(failure)));
    }
    return promise();
}

void LoaderMP3Streamed::onComplete() {
    // Status and body are read before release(), which clears loader_.
    const int status = loader_->status();
    const rt::Bytes body = loader_->bytes();
    release();
    // A cancel may have settled the promise during the transfer; the sound is then not decoded.
    if (settled()) return;
    // Any 2xx passes: 206 is decoded, 304 becomes an error.
    if (status < 200 || status >= 300) {
        onError(rt::UrlEvent::make(rt::UrlEvent::IO_ERROR, "HTTP status " + std::to_string(status), status));
        return;
    }
    rt::Value sound;
    try {
        sound = LoaderDecoders::decodeSound(body, url);
    } catch (...) {
        rt::Value thrown = rt::valueOfException(std::current_exception());
        log()->error("invalid content:", rt::UrlRequest::redact(url), thrown);
        abort(thrown);
        return;
    }
    success(sound);
}

void LoaderMP3Streamed::onError(const std::shared_ptr<rt::UrlEvent>& event) {
    release();
    if (settled()) return;
    log()->error("read error:", rt::UrlRequest::redact(url), rt::Value(event));
    abort(rt::Value(event));
}

// Moving loader_ out makes a second call return at once, as when onComplete() passes a bad status
// to onError().
void LoaderMP3Streamed::release() {
    if (!loader_) return;
    // Dropping the listeners ends the hold on this loader; the transfer keeps itself while it
    // reports.
    auto loader = std::move(loader_);
    loader->complete.removeAll();
    loader->ioError.removeAll();
    loader->securityError.removeAll();
}

}  // namespace lib
