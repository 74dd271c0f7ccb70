// The outcome event of a failed URL load: a type, a message and a numeric id (0 when none).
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

    UrlEvent(std::string type, std::string message = {}, int id = 0)
        : type(std::move(type)), message(std::move(message)), id(id) {}
    static std::shared_ptr<UrlEvent> make(std::string type, std::string message = {}, int id = 0) {
        return std::make_shared<UrlEvent>(std::move(type), std::move(message), id);
    }

    std::string type;
    std::string message;
    int id = 0;

    // "[<type> id=<id> text=<message>]"
    std::string toString() const override;
};

}  // namespace rt
