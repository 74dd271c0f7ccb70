/*
 * Restyles the engine's level-complete overlay: the emitters get their look and unscaled distances
 * when created, and distances in screen scale when their final state is set.
 */
#include "cobblewick/view/game/VGameCompleteCB.h"

#include "lib/ui/ParticleEmitter.h"
#include "runtime/display/BlendMode.h"
#include "runtime/tween/Ease.h"
#include "tesselgrove/view/game/VGameHost.h"

namespace cobblewick {

VGameCompleteCB::VGameCompleteCB(std::shared_ptr<tesselgrove::VGameHost> host,
                                 std::shared_ptr<tesselgrove::VGrid> vgrid)
    : tesselgrove::VGameComplete(std::move(host), std::move(vgrid)) {
    _emitDelay = 0.5;
    _emitNumber = 8;
}

void VGameCompleteCB::init() {
    VGameComplete::init();
    _light->setBlendMode(rt::BlendMode::Screen);
}

void VGameCompleteCB::createEmitters() {
    // The base call comes first because the loop styles the emitters found in _emitters.
    VGameComplete::createEmitters();
    for (const auto& emitter : _emitters) {
        emitter->stateStart->rotationAuto = true;
        emitter->stateEnd->rotationAuto = true;
        emitter->stateEnd->distance = 250;
        emitter->stateEnd->distanceVariance = 100;
        emitter->ease = &rt::Ease::expoOut;
        emitter->setBlendMode(rt::BlendMode::Screen);
    }
}

void VGameCompleteCB::setEmittersFinalState() {
    const double m = _host->mScale;
    for (const auto& emitter : _emitters) {
        // Worked out from 250 each time, so repeated calls don't compound: an mScale of 2 gives
        // 500, with a variance of 200.
        emitter->stateEnd->distance = 250 * m;
        emitter->stateEnd->distanceVariance = 100 * m;
    }
}

void VGameCompleteCB::hide() {
    // The timeline is stopped before completion is reported, so it isn't still running when
    // onComplete is called.
    stopTimeline();
    onComplete();
}

}  // namespace cobblewick
