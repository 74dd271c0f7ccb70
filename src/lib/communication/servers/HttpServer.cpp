/*
 * Sends each REST call as one HTTP POST and brings its outcome into one shape, the reply envelope.
 * request builds the form and the address, and Http::request then yields a reply or a failure. A
 * text reply is parsed as JSON, a failure is rebuilt as an envelope with an error member, and both
 * go to receive, which settles the promise already handed to the caller.
 */
#include "lib/communication/servers/HttpServer.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "lib/Err.h"
#include "lib/communication/Http.h"
#include "lib/utils/ObjectUtils.h"
#include "runtime/amf/Amf3Reader.h"
#include "runtime/net/UrlEvent.h"

namespace lib {
namespace {

// One left-to-right pass: a character other than ':' followed by "//" keeps one slash.
std::string collapseSlashes(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] != ':' && i + 2 < s.size() && s[i + 1] == '/' && s[i + 2] == '/') {
            out.push_back(s[i]);
            out.push_back('/');
            i += 3;
        } else {
            out.push_back(s[i++]);
        }
    }
    return out;
}

// The envelope of a failed request: for a reply with an error status, the error it holds when
// it can be read as an envelope, else "request.failed"; with that reply's status.
rt::Value failureEnvelope(const rt::Value& failure, bool amf) {
    rt::Value error = rt::Value::object({{"message", Err::REQUEST_FAILED}});
    const auto event = failure.as<rt::UrlEvent>();
    // Without a UrlEvent or a status there is no reply body to read, so the generic error goes out
    // with no status member.
    if (!event || event->status == 0) return rt::Value::object({{"error", error}});
    const auto& body = event->body;
    const auto reply = amf ? rt::Amf3Reader::decode(body)
                           : rt::Value::parseJSON(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
    const rt::Value sent = reply && reply->isObject() ? reply->get("error") : rt::Value();
    if (sent.isObject())
        error = sent;
    else if (sent.isString())
        error = rt::Value::object({{"message", sent}});
    // A status already in the sent error wins. A 404 reply {"error":"gone"} gives an error with
    // message "gone" and status 404.
    if (!error.has("status")) error.set("status", event->status);
    return rt::Value::object({{"error", error}});
}

}  // namespace

HttpServer::HttpServer(std::string url, const rt::Value& params) : Server(params), url(std::move(url)) {}

Promise HttpServer::request(const std::string& method, const std::string& uri, const rt::Value& params,
                            std::uint32_t timeout, bool root, bool verbose) {
    Deferred deferred;
    std::string verb = method;
    std::transform(verb.begin(), verb.end(), verb.begin(), [](unsigned char c) { return std::toupper(c); });

    if (params.isObject()) {
        // Keys are gathered first, because erasing inside the loop would disturb the container it
        // is walking.
        std::vector<std::string> empty;
        for (const auto& [key, v] : params.asObject())
            if (v.isNullish()) empty.push_back(key);
        for (const auto& key : empty) params.asObject().erase(key);
    }
    rt::Value form = rt::Value::object({{"method", verb}});
    if (params.isObject())
        ObjectUtils::extend(true, form, defaultParams, params);
    else
        ObjectUtils::extend(true, form, defaultParams);

    // A call keeps its server when the server is shared.
    std::shared_ptr<Server> keep = weak_from_this().lock();
    HttpServer* self = this;
    Http::request("POST", collapseSlashes(url + uri), form, amf, timeout, verbose)
        .then(
            [self, keep, deferred, root](const rt::Value& reply) {
                rt::Value json = reply;
                // A reply that is not a string, such as a decoded AMF3 object, is passed on as it
                // is.
                if (reply.isString()) {
                    auto parsed = rt::Value::parseJSON(reply.asString());
                    json = parsed ? *parsed : errorEnvelope(Err::REQUEST_INVALID_DATA);
                }
                self->receive(deferred, json, root);
            },
            [self, keep, deferred, root](const rt::Value& failure) {
                // The amf flag is read again when the failure arrives, so it must still be what it
                // was when the request went out.
                self->receive(deferred, failureEnvelope(failure, self->amf), root);
            });
    return deferred.promise();
}

}  // namespace lib
