/*
 * Plays the level-complete celebration as one timeline: turning light rays, a star burst, the
 * mission's picture with its shadow, a title and a swirl of the board. Call init() once a
 * shared_ptr owns the object and before show(). show() returns a promise and starts the timeline,
 * whose last call is hide(); hide() fades the view out and onComplete() settles the promise. A
 * touch takes the same path early. _playTimeline being set is what marks a show as open to
 * skipping.
 */
#include "tesselgrove/view/game/VGameComplete.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "lib/ui/BaseAnimation.h"
#include "lib/ui/Image.h"
#include "lib/ui/ParticleEmitter.h"
#include "runtime/display/TouchEvent.h"
#include "runtime/tween/Ease.h"
#include "runtime/tween/Timeline.h"
#include "runtime/tween/Tween.h"
#include "tesselgrove/TQ.h"
#include "tesselgrove/model/TimeSet.h"
#include "tesselgrove/model/games/Game.h"
#include "tesselgrove/view/game/VGameHost.h"
#include "tesselgrove/view/game/VGrid.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace tesselgrove {

using lib::BaseAnimation;

// The board is kept as a weak reference, so this view does not prolong its life; once it is gone,
// the swirl is skipped and the default times apply.
VGameComplete::VGameComplete(std::shared_ptr<VGameHost> host, std::shared_ptr<VGrid> vgrid)
    : _host(std::move(host)), _vgrid(vgrid) {}

VGameComplete::~VGameComplete() {
    stopTimeline();
}

// Separate from the constructor because shared_from_this() needs an existing owner. Children are
// added from back to front: light, stars, shadow, picture, title.
void VGameComplete::init() {
    _light = std::make_shared<rt::Sprite>();
    _light->setTouchable(false);
    for (int i = 0; i < RAYS; ++i) {
        auto ray = std::make_shared<lib::Image>(_host->gridTexture("effect_light"));
        ray->setPivotY(std::floor(ray->height() / 2));
        // Rays are 30 degrees apart, so ray 3 stands at 90 degrees.
        ray->setRotation(i * std::numbers::pi / 6);
        _lightImages.push_back(ray);
        _light->addChild(ray);
    }
    // Flattened after the last ray is in; later code turns and scales the sprite as a whole, not
    // single rays.
    _light->flatten();
    addChild(_light);

    createEmitters();
    for (const auto& emitter : _emitters) addChild(emitter);

    // This texture is a stopgap: show() sets the picture and shadow textures anew for its mission.
    auto granny = _host->assetHelper ? _host->assetHelper->getAltasTexture("main", "granny_normal") : nullptr;
    _shadow = std::make_shared<lib::Image>(granny, false);
    // Colour 0 at alpha 0.7 turns a copy of the picture into a see-through black silhouette.
    _shadow->setColor(0);
    _shadow->setAlpha(0.7);
    addChild(_shadow);
    _image = std::make_shared<lib::Image>(granny);
    addChild(_image);

    _success = std::make_shared<lib::Image>(_host->gridTexture("text_recipecomplete"));
    _success->setPivotX(std::floor(_success->width() / 2));
    addChild(_success);

    // The object holds its own listener, so a strong capture would keep it alive for good.
    std::weak_ptr<VGameComplete> weak = std::static_pointer_cast<VGameComplete>(shared_from_this());
    addEventListener("touch", [weak](rt::Event& e) {
        if (auto self = weak.lock()) self->onTouch(e);
    });
}

void VGameComplete::createEmitters() {
    for (int i = 0; i < EMITTERS; ++i) {
        auto emitter = std::make_shared<lib::ParticleEmitter>(
            _host->gridTexture("effect_star_color_" + std::to_string(i)), POOL);
        emitter->interval = 0.005;
        emitter->stateEnd->direction = 0;
        emitter->stateEnd->directionVariance = std::numbers::pi;
        // These distances are for scale 1; show() overwrites them through setEmittersFinalState().
        emitter->stateEnd->distance = 200;
        emitter->stateEnd->distanceVariance = 150;
        emitter->ease = &rt::Ease::quadOut;
        _emitters.push_back(emitter);
    }
}

