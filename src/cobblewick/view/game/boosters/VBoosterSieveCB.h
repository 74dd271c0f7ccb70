// This game's sieve: the whole container grows, swings and shrinks with the sieve and its
// shadow inside; its door folds open before the swings and closes after the sieved gems have
// arrived, and one sound goes with the second swing.
#pragma once

#include "tesselgrove/view/game/boosters/VBoosterSieve.h"

namespace cobblewick {

class VBoosterSieveCB : public tesselgrove::VBoosterSieve {
public:
    explicit VBoosterSieveCB(const std::shared_ptr<tesselgrove::VGame>& vgame);

    void init() override;
    void add() override;
    void remove() override;
    void play(const rt::Value& data = rt::Value::null()) override;

    const std::shared_ptr<lib::Image>& doorClosed() const { return _doorClosed; }
    const std::shared_ptr<lib::Image>& doorOpen() const { return _doorOpen; }

protected:
    // The container at P, upright, and the doors over the sieve, closed.
    void reset();

    std::shared_ptr<lib::Image> _doorClosed;
    std::shared_ptr<lib::Image> _doorOpen;
};

}  // namespace cobblewick
