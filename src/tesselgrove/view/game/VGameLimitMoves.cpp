/*
 * Shows the moves left and reacts to each change the game signals. setup binds a game and
 * movesChanged passes its signal to setValue, which compares the new value with _value: a rise
 * counts up, shakes the background and puffs smoke, while anything else is shown at once and
 * decides whether the number pulses. The frame callback drives both the pulse and the shake.
 * setOrientation must run before a shake, because it records the resting place that the shake
 * moves around.
 */
#include "tesselgrove/view/game/VGameLimitMoves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "lib/ui/Image.h"
#include "lib/ui/ParticleEmitter.h"
#include "lib/utils/MathUtils.h"
#include "runtime/tween/Ease.h"
#include "runtime/tween/Tween.h"
#include "tesselgrove/TQ.h"
#include "tesselgrove/model/games/Game.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/model/levels/LevelData.h"
#include "tesselgrove/view/game/VGameHost.h"
#include "tesselgrove/view/ui/TextField.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace tesselgrove {

namespace {

constexpr std::uint32_t EMITTER_POOL = 5;

}  // namespace

VGameLimitMoves::VGameLimitMoves(std::shared_ptr<VGameHost> host)
    : VGameLimitMoves(std::move(host),
                      Smoke{{"booster_moves_cloud", "booster_moves_cloud_2", "booster_moves_cloud_3"}, 1, 5}) {}

VGameLimitMoves::VGameLimitMoves(std::shared_ptr<VGameHost> host, const Smoke& smoke)
    : _host(std::move(host)), _emitNBSuccess(smoke.success), _emitNBRefill(smoke.refill) {
    const VGameHost& h = *_host;
    _background = std::make_shared<lib::Image>(h.gridTexture("moves_background"));
    addChild(_background);
    _title = std::make_shared<lib::Image>(h.gridTexture("moves_title"));
    addChild(_title);

    // The fonts come from the asset helper, so the host must have one before the panel is built.
    const AssetHelper& assets = *h.assetHelper;
    _units = TextField::create(static_cast<int>(std::floor(_title->width())), assets.fontHeightGridMoves(), "?",
                               assets.fontNameGridMoves(), -1, 0xFFFFFF);
    _units->setAutoScale(true);
    _units->setHAlign(rt::HAlign::Center);
    _units->setVAlign(rt::VAlign::Center);
    addChild(_units);

    // One start and one end state shared by the three emitters.
    auto start = std::make_shared<lib::ParticleState>();
    start->duration = 2;
    start->distance = 0;
    start->scale = 0.5;
    start->scaleVariance = 0.2;
    auto end = std::make_shared<lib::ParticleState>();
    end->distance = 150;
    end->distanceVariance = 100;
    end->direction = std::numbers::pi;
    end->directionVariance = 0.6 * std::numbers::pi;
    end->alpha = 0;
    end->scale = 2;
    end->scaleVariance = 0.5;
    for (std::size_t i = 0; i < _emitters.size(); ++i) {
        auto emitter = std::make_shared<lib::ParticleEmitter>(h.gridTexture(smoke.pictures[i]), EMITTER_POOL);
        emitter->stateStart = start;
        emitter->stateEnd = end;
        emitter->interval = 0.05;
        emitter->intervalVariance = 0.025;
        emitter->ease = &rt::Ease::cubicOut;
        // Smoke drifts well outside the panel and must not catch touches meant for what lies under
        // it.
        emitter->setTouchable(false);
        _emitters[i] = emitter;
        addChild(emitter);
    }
}

VGameLimitMoves::~VGameLimitMoves() {
    // The game can outlive the panel, so the slot has to leave its signal here.
    unlisten();
    if (_countUp) _countUp->kill();
    if (_shakeEnd) _shakeEnd->kill();
}

void VGameLimitMoves::setup(std::shared_ptr<Game> game) {
    // Must run while _game is still the old game, since the slot can only be removed from the
    // signal it was added to.
    unlisten();
    // Called here because it needs the owning pointer; on later calls it returns at once.
    followFrames();
    _game = std::move(game);
    // A count-up left running would write the old game's figures over the new value.
    if (_countUp) _countUp->kill();
    _countUp.reset();
    stopShake();
    _pulse = false;
    _value = _game ? _game->movesLeft() : 0;
    // The pulse may have stopped while the number was faded, and nothing else would bring it back.
    // Without a game the panel reads 00.
    _units->setAlpha(1);
    setUnits(_value);
    if (!_game) return;
    std::weak_ptr<VGameLimitMoves> weak = std::static_pointer_cast<VGameLimitMoves>(self());
    _movesSlot = _game->signalMovesChanged.add([weak](std::int32_t moves) {
        if (auto panel = weak.lock()) panel->movesChanged(moves);
    });
}

// Lets go of the game but leaves the last number on show.
void VGameLimitMoves::clearup() {
    if (!_game) return;
    unlisten();
    _game.reset();
}

void VGameLimitMoves::unlisten() {
    if (_movesSlot && _game) _game->signalMovesChanged.remove(*_movesSlot);
    _movesSlot.reset();
}

