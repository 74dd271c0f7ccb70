// A typed error that travels in rejected promises; its type selects the text "ui.errors.<type>"
// that the error popup shows.
#pragma once

#include <string>
#include <string_view>

#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace tesselgrove {

class ErrorMessage : public rt::Instance {
    RT_CLASS(ErrorMessage, "tesselgrove.model")

    static constexpr std::string_view NOT_CONNECTED = "not_connected";
    static constexpr std::string_view LEVEL_LOCKED = "level_locked";
    static constexpr std::string_view LEVEL_NO_LIVES = "level_no_lives";
    static constexpr std::string_view EPISODE_UNAVAILABLE = "episode_unavailable";
    static constexpr std::string_view EPISODE_ALREADY_OWNED = "episode_already_owned";
    static constexpr std::string_view BUCKS_MISSING = "bucks_missing";
    static constexpr std::string_view ITEM_UNKNOWN = "item_unknown";
    static constexpr std::string_view ACTION_CANCELLED = "action_cancelled";
    static constexpr std::string_view ALREADY_BUSY = "already_busy";
    static constexpr std::string_view PAYMENT_UNAVAILABLE = "payment_unavailable";
    static constexpr std::string_view PAYMENT_FAILED = "payment_failed";

    // Logs the type and the data at debug level.
    explicit ErrorMessage(std::string type = std::string(), rt::Value data = rt::Value::null());

    std::string type;
    rt::Value data;
};

}  // namespace tesselgrove
