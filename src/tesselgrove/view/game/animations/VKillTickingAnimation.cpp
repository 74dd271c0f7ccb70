/*
 * Runs a flame through two tweens placed end to end, so the whole effect lasts `delay` plus
 * `time`. With `time` 1 and `delay` 0.5 the bang and the growth start at 0.5, the flame peaks at
 * 0.8 and `done` runs at 1.5.
 */
#include "tesselgrove/view/game/animations/VKillTickingAnimation.h"

#include "lib/ui/BaseAnimation.h"
#include "runtime/tween/Timeline.h"
#include "runtime/tween/Tween.h"
#include "tesselgrove/TQ.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace tesselgrove {

VKillTickingAnimation::VKillTickingAnimation() {
    flame = centredImage("explosion", true);
    addChild(flame);
}

void VKillTickingAnimation::playDelayed(double time, std::function<void()> done, double delay) {
    using P = lib::BaseAnimation;
    // Keeps the flame unseen during the delay and gives the growth its starting value.
    flame->setScale(0);
    auto timeline = rt::Timeline::create(rt::AnimationVars().onComplete([done = std::move(done)] {
        if (done) done();
    }));
    timeline->append(rt::Tween::to(flame, 0.3 * time,
                                   rt::TweenVars()
                                       .prop(P::property(flame, "scaleX"), 3)
                                       .prop(P::property(flame, "scaleY"), 3)
                                       .ease(&rt::Ease::cubicIn)
                                       .onStart([] {
                                           // Tied to the tween's start and not to the call, so the
                                           // sound waits out the delay too.
                                           if (TQ::assetHelper) TQ::assetHelper->playSound(AssetHelper::SOUND_BANG);
                                       })),
                     delay);
    timeline->append(rt::Tween::to(flame, 0.7 * time,
                                   rt::TweenVars()
                                       .prop(P::property(flame, "scaleX"), 0)
                                       .prop(P::property(flame, "scaleY"), 0)));
}

}  // namespace tesselgrove
