/*
 * Throws the three pieces of a box apart with a little chance in direction, distance and turn. All
 * flights share one timeline, whose end calls complete, and that passes the effect to the stored
 * callback.
 */
#include "tesselgrove/view/game/animations/VKillBoxAnimation.h"

#include <numbers>

#include "lib/utils/MathUtils.h"
#include "runtime/tween/Timeline.h"
#include "tesselgrove/view/game/VGrid.h"

namespace tesselgrove {

namespace {
constexpr double pi = std::numbers::pi;
}

VKillBoxAnimation::VKillBoxAnimation() : ANGLES{-pi / 4, pi / 2, -3 * pi / 4} {
    _part1 = centredImage("gem_box_broken_1", false);
    _part2 = centredImage("gem_box_broken_2", false);
    _part3 = centredImage("gem_box_broken_3", false);
    addChild(_part1);
    addChild(_part2);
    addChild(_part3);
}

void VKillBoxAnimation::play(double time, Done done) {
    using lib::MathUtils;
    // Kept in a member for complete to use; playing again before the end replaces it.
    _done = std::move(done);
    std::weak_ptr<VAnimation> weak = me();
    auto timeline = rt::Timeline::create(rt::AnimationVars().onComplete([weak] {
        if (auto a = weak.lock()) std::static_pointer_cast<VKillBoxAnimation>(a)->complete();
    }));
    const std::shared_ptr<rt::Image>* parts[] = {&_part1, &_part2, &_part3};
    for (std::size_t i = 0; i < 3; ++i) {
        // Each piece strays up to an eighth of a turn either side of its base, so the second,
        // based on pi / 2, flies between pi / 4 and 3 * pi / 4. Distances run from 35 to 70 px.
        const double direction = MathUtils::viewRandomNumber(ANGLES[i] - pi / 4, ANGLES[i] + pi / 4);
        const double distance = MathUtils::viewRandomInt(VGrid::CELL_SIZE / 2, VGrid::CELL_SIZE);
        timeline->insert(flyPiece(*parts[i], time, direction, distance, MathUtils::viewRandomNumber(-pi / 4, pi / 4)), 0);
    }
}

void VKillBoxAnimation::complete() {
    // Taken out of the member before the call, so a callback that plays the effect again can store
    // a new one without losing it.
    auto done = std::move(_done);
    _done = nullptr;
    if (done) done(me());
}

}  // namespace tesselgrove
