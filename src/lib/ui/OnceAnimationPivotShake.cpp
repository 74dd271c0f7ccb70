/*
 * Builds a shake as a timeline of rotation swings, each going out and back. play() records the
 * current transform in `from` and a centred pivot with matching position in `to`; the timeline
 * applies `to` when it starts and calls stop() when it completes. A set tween_ marks a run in
 * progress.
 */
#include "lib/ui/OnceAnimationPivotShake.h"

#include <cmath>
#include <utility>

#include "lib/ui/Container.h"
#include "runtime/tween/Timeline.h"

namespace lib {

OnceAnimationPivotShake::OnceAnimationPivotShake(std::shared_ptr<rt::DisplayObject> target, double time,
                                                 double maxAngle, std::uint32_t iterations)
    : OnceAnimation(std::move(target), {}, {}, time), maxAngle(maxAngle), iterations(iterations) {}

std::shared_ptr<rt::Animation> OnceAnimationPivotShake::play() {
    if (tween_) return tween_;
    rt::DisplayObject& t = *target;
    from = {{"x", t.x()},           {"y", t.y()},           {"pivotX", t.pivotX()},
            {"pivotY", t.pivotY()}, {"rotation", t.rotation()}};
    const auto w = static_cast<std::int64_t>(std::trunc(Container::getWidth(t)));
    const auto h = static_cast<std::int64_t>(std::trunc(Container::getHeight(t)));
    const double px = static_cast<double>(w >> 1), py = static_cast<double>(h >> 1);
    // Position and pivot move by the same amount, which at scale 1 and rotation 0 keeps the
    // picture still: x 100, pivotX 0 and px 50 give x 150.
    to = {{"pivotX", px},
          {"pivotY", py},
          {"x", t.x() - t.pivotX() + px},
          {"y", t.y() - t.pivotY() + py}};

    auto timeline = rt::Timeline::create(
        rt::AnimationVars().onStart([this] { apply(*target, to); }).onComplete([this] { stop(); }));
    double sign = 1;
    for (std::uint32_t i = 1; i <= iterations; ++i, sign = -sign) {
        // With time 0.3 and 3 iterations, one way takes 0.1, 0.05 and 0.033 s, reaching 1, -1/4
        // and 1/9 of maxAngle.
        const double n = i;
        timeline->append(rt::Tween::to(target, time / (iterations * n),
                                       rt::TweenVars()
                                           .prop(property(target, "rotation"), sign * maxAngle / (n * n))
                                           .repeat(1)
                                           .yoyo()));
    }
    tween_ = timeline;
    return tween_;
}

}  // namespace lib
