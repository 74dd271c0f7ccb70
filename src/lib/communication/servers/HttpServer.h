// A REST server client that makes every call one HTTP POST of form variables.
#pragma once

#include <string>

#include "lib/communication/servers/Server.h"

namespace lib {

class HttpServer : public Server {
public:
    explicit HttpServer(std::string url, const rt::Value& params = nullptr);

    // The base URL; each call's path is appended to it.
    std::string url;
    // Replies are asked for and read as AMF3.
    bool amf = false;

    // POSTs {method: METHOD} deep-merged with defaultParams and params to url + uri (doubled
    // slashes collapsed, except after a colon). Members of params that are null or undefined are
    // deleted from the caller's object. Fulfils with the reply's data; rejects with its error,
    // or with an error whose message is "request.invalidData" (a text reply that is not JSON),
    // "request.failed" (any failure of the request) or "request.nodata.noerror". A reply whose
    // status is outside 2xx never fulfils: it rejects with the error it holds, else with
    // "request.failed", and the error gets a member `status` with the reply's status.
    Promise request(const std::string& method, const std::string& uri, const rt::Value& params = nullptr,
                    std::uint32_t timeout = 0, bool root = false, bool verbose = true) override;
};

}  // namespace lib
