/*
 * Turns board touches into slides and taps, and wraps the base runner's turn with tutorial steps
 * and move hints. A press, drag and release run through _phase, and a move starts only while
 * canMove() holds. At a hand-back getNextMove shows the next step if none is up, prepares the hint
 * and leaves the decision on the turn to the base; the slide or tap that follows removes the hint,
 * and consuming the move removes the step. Overlay, timer and touch callbacks hold the runner
 * weakly, so they do not keep it alive.
 */
#include "tesselgrove/controller/CGamePlayer.h"

#include <cmath>

#include "lib/log/Log.h"
#include "lib/promise/Deferred.h"
#include "lib/utils/MathPseudoRandom.h"
#include "tesselgrove/controller/CGamePlayerControllers.h"
#include "tesselgrove/controller/CGameRunnerScreen.h"
#include "tesselgrove/controller/CGridRunner.h"
#include "tesselgrove/model/Booster.h"
#include "tesselgrove/model/BoosterPack.h"
#include "tesselgrove/model/BoosterSet.h"
#include "tesselgrove/model/GameVocabulary.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/Grid.h"
#include "tesselgrove/model/TimeSet.h"
#include "tesselgrove/model/games/Game.h"
#include "tesselgrove/model/moves/MoveSlide.h"
#include "tesselgrove/model/moves/MoveTap.h"
#include "tesselgrove/model/moves/PotentialMove.h"

