/*
 * Drives one level from its start card to a settled promise. _running opens play, _playerTurn lets
 * the player act and _ended marks that the closing has begun. setup() has to come before start(),
 * since begin() starts the grid runner created there. A slide, tap or booster takes the turn away,
 * and the grid runner's call of getNextMove then ends the level, offers a continue, unlocks the
 * grid or gives the turn back. The play promise settles once, in complete() or stop(), with
 * _settled barring the other.
 */
#include "tesselgrove/controller/CGameRunner.h"

#include "lib/log/Log.h"
#include "lib/utils/MathPseudoRandom.h"
#include "runtime/display/EnterFrameEvent.h"
#include "runtime/display/Stage.h"
#include "tesselgrove/controller/CGameRunnerScreen.h"
#include "tesselgrove/controller/CGridRunner.h"
#include "tesselgrove/model/Booster.h"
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

const std::shared_ptr<lib::Log>& CGameRunner::log() {
    static const auto logger = lib::Log::using_("CGameRunner");
    return logger;
}

CGameRunner::CGameRunner(std::shared_ptr<Game> game, std::uint32_t maxMovesWithSpecialMoves)
    : _game(std::move(game)), _maxMovesWithSpecialMoves(maxMovesWithSpecialMoves) {}

CGameRunner::~CGameRunner() { stopFrames(); }

// Cannot move into the constructor: shared_from_this() works only once a shared_ptr owns the
// object.
void CGameRunner::setup() { _cgridRunner = CGridRunner::create(shared_from_this()); }

bool CGameRunner::resolving() const { return _cgridRunner && _cgridRunner->resolving(); }

// ---- Start, clock, end -----------------------------------------------------------------------------

lib::Promise CGameRunner::start(const std::shared_ptr<CGameRunnerScreen>& vgame,
                                const std::shared_ptr<rt::Stage>& stage) {
    log()->debug("start");
    _vgame = vgame;
    _stage = stage;
    const double card = _game->timeSet->gameStart;
    if (card > 0) {
        std::weak_ptr<CGameRunner> weak = weak_from_this();
        auto begin = [weak] {
            if (auto self = weak.lock()) self->begin();
        };
        // Play begins whether the card's promise resolves or rejects, so a failed card does not
        // hold up the level.
        _vgame->start(card).then(begin, begin);
    } else {
        begin();
    }
    // Checked after begin(), which runs at once without a card and may already have closed the
    // play. Behind a card the frames arrive early, but update() ignores them until _running is
    // set.
    if (!_ended && !_frames && _stage) {
        std::weak_ptr<CGameRunner> weak = weak_from_this();
        _frames = _stage->addEventListener(rt::Event::ENTER_FRAME, [weak](rt::Event& event) {
            auto self = weak.lock();
            auto* frame = dynamic_cast<rt::EnterFrameEvent*>(&event);
            if (self && frame) self->update(frame->passedTime());
        });
    }
    return _deferred.promise();
}

void CGameRunner::begin() {
    // The player may quit while the start card is up; clearup() has set _ended by then, and the
    // late callback must not open play.
    if (_ended) {
        log()->info("begin: already stopped");
        return;
    }
    log()->debug("begin");
    // Set before the grid runner starts, because decidesTurn() turns away a hand-back that comes
    // while _running is false.
    _running = true;
    _cgridRunner->start();
    _save.record(_game->pseudoRandom->randomSeed());
}

void CGameRunner::update(double elapsed) {
    if (!_running) return;
    _game->timePassed += elapsed;
    // Once the ending began the time stays over; the bonus passes call end themselves. A running
    // resolution goes on to its hand-back, which ends the level: the end step must not start a
    // second step loop beside it, nor drop the steps still due.
    if (_ended || !_game->isTimeOver() || resolving()) return;
    // endsOnTime() declines when the level is complete, so time running out on a reached goal
    // closes it as a win.
    if (!endsOnTime()) end();
}

bool CGameRunner::endsOnTime() {
    if (!_game->isTimeOver() || _game->levelComplete()) return false;
    // Written before end(), which without end views resolves the play promise with this game at
    // once.
    _game->failureReason = std::string(GameVocabulary::FAIL_REASON_TIME);
    end();
    return true;
}

