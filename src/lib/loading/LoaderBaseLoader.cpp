/*
 * Reads the body from a local file when a root was given, otherwise over the URL; both ways end in
 * the same deliver step.
 */
#include "lib/loading/LoaderBaseLoader.h"

#include "lib/log/Log.h"

namespace lib {

Promise LoaderBaseLoader::load() {
    if (!file_) return LoaderBaseURLLoader::load();
    if (settled()) return promise();
    timeoutStart();
    auto self = std::static_pointer_cast<LoaderBaseLoader>(shared_from_this());
    rt::Files::read(*file_, url, [self](const rt::FileResult& r, rt::Bytes bytes) {
        // A cancel or timeout during the read has already settled the loader, so the late bytes
        // are dropped.
        if (self->settled()) return;
        if (!r.ok) {
            log()->error(self->ioErrorText(), self->url, r.error);
            self->abort(errorValue(r.error));
            return;
        }
        self->body = std::move(bytes);
        self->deliver();
    });
    return promise();
}

}  // namespace lib
