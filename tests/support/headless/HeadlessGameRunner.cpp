/*
 * Plays a level by turns between the grid runner and the test. The grid runner hands the board
 * back through getNextMove(), which ends the level, offers to continue, reshuffles or gives the
 * turn; slide(), tap() or a booster then takes the turn away until a later hand-back. Meanwhile a
 * frame listener adds up the time played and ends the level when its limit is reached. end() can
 * run more than once in a level: while a bonus is due it starts that, and only afterwards does it
 * settle the result. begin() has to come before any move, since no turn is given until _running is
 * set.
 */
#include "support/headless/HeadlessGameRunner.h"

#include <cassert>

#include "lib/utils/MathPseudoRandom.h"
#include "runtime/Loop.h"
#include "tesselgrove/model/Booster.h"
#include "tesselgrove/model/BoosterSet.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/TimeSet.h"
#include "tesselgrove/model/games/Game.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/model/levels/LevelData.h"
#include "tesselgrove/model/moves/MoveSlide.h"
#include "tesselgrove/model/moves/MoveTap.h"
#include "tesselgrove/model/moves/PotentialMove.h"

namespace headless {

using tesselgrove::Booster;
using tesselgrove::Game;

std::shared_ptr<HeadlessGameRunner> HeadlessGameRunner::create(const std::shared_ptr<Game>& game) {
    auto runner = std::make_shared<HeadlessGameRunner>(Key{}, game);
    // The grid runner takes the runner as a shared pointer, which does not exist until
    // construction is over; gridRunner is null until this step.
    runner->gridRunner = tesselgrove::CGridRunner::create(runner);
    return runner;
}

HeadlessGameRunner::HeadlessGameRunner(Key, std::shared_ptr<Game> game) : _game(std::move(game)) {}

HeadlessGameRunner::~HeadlessGameRunner() { stopClock(); }

void HeadlessGameRunner::consumeMove() {
    // Counted before the dispatch, so that a listener reading movesPlayed finds this move
    // included.
    ++_game->movesPlayed;
    _game->signalMovesChanged.dispatch(_game->movesLeft());
}

void HeadlessGameRunner::addMoves(std::uint32_t n) { _game->movesAdded += n; }

double HeadlessGameRunner::addGemToScore(const GemPtr& gem) {
    const double points = _game->getGemPoints(*gem);
    _game->setScore(_game->score() + points);
    // The gem's own points, not the new total.
    return points;
}

void HeadlessGameRunner::generateNextGem(const GemPtr& gem, const std::shared_ptr<tesselgrove::GridCell>& cell) {
    _game->generateNextGem(gem, cell);
}

HeadlessGameRunner::GemPtr HeadlessGameRunner::generateRandomGemType(const GemPtr& gem) {
    return _game->generateRandomGemType(gem);
}

void HeadlessGameRunner::showMessage(const std::string& name) {
    _game->signalMessage.dispatch(name, _game->timeSet->gameMessage);
}

void HeadlessGameRunner::begin() {
    // Set before the grid runner starts: a hand-back that finds it false is counted but decides
    // nothing.
    _running = true;
    // The level's own limit stays as read during play (a debug build checks it at every frame); the
    // time added to it is read at each frame.
    _timeLimit = _game->level->levelData->time;
    // A time of -1 means no limit. A time of 0 is still a limit, reached at the first frame unless
    // time was added.
    _timeLimited = _timeLimit != -1;
    // The level clock takes no reference at each frame: frame() takes one only to end the level.
    std::weak_ptr<HeadlessGameRunner> weak = weak_from_this();
    _clock = rt::Loop::current().addFrameListener(
        [weak, this](double seconds) {
            // `this` is used only while the runner still has an owner.
            if (!weak.expired()) frame(seconds);
        },
        [weak, this](rt::Loop::FrameRun& frames) {
            if (weak.expired())
                frames.takeWhile([](double) { return true; });
            else
                quietFrames(frames);
        });
    say("begin");
    gridRunner->start();
}

void HeadlessGameRunner::frame(double elapsedSeconds) {
    if (!_running) return;
    _game->timePassed += elapsedSeconds;
    // Time goes on counting past the limit while a resolution finishes, but the end is triggered
    // once.
    if (_timeOver) return;
    // As Game::isTimeOver, without asking the level's data at every frame.
    const bool over = _timeLimited && _game->timePassed >= _timeLimit + _game->timeAdded;
    // With a limit of 60 and 5 seconds added, the level is over from 65 on, 65 itself included.
    assert(over == _game->isTimeOver());
    if (over) frameOverTime();
}

void HeadlessGameRunner::quietFrames(rt::Loop::FrameRun& frames) {
    if (!_running) {
        frames.takeWhile([](double) { return true; });
        return;
    }
    // Summed in a local and stored once after the run, so the game's field lags behind while
    // frames are being taken.
    double passed = _game->timePassed;
    if (_timeOver || !_timeLimited) {
        // No frame ends the level: the frames are only summed.
        frames.takeWhile([&passed](double seconds) {
            passed += seconds;
            return true;
        });
        assert(_timeOver || !_game->hasTimeLimit());
    } else {
        const double end = _timeLimit + _game->timeAdded;
        // As frame() compares, up to the frame that ends the level.
        frames.takeWhile([&](double seconds) {
            // Tested before adding, so the refused frame is not counted here: at 59.99 of 60, a
            // frame of 1/60 would reach about 60.007 and is left for frame() to count.
            if (passed + seconds >= end) return false;
            passed += seconds;
#ifndef NDEBUG
            // isTimeOver() looks at the game and not at the local sum, which is therefore stored
            // before the check.
            _game->timePassed = passed;
            assert(!_game->isTimeOver());
#endif
            return true;
        });
    }
    _game->timePassed = passed;
}

void HeadlessGameRunner::frameOverTime() {
    // Set before either way out, so that no later frame comes here again. A hand-back finds out by
    // asking the game.
    _timeOver = true;
    // A running resolution (the end bonus included) goes on to its hand-back, which ends the level.
    if (gridRunner->resolving()) return;
    const auto self = shared_from_this();  // the end may let the runner's last owner go
    timeOver();
}

void HeadlessGameRunner::timeOver() {
    say("timeOver");
    // end() may start the bonus and return without touching the turn, so it is taken away here.
    _turn = false;
    if (!_game->levelComplete()) _game->failureReason = std::string(tesselgrove::GameVocabulary::FAIL_REASON_TIME);
    end();
}

void HeadlessGameRunner::stopClock() {
    // The loop may be gone before the runner. The reset below lets end(), stop() and the
    // destructor all call this without removing the slot twice.
    if (_clock && rt::Loop::hasCurrent()) rt::Loop::current().removeFrameListener(*_clock);
    _clock.reset();
}

void HeadlessGameRunner::getNextMove(PotentialMoves moves) {
    ++_handBacks;
    _potentialMoves = moves;
    say("getNextMove");
    if (handedBack) handedBack();
    // Tested after handedBack, which may itself have stopped the runner.
    if (!_running) return;
    // Nothing between the draw and the checks below changes the level's state.
    const bool complete = _game->levelComplete();
    drawHint(moves, complete);
    // Completion is tested first: a level completed with its last move, or as the time ran out, is
    // won.
    if (complete) {
        end();
        return;
    }
    if (_game->isTimeOver()) {
        timeOver();
        return;
    }
    if (_game->areMovesOver()) {
        // A weak pointer, so that a waiting answer does not keep the runner alive.
        std::weak_ptr<HeadlessGameRunner> weak = weak_from_this();
        continueBeforeGameOver(std::string(tesselgrove::GameVocabulary::FAIL_REASON_MOVES))
            .then(
                [weak] {
                    // The booster has been used by now, which cleared the turn; it is given
                    // without another hand-back.
                    if (auto self = weak.lock()) self->giveTurn();
                },
                [weak] {
                    if (auto self = weak.lock()) self->gameOver(std::string(tesselgrove::GameVocabulary::FAIL_REASON_MOVES));
                });
        return;
    }
    // Special moves stand at the head of the list, so a special last move means there is no other
    // kind. Such a board is still played at movesPlayed 2 and reshuffled from 3 on.
    if (moves.empty() || (_game->movesPlayed > MAX_MOVES_WITH_SPECIAL_MOVES && moves.back().isSpecial)) {
        ++_reshuffles;
        say("unlockGrid");
        gridRunner->unlockGrid();
        return;
    }
    giveTurn();
}

void HeadlessGameRunner::drawHint(PotentialMoves moves, bool levelComplete) {
    const bool lost = !levelComplete && (_game->isTimeOver() || _game->areMovesOver());
    // The same test as in getNextMove(); the two have to change together, or the draws fall out of
    // step with the decisions.
    const bool reshuffled =
        moves.empty() || (_game->movesPlayed > MAX_MOVES_WITH_SPECIAL_MOVES && moves.back().isSpecial);
    // Beyond this line the list has a first move, and the upper bound of the draw is at least 0.
    if (lost || reshuffled) return;
    // Among the special moves at the head of the list when it starts with one.
    std::size_t count = moves.size();
    if (moves.front().isSpecial) {
        std::size_t specials = 0;
        while (specials < count && moves[specials].isSpecial) ++specials;
        count = specials;
    }
    // The number is dropped; only the advance of the source counts. Five moves starting with two
    // special ones draw from 0 to 1, five without any from 0 to 4.
    _game->pseudoRandom->pseudoRandomInt(0, static_cast<std::int32_t>(count) - 1);
}

void HeadlessGameRunner::giveTurn() {
    if (!_running) return;
    // Set before the dispatch, so that a listener can play its move from within the signal.
    _turn = true;
    say("turn");
    signalTurn.dispatch();
}

lib::Promise HeadlessGameRunner::continueBeforeGameOver(const std::string& reason) {
    lib::Deferred answer;
    const bool take = !continueAnswers.empty() && continueAnswers.front();
    if (!continueAnswers.empty()) continueAnswers.pop_front();
    say("continue ", reason, take ? " taken" : " declined");
    std::shared_ptr<Booster> booster;
    if (take && _game->boosters) {
        if (reason == tesselgrove::GameVocabulary::FAIL_REASON_MOVES) booster = _game->boosters->moves;
        if (reason == tesselgrove::GameVocabulary::FAIL_REASON_BOMB) booster = _game->boosters->defuse;
    }
    // A "yes" is still declined when the game has no booster for the reason.
    if (booster) {
        useBooster(booster);
        answer.resolve(true);
    } else {
        answer.reject(rt::Value(reason));
    }
    return answer.promise();
}

void HeadlessGameRunner::gameOver(const std::string& reason) {
    say("gameOver ", reason);
    _game->failureReason = reason;
    end();
}

void HeadlessGameRunner::end() {
    if (!_running) return;
    _game->saveLastMoveStats();
    // The bonus is due while special gems or moves are left, until the grid runner reports it
    // over.
    if (_game->levelComplete() && (_game->grid->hasSpecialGems() || _game->movesLeft() > 0) &&
        !gridRunner->endSuccessOver()) {
        showMessage("bonappetit");
        say("endSuccess ", _firstBonus ? "true" : "false");
        const bool first = _firstBonus;
        // Cleared before the call, so that an end() reached from within it would not count as the
        // first again.
        _firstBonus = false;
        gridRunner->endSuccess(first);
        return;
    }
    // All state is settled before the result resolves: whoever waits on it finds ended() true, the
    // clock off and the final stats saved.
    _running = false;
    _turn = false;
    _ended = true;
    stopClock();
    _game->saveFinalStats();
    say("end");
    _result.resolve(rt::Value::object(
        {{"complete", _game->levelComplete()}, {"score", _game->score()}, {"stars", _game->stars()}}));
}

// Unlike end(), leaves ended() false and starts no bonus.
void HeadlessGameRunner::stop() {
    _game->failureReason = std::string(tesselgrove::GameVocabulary::FAIL_REASON_USER_STOPPED);
    _running = false;
    _turn = false;
    stopClock();
    say("stop");
    _result.reject(rt::Value(*_game->failureReason));
}

bool HeadlessGameRunner::slide(std::int32_t x, std::int32_t y, std::uint32_t axis, double distance) {
    if (!_turn) return false;
    auto move = std::make_shared<tesselgrove::MoveSlide>(0, tesselgrove::Move::Point{double(x), double(y)}, axis,
                                                         distance);
    if (!gridRunner->canSlide(*move)) return false;
    // Given up before the grid runner starts, so that a turn given during the call would stand.
    _turn = false;
    // say() tests `note` too, but toString() would have run by then.
    if (note) say("slide ", move->toString());
    gridRunner->updateSlide(move);
    gridRunner->doSlide(move);
    return true;
}

bool HeadlessGameRunner::tap(std::int32_t x, std::int32_t y) {
    tesselgrove::MoveTap move(0, tesselgrove::Move::Point{double(x), double(y)});
    if (!_turn || !gridRunner->canTap(move)) return false;
    if (!gridRunner->doTap(move)) {
        say("tap refused");
        return false;
    }
    _turn = false;
    if (note) say("tap ", move.toString());
    return true;
}

void HeadlessGameRunner::selectBooster(const std::shared_ptr<Booster>& booster) {
    if (!_turn) return;
    if (_selectedBooster) {
        const bool same = _selectedBooster == booster;
        _game->signalBoosterCancel.dispatch(_selectedBooster);
        gridRunner->cancelSelectGem();
        _selectedBooster = nullptr;
        // Choosing the selected booster again only cancels it; another one replaces it.
        if (same) return;
    }
    _selectedBooster = booster;
    _game->signalBoosterSelect.dispatch(booster);
    // This type needs a gem first: the booster stays selected, and the turn stays with the player,
    // until one is picked.
    if (booster->type == Booster::TYPE_FORK) {
        std::weak_ptr<HeadlessGameRunner> weak = weak_from_this();
        gridRunner->selectGem().success([weak, booster](const rt::Value& gem) {
            if (auto self = weak.lock()) self->useBooster(booster, rt::Value::object({{"gem", gem}}));
        });
        return;
    }
    useBooster(booster);
}

// Does not ask for the turn, since an accepted continue offer may come here without it.
rt::Value HeadlessGameRunner::useBooster(const std::shared_ptr<Booster>& booster, const rt::Value& data) {
    say("useBooster ", booster->type ? std::string_view(*booster->type) : std::string_view("null"));
    rt::Value out = gridRunner->useBooster(booster, data);
    _game->signalBoosterUse.dispatch(booster, out);
    _selectedBooster = nullptr;
    _turn = false;
    return out;
}

}  // namespace headless
