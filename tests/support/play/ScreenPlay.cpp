/*
 * Plays one level through the whole game screen on a virtual loop, with a bot's choices delivered
 * as touches. The constructor builds the stage, host and controllers and runs the loop until the
 * level is shown; begin starts play, and each step advances one frame and lets the bot act if the
 * player has the turn. The flags set by playGame's outcome, together with the stop reason, are
 * what result reports. Random sources, fonts and the asset helper are shared by the process, so
 * the destructor clears them and two plays should not overlap.
 */
#include "support/play/ScreenPlay.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "cobblewick/CBConfig.h"
#include "cobblewick/controller/CGameCB.h"
#include "lib/localization/Lang.h"
#include "lib/utils/MathPseudoRandom.h"
#include "runtime/Random.h"
#include "runtime/display/Rectangle.h"
#include "runtime/display/Stage.h"
#include "support/game/GameScreenFixture.h"
#include "support/game/StandInControllers.h"
#include "support/headless/TestBoard.h"
#include "tesselgrove/TQ.h"
#include "tesselgrove/controller/CGamePlayer.h"
#include "tesselgrove/controller/CGridRunner.h"
#include "tesselgrove/model/Booster.h"
#include "tesselgrove/model/Grid.h"
#include "tesselgrove/model/games/Game.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/model/levels/LevelData.h"
#include "tesselgrove/view/game/VGame.h"
#include "tesselgrove/view/game/VGameBooster.h"
#include "tesselgrove/view/game/VGameBoosters.h"
#include "tesselgrove/view/game/VGameHost.h"

namespace play {

using tesselgrove::Grid;

// The bot's choices as a player's touches: a slide presses the gem's cell and drags to the
// neighbour's, a tap presses and lifts on the cell, a booster is a tap on its button. What the
// screen took shows in the turn having passed.
class ScreenPlay::Touches : public bot::Table {
public:
    explicit Touches(ScreenPlay& play) : _play(play) {}

    bool hasTurn() const override { return _play._runner && _play._runner->canMove(); }
    std::shared_ptr<tesselgrove::Game> game() const override { return _play._game; }
    tesselgrove::KeptMoves potentialMoves() const override { return _play._runner->cgridRunner()->getPotentialMoves(); }

    // Only the sign of distance counts, and the drag always ends one cell away: (3,4) along the
    // horizontal axis with -0.5 goes to (2,4). Zero counts as positive.
    bool slide(std::int32_t x, std::int32_t y, std::uint32_t axis, double distance) override {
        const double step = distance < 0 ? -1 : 1;
        const rt::Point from = _play.cellPoint(x, y);
        const rt::Point to = axis == Grid::AXIS_HORIZONTAL ? _play.cellPoint(x + step, y) : _play.cellPoint(x, y + step);
        _play.touch(rt::TouchPhase::Began, from.x, from.y);
        _play.touch(rt::TouchPhase::Moved, to.x, to.y);
        _play.touch(rt::TouchPhase::Ended, to.x, to.y);
        return taken();
    }
    bool tap(std::int32_t x, std::int32_t y) override {
        const rt::Point at = _play.cellPoint(x, y);
        _play.touch(rt::TouchPhase::Began, at.x, at.y);
        _play.touch(rt::TouchPhase::Ended, at.x, at.y);
        return taken();
    }
    void selectBooster(const std::shared_ptr<tesselgrove::Booster>& booster) override {
        const auto button = _play.screen().vboosters()->getBoosterButton(booster->type.value_or(""));
        if (!button) {
            // There is no return value to report this with, so the reason is kept and playTurn
            // stops the game the next time the player has the turn.
            _play._stopped = "no button for the booster " + booster->type.value_or("null");
            return;
        }
        // Bounds are taken in the stage's space because touches are given in it; the press lands
        // on the button's centre.
        const rt::Rectangle box = button->getBounds(_play._stage.get());
        const double x = box.x + box.width / 2, y = box.y + box.height / 2;
        _play.touch(rt::TouchPhase::Began, x, y);
        _play.touch(rt::TouchPhase::Ended, x, y);
    }

private:
    // A tap hands the chosen gem over on a later turn of the loop.
    bool taken() const {
        // The loop has to run first, or a tap that was accepted would still look refused.
        _play._loop.runUntilIdle();
        return !hasTurn();
    }