// May run several times for a won level. Each pass with special gems or moves left hands over to
// the grid runner's end bonus and returns with _running still set; the first pass without them, or
// with endSuccessOver() true, goes on to close the play.
void CGameRunner::end() {
    const bool won = _game->levelComplete();
    log()->info("end:", _running, _playerTurn, _ended, won);
    if (!_running) {
        log()->info("end: not running");
        return;
    }
    // Only the first pass saves these, so bonus passes do not count as the last move.
    if (!_ended) _game->saveLastMoveStats();
    if (won && (_game->grid->hasSpecialGems() || _game->movesLeft() > 0) && !_cgridRunner->endSuccessOver()) {
        _winning = true;
        if (!_ended) {
            _ended = true;
            showMessage("bonappetit");
            _cgridRunner->endSuccess(true);
        } else {
            _cgridRunner->endSuccess(false);
        }
        return;
    }
    // False for a lost level, so a quit during its end views is still accepted; complete() then
    // finds the play settled and does nothing.
    _winning = won;
    _playerTurn = false;
    // Cleared before the end views, so another end() returns at the check above and does not open
    // them twice.
    _running = false;
    const double views = _game->timeSet->gameEnd;
    if (views > 0 && _vgame) {
        std::weak_ptr<CGameRunner> weak = weak_from_this();
        auto close = [weak] {
            if (auto self = weak.lock()) self->complete();
        };
        // As with the start card, a rejection closes the play too; otherwise its promise would
        // stay open.
        _vgame->end(views).then(close, close);
    } else {
        complete();
    }
}

void CGameRunner::complete() {
    if (_settled) return;
    log()->debug("complete");
    _game->saveFinalStats();
    clearup();
    // Set before resolving, so a stop() called by whoever receives the result finds the play
    // closed.
    _settled = true;
    _deferred.resolve(rt::Value(_game));
}

void CGameRunner::clearup() {
    _playerTurn = false;
    _ended = true;
    _running = false;
    stopFrames();
}

void CGameRunner::stopFrames() {
    if (_frames && _stage) _stage->removeEventListener(rt::Event::ENTER_FRAME, *_frames);
    _frames.reset();
}

void CGameRunner::stop() {
    if (_settled) {
        log()->info("stop: the play is already closed");
        return;
    }
    // From the start of the bonus until complete() a win can no longer be turned into a quit.
    if (_winning) {
        log()->info("stop: ignored, the won level is closing");
        return;
    }
    log()->info("stop");
    clearup();
    _settled = true;
    _game->failureReason = std::string(V::FAIL_REASON_USER_STOPPED);
    // Rejects with the game, not with a reason text; the reason is read from failureReason, set
    // just above.
    _deferred.reject(rt::Value(_game));
}

// ---- What the grid runner calls --------------------------------------------------------------------

void CGameRunner::consumeMove() {
    // Counted before the signal, so listeners receive the moves left after this one.
    ++_game->movesPlayed;
    _game->signalMovesChanged.dispatch(_game->movesLeft());
}

void CGameRunner::addMoves(std::uint32_t moves) { _game->movesAdded += moves; }

double CGameRunner::addGemToScore(const GemPtr& gem) {
    const double points = _game->getGemPoints(*gem);
    _game->setScore(_game->score() + points);
    return points;
}

void CGameRunner::generateNextGem(const GemPtr& gem, const std::shared_ptr<GridCell>& cell) {
    _game->generateNextGem(gem, cell);
}

CGameRunner::GemPtr CGameRunner::generateRandomGemType(const GemPtr& gem) {
    return _game->generateRandomGemType(gem);
}

bool CGameRunner::decidesTurn() const {
    if (!_running) {
        log()->info("getNextMove: not running");
        return false;
    }
    if (resolving()) {
        log()->info("getNextMove: ignored while a resolution runs");
        return false;
    }
    return true;
}

void CGameRunner::getNextMove(PotentialMoves potentialMoves) {
    if (!decidesTurn()) return;
    // Tested before time and moves, so reaching the goal with the last move wins and brings no
    // continue offer.
    if (_game->levelComplete()) {
        end();
        return;
    }
    if (endsOnTime()) return;
    if (_game->areMovesOver()) {
        offerContinue();
        return;
    }
    // With a limit of 0, a list ending in a special move still gives the player the turn before
    // the first move, but unlocks the grid from movesPlayed 1 on. _playerTurn stays false on this
    // path.
    if (potentialMoves.empty() ||
        (_game->movesPlayed > _maxMovesWithSpecialMoves && potentialMoves.back().isSpecial)) {
        _cgridRunner->unlockGrid();
        return;
    }
    _playerTurn = true;
}

