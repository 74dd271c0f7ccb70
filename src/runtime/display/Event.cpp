/*
 * Builds an event without a target; dispatching sets that later.
 */
#include "runtime/display/Event.h"

namespace rt {

Event::Event(std::string type, bool bubbles, Value data)
    : type_(std::move(type)), bubbles_(bubbles), data_(std::move(data)) {}

}  // namespace rt
