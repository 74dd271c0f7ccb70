/*
 * Plays a line sweep by moving two images that are made once in the constructor and reused by each
 * run. playLine turns the row or column into two end points, `place` puts both images into their
 * starting state and `sweep` builds the timeline that drives them. `place` has to run first,
 * because the tweens set out from the values it leaves.
 */
#include "tesselgrove/view/game/animations/VKillKnifeAnimationPN.h"

#include <algorithm>
#include <numbers>

#include "lib/ui/BaseAnimation.h"
#include "lib/ui/DisplayUtils.h"
#include "runtime/display/Texture.h"
#include "runtime/tween/Timeline.h"
#include "runtime/tween/Tween.h"
#include "tesselgrove/view/game/VGrid.h"

namespace tesselgrove {

using P = lib::BaseAnimation;

VKillKnifeAnimationPN::VKillKnifeAnimationPN(VGrid* vgrid) : VKillKnifeAnimation(vgrid) {
    _light = std::make_shared<rt::Image>(gridTexture("effect_line_center"));
    _light->setPivotY(lib::DisplayUtils::half(_light->height()));
    _knife = std::make_shared<rt::Image>(gridTexture("effect_col_knife"));
    _knife->setSmoothing(rt::TextureSmoothing::Trilinear);
    // The light is added first, so the knife is drawn over it.
    addChild(_light);
    addChild(_knife);
}

// Every value a previous run has changed is set again here, including the light's scaleY, which a
// finished sweep leaves at 0.
void VKillKnifeAnimationPN::place(bool row, rt::Point knifePivot, double lightScaleY, rt::Point from) {
    _knife->setTexture(gridTexture(row ? "effect_row_knife" : "effect_col_knife"));
    _knife->readjustSize();
    _knife->setPivotX(knifePivot.x);
    _knife->setPivotY(knifePivot.y);
    _light->setRotation(row ? 0 : std::numbers::pi / 2);
    _light->setScaleX(0);
    _light->setScaleY(lightScaleY);
    _knife->setPosition(from.x, from.y);
    _light->setPosition(from.x, from.y);
}

std::shared_ptr<rt::Timeline> VKillKnifeAnimationPN::sweep(rt::Point to, double beam, double time, Done done) {
    const auto& texture = _light->texture();
    // Turns a length in pixels into a scale: a 560 px beam from a 140 px wide texture needs 4.
    // Without a usable texture the scale stays 0, which avoids a division by zero.
    const double lightScale = texture && texture->width() > 0 ? beam / texture->width() : 0;
    auto timeline = rt::Timeline::create(rt::AnimationVars().onComplete(completion(std::move(done))));
    timeline->insert(rt::Tween::to(_knife, time,
                                   rt::TweenVars()
                                       .prop(P::property(_knife, "x"), to.x)
                                       .prop(P::property(_knife, "y"), to.y)
                                       .ease(&rt::Ease::cubicOut)),
                     0);
    timeline->insert(
        rt::Tween::to(_light, time, rt::TweenVars().prop(P::property(_light, "scaleX"), lightScale).ease(&rt::Ease::cubicOut)),
        0);
    return timeline;
}

void VKillKnifeAnimationPN::playLine(double rotation, std::int32_t x, std::int32_t y, double time, Done done) {
    const bool row = rotation == 0;
    const rt::Point from = row ? rt::Point(VGrid::toPixels(0), VGrid::toPixels(y))
                               : rt::Point(VGrid::toPixels(x), VGrid::toPixels(0));
    const rt::Point to = row ? rt::Point(VGrid::toPixels(8), VGrid::toPixels(y))
                             : rt::Point(VGrid::toPixels(x), VGrid::toPixels(8));
    place(row, row ? rt::Point(26, 74) : rt::Point(3, 25), 0.2, from);
    // One of the two differences is 0, as the sweep runs along one axis, so the larger one is its
    // length.
    auto timeline = sweep(to, std::max(to.x - from.x, to.y - from.y), time, std::move(done));
    // Ends exactly at `time` (0.8 + 0.2), so the narrowing does not put off the timeline's
    // completion.
    timeline->insert(rt::Tween::to(_light, 0.2 * time, rt::TweenVars().prop(P::property(_light, "scaleY"), 0)),
                     0.8 * time);
}

}  // namespace tesselgrove
