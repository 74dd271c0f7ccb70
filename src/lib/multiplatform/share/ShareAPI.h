// The share-sheet slot type: unsupported, every share is "cancelled".
#pragma once

#include <string>

#include "lib/multiplatform/ExternalBaseAPI.h"
#include "lib/promise/Promise.h"

namespace lib {

class ShareAPI : public ExternalBaseAPI {
public:
    ShareAPI() = default;

    virtual bool isSupported() const { return false; }
    // Promise of true once shared; rejects "cancelled" for any other outcome. `url` may be
    // empty; `bitmapData` is a bitmap or null.
    virtual Promise share(const std::string& message, const std::string& url = "",
                          const rt::Value& bitmapData = nullptr);
};

}  // namespace lib
