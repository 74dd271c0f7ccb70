/*
 * Registers the error's two fields and logs each error as it is constructed.
 */
#include "tesselgrove/model/ErrorMessage.h"

#include "lib/log/Log.h"

namespace tesselgrove {

RT_DEFINE_CLASS(ErrorMessage, rt::Instance) {
    RT_VARIABLE(type);
    RT_VARIABLE(data);
}

ErrorMessage::ErrorMessage(std::string type, rt::Value data) : type(std::move(type)), data(std::move(data)) {
    static const auto log = lib::Log::usingClass("tesselgrove.model::ErrorMessage");
    // The parameters hide the members and have been moved from, so this-> is needed to log the
    // stored values.
    log->debug(this->type, this->data);
}

}  // namespace tesselgrove
