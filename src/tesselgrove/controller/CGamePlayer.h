// The runner of every level the player plays: touches on the board become slides and taps, the
// level's tutorial steps are shown one per turn and restrict the slides, a move hint lights up
// after a delay, the booster buttons are told each turn whether to pulse, a booster introduced at
// this level is pointed out once, and a continue is offered through the level-failed popup when
// the moves run out or a ticking bomb goes off.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/utils/MathUtils.h"
#include "runtime/Loop.h"
#include "runtime/display/TouchPhase.h"
#include "tesselgrove/controller/CGameRunner.h"

namespace tesselgrove {

class CGamePlayerControllers;
class TimeSet;

class CGamePlayer : public CGameRunner {
public:
    using Point = lib::MathUtils::Point;

    static constexpr std::uint32_t PHASE_WAITING = 0;
    static constexpr std::uint32_t PHASE_START = 1;
    static constexpr std::uint32_t PHASE_DRAG = 2;
    // A press becomes a slide once it moved further than this, in cells.
    static constexpr double SLIDE_THRESHOLD = 0.2;
    // Share of the hint delay when the board allows a single move.
    static constexpr double SUGGEST_SINGLE_RATIO = 0.3;

    // `tutorial`: the level's array of tutorial steps, or null. `tutorialBooster`: the booster type
    // to point out when play begins. `timeSet`: the registry's durations (the hint's delay).
    CGamePlayer(std::shared_ptr<Game> game, rt::Value tutorial, std::optional<std::string> tutorialBooster,
                std::shared_ptr<CGamePlayerControllers> controllers, std::shared_ptr<TimeSet> timeSet,
                std::uint32_t maxMovesWithSpecialMoves = MAX_MOVES_WITH_SPECIAL_MOVES);
    ~CGamePlayer() override;

    lib::Promise start(const std::shared_ptr<CGameRunnerScreen>& vgame,
                       const std::shared_ptr<rt::Stage>& stage) override;
    void stop() override;
    bool canSlide(const MoveSlide& slide) override;
    void doSlide(const std::shared_ptr<MoveSlide>& slide) override;
    void doTap(const MoveTap& tap) override;
    void consumeMove() override;
    void getNextMove(PotentialMoves potentialMoves) override;
    lib::Promise continueBeforeGameOver(const std::string& reason) override;
    void selectBooster(const std::shared_ptr<Booster>& booster) override;

    void removeTutorialStep();
    void addSuggestedMove();
    void removeSuggestedMove();

    // A touch of the board in game-screen pixels, by its phase.
    void onTouch(rt::TouchPhase phase, double x, double y);
    void onMouseDown(double x, double y);
    void onMouseMove(double x, double y);
    void onMouseUp(double x, double y);

    std::uint32_t phase() const { return _phase; }
    const rt::Value& tutorialCurrent() const { return _tutorialCurrent; }
    const std::optional<std::vector<GemPtr>>& suggestedMove() const { return _suggestedMove; }

    static const std::shared_ptr<lib::Log>& log();

protected:
    void begin() override;
    void end() override;
    void complete() override;

private:
    Point toCells(double x, double y) const;
    void stopTouches();
    void clearSuggestedMoveTimeout();
    // The next tutorial step when none is shown, with its hint; the list it keeps for the turn it
    // runs again (null without a step), which may come before the hand-back ends.
    std::shared_ptr<const KeptMoves> showTutorialStep(PotentialMoves potentialMoves);
    // Picks the hint and starts the timer that lights it.
    void prepareSuggestedMove(PotentialMoves potentialMoves);
    // The turn again after a tutorial callback, only while the player has it.
    void rerunTurn(PotentialMoves potentialMoves);

    std::uint32_t _phase = PHASE_WAITING;
    Point _touchPoint;
    Point _startPoint;
    Point _currentPoint;
    std::shared_ptr<MoveSlide> _move;
    std::unique_ptr<MoveTap> _tap;
    rt::Value _tutorialSteps;
    rt::Value _tutorialCurrent = rt::Value::null();
    std::uint32_t _tutorialStepIndex = 0;
    std::optional<std::vector<GemPtr>> _suggestedMove;
    std::optional<rt::Loop::TimerId> _suggestedMoveTimeout;
    std::optional<std::string> _tutorialBooster;
    std::shared_ptr<CGamePlayerControllers> _controllers;
    std::shared_ptr<TimeSet> _timeSet;
    std::optional<rt::SlotId> _touches;
};

}  // namespace tesselgrove
