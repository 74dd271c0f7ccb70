/*
 * Flies a spark towards a gem whose view may itself be moving. One tween turns the spark and, on
 * each of its updates, also pulls it nearer to the view's present place; two more tweens swell and
 * shrink it. All three end within the returned time, which depends only on the gems' grid cells at
 * the start.
 */
#include "tesselgrove/view/game/animations/VTransformSquareAnimation.h"

#include <cmath>
#include <numbers>

#include "lib/ui/BaseAnimation.h"
#include "lib/ui/Image.h"
#include "runtime/tween/Timeline.h"
#include "runtime/tween/Tween.h"
#include "tesselgrove/model/GameVocabulary.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/view/game/VGrid.h"
#include "tesselgrove/view/gems/VGem.h"

namespace tesselgrove {

using P = lib::BaseAnimation;

VTransformSquareAnimation::VTransformSquareAnimation(VGrid* vgrid) : _vgrid(vgrid) {
    _spark = std::make_shared<lib::Image>(gridTexture("effect_row_knife"));
    _spark->setPivotX(55);
    _spark->setPivotY(35);
    addChild(_spark);
}

double VTransformSquareAnimation::playTransform(const std::shared_ptr<Gem>& gem, const std::shared_ptr<Gem>& from,
                                                Done complete) {
    constexpr double pi = std::numbers::pi;
    _spark->setPosition(VGrid::toPixels(from->gridX), VGrid::toPixels(from->gridY));
    _spark->setScale(0);
    _spark->setRotation(0);
    _spark->setVisible(true);
    // Straight-line distance in cells: gems 3 columns and 4 rows apart are 5 apart, which gives
    // 0.65 seconds.
    const double T = 0.4 + 0.05 * std::hypot(gem->gridX - from->gridX, gem->gridY - from->gridY);

    auto timeline = rt::Timeline::create(rt::AnimationVars().onComplete(completion(std::move(complete))));
    // The flight follows the view's place at every update; its share of the way left grows with
    // the cube of the progress, so it lands as the turn ends.
    auto flight = std::make_shared<std::weak_ptr<rt::Tween>>();
    std::weak_ptr<rt::Image> weakSpark = _spark;
    std::weak_ptr<Gem> weakGem = gem;
    VGrid* vgrid = _vgrid;
    // The update callback needs the progress of the tween it belongs to, which does not exist yet
    // when the callback is made; hence the shared box, filled right after. The box holds the tween
    // weakly, as a strong pointer would make the tween own itself. The grid is captured as a plain
    // pointer and must outlive the flight. A column power ends the turn at 270 degrees, any other
    // at 360, which looks like 0.
    auto turn = rt::Tween::to(
        _spark, T,
        rt::TweenVars()
            .prop(P::property(_spark, "rotation"), gem->power == GameVocabulary::POWER_COL ? 2 * pi - pi / 2 : 2 * pi)
            .onUpdate([flight, weakSpark, weakGem, vgrid] {
                auto spark = weakSpark.lock();
                auto tween = flight->lock();
                if (!spark || !tween) return;
                auto target = weakGem.lock();
                auto view = target && vgrid ? vgrid->getVGemByGem(target) : nullptr;
                if (!view) {
                    // Hidden for the rest of the flight, whatever the scale tweens set.
                    spark->setScale(0);
                    // Nothing shows the spark again before the next playTransform, even if the
                    // view comes back.
                    spark->setVisible(false);
                    return;
                }
                // The share applies to the distance still left from the current place: at progress
                // 0.5 an update covers an eighth of it. At progress 1 it covers all, which puts
                // the spark exactly at the view's position plus (2, 5).
                const double p = tween->progress(), share = p * p * p;
                spark->setPosition(spark->x() + (view->x() + 2 - spark->x()) * share,
                                   spark->y() + (view->y() + 5 - spark->y()) * share);
            }));
    *flight = turn;
    timeline->insert(turn, 0);
    timeline->insert(rt::Tween::to(_spark, 0.4 * T,
                                   rt::TweenVars()
                                       .prop(P::property(_spark, "scaleX"), 1)
                                       .prop(P::property(_spark, "scaleY"), 1)
                                       .ease(&rt::Ease::backOut)),
                     0);
    // Starts at 0.6 T, so the spark holds full size between the two scale tweens: with T 0.5 it
    // grows until 0.2, holds until 0.3 and shrinks until 0.5.
    timeline->insert(rt::Tween::to(_spark, 0.4 * T,
                                   rt::TweenVars()
                                       .prop(P::property(_spark, "scaleX"), 0.4)
                                       .prop(P::property(_spark, "scaleY"), 0.4)
                                       .ease(&rt::Ease::backIn)),
                     0.6 * T);
    return T;
}

}  // namespace tesselgrove