void VGameLimitMoves::setOrientation(const std::string& o) {
    const double bw = _background->width(), bh = _background->height();
    _background->setPosition(0, 0);
    _title->setX(std::floor((bw - _title->width()) / 2));
    // In portrait the title lies over the background's lower edge, otherwise just below it: with
    // heights 120 and 30 its y is 90 or 120.
    _title->setY(o == VGameHost::PORTRAIT ? bh - _title->height() : bh);
    _units->setX(std::floor((bw - _units->boxWidth()) / 2));
    // A factor of 0.5 would centre the number; 0.35 lifts it, to 21 instead of 30 for a box 60
    // high on a background of 120.
    _units->setY((bh - _units->boxHeight()) * 0.35);
    for (auto& emitter : _emitters)
        emitter->setPosition(_background->x() + std::floor(bw / 2), _background->y() + std::floor(bh / 2));
    // The resting place, from which the shake offsets the background and to which stopShake
    // returns it.
    _backgroundRelX = _background->x();
    _backgroundRelY = _background->y();
}

unsigned VGameLimitMoves::layoutWidth() const {
    return static_cast<unsigned>(std::floor(_background->x() + _background->width()));
}

unsigned VGameLimitMoves::layoutHeight() const {
    return static_cast<unsigned>(std::floor(_background->height() + _title->height()));
}

void VGameLimitMoves::movesChanged(std::int32_t moves) {
    // Without a level the limit is -1, which setValue takes as no limit.
    const double max = _game && _game->level ? _game->level->levelData->moves : -1;
    setValue(moves, max, TQ::timeSet->transitionMedium);
}

void VGameLimitMoves::setValue(double value, double max, double time) {
    const auto shown = static_cast<std::int32_t>(value);
    if (shown > _value) {
        shake();
        if (_countUp) _countUp->kill();
        _countUp.reset();
        if (time > 0) {
            // Copied because _value already holds the new figure by the time the tween runs.
            const double from = _value;
            std::weak_ptr<VGameLimitMoves> weak = std::static_pointer_cast<VGameLimitMoves>(self());
            // The tween only drives a progress from 0 to 1, and the setter turns it into a whole
            // number: from 5 to 10, halfway gives round(7.5) = 8.
            rt::TweenProperty count{"count", [] { return 0.0; }, [weak, from, value](double progress) {
                                        if (auto p = weak.lock())
                                            p->setUnits(static_cast<std::int32_t>(
                                                std::round(from + (value - from) * progress)));
                                    }};
            _countUp = rt::Tween::to(self(), time, rt::TweenVars().fromTo(std::move(count), 0, 1).ease(&rt::Ease::linear));
        } else {
            setUnits(shown);
        }
    } else {
        const bool complete = _game && _game->levelComplete();
        const bool scoreOnly = _game && _game->level && _game->level->isScoreObjective();
        // Without a move limit there is nothing to count down to.
        if (!complete && !scoreOnly)
            _pulse = max >= 0 && value <= std::min(0.2 * max, static_cast<double>(TQ::MOVES_BLINK));
        // enterFrame stops writing the opacity once the pulse is off, so a half-faded number would
        // stay that way.
        if (!_pulse) _units->setAlpha(1);
        // The final figure replaces a count-up still under way, which would otherwise overwrite it
        // on its next step.
        if (_countUp) _countUp->kill();
        _countUp.reset();
        setUnits(shown);
        if (complete) smoke(_emitNBSuccess);
    }
    // Set at once, even while a count-up runs, so the next change is compared with the real value
    // and not with the figure on screen.
    _value = shown;
}

std::string VGameLimitMoves::units(std::int32_t value) {
    // Below ten a zero is put in front, so 7 reads 07 and 12 stays 12; a negative value stands for
    // no limit.
    if (value < 0) return NO_LIMIT;
    return (value < 10 ? "0" : "") + std::to_string(value);
}

void VGameLimitMoves::setUnits(std::int32_t value) {
    _units->setText(units(value));
}

void VGameLimitMoves::smoke(std::uint32_t nb) {
    for (auto& emitter : _emitters) emitter->emit(nb);
}

void VGameLimitMoves::shake() {
    _shaking = true;
    smoke(_emitNBRefill);
    if (_host->assetHelper) _host->assetHelper->playSound(AssetHelper::SOUND_TIMER);
    // A second refill during a shake restarts the full period instead of being cut short by the
    // first one's end.
    if (_shakeEnd) _shakeEnd->kill();
    std::weak_ptr<VGameLimitMoves> weak = std::static_pointer_cast<VGameLimitMoves>(self());
    _shakeEnd = rt::Tween::delayedCall(2 * TQ::timeSet->transitionSlow, [weak] {
        if (auto p = weak.lock()) p->stopShake();
    });
}

// Also run by setup, where no shake need be under way; it then only puts the background back in
// its resting place.
void VGameLimitMoves::stopShake() {
    _shaking = false;
    if (_shakeEnd) _shakeEnd->kill();
    _shakeEnd.reset();
    _background->setPosition(_backgroundRelX, _backgroundRelY);
}

void VGameLimitMoves::enterFrame(double elapsed) {
    VGameLimit::enterFrame(elapsed);
    if (!_shaking) return;
    // Each offset starts from the resting place and not from the last position, so the background
    // stays within 10 px and cannot drift.
    _background->setPosition(_backgroundRelX + lib::MathUtils::viewRandomInt(-10, 10),
                             _backgroundRelY + lib::MathUtils::viewRandomInt(-10, 10));
}

// The base writes its opacity to this object, which is why setup and setValue restore the opacity
// of the number and not of the panel.
rt::DisplayObject* VGameLimitMoves::pulsed() {
    return _units.get();
}

}  // namespace tesselgrove