    ScreenPlay& _play;
};

// On any failure _error is set and _game stays null. begin then does nothing, step returns false
// and result carries only the error.
ScreenPlay::ScreenPlay(const rt::Value& record, std::uint32_t levelId, Options options)
    : _options(std::move(options)) {
    _loop.setFrameInterval(FRAME_MS);
    cobblewick::CBConfig::init();
    rt::setRandom(std::make_shared<rt::SeededRandom>(_options.play.seed));
    // A separate generator, so numbers drawn by the views do not shift the sequence the game draws
    // from. With seed 5 it starts from 1005.
    rt::setViewRandom(std::make_shared<rt::SeededRandom>(_options.play.seed + 1000));

    auto level = std::make_shared<tesselgrove::Level>(levelId);
    if (auto err = level->levelData->read(record, levelId)) {
        _error = "invalid level: " + err->toString();
        return;
    }
    const auto assets = gamescreen::packageAssets();
    tesselgrove::TQ::assetHelper = assets;
    gamescreen::registerFonts(*assets);
    _stage = std::make_shared<rt::Stage>(_options.width, _options.height);
    // The listener captures this, so the destructor has to remove it.
    _frames = _loop.addFrameListener([this](double seconds) { _stage->advanceTime(seconds); });

    _host = std::make_shared<tesselgrove::VGameHost>();
    _host->width = _options.width;
    _host->height = _options.height;
    // A square stage counts as portrait.
    _host->orientation = _options.width > _options.height ? tesselgrove::VGameHost::LANDSCAPE
                                                          : tesselgrove::VGameHost::PORTRAIT;
    _host->assetHelper = assets;
    _host->tutorial = std::make_shared<gamescreen::RecordingTutorial>();
    // The shipped texts, which the package does not carry.
    std::ifstream texts(std::string(CONTENT_DIR) + "/lang/en.json");
    std::stringstream json;
    json << texts.rdbuf();
    // If the text does not parse, the host keeps the lang it already had.
    if (auto parsed = rt::Value::parseJSON(json.str())) _host->lang = std::make_shared<lib::Lang>("en", *parsed);

    _controllers = std::make_shared<gamescreen::StandInControllers>();
    _controllers->stageObject = _stage;
    _controllers->random = std::make_shared<lib::MathPseudoRandom>(_options.play.seed);
    _cgame = std::make_shared<cobblewick::CGameCB>(_controllers, _host);
    // Shared with the callback, which may outlive this constructor's locals.
    auto shown = std::make_shared<bool>(false);
    _cgame->transition(level, bot::boostersFor(_options.play), gamescreen::episode(1))
        .then(
            [shown](const rt::Value& v) {
                *shown = true;
                return v;
            },
            [this](const rt::Value& e) {
                _error = "not shown: " + e.toString();
                return rt::Value();
            });
    // The transition's callbacks run on the loop, so neither the flag nor the runner is read
    // before this.
    _loop.runUntilIdle();
    _runner = std::dynamic_pointer_cast<tesselgrove::CGamePlayer>(_cgame->cgameRunner());
    if (!*shown || !_runner) {
        // A reason already given by the rejected transition is kept.
        if (_error.empty()) _error = "the level was not shown";
        return;
    }
    _game = _runner->game();
    _touches = std::make_unique<Touches>(*this);
    _bot = std::make_unique<bot::Bot>(_options.play.seed, _options.play.boosterRate);
}

// An unsettled game is stopped and the loop run while the members still exist, since playGame's
// callbacks write to them. The controller is released before the process-wide settings it may use
// are cleared.
ScreenPlay::~ScreenPlay() {
    if (_runner && !_settled) _cgame->stopGame();
    _loop.runUntilIdle();
    if (_stage) _loop.removeFrameListener(_frames);
    if (_cgame) _cgame->hideGame();
    _touches.reset();
    _runner.reset();
    _cgame.reset();
    gamescreen::unregisterFonts();
    tesselgrove::TQ::assetHelper.reset();
    rt::setViewRandom(nullptr);
    rt::setRandom(nullptr);
}

tesselgrove::VGame& ScreenPlay::screen() const { return *_cgame->vgame(); }

// True between the runner stopping and playGame settling. _wasRunning keeps the time before the
// board starts, when the runner is not running either, from counting as the end.
bool ScreenPlay::ending() const { return _begun && !_settled && _wasRunning && !_runner->running(); }

// The view's pixel position is carried to stage coordinates, the ones touch expects.
rt::Point ScreenPlay::cellPoint(double x, double y) const {
    const auto& vgame = screen();
    return vgame.localToGlobal(rt::Point(vgame.toPixelsX(x), vgame.toPixelsY(y)));
}

// The fixed id 1 makes successive phases one finger's gesture.
void ScreenPlay::touch(rt::TouchPhase phase, double x, double y) { _stage->touchProcessor().update(1, phase, x, y); }

void ScreenPlay::begin() {
    if (_begun || !_error.empty()) return;
    _begun = true;
    _cgame->playGame().then(
        [this](const rt::Value& v) {
            _settled = true;
            return v;
        },
        [this](const rt::Value& v) {
            // A rejected play is over too, so step stops, but result must not count it as won.
            _settled = _rejected = true;
            return v;
        });
}

void ScreenPlay::frame() {
    _loop.advance(FRAME_MS);
    if (onFrame) onFrame();
    // Latched: once the runner has been seen running, this stays true.
    _wasRunning = _wasRunning || _runner->running();
}

bool ScreenPlay::hasTurn() const { return !_settled && _touches && _touches->hasTurn(); }

void ScreenPlay::playTurn() {
    if (!hasTurn()) return;
    if (!_stopped.empty()) {
        _cgame->stopGame();
    } else if (++_turns > _options.play.turnsMax) {
        _stopped = "turns";
        _cgame->stopGame();
    } else if (!_bot->play(*_touches)) {
        // No move and no booster: the player leaves.
        _cgame->stopGame();
    }
}

bool ScreenPlay::step() {
    if (!_begun || _settled) return false;
    frame();
    playTurn();
    return !_settled;
}

// Times are virtual milliseconds. After a failed set-up the loop body never runs, and result
// returns the error.
bot::PlayResult ScreenPlay::run(const Moments& moments,
                                const std::function<void(const std::string&)>& snapshot) {
    begin();
    const double start = now();
    std::optional<double> cascadeAt, endAt;
    bool startShot = false, cascadeShot = false, endShot = false;
    auto shoot = [&snapshot](const std::string& moment) {
        if (snapshot) snapshot(moment);
    };
    while (step()) {
        if (now() - start > _options.play.virtualTimeMaxMs) {
            _stopped = "time";
            _cgame->stopGame();
            break;
        }
        if (!startShot && now() - start >= moments.startMs) {
            startShot = true;
            shoot("start");
        }
        // The due time is fixed once, in the same pass that played the turn. With the defaults, a
        // third turn at 10000 ms is shot on the first frame at or after 10250. A play with fewer
        // turns gives no cascade shot.
        if (!cascadeAt && _turns == moments.cascadeTurn) cascadeAt = now() + moments.cascadeMs;
        if (cascadeAt && !cascadeShot && now() >= *cascadeAt) {
            cascadeShot = true;
            shoot("cascade");
        }
        // If the play settles before endMs has passed, no end shot is made.
        if (!endAt && ending()) endAt = now() + moments.endMs;
        if (endAt && !endShot && now() >= *endAt) {
            endShot = true;
            shoot("end");
        }
    }
    // Lets queued work finish, so result reads the flags as they finally stand.
    _loop.runUntilIdle();
    return result();
}

bot::PlayResult ScreenPlay::run() { return run(Moments{}, nullptr); }

bot::PlayResult ScreenPlay::result() const {
    bot::PlayResult r;
    if (!_game) {
        r.stopped = _error;
        return r;
    }
    // A failure reason counts as an end even when the play has not settled or was rejected.
    r.ended = (_settled && !_rejected) || _game->failureReason.has_value();
    r.won = _settled && !_rejected && _game->levelComplete();
    r.score = _game->score();
    r.stars = _game->stars();
    // Falls back on movesPlayed when the statistic is not a number.
    r.moves = static_cast<std::uint32_t>(_game->stats.get("moves").numberOr(_game->movesPlayed));
    r.failureReason = _game->failureReason.value_or("");
    // The loop's whole clock, unlike the time limit in run, which counts from begin.
    r.virtualMs = now();
    r.stopped = _stopped;
    r.board = headless::pictureText(*_game->grid);
    return r;
}

}  // namespace play
