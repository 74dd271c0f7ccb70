// The base of the loaders over a URL: one HTTP GET through the runtime's URL loader; the
// response (a success status) is decoded by getContent, as text unless the kind wants bytes.
#pragma once

#include <memory>
#include <string>

#include "lib/loading/LoaderBase.h"
#include "runtime/net/UrlEvent.h"
#include "runtime/net/UrlLoader.h"

namespace lib {

class LoaderBaseURLLoader : public LoaderBase {
public:
    using LoaderBase::LoaderBase;

    // The response as text.
    rt::Value getContent() override;
    Promise load() override;

protected:
    void clear() override;
    // The log text of an input/output error.
    virtual const char* ioErrorText() const { return "read error:"; }
    // Decodes the response body and settles.
    void deliver();

    rt::Bytes body;

private:
    std::shared_ptr<rt::UrlLoader> loader_;

    void onComplete();
    void onError(const char* what, const std::shared_ptr<rt::UrlEvent>& event);
};

}  // namespace lib
