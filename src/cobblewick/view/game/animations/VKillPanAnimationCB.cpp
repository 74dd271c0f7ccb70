/*
 * Throws pins and light rays from a cell toward four diagonal points. createImages builds and
 * shuffles the pictures once; playAt resets and animates the same ones on each run. Both rely on
 * the same counts, and one index links a corner's offset, angle and ray. A single timeline holds
 * all the tweens and reports the end through completion.
 */
#include "cobblewick/view/game/animations/VKillPanAnimationCB.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "lib/ui/BaseAnimation.h"
#include "lib/ui/Image.h"
#include "lib/utils/MathUtils.h"
#include "runtime/tween/Timeline.h"
#include "runtime/tween/Tween.h"
#include "tesselgrove/view/game/VGrid.h"

namespace cobblewick {

using lib::MathUtils;
using tesselgrove::VGrid;
using P = lib::BaseAnimation;

namespace {
// Must equal what createImages builds, 5 pictures times 3 copies, because playAt derives its group
// size from it.
constexpr std::size_t PIN_COUNT = 15;
constexpr std::size_t CORNERS = 4;
}  // namespace

void VKillPanAnimationCB::createImages() {
    for (std::size_t k = 0; k < CORNERS; ++k) {
        auto ray = std::make_shared<lib::Image>(gridTexture("effect_light"));
        ray->setBlendMode(rt::BlendMode::Screen);
        // Only the y pivot is centred, so the ray thins evenly about its axis while its x pivot
        // stays where it was.
        ray->setPivotY(ray->height() / 2);
        addChild(ray);
        light.push_back(ray);
    }
    for (int n = 1; n <= 5; ++n)
        for (int copy = 0; copy < 3; ++copy) {
            auto pin = std::make_shared<lib::Image>(gridTexture("effect_pin_" + std::to_string(n)));
            pin->centerPivot();
            addChild(pin);
            pins.push_back(pin);
        }
    // Walks from the back, swapping each pin with a random one no later than itself. Unshuffled,
    // the three copies of a picture could go to one corner together, as indices 0 to 2 share a
    // group.
    for (std::size_t i = pins.size() - 1; i > 0; --i)
        std::swap(pins[i], pins[static_cast<std::size_t>(MathUtils::viewRandomInt(0, static_cast<std::int32_t>(i)))]);
}

void VKillPanAnimationCB::playAt(std::int32_t x, std::int32_t y, double time, Done done) {
    const double cx = std::floor(VGrid::toPixels(x)), cy = std::floor(VGrid::toPixels(y));
    // Up-left, up-right, down-right, down-left.
    const std::array<std::pair<int, int>, CORNERS> offsets{{{-4, -4}, {4, -4}, {4, 4}, {-4, 4}}};
    std::array<double, CORNERS> angles{}, kx{}, ky{};
    for (std::size_t k = 0; k < CORNERS; ++k) {
        kx[k] = VGrid::toPixels(x + offsets[k].first);
        ky[k] = VGrid::toPixels(y + offsets[k].second);
        angles[k] = std::atan2(ky[k] - cy, kx[k] - cx);
    }
    auto timeline = rt::Timeline::create(rt::AnimationVars().onComplete(completion(std::move(done))));
    // Rounds up: (15 + 4 - 1) / 4 = 4, so pins 0 to 11 fill the first three corners and 12 to 14
    // take the last. Rounding down to 3 would send pin 12 to corner 4, past the end of angles.
    const std::size_t group = (PIN_COUNT + CORNERS - 1) / CORNERS;
    for (std::size_t i = 0; i < pins.size(); ++i) {
        const auto& pin = pins[i];
        const std::size_t k = i / group;
        const double a = angles[k];
        // Pins start between a fifth and half a cell out along their corner's direction, plus a
        // jitter on each axis, so they don't leave from one point.
        const double r = MathUtils::viewRandomNumber(0.2 * VGrid::CELL_SIZE, 0.5 * VGrid::CELL_SIZE);
        pin->setRotation(a);
        pin->setPosition(cx + r * std::cos(a) + MathUtils::viewRandomNumber(-10, 10),
                         cy + r * std::sin(a) + MathUtils::viewRandomNumber(-10, 10));
        // The previous run ended with alpha 0 and scale 1.5.
        pin->setAlpha(1);
        pin->setScale(1);
        // With time = 1 and s = 0.2, the pin moves from 0.2 to 0.8 and fades from 0.7 to 0.9.
        const double s = time * MathUtils::viewRandomNumber(0, 0.2);
        timeline->insert(rt::Tween::to(pin, 0.6 * time,
                                       rt::TweenVars()
                                           .prop(P::property(pin, "x"), kx[k] + MathUtils::viewRandomNumber(-30, 30))
                                           .prop(P::property(pin, "y"), ky[k] + MathUtils::viewRandomNumber(-30, 30))
                                           .prop(P::property(pin, "scaleX"), 1.5)
                                           .prop(P::property(pin, "scaleY"), 1.5)
                                           .ease(&rt::Ease::quadOut)),
                         s);
        timeline->insert(rt::Tween::to(pin, 0.2 * time, rt::TweenVars().prop(P::property(pin, "alpha"), 0)),
                         s + 0.5 * time);
    }
    for (std::size_t k = 0; k < CORNERS; ++k) {
        const auto& ray = light[k];
        ray->setPosition(cx, cy);
        ray->setScale(0);
        ray->setRotation(angles[k]);
        timeline->insert(rt::Tween::to(ray, 0.5 * time,
                                       rt::TweenVars()
                                           .prop(P::property(ray, "scaleX"), 1.5)
                                           .prop(P::property(ray, "scaleY"), 0.5)
                                           .ease(&rt::Ease::backOut)),
                         0);
        // Starts after the opening tween has ended at 0.5 * time, so the two never drive scaleY
        // together. It ends at 1.2 * time, later than any pin, and so sets the length of the whole
        // burst.
        timeline->insert(rt::Tween::to(ray, 0.5 * time, rt::TweenVars().prop(P::property(ray, "scaleY"), 0)),
                         0.7 * time);
    }
}

}  // namespace cobblewick
