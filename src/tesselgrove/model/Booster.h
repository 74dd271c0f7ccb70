// One booster type of the player: the units owned, the pre-level selection and the signals that
// the booster buttons listen to. The code that changes a booster dispatches its signals.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lib/anticheat/SecureValue.h"
#include "runtime/ClassInfo.h"
#include "runtime/Signal.h"

namespace tesselgrove {

class Booster : public rt::Instance {
    RT_CLASS(Booster, "tesselgrove.model")

    static constexpr std::string_view TYPE_BOMB = "bomb";
    static constexpr std::string_view TYPE_FORK = "fork";
    static constexpr std::string_view TYPE_KNIFE = "knife";
    static constexpr std::string_view TYPE_MOVES = "moves";
    static constexpr std::string_view TYPE_DUO = "duo";
    static constexpr std::string_view TYPE_DEFUSE = "defuse";
    static constexpr std::string_view TYPE_SIEVE = "sieve";

    static constexpr std::array<std::string_view, 7> TYPES = {TYPE_BOMB, TYPE_FORK,   TYPE_KNIFE, TYPE_MOVES,
                                                              TYPE_DUO,  TYPE_DEFUSE, TYPE_SIEVE};
    // The types that packs and premium packs may carry.
    static constexpr std::array<std::string_view, 5> PACK_TYPES = {TYPE_BOMB, TYPE_FORK, TYPE_KNIFE, TYPE_SIEVE,
                                                                   TYPE_DUO};

    explicit Booster(std::optional<std::string> type = std::nullopt, std::uint32_t quantity = 0);
    Booster(const Booster&) = delete;
    Booster& operator=(const Booster&) = delete;

    rt::Signal<> signalQuantityChanged;
    rt::Signal<> signalSelectionChanged;
    // Whether the in-game button should call for attention this turn.
    rt::Signal<bool> signalHighlight;

    std::optional<std::string> type;
    bool selected = false;
    std::uint32_t minLevel = 0;

    std::uint32_t quantity() const { return static_cast<std::uint32_t>(_quantity.integer()); }
    void setQuantity(std::uint32_t quantity) { _quantity.setInteger(quantity); }

    bool available() const { return quantity() > 0; }
    // Used before the level starts.
    bool before() const { return type == TYPE_BOMB || type == TYPE_DUO; }
    // Usable during play (the defuse booster is only offered when a countdown ends the level).
    bool during() const { return type != TYPE_DEFUSE; }

private:
    // Held as a signed 32-bit whole number.
    lib::SecureValue _quantity{0};
};

}  // namespace tesselgrove
