#include "runtime/net/UrlEvent.h"

namespace rt {

std::string UrlEvent::toString() const {
    return "[" + type + " id=" + std::to_string(id) + " text=" + message + "]";
}

}  // namespace rt