void CGameRunner::offerContinue() {
    const std::string reason(V::FAIL_REASON_MOVES);
    std::weak_ptr<CGameRunner> weak = weak_from_this();
    continueBeforeGameOver(reason).then(
        [weak] {
            if (auto self = weak.lock()) self->gameOn(true);
        },
        [weak, reason](const rt::Value& failure) {
            // A rejection that carries no text, such as an error value, falls back to the moves
            // reason.
            if (auto self = weak.lock()) self->gameOver(failure.isString() ? failure.asString() : reason);
        });
}

lib::Promise CGameRunner::continueBeforeGameOver(const std::string& reason) {
    log()->info("continueBeforeGameOver:", reason);
    // The plain runner has no offer to make, so offerContinue() goes straight on to gameOver().
    return lib::Promise::rejectedWith(rt::Value(reason));
}

void CGameRunner::gameOn(bool) {
    // The answer may come after the play has closed, and must not reopen the turn.
    if (!_running) return;
    if (resolving()) {
        log()->info("gameOn: the running resolution hands the turn back");
        return;
    }
    _playerTurn = true;
}

void CGameRunner::gameOver(const std::string& reason) {
    log()->info("gameOver:", reason);
    _game->failureReason = reason;
    end();
}

void CGameRunner::showMessage(const std::string& name) {
    _game->signalMessage.dispatch(name, _game->timeSet->gameMessage);
}

// ---- The player's moves ----------------------------------------------------------------------------

bool CGameRunner::canSlide(const MoveSlide& slide) { return _cgridRunner->canSlide(slide); }

void CGameRunner::doSlide(const std::shared_ptr<MoveSlide>& slide) {
    // Cleared before the grid runner acts, so canMove() refuses further input from the first step
    // of the slide.
    _playerTurn = false;
    _cgridRunner->updateSlide(slide);
    _cgridRunner->doSlide(slide);
    _save.saveMove(*slide);
}

void CGameRunner::updateSlide(const std::shared_ptr<MoveSlide>& slide) { _cgridRunner->updateSlide(slide); }

bool CGameRunner::canTap(const MoveTap& tap) const { return _cgridRunner->canTap(tap); }

void CGameRunner::doTap(const MoveTap& tap) {
    // A refused tap is not recorded in _save either.
    if (!_cgridRunner->doTap(tap)) return;
    _playerTurn = false;
    _save.saveTap(tap);
}

// ---- Boosters --------------------------------------------------------------------------------------

void CGameRunner::selectBooster(const std::shared_ptr<Booster>& booster) {
    if (!canMove() || !booster) return;
    if (_selectedBooster) {
        // Copied first, because cancelBooster() empties _selectedBooster. Choosing the same type
        // again only cancels; another type cancels the old one and goes on to select the new.
        const auto previous = _selectedBooster->type;
        cancelBooster(_selectedBooster);
        if (previous == booster->type) return;
    }
    _selectedBooster = booster;
    _game->signalBoosterSelect.dispatch(booster);
    if (booster->type == Booster::TYPE_FORK) {
        std::weak_ptr<CGameRunner> weak = weak_from_this();
        _cgridRunner->selectGem().then(
            [weak, booster](const rt::Value& gem) {
                auto self = weak.lock();
                // The gem may be picked after the booster was cancelled, replaced or the play
                // closed; only the booster still selected is used.
                if (!self || !self->_running || self->_selectedBooster != booster) return;
                self->useBooster(booster, rt::Value::object({{"gem", gem}}));
            },
            [] {});
        return;
    }
    useBooster(booster);
}

void CGameRunner::cancelBooster(const std::shared_ptr<Booster>& booster) {
    _game->signalBoosterCancel.dispatch(booster);
    _cgridRunner->cancelSelectGem();
    // Reset last, since the argument can be a reference to _selectedBooster itself, as it is in
    // selectBooster().
    _selectedBooster = nullptr;
}

void CGameRunner::useBooster(const std::shared_ptr<Booster>& booster, const rt::Value& data) {
    const rt::Value used = _cgridRunner->useBooster(booster, data);
    _game->signalBoosterUse.dispatch(booster, used);
    _selectedBooster = nullptr;
    // The turn comes back with a later hand-back, or through gameOn() after an accepted continue.
    _playerTurn = false;
}

}  // namespace tesselgrove
