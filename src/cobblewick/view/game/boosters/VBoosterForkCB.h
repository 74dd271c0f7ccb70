// This game's fork: it rises from below the board on selection, lifts above the tapped gem,
// stabs it with a shrinking shadow, shakes in it while a ring spreads from the gem, pulls back
// and returns to the engine's rest point, then sinks out of sight.
#pragma once

#include "tesselgrove/view/game/boosters/VBoosterFork.h"

namespace cobblewick {

class VBoosterForkCB : public tesselgrove::VBoosterFork {
public:
    explicit VBoosterForkCB(const std::shared_ptr<tesselgrove::VGame>& vgame);

    void init() override;
    void add() override;
    void remove() override;
    void play(const rt::Value& data = rt::Value::null()) override;

    const std::shared_ptr<lib::Image>& ring() const { return _ring; }

protected:
    void updateShadow() override;
    // The screen x at that share of the board view's width from its left edge.
    double boardX(double share) const;
    // One frame of the shake: a turn of up to 3 degrees either way.
    void shake();

    std::shared_ptr<lib::Image> _ring;
};

}  // namespace cobblewick
