// This game's rule book: its shoes, ring, machines and droppables, zone powers that strike
// along diagonals, a colour bomb that hands its partner's power to every gem it strikes, two
// swapped zones making one big zone, and this game's durations.
#pragma once

#include <string_view>

#include "tesselgrove/model/games/Game.h"

namespace cobblewick {

class GameCB : public tesselgrove::Game {
public:
    using Gem = tesselgrove::Gem;

    GameCB(std::shared_ptr<tesselgrove::Level> level, std::shared_ptr<tesselgrove::BoosterSet> boosters,
           std::shared_ptr<tesselgrove::Episode> episode, std::shared_ptr<lib::MathPseudoRandom> pseudoRandom = nullptr,
           rt::Value config = rt::Value::null());
    // The same with a durations table of this game's (TimeSetCB), which the game only reads: games
    // made one after another may share one.
    GameCB(std::shared_ptr<tesselgrove::Level> level, std::shared_ptr<tesselgrove::BoosterSet> boosters,
           std::shared_ptr<tesselgrove::Episode> episode, std::shared_ptr<lib::MathPseudoRandom> pseudoRandom,
           rt::Value config, std::shared_ptr<tesselgrove::TimeSet> times);

    bool isEaseableType(std::string_view type) const override;
    void applySpecialComboDoubleZones(const GemPtr& target, const GemPtr& swapped) override;
    bool canTransformGem(const Gem& gem, bool playerMove = false) const override;
    GemPtr tranformGem(const GemPtr& gem, bool playerMove = false) override;
    bool canRespawnGemAsPower(const Gem& gem, bool playerMove = false) const override;
    void respawnGem(const GemPtr& gem, bool playerMove = false, bool bombs = true) override;
    bool isChainableType(std::string_view type) const override;
    bool isDroppableType(std::string_view type) const override;
    bool isLockedType(std::string_view type) const override;
    bool isUnshuffleableType(std::string_view type) const override;
    bool isTriggeredByNeighoursType(std::string_view type) const override;
    void applyGemEffect(const GemPtr& gem) override;
    void applyKnifeEffect(std::int32_t x, std::int32_t y, std::string_view power, const GemPtr& origin) override;
    bool isSieveableType(std::string_view type) const override;

    bool isShoeGem(const Gem& gem) const;
    bool isRingGem(const Gem& gem) const;
    bool isMachineGem(const Gem& gem) const;
    static bool isMachineType(std::string_view type);

    // Both full diagonals through (x, y).
    void applyPanEffect(std::int32_t x, std::int32_t y, const GemPtr& origin);

private:
    static bool isShoeType(std::string_view type);
    // Dead and struck by a colour bomb that carries its partner's power.
    static bool struckByComboBomb(const Gem& gem);
};

}  // namespace cobblewick
