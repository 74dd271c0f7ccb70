// The platform's share sheet: hands a text, an optional picture and link to the apps the
// player picks; the outcome comes as one of three events.
#pragma once

#include <string>

#include "runtime/Signal.h"
#include "runtime/Value.h"

namespace rt {

class ShareSheet {
public:
    virtual ~ShareSheet() = default;

    virtual bool isSupported() const = 0;
    // `picture` is a bitmap instance or null; `url` may be empty.
    virtual void share(const std::string& text, const Value& picture, const std::string& url) = 0;

    Signal<> complete;
    // With the sheet's error text.
    Signal<const std::string&> cancelled;
    Signal<const std::string&> failed;
};

}  // namespace rt
