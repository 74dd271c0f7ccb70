/*
 * Turns an error code and its detail into text, tests failures by that text, and throws an Err
 * wrapped as a runtime value.
 */
#include "lib/Err.h"

#include <memory>
#include <utility>

namespace lib {

Err::Err(std::string message, rt::Value data) : rt::Error(std::move(message), "Err"), data(std::move(data)) {}

std::string Err::toString() const {
    std::string text = "Err: " + message;
    if (data.truthy()) text += "\n" + (data.isPlainObject() ? data.toJSON() : data.toString());
    return text;
}

bool Err::isIgnored(const rt::Value& error) {
    std::string text = error.toString();
    return text == CANCELLED || text.find("NSURLErrorDomain") != std::string::npos;
}

bool Err::isWarning(const rt::Value&) { return false; }

void Err::raise(std::string message, rt::Value data) {
    // The thrown value shares ownership of the Err, so a catcher can keep it after the stack has
    // unwound.
    throw rt::Thrown(rt::Value(std::make_shared<Err>(std::move(message), std::move(data))));
}

}  // namespace lib
