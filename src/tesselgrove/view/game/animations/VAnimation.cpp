/*
 * Supplies what the board effects share: pictures from the grid atlas, the flight of a broken
 * piece, and a callback for the end of a timeline. An effect's play builds its tweens from these
 * and gives the callback to the timeline, which reports back when it ends.
 */
#include "tesselgrove/view/game/animations/VAnimation.h"

#include <cmath>

#include "lib/ui/BaseAnimation.h"
#include "lib/ui/DisplayUtils.h"
#include "runtime/tween/Tween.h"
#include "tesselgrove/TQ.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace tesselgrove {

void VAnimation::play(double, Done) {}

std::function<void()> VAnimation::completion(Done done) {
    // Held weakly, so a running timeline does not keep the effect alive through its callback. An
    // empty done is accepted.
    std::weak_ptr<VAnimation> weak = me();
    return [weak, done = std::move(done)] {
        if (auto a = weak.lock())
            if (done) done(a);
    };
}

std::shared_ptr<rt::Texture> VAnimation::gridTexture(const std::string& name) {
    return TQ::assetHelper ? TQ::assetHelper->getAltasTexture("grid", name) : nullptr;
}

std::shared_ptr<rt::Image> VAnimation::centredImage(const std::string& name, bool trilinear) {
    auto image = std::make_shared<rt::Image>(gridTexture(name));
    if (trilinear) image->setSmoothing(rt::TextureSmoothing::Trilinear);
    image->setPivotX(lib::DisplayUtils::half(image->width()));
    image->setPivotY(lib::DisplayUtils::half(image->height()));
    return image;
}

std::shared_ptr<rt::Animation> VAnimation::flyPiece(const std::shared_ptr<rt::Image>& piece, double time,
                                                    double direction, double distance, double rotation) {
    using P = lib::BaseAnimation;
    // The tween names only end values, so the start has to be set here; a reused piece is still
    // transparent, displaced and at scale 1.6. Since y grows downwards, direction pi / 2 with
    // distance 70 ends at (0, 70).
    piece->setRotation(0);
    piece->setPosition(0, 0);
    piece->setAlpha(1);
    piece->setScale(1);
    return rt::Tween::to(piece, time,
                         rt::TweenVars()
                             .prop(P::property(piece, "x"), distance * std::cos(direction))
                             .prop(P::property(piece, "y"), distance * std::sin(direction))
                             .prop(P::property(piece, "rotation"), rotation)
                             .prop(P::property(piece, "alpha"), 0)
                             .prop(P::property(piece, "scaleX"), 1.6)
                             .prop(P::property(piece, "scaleY"), 1.6)
                             .ease(&rt::Ease::cubicOut));
}

}  // namespace tesselgrove
