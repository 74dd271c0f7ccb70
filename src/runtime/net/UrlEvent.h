// The outcome event of a failed URL load: a type, a message and a numeric id (0 when none).
// A failure for a reply's HTTP status also holds that status and the reply's body.
// Messages never hold a query string or a form value.
#pragma once

#include <memory>
#include <string>

#include "runtime/Value.h"

namespace rt {

class UrlEvent : public Instance {
public:
    static constexpr const char* IO_ERROR = "ioError";
    static constexpr const char* SECURITY_ERROR = "securityError";
    // The id of an I/O error that ended a transfer at its time limit.
    static constexpr int TIMED_OUT = 28;
    // The id of an I/O error that ended a transfer whose reply passed the size limit.
    static constexpr int TOO_LARGE = 63;

    UrlEvent(std::string type, std::string message = {}, int id = 0)
        : type(std::move(type)), message(std::move(message)), id(id) {}
    static std::shared_ptr<UrlEvent> make(std::string type, std::string message = {}, int id = 0) {
        return std::make_shared<UrlEvent>(std::move(type), std::move(message), id);
    }

    std::string type;
    std::string message;
    int id = 0;
    int status = 0;  // the reply's HTTP status; 0: no reply, or a completed one
    Bytes body;      // the reply's body, with a status

    // An I/O error for a reply whose status is outside 2xx; id and status hold that status.
    static std::shared_ptr<UrlEvent> httpStatus(int status, Bytes body = {});

    // "[<type> id=<id> text=<message>]"
    std::string toString() const override;
};

}  // namespace rt
