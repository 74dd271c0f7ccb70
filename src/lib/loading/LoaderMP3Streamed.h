// Fetches an MP3 over a URL and delivers it as a sound. It passes through no queue and has no
// time limit; a cancel settles it at once while the transfer runs on and its result is dropped.
#pragma once

#include <memory>

#include "lib/loading/LoaderBase.h"
#include "runtime/net/UrlEvent.h"
#include "runtime/net/UrlLoader.h"

namespace lib {

class LoaderMP3Streamed : public LoaderBase {
public:
    using LoaderBase::LoaderBase;

    // load(): no queue.
    Promise queue() override;
    Promise load() override;

private:
    std::shared_ptr<rt::UrlLoader> loader_;

    void onComplete();
    void onError(const std::shared_ptr<rt::UrlEvent>& event);
    void release();
};

}  // namespace lib
