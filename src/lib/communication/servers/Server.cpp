#include "lib/communication/servers/Server.h"

#include "lib/Err.h"

namespace lib {

Server::Server(const rt::Value& params) : defaultParams(params.isObject() ? params : rt::Value::object()) {}

rt::Value Server::errorEnvelope(const char* code) {
    return rt::Value::object({{"error", rt::Value::object({{"message", code}})}});
}

void Server::receive(const Deferred& deferred, const rt::Value& json, bool root) {
    if (root) {
        deferred.resolve(json);
        return;
    }
    // An envelope that is not an object (an array, a scalar) holds neither member.
    if (!json.isObject()) {
        deferred.reject(rt::Value::object({{"message", Err::REQUEST_NODATA_NOERROR}}));
        return;
    }
    const rt::Value data = json.get("data");
    if (json.has("data") && !data.isUndefined()) {
        deferred.resolve(data);
        return;
    }
    rt::Value error = json.get("error");
    if (!json.has("error") || error.isUndefined()) {
        error = rt::Value::object({{"message", Err::REQUEST_NODATA_NOERROR}});
        json.set("error", error);
    } else if (!error.isObject()) {
        // Callers read error.message: a bare text becomes that message.
        error = rt::Value::object(
            {{"message", error.isString() ? error : rt::Value(Err::REQUEST_NODATA_NOERROR)}});
        json.set("error", error);
    }
    deferred.reject(error);
}

}  // namespace lib