void VGameComplete::setEmittersFinalState() {
    const double m = _host->mScale;
    for (const auto& emitter : _emitters) {
        // Computed from the base figures rather than from the current values, so repeated shows do
        // not compound the scale. An mScale of 0.5 gives 100 and 75.
        emitter->stateEnd->distance = 200 * m;
        emitter->stateEnd->distanceVariance = 150 * m;
    }
}

// Prefers the times of the game on the board and falls back to the shared set when the board, its
// game or that game's set is absent. The result is a reference into that set, so do not keep it
// beyond the call.
const TimeSet& VGameComplete::timeSet() const {
    auto grid = _vgrid.lock();
    if (grid && grid->game() && grid->game()->timeSet) return *grid->game()->timeSet;
    return *TQ::timeSet;
}

lib::Promise VGameComplete::show(double px, double py, const std::string& mission) {
    const TimeSet& t = timeSet();
    const double m = _host->mScale;
    // Stops the old timeline and also the fade that hide() may have started; otherwise that fade's
    // completion would hide the new show and settle its promise early.
    stopTimeline();
    rt::Tween::killTweensOf(this);
    // A show still playing is replaced: its promise settles now.
    if (_deferred) _deferred->resolve(true);
    _deferred.emplace();

    setPosition(px, py);
    // A finished show leaves the view invisible with alpha 0, so both are restored.
    setVisible(true);
    setAlpha(1);

    const auto& assets = _host->assetHelper;
    auto texture = assets ? assets->getTexture("recipes/" + mission) : nullptr;
    // A mission without a picture of its own gets the granny texture.
    if (!texture && assets) texture = assets->getAltasTexture("main", "granny_normal");
    for (const auto& picture : {_shadow, _image}) {
        // An earlier show left these scaled, so the scale returns to 1 before the size is taken.
        // The centred pivot makes the picture grow from its middle.
        picture->setScale(1);
        picture->setTexture(texture);
        picture->readjustSize();
        picture->centerPivot();
        picture->setPosition(0, 0);
    }
    // Read here while the scale is still 1; after the setScale(0) below the size would be zero.
    const double width = _image->width(), height = _image->height();
    // A tenth of the picture's on-screen width, rounded down: 256 wide at scale 0.5 gives 12. The
    // max keeps a negative value out of the unsigned cast.
    _shadowOffset = static_cast<unsigned>(std::max(0.0, std::floor(width * m * 0.1)));
    const double titleY = std::floor(height * 0.4);

    _success->setAlpha(0);
    _success->setY(height);
    _success->setScale(m);
    _image->setScale(0);
    _light->setScale(0);
    _light->setRotation(0);
    // Copies the zero scale to the shadow, which would otherwise show at full size until the
    // picture's first update.
    updateShadow();
    for (const auto& emitter : _emitters) emitter->stateStart->duration = t.gameSuccessParticle;
    setEmittersFinalState();

    std::weak_ptr<VGameComplete> weak = std::static_pointer_cast<VGameComplete>(shared_from_this());
    // The insert times below count from the end of this delay; they set the order of events, not
    // the order of the statements.
    auto timeline = rt::Timeline::create(rt::AnimationVars().delay(DELAY));
    timeline->insertCall(
        [weak] {
            if (auto self = weak.lock()) self->emit();
        },
        _emitDelay);
    std::weak_ptr<VGrid> grid = _vgrid;
    // Copied out because the callback runs after show() has returned, when the time set behind t
    // may be gone.
    const double swirl = t.gameSuccessSwirl, swirlDelay = t.gameSuccessSwirlDelay;
    timeline->insertCall(
        [grid, swirl, swirlDelay] {
            if (auto g = grid.lock()) g->swirl(swirl, swirlDelay);
        },
        0);
    std::weak_ptr<AssetHelper> weakAssets = assets;
    timeline->insertCall(
        [weakAssets] {
            if (auto a = weakAssets.lock()) a->playSound(AssetHelper::SOUND_RECIPE_COMPLETE);
        },
        t.gameSuccessTotal * 0.1);
    // The full turn starts at once, but the rays have scale 0 until their own growth begins at 0.8
    // of the swirl.
    timeline->insert(rt::Tween::to(_light, t.gameSuccessTotal,
                                   rt::TweenVars().prop(BaseAnimation::property(_light, "rotation"),
                                                        2 * std::numbers::pi)),
                     0);
    // The shadow has no tween of its own; onUpdate makes it follow each step of the picture,
    // overshoot included.
    timeline->insert(rt::Tween::to(_image, t.gameSuccessRecipe,
                                   rt::TweenVars()
                                       .prop(BaseAnimation::property(_image, "scaleX"), m)
                                       .prop(BaseAnimation::property(_image, "scaleY"), m)
                                       .ease(&rt::Ease::backOut)
                                       .onUpdate([weak] {
                                           if (auto self = weak.lock()) self->updateShadow();
                                       })),
                     t.gameSuccessSwirl * 0.5);
    // The title rises from the picture's full unscaled height to 0.4 of it while fading in: for a
    // height of 200, from y 200 to 80.
    timeline->insert(rt::Tween::to(_success, t.transitionFast,
                                   rt::TweenVars()
                                       .prop(BaseAnimation::property(_success, "alpha"), 1)
                                       .prop(BaseAnimation::property(_success, "y"), titleY)
                                       .ease(&rt::Ease::quadOut)),
                     t.gameSuccessSwirl * 0.7);
    timeline->insert(rt::Tween::to(_light, t.transitionFast,
                                   rt::TweenVars()
                                       .prop(BaseAnimation::property(_light, "scaleX"), m)
                                       .prop(BaseAnimation::property(_light, "scaleY"), m)
                                       .ease(&rt::Ease::backOut)),
                     t.gameSuccessSwirl * 0.8);
    // Tweens still running at this moment are cut short, as hide() kills the timeline.
    timeline->insertCall(
        [weak] {
            if (auto self = weak.lock()) self->hide();
        },
        t.gameSuccessTotal);
    _playTimeline = timeline;
    return _deferred->promise();
}

