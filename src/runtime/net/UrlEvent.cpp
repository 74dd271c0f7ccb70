/*
 * Builds the error event for a failing HTTP status, with 404 giving id 404, and formats events as
 * text.
 */
#include "runtime/net/UrlEvent.h"

namespace rt {

std::shared_ptr<UrlEvent> UrlEvent::httpStatus(int status, Bytes body) {
    auto event = make(IO_ERROR, "HTTP status " + std::to_string(status), status);
    event->status = status;
    event->body = std::move(body);
    return event;
}

std::string UrlEvent::toString() const {
    return "[" + type + " id=" + std::to_string(id) + " text=" + message + "]";
}

}  // namespace rt
