/*
 * Throws the two halves of a plate apart on one timeline, each with its own random direction,
 * distance and turn. The caller's callback waits in a field until the timeline ends, and is not
 * called if the animation has been destroyed by then.
 */
#include "tesselgrove/view/game/animations/VKillPlateAnimation.h"

#include "lib/utils/MathUtils.h"
#include "runtime/tween/Timeline.h"
#include "tesselgrove/view/game/VGrid.h"

namespace tesselgrove {

VKillPlateAnimation::VKillPlateAnimation() {
    _part1 = centredImage("gem_plate_broken_1", false);
    _part2 = centredImage("gem_plate_broken_2", false);
    addChild(_part1);
    addChild(_part2);
}

void VKillPlateAnimation::play(double time, Done done) {
    using lib::MathUtils;
    constexpr double spread = std::numbers::pi / 8;
    _done = std::move(done);
    std::weak_ptr<VAnimation> weak = me();
    auto timeline = rt::Timeline::create(rt::AnimationVars().onComplete([weak] {
        if (auto a = weak.lock()) std::static_pointer_cast<VKillPlateAnimation>(a)->complete();
    }));
    const std::shared_ptr<rt::Image>* parts[] = {&_part1, &_part2};
    for (std::size_t i = 0; i < 2; ++i) {
        // Varies the angle by up to 22.5 degrees either way: the first piece, at 135, leaves
        // between 112.5 and 157.5.
        const double direction = DIRECTIONS[i] + MathUtils::viewRandomNumber(-spread, spread);
        const double distance = MathUtils::viewRandomInt(VGrid::CELL_SIZE / 2, VGrid::CELL_SIZE);
        const double rotation = ROTATIONS[i] + MathUtils::viewRandomNumber(-spread, spread);
        timeline->insert(flyPiece(*parts[i], time, direction, distance, rotation), 0);
    }
}

void VKillPlateAnimation::complete() {
    // The field is emptied before the call, so a callback that starts another play does not have
    // its new callback wiped.
    auto done = std::move(_done);
    _done = nullptr;
    if (done) done(me());
}

}  // namespace tesselgrove