void VGameComplete::hide() {
    // Also clears _playTimeline, so further touches during the fade do not start another one.
    stopTimeline();
    const double fast = timeSet().transitionFast;
    const double height = _host->height;
    auto self = std::static_pointer_cast<VGameComplete>(shared_from_this());
    std::weak_ptr<VGameComplete> weak = self;
    rt::Tween::to(self, fast,
                  rt::TweenVars()
                      .prop(BaseAnimation::property(self, "alpha"), 0)
                      .prop(BaseAnimation::property(self, "y"),
                            static_cast<double>((static_cast<std::int64_t>(height) >> 1) - 100))
                      .ease(&rt::Ease::quadOut)
                      .onComplete([weak] {
                          if (auto s = weak.lock()) s->onComplete();
                      }));
}

void VGameComplete::onComplete() {
    // Hidden before the promise settles, so whoever waits on it finds the view already out of
    // sight.
    setVisible(false);
    stopTimeline();
    if (_deferred) _deferred->resolve(true);
}

void VGameComplete::stopTimeline() {
    if (_playTimeline) _playTimeline->kill();
    _playTimeline.reset();
}

void VGameComplete::updateShadow() {
    // The offset is not multiplied by the picture's current scale, so the shadow keeps its
    // distance while the picture grows.
    _shadow->setPosition(_image->x() + _shadowOffset, _image->y() + _shadowOffset);
    _shadow->setScaleX(_image->scaleX());
    _shadow->setScaleY(_image->scaleY());
}

void VGameComplete::emit() {
    for (const auto& emitter : _emitters) emitter->emit(static_cast<std::uint32_t>(_emitNumber));
}

void VGameComplete::onTouch(rt::Event& event) {
    auto* touches = dynamic_cast<rt::TouchEvent*>(&event);
    // The timeline is set as soon as show() returns, so a touch during the opening delay also
    // skips. Before a show and during the fade it is null and touches do nothing.
    if (!touches || !_playTimeline) return;
    if (touches->getTouch(this, rt::TouchPhase::Began) || touches->getTouch(this, rt::TouchPhase::Ended))
        hide();
}

}  // namespace tesselgrove
