// One HTTP request whose outcome comes back as a Promise: the reply text, or the AMF3 value of
// the reply. Rejections are rt::UrlEvent values ("error", "timeout", "data_null", "bad_amf", or
// the HTTP layer's own I/O and security error events). A reply whose status is outside 2xx
// rejects with UrlEvent::httpStatus, which holds the status and the body. Log lines name the
// form variables but never show their values, nor the query of the URL.
#pragma once

#include <cstdint>
#include <string>

#include "lib/promise/Promise.h"
#include "runtime/Value.h"

namespace lib {

class Http {
public:
    // Together with a request's verbose flag, turns on the debug line at the start of a request.
    static inline bool DEBUG_LOG_REQUESTS = true;

    // method "GET" or "POST" (any case); data null, a text sent as it stands, or an object whose
    // members become form variables (plain objects as JSON text). With amf, a variable amf=1 is
    // added to object data and the reply is read as one AMF3 value. timeout in ms; when it passes
    // the transfer ends too. With 0 there is no timer, and the HTTP layer's default limit holds.
    static Promise request(const std::string& method, const std::string& url, const rt::Value& data = nullptr,
                           bool amf = false, std::uint32_t timeout = 0, bool verbose = true);
};

}  // namespace lib
