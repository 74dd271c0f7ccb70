// A social-network friend of the player, with the data the game server adds. The AMF3 codec
// knows it under the alias "Friend".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace tesselgrove {

class Friend : public rt::Instance {
    RT_CLASS(Friend, "tesselgrove.model")

    static constexpr std::string_view AMF_ALIAS = "Friend";

    Friend() = default;
    // From a social-network user map: uid, name, is_app_user (false when absent), picture and
    // lastLifeRequest (0 when absent).
    explicit Friend(const rt::Value& data);

    std::optional<std::string> id;
    std::string name;
    bool isAppUser = true;
    std::optional<std::string> picture;
    // Wall-clock time (ms) when the friend's last sent life was accepted.
    double lastLifeRequest = 0;
    std::uint32_t days = 0;
    // The friend's highest level as the server reports it.
    std::uint32_t level = 0;
    bool selected = false;

    // Registers the alias with the AMF3 codec: decoded "Friend" objects become Friend instances,
    // and Friend instances are written as typed "Friend" objects. Runs at start-up; repeating it
    // changes nothing.
    static void registerAlias();
};

}  // namespace tesselgrove
