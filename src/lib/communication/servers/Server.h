// The base of a REST server client: the parameters sent with every call and the rule that
// turns a reply envelope into the outcome of a call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "lib/promise/Promise.h"
#include "runtime/Value.h"

namespace lib {

class Server : public std::enable_shared_from_this<Server> {
public:
    // defaultParams is the given object, or a new empty one.
    explicit Server(const rt::Value& params = nullptr);
    virtual ~Server() = default;

    // Members merged into every call (the session id `sid` after login).
    rt::Value defaultParams;

    // A call of the logical method on uri. Servers are meant to be held by std::shared_ptr:
    // a call under way then keeps its server.
    virtual Promise request(const std::string& method, const std::string& uri, const rt::Value& params = nullptr,
                            std::uint32_t timeout = 0, bool root = false, bool verbose = true) = 0;

protected:
    // Settles deferred from the reply envelope: with root, the reply itself; else its `data`
    // (whatever its value), or its `error`, or an error "request.nodata.noerror". An error that
    // is not an object becomes one whose `message` holds it.
    virtual void receive(const Deferred& deferred, const rt::Value& json, bool root = false);

    // {error: {message: code}}
    static rt::Value errorEnvelope(const char* code);
};

}  // namespace lib
