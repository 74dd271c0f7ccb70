/*
 * Sweeps a knife and its beam along a row or column. playLine finds the two end cells, places the
 * pictures at the start, has sweep build the timeline and then adds both fades to it.
 */
#include "cobblewick/view/game/animations/VKillKnifeAnimationCB.h"

#include "lib/ui/BaseAnimation.h"
#include "runtime/tween/Timeline.h"
#include "runtime/tween/Tween.h"
#include "tesselgrove/view/game/VGrid.h"

namespace cobblewick {

using tesselgrove::VGrid;

VKillKnifeAnimationCB::VKillKnifeAnimationCB(VGrid* vgrid) : VKillKnifeAnimationPN(vgrid) {
    _light->setBlendMode(rt::BlendMode::Screen);
}

void VKillKnifeAnimationCB::playLine(double rotation, std::int32_t x, std::int32_t y, double time, Done done) {
    using P = lib::BaseAnimation;
    // Any angle other than exactly 0 counts as a column.
    const bool row = rotation == 0;
    const rt::Point from = row ? rt::Point(VGrid::toPixels(0), VGrid::toPixels(y))
                               : rt::Point(VGrid::toPixels(x), VGrid::toPixels(8));
    const rt::Point to = row ? rt::Point(VGrid::toPixels(8), VGrid::toPixels(y))
                             : rt::Point(VGrid::toPixels(x), VGrid::toPixels(0));
    place(row, row ? rt::Point(76, 45) : rt::Point(30, 67), 0.5, from);
    // An earlier run left the knife faded out.
    _knife->setAlpha(1);
    // A column's beam runs upward: a negative length along the light's downward x axis.
    auto timeline = sweep(to, row ? to.x - from.x : to.y - from.y, time, std::move(done));
    // With time = 1 the knife fades from 0.8 to 1 and the beam narrows from 1 to 1.2, so the
    // effect outlasts time by a fifth.
    timeline->insert(rt::Tween::to(_knife, 0.2 * time, rt::TweenVars().prop(P::property(_knife, "alpha"), 0)),
                     0.8 * time);
    timeline->insert(rt::Tween::to(_light, 0.2 * time, rt::TweenVars().prop(P::property(_light, "scaleY"), 0)), time);
}

}  // namespace cobblewick