namespace tesselgrove {

using V = GameVocabulary;

namespace {

// Halves round upwards.
double roundCell(double v) { return std::floor(v + 0.5); }

// Entry i of an array value, undefined when there is none.
rt::Value entry(const rt::Value& list, std::size_t i) {
    return list.isArray() && i < list.size() ? list[i] : rt::Value();
}

std::int32_t coordinate(const rt::Value& list, std::size_t i) {
    const double v = entry(list, i).numberOr(-1);
    // Casting NaN or an infinity to an integer is undefined behaviour, so both take the same -1 as
    // a missing entry. Finite fractions are cut towards zero, 2.9 to 2.
    return std::isfinite(v) ? static_cast<std::int32_t>(v) : -1;
}

// Conversions of pixels to cells may leave a drag of exactly the threshold a hair above it.
constexpr double THRESHOLD_ROUNDING = 1e-9;

}  // namespace

const std::shared_ptr<lib::Log>& CGamePlayer::log() {
    static const auto logger = lib::Log::using_("CGamePlayer");
    return logger;
}

// A tutorial that is not an array becomes null, which showTutorialStep reads as no steps. The
// fallback time set is read through _game because the base constructor has already moved the
// parameter away.
CGamePlayer::CGamePlayer(std::shared_ptr<Game> game, rt::Value tutorial,
                         std::optional<std::string> tutorialBooster,
                         std::shared_ptr<CGamePlayerControllers> controllers,
                         std::shared_ptr<TimeSet> timeSet, std::uint32_t maxMovesWithSpecialMoves)
    : CGameRunner(std::move(game), maxMovesWithSpecialMoves),
      _move(std::make_shared<MoveSlide>()),
      _tap(std::make_unique<MoveTap>()),
      _tutorialSteps(tutorial.isArray() ? std::move(tutorial) : rt::Value::null()),
      _tutorialBooster(std::move(tutorialBooster)),
      _controllers(std::move(controllers)),
      _timeSet(timeSet ? std::move(timeSet) : _game->timeSet) {}

CGamePlayer::~CGamePlayer() {
    clearSuggestedMoveTimeout();
    stopTouches();
}

// ---- Start, stop, end ------------------------------------------------------------------------------

lib::Promise CGamePlayer::start(const std::shared_ptr<CGameRunnerScreen>& vgame,
                                const std::shared_ptr<rt::Stage>& stage) {
    lib::Promise play = CGameRunner::start(vgame, stage);
    // The base start may already have run begin(), and even closed the play, when there is no
    // start card; a closed play gets no touch slot, and a repeated start adds no second one.
    if (!_touches && !_ended) {
        std::weak_ptr<CGameRunner> weak = weak_from_this();
        _touches = _vgame->signalBoardTouch.add([weak](rt::TouchPhase phase, double x, double y) {
            if (auto self = std::static_pointer_cast<CGamePlayer>(weak.lock())) self->onTouch(phase, x, y);
        });
    }
    return play;
}

void CGamePlayer::begin() {
    CGameRunner::begin();
    // After a quit behind the start card the base begin() returns early and _running stays false,
    // so the booster is not pointed out on a closed play.
    if (_running && _tutorialBooster && _vgame) _vgame->showBoosterTutorial(*_tutorialBooster);
}

void CGamePlayer::stop() {
    // A quit passes through neither end() nor complete(), so the touch slot and the hint have to
    // be dropped here too.
    stopTouches();
    removeSuggestedMove();
    CGameRunner::stop();
}

void CGamePlayer::end() {
    removeSuggestedMove();
    CGameRunner::end();
}

void CGamePlayer::complete() {
    // Touches that arrive during the end views, before this call, start no move: end() has cleared
    // _running and canMove() refuses them.
    stopTouches();
    CGameRunner::complete();
}

void CGamePlayer::stopTouches() {
    if (_touches && _vgame) _vgame->signalBoardTouch.remove(*_touches);
    _touches.reset();
}

// ---- Touch -----------------------------------------------------------------------------------------

CGamePlayer::Point CGamePlayer::toCells(double x, double y) const {
    return Point{_vgame->toCellsX(x), _vgame->toCellsY(y)};
}

void CGamePlayer::onTouch(rt::TouchPhase phase, double x, double y) {
    _touchPoint = Point{x, y};
    switch (phase) {
        case rt::TouchPhase::Began: onMouseDown(x, y); break;
        case rt::TouchPhase::Moved: onMouseMove(x, y); break;
        case rt::TouchPhase::Ended: onMouseUp(x, y); break;
        case rt::TouchPhase::Stationary:
        case rt::TouchPhase::Hover: break;
    }
}

void CGamePlayer::onMouseDown(double x, double y) {
    // A press outside the player's turn leaves _phase at waiting, so the rest of that touch is
    // ignored even if the turn arrives before the finger lifts.
    if (!canMove() || _phase != PHASE_WAITING) return;
    _startPoint = toCells(x, y);
    _phase = PHASE_START;
    _move->distance = 0;
}

void CGamePlayer::onMouseMove(double x, double y) {
    if (!canMove() || _phase == PHASE_WAITING) return;
    _currentPoint = toCells(x, y);
    const double dx = _currentPoint.x - _startPoint.x;
    const double dy = _currentPoint.y - _startPoint.y;
    // The straight-line distance decides, before an axis is chosen. From (2, 3) to (2.1, 3.1) is
    // about 0.14 cells and remains a press that can still become a tap; (2.3, 3.1) is about 0.32
    // and becomes a horizontal slide of 0.3.
    if (std::hypot(dx, dy) <= SLIDE_THRESHOLD + THRESHOLD_ROUNDING) {
        _move->distance = 0;
        return;
    }
    _phase = PHASE_DRAG;
    // The slide belongs to the cell under the press, not the one now under the finger. Cell
    // centres lie on whole numbers: a press at (2.6, 3.4) starts from cell (3, 3).
    _move->start = Point{roundCell(_startPoint.x), roundCell(_startPoint.y)};
    // An exact diagonal counts as vertical. The distance keeps its sign, so a drag from x 3 to x
    // 2.7 gives about -0.3.
    if (std::fabs(dx) > std::fabs(dy)) {
        _move->axis = Grid::AXIS_HORIZONTAL;
        _move->distance = dx;
    } else {
        _move->axis = Grid::AXIS_VERTICAL;
        _move->distance = dy;
    }
    if (canSlide(*_move)) doSlide(_move);
    // One press gives at most one slide, and a refused slide uses it up as well: later moves and
    // the release of this touch find the waiting phase and do nothing.
    _phase = PHASE_WAITING;
}

void CGamePlayer::onMouseUp(double x, double y) {
    // A press left over from the last turn does not carry into the next one.
    const bool pressed = _phase != PHASE_WAITING;
    _phase = PHASE_WAITING;
    if (!canMove() || !pressed) return;
    // The tap goes to the cell under the release. Down at x 2.45 and up at x 2.55 taps x 3,
    // because a drag of 0.1 stays within the threshold.
    const Point cell = toCells(x, y);
    _tap->start = Point{roundCell(cell.x), roundCell(cell.y)};
    const bool onBoard = _tap->start.x >= 0 && _tap->start.x < Grid::CELLS && _tap->start.y >= 0 &&
                         _tap->start.y < Grid::CELLS;
    if (onBoard && canTap(*_tap)) doTap(*_tap);
}

// ---- Moves -----------------------------------------------------------------------------------------

bool CGamePlayer::canSlide(const MoveSlide& slide) {
    const rt::Value& step = _tutorialCurrent;
    bool allowed;
    // A blocking step refuses every slide. Taps are not held back by a step, as onMouseUp asks the
    // base's canTap, which does not look at _tutorialCurrent.
    if (step.isObject() && step.get("block").truthy()) {
        allowed = false;
    } else if (step.isObject() && step.has("only")) {
        // Four numbers, two cells: [2, 3, 3, 3] admits only the swap of the gems at (2, 3) and (3,
        // 3), whichever of the two is dragged.
        const rt::Value only = step.get("only");
        const Grid& grid = *_game->grid;
        const GemPtr first = grid.getGem(coordinate(only, 0), coordinate(only, 1));
        const GemPtr second = grid.getGem(coordinate(only, 2), coordinate(only, 3));
        const GemPtr target = _cgridRunner->getTargetGem(slide);
        const GemPtr swapped = _cgridRunner->getSwappedGem(slide);
        // Gems are compared by identity, and all four must exist; otherwise two empty cells would
        // match as null equal to null.
        const bool pair = target && swapped && first && second &&
                          ((target == first && swapped == second) || (target == second && swapped == first));
        // Matching the step's pair is not enough: the grid runner's own rules still have to accept
        // the slide.
        allowed = pair && CGameRunner::canSlide(slide);
    } else {
        allowed = CGameRunner::canSlide(slide);
    }
    log()->debug("canSlide:", slide.toString(), allowed);
    return allowed;
}

void CGamePlayer::doSlide(const std::shared_ptr<MoveSlide>& slide) {
    removeSuggestedMove();
    CGameRunner::doSlide(slide);
}

void CGamePlayer::doTap(const MoveTap& tap) {
    removeSuggestedMove();
    CGameRunner::doTap(tap);
}

void CGamePlayer::consumeMove() {
    log()->debug("consumeMove");
    CGameRunner::consumeMove();
    // With the current step cleared, the next hand-back is free to show the following one.
    removeTutorialStep();
}

void CGamePlayer::selectBooster(const std::shared_ptr<Booster>& booster) {
    // The base ignores a selection outside the player's turn, so the hint is left alone then.
    if (canMove()) removeSuggestedMove();
    CGameRunner::selectBooster(booster);
}

// ---- The turn --------------------------------------------------------------------------------------

void CGamePlayer::getNextMove(PotentialMoves potentialMoves) {
    log()->debug("getNextMove:", potentialMoves.size());
    // The base checks this again, but by then a step would have been shown and a hint drawn for a
    // hand-back that does not count.
    if (!decidesTurn()) return;

    if (endsOnTime()) return;
    // A step's rerun of the turn may search again before this hand-back ends: the list read on is
    // the step's own then.
    const std::shared_ptr<const KeptMoves> kept = showTutorialStep(potentialMoves);
    if (kept) potentialMoves = *kept;

    if (_game->areMovesOver() && !_game->levelComplete()) {
        // Returning here keeps the base from making the same offer a second time, and no hint is
        // prepared for a turn that may not come.
        offerContinue();
        return;
    }

    prepareSuggestedMove(potentialMoves);

    // The signals also go out with false, which tells a button that its highlight no longer
    // applies.
    if (const auto& boosters = _game->boosters) {
        boosters->fork->signalHighlight.dispatch(_game->shouldHighlightFork());
        boosters->knife->signalHighlight.dispatch(_game->shouldHighlightKnife());
        boosters->sieve->signalHighlight.dispatch(_game->shouldHighlightSieve());
    }

    // Comes last, so that step and hint are in place before _playerTurn is set. If the level is
    // complete the base calls end(), which removes the hint just prepared.
    CGameRunner::getNextMove(potentialMoves);
}

std::shared_ptr<const KeptMoves> CGamePlayer::showTutorialStep(PotentialMoves potentialMoves) {
    // A step stays up until a move is consumed or its overlay is left, so a hand-back in between
    // neither repeats it nor skips ahead.
    if (!_tutorialCurrent.isNull() || !_tutorialSteps.isArray()) return nullptr;
    if (_tutorialStepIndex >= _tutorialSteps.size()) {
        _tutorialSteps = rt::Value::null();
        _tutorialCurrent = rt::Value::null();
        return nullptr;
    }
    _tutorialCurrent = _tutorialSteps[static_cast<std::size_t>(_tutorialStepIndex)];
    // Advanced before the overlay is shown, so a callback that reruns the turn finds the following
    // step and not this one again.
    ++_tutorialStepIndex;
    // The overlay's skip text drops every step left, its continue button only this one.
    std::weak_ptr<CGameRunner> weak = weak_from_this();
    auto kept = std::make_shared<const KeptMoves>(potentialMoves);
    auto leave = [weak, kept](bool all) {
        auto self = std::static_pointer_cast<CGamePlayer>(weak.lock());
        if (!self) return;
        self->removeSuggestedMove();
        self->removeTutorialStep();
        // Has to precede the rerun, which would otherwise show the next step straight after a
        // skip.
        if (all) self->_tutorialSteps = rt::Value::null();
        self->rerunTurn(*kept);
    };
    if (_vgame)
        _vgame->showLevelTutorial(
            _tutorialCurrent, [leave] { leave(true); }, [leave] { leave(false); });
    const rt::Value suggest = _tutorialCurrent.isObject() ? _tutorialCurrent.get("suggest") : rt::Value();
    if (!suggest.isArray()) return kept;
    std::vector<GemPtr> gems;
    for (std::size_t i = 0; i < suggest.size(); ++i) {
        const rt::Value cell = suggest[i];
        // Each entry is a pair of coordinates, as in [[2, 3], [3, 3]]; cells without a gem are
        // passed over.
        if (auto gem = _game->grid->getGem(coordinate(cell, 0), coordinate(cell, 1))) gems.push_back(gem);
    }
    // Even an empty list counts as a hint: prepareSuggestedMove then lights nothing and draws no
    // move of its own.
    _suggestedMove = std::move(gems);
    return kept;
}

// Only when the base hands the turn over; a hint already set (a step's) is lit at once.
void CGamePlayer::prepareSuggestedMove(PotentialMoves potentialMoves) {
    // The exact opposite of the base's test for unlockGrid, and the two must change together. With
    // a limit of 0, a list ending in a special move passes while movesPlayed is 0 and fails from 1
    // on.
    const bool turnFollows = !potentialMoves.empty() && (_game->movesPlayed <= _maxMovesWithSpecialMoves ||
                                                         !potentialMoves.back().isSpecial);
    if (!turnFollows) return;
    if (_suggestedMove) {
        addSuggestedMove();
        return;
    }
    // Among the special moves at the head of the list when it starts with one.
    std::size_t count = potentialMoves.size();
    if (potentialMoves.front().isSpecial) {
        // Two special moves followed by three others give a count of 2, so the index below is 0 or
        // 1.
        std::size_t specials = 0;
        while (specials < count && potentialMoves[specials].isSpecial) ++specials;
        count = specials;
    }
    // The draw advances the game's own pseudoRandom, so adding or dropping a hint changes the
    // numbers it gives afterwards.
    const auto index = static_cast<std::size_t>(
        _game->pseudoRandom->pseudoRandomInt(0, static_cast<std::int32_t>(count) - 1));
    _suggestedMove = sharedGems(potentialMoves[std::min(index, count - 1)]);
    // Seconds to milliseconds: a gameSuggest of 5 waits 5000 ms, or 1500 ms when only one move is
    // left.
    double ms = _timeSet->gameSuggest * 1000;
    if (potentialMoves.size() == 1) ms *= SUGGEST_SINGLE_RATIO;
    // A timer still pending from an earlier hint would light this one too soon.
    clearSuggestedMoveTimeout();
    std::weak_ptr<CGameRunner> weak = weak_from_this();
    _suggestedMoveTimeout = rt::Loop::current().setTimeout(ms, [weak] {
        auto self = std::static_pointer_cast<CGamePlayer>(weak.lock());
        if (!self) return;
        self->_suggestedMoveTimeout.reset();
        self->addSuggestedMove();
    });
}

void CGamePlayer::rerunTurn(PotentialMoves potentialMoves) {
    // Without the turn, the decision is left to the hand-back that follows, which shows the next
    // step itself.
    if (!canMove()) {
        log()->info("tutorial: the turn decision waits for the next hand-back");
        return;
    }
    getNextMove(potentialMoves);
}

// ---- Tutorial and hint -----------------------------------------------------------------------------

void CGamePlayer::removeTutorialStep() {
    if (_tutorialCurrent.isNull()) return;
    if (_vgame) _vgame->hideTutorial();
    _tutorialCurrent = rt::Value::null();
}

void CGamePlayer::addSuggestedMove() {
    // The gems stay in _suggestedMove after lighting, because removeSuggestedMove needs them to
    // put the highlights out.
    if (!_suggestedMove) return;
    for (const auto& gem : *_suggestedMove) {
        gem->highlighted = true;
        gem->signalHighlightChanged.dispatch();
    }
}

void CGamePlayer::removeSuggestedMove() {
    clearSuggestedMoveTimeout();
    if (!_suggestedMove) return;
    // Taken out of the member before signals go out, so a listener that removes or sets a hint
    // does not disturb this loop.
    const std::vector<GemPtr> gems = std::move(*_suggestedMove);
    _suggestedMove.reset();
    for (const auto& gem : gems) {
        gem->highlighted = false;
        gem->signalHighlightChanged.dispatch();
    }
}

void CGamePlayer::clearSuggestedMoveTimeout() {
    // The destructor comes through here too, possibly when no loop is current any more.
    if (_suggestedMoveTimeout && rt::Loop::hasCurrent())
        rt::Loop::current().clearTimer(*_suggestedMoveTimeout);
    _suggestedMoveTimeout.reset();
}

// ---- Continue --------------------------------------------------------------------------------------

lib::Promise CGamePlayer::continueBeforeGameOver(const std::string& reason) {
    log()->debug("continueBeforeGameOver:", reason);
    std::shared_ptr<Booster> booster;
    std::string pack;
    if (reason == V::FAIL_REASON_MOVES) {
        // A game without boosters leaves this null, and the offer then rests on the pack alone.
        booster = _game->boosters ? _game->boosters->moves : nullptr;
        pack = "moves_1";
    } else if (reason == V::FAIL_REASON_BOMB) {
        booster = _game->boosters ? _game->boosters->defuse : nullptr;
        pack = "defuse_1";
    }
    // Reasons without an offer, such as time, are rejected at once with the reason, as is any
    // reason when there are no controllers.
    if (pack.empty() || !_controllers) return lib::Promise::rejectedWith(rt::Value(reason));
    lib::Deferred answer;
    std::weak_ptr<CGameRunner> weak = weak_from_this();
    _controllers->continueLevel(_game, reason, booster, _controllers->getBoosterPack(pack))
        .then(
            [weak, answer, reason](const rt::Value& taken) {
                auto self = weak.lock();
                auto used = taken.as<Booster>();
                // The play may have ended while the popup was open, or the answer may hold no
                // booster; both count as a refusal.
                if (!self || !self->running() || !used) {
                    answer.reject(rt::Value(reason));
                    return;
                }
                // Runs before the answer resolves: useBooster clears _playerTurn, and after an
                // offer for spent moves gameOn sets it again unless a resolution is running.
                self->useBooster(used);
                answer.resolve(true);
            },
            [answer, reason] { answer.reject(rt::Value(reason)); });
    return answer.promise();
}

}  // namespace tesselgrove
