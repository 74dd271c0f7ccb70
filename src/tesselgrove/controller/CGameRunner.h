// The play of one level between the rule book and the game screen. It owns the level's grid
// runner, starts play behind the start card, keeps the level clock, decides the turn at every
// hand-back (end, continue, reshuffle or the player's turn), runs the end bonus and closes the
// play behind the end views. The play promise resolves with the Game when the level ends, won or
// lost, and rejects with it when the player quits.
//
// Held by a shared_ptr (the grid runner and the promise callbacks reach it weakly); call setup()
// once after construction.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "lib/promise/Deferred.h"
#include "runtime/Signal.h"
#include "runtime/Value.h"
#include "tesselgrove/controller/CGridRunnerHost.h"
#include "tesselgrove/model/moves/Replay.h"

namespace lib {
class Log;
}
namespace rt {
class Stage;
}

namespace tesselgrove {

class Booster;
class CGameRunnerScreen;
class CGridRunner;
class MoveSlide;
class MoveTap;

class CGameRunner : public CGridRunnerHost, public std::enable_shared_from_this<CGameRunner> {
public:
    // The engine's setting: the moves played up to which a board whose only moves are special
    // ones is handed to the player rather than reshuffled.
    static constexpr std::uint32_t MAX_MOVES_WITH_SPECIAL_MOVES = 0;

    explicit CGameRunner(std::shared_ptr<Game> game,
                         std::uint32_t maxMovesWithSpecialMoves = MAX_MOVES_WITH_SPECIAL_MOVES);
    CGameRunner(const CGameRunner&) = delete;
    CGameRunner& operator=(const CGameRunner&) = delete;
    ~CGameRunner() override;

    // Creates the grid runner, which builds the level's first board.
    void setup();
    // Starts play behind the start card, with the level clock on the stage's frames; the promise
    // of the play.
    virtual lib::Promise start(const std::shared_ptr<CGameRunnerScreen>& vgame,
                               const std::shared_ptr<rt::Stage>& stage);
    // The player quits.
    virtual void stop();

    // ---- What the grid runner calls ----------------------------------------------------------------
    std::shared_ptr<Game> game() const override { return _game; }
    bool running() const override { return _running; }
    void consumeMove() override;
    void addMoves(std::uint32_t moves) override;
    double addGemToScore(const GemPtr& gem) override;
    void generateNextGem(const GemPtr& gem, const std::shared_ptr<GridCell>& cell) override;
    GemPtr generateRandomGemType(const GemPtr& gem) override;
    // The turn decision.
    void getNextMove(PotentialMoves potentialMoves) override;
    lib::Promise continueBeforeGameOver(const std::string& reason) override;
    void gameOver(const std::string& reason) override;
    void showMessage(const std::string& name) override;

    // A continue was accepted: the player's turn begins, unless a resolution runs, which hands the
    // turn back itself.
    void gameOn(bool on = true);

    // ---- The player's moves ------------------------------------------------------------------------
    virtual bool canSlide(const MoveSlide& slide);
    virtual void doSlide(const std::shared_ptr<MoveSlide>& slide);
    void updateSlide(const std::shared_ptr<MoveSlide>& slide);
    bool canTap(const MoveTap& tap) const;
    // A tap on a cell without a gem leaves the turn with the player.
    virtual void doTap(const MoveTap& tap);

    // ---- Boosters ----------------------------------------------------------------------------------
    virtual void selectBooster(const std::shared_ptr<Booster>& booster);
    void cancelBooster(const std::shared_ptr<Booster>& booster);
    void useBooster(const std::shared_ptr<Booster>& booster, const rt::Value& data = rt::Value::null());

    // ---- State -------------------------------------------------------------------------------------
    bool canMove() const { return _running && _playerTurn; }
    bool playerTurn() const { return _playerTurn; }
    const std::shared_ptr<CGridRunner>& cgridRunner() const { return _cgridRunner; }
    const Replay& save() const { return _save; }
    const std::shared_ptr<Booster>& selectedBooster() const { return _selectedBooster; }

    static const std::shared_ptr<lib::Log>& log();

protected:
    virtual void begin();
    // The level clock, on every frame.
    void update(double elapsed);
    virtual void end();
    virtual void complete();
    void clearup();
    // False, with a log line, outside a running play or while a resolution runs: only the
    // hand-back that ends a resolution decides the turn.
    bool decidesTurn() const;
    // The level clock ran out on a level that is not complete: ends it with the reason "time".
    bool endsOnTime();
    // The moves ran out: the continue offer, then the turn back or the end with its reason.
    void offerContinue();
    // Whether a resolution of the grid runner holds the turn.
    bool resolving() const;

    std::shared_ptr<CGameRunnerScreen> _vgame;
    std::shared_ptr<rt::Stage> _stage;
    std::shared_ptr<CGridRunner> _cgridRunner;
    std::shared_ptr<Game> _game;
    Replay _save{"0"};
    bool _ended = false;
    bool _running = false;
    bool _playerTurn = false;
    std::shared_ptr<Booster> _selectedBooster;
    lib::Deferred _deferred;
    std::uint32_t _maxMovesWithSpecialMoves;

private:
    void stopFrames();

    // The closing of a won level began (end views or the end bonus): a quit no longer counts.
    bool _winning = false;
    // The play promise is settled.
    bool _settled = false;
    std::optional<rt::SlotId> _frames;
};

}  // namespace tesselgrove
