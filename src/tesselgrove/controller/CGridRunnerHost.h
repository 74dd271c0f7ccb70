// What the grid runner needs of the game runner that owns it: the rule book, whether play is
// running, the counters it changes through the runner, gem generation, and the hand-back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lib/promise/Promise.h"
#include "tesselgrove/model/moves/PotentialMove.h"

namespace tesselgrove {

class Game;
class Gem;
class GridCell;

class CGridRunnerHost {
public:
    using GemPtr = std::shared_ptr<Gem>;
    using PotentialMoves = tesselgrove::PotentialMoves;

    virtual ~CGridRunnerHost() = default;

    virtual std::shared_ptr<Game> game() const = 0;
    // False once the attempt ended or was stopped: delayed steps are dropped then.
    virtual bool running() const = 0;
    // One move played; dispatches the game's signalMovesChanged.
    virtual void consumeMove() = 0;
    virtual void addMoves(std::uint32_t n) = 0;
    // Scores a destroyed gem and returns its points.
    virtual double addGemToScore(const GemPtr& gem) = 0;
    // Types a fresh gem for the generator cell, in place: the gem comes reset but for its type,
    // which is left from its last use.
    virtual void generateNextGem(const GemPtr& gem, const std::shared_ptr<GridCell>& cell) = 0;
    virtual GemPtr generateRandomGemType(const GemPtr& gem) = 0;
    // The hand-back at the end of a resolution, with the moves the board allows: the grid runner's
    // own list, valid until its next search (a host that keeps it longer keeps it as KeptMoves).
    virtual void getNextMove(PotentialMoves moves) = 0;
    // Resolves when the player takes a continue, rejects with the reason otherwise.
    virtual lib::Promise continueBeforeGameOver(const std::string& reason) = 0;
    virtual void gameOver(const std::string& reason) = 0;
    virtual void showMessage(const std::string& name) = 0;
};

}  // namespace tesselgrove
