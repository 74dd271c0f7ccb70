// A game runner without a screen, for tests and soak runs: it owns the grid runner, decides the
// turn at every hand-back, runs the end step and the level clock, answers continue offers from a
// script, and applies boosters. The player's moves are played by the test (slide, tap,
// selectBooster) whenever hasTurn() holds.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "lib/promise/Deferred.h"
#include "runtime/Loop.h"
#include "runtime/Signal.h"
#include "tesselgrove/controller/CGridRunner.h"
#include "tesselgrove/controller/CGridRunnerHost.h"

namespace tesselgrove {
class Booster;
class Game;
}  // namespace tesselgrove

namespace headless {

class HeadlessGameRunner : public tesselgrove::CGridRunnerHost,
                           public std::enable_shared_from_this<HeadlessGameRunner> {
    struct Key {
        explicit Key() = default;
    };

public:
    // This game's setting: the number of played moves up to which a board whose only moves are
    // special ones is not reshuffled.
    static constexpr std::uint32_t MAX_MOVES_WITH_SPECIAL_MOVES = 2;
    // One step of the level clock.
    static constexpr double FRAME_SECONDS = 1.0 / 60;

    // Builds the grid runner (the initial board) over the game.
    static std::shared_ptr<HeadlessGameRunner> create(const std::shared_ptr<tesselgrove::Game>& game);
    HeadlessGameRunner(Key, std::shared_ptr<tesselgrove::Game> game);
    ~HeadlessGameRunner() override;

    // ---- What the grid runner calls ----------------------------------------------------------------
    std::shared_ptr<tesselgrove::Game> game() const override { return _game; }
    bool running() const override { return _running; }
    void consumeMove() override;
    void addMoves(std::uint32_t n) override;
    double addGemToScore(const GemPtr& gem) override;
    void generateNextGem(const GemPtr& gem, const std::shared_ptr<tesselgrove::GridCell>& cell) override;
    GemPtr generateRandomGemType(const GemPtr& gem) override;
    void getNextMove(PotentialMoves moves) override;
    lib::Promise continueBeforeGameOver(const std::string& reason) override;
    void gameOver(const std::string& reason) override;
    void showMessage(const std::string& name) override;

    // ---- The game loop -----------------------------------------------------------------------------
    // Play begins: running, the level clock starts on the loop's frames, the first resolution runs.
    void begin();
    // The player left: "user_stopped", the result is rejected.
    void stop();
    // The end step.
    void end();
    // One frame of the level clock. The first frame past the time limit ends the level, at once on
    // the player's turn, else at the hand-back of the running resolution; later frames never again.
    void frame(double elapsedSeconds);
    // Frames in a row, as frame() each, while they only add to the time passed (the first it
    // leaves ends the level).
    void quietFrames(rt::Loop::FrameRun& frames);

    // ---- The player's side -------------------------------------------------------------------------
    bool hasTurn() const { return _turn; }
    // A slide of the gem at (x, y); false when it is not the player's turn or the grid runner refuses it.
    bool slide(std::int32_t x, std::int32_t y, std::uint32_t axis, double distance);
    // A tap; false when the grid runner does not take it (the player keeps the turn).
    bool tap(std::int32_t x, std::int32_t y);
    void selectBooster(const std::shared_ptr<tesselgrove::Booster>& booster);
    rt::Value useBooster(const std::shared_ptr<tesselgrove::Booster>& booster,
                         const rt::Value& data = rt::Value::null());

    // ---- Script and outcome ------------------------------------------------------------------------
    // Answers to the continue offers, in order; an offer without an answer is declined.
    std::deque<bool> continueAnswers;
    // Gets a line for each decision of the runner (for a recorder).
    std::function<void(const std::string&)> note;
    // Called at each hand-back, after its note and before the turn is decided (for a check of the
    // board).
    std::function<void()> handedBack;
    // The attempt: resolved with {complete, score, stars} when it ends, rejected when stopped.
    lib::Promise result() const { return _result.promise(); }
    bool ended() const { return _ended; }
    std::uint32_t handBacks() const { return _handBacks; }
    // Hand-backs on which the board was reshuffled.
    std::uint32_t reshuffles() const { return _reshuffles; }
    // The possible moves handed back with the last turn: the grid runner's list, valid until its
    // next search.
    PotentialMoves potentialMoves() const { return _potentialMoves; }
    // Dispatched when the player gets the turn.
    rt::Signal<> signalTurn;

    std::shared_ptr<tesselgrove::CGridRunner> gridRunner;

private:
    // The interactive runner's pick of the move hint, which draws from the seeded source at every
    // hand-back that neither loses the level nor reshuffles the board: the same draw here keeps
    // the boards of the two runners alike.
    void drawHint(PotentialMoves moves, bool levelComplete);
    void giveTurn();
    // The first frame past the time limit; out of line, so that every other frame costs little.
    [[gnu::noinline]] void frameOverTime();
    // The time is over: a complete level gets its end bonus, any other is lost on time.
    void timeOver();
    // A line "runner." + the parts for `note`, built only when someone listens.
    template <class... Parts>
    void say(const Parts&... parts) {
        if (!note) return;
        std::string line = std::move(_line);  // a note that says again builds its own line
        line.assign("runner.");
        (line.append(std::string_view(parts)), ...);
        note(line);
        _line = std::move(line);
    }
    void stopClock();

    std::shared_ptr<tesselgrove::Game> _game;
    bool _running = false;
    bool _turn = false;
    bool _ended = false;
    bool _firstBonus = true;
    bool _timeOver = false;
    bool _timeLimited = false;
    double _timeLimit = 0;  // the level's limit in seconds, when it has one
    std::uint32_t _handBacks = 0;
    std::uint32_t _reshuffles = 0;
    PotentialMoves _potentialMoves;
    std::shared_ptr<tesselgrove::Booster> _selectedBooster;
    std::optional<rt::SlotId> _clock;
    lib::Deferred _result;
    std::string _line;  // the buffer of say()
};

}  // namespace headless
