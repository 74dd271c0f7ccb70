/*
 * Draws a knife across the board and leaves smoke puffs along the cut. createDrag makes the puffs,
 * add clears them, and play scatters them between S and E and builds the timeline. _dust and
 * _ratios share an index: a puff's ratio is both its place along the cut and its share of the
 * delay before it spreads.
 */
#include "cobblewick/view/game/boosters/VBoosterKnifeCB.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "lib/ui/Image.h"
#include "lib/utils/MathUtils.h"
#include "runtime/display/BlendMode.h"
#include "runtime/tween/Ease.h"
#include "runtime/tween/Timeline.h"
#include "tesselgrove/model/TimeSet.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace cobblewick {

using lib::MathUtils;
using tesselgrove::AssetHelper;

VBoosterKnifeCB::VBoosterKnifeCB(const std::shared_ptr<tesselgrove::VGame>& vgame) : VBoosterKnife(vgame) {}

void VBoosterKnifeCB::createDrag() {
    for (int i = 0; i < PUFFS; ++i) {
        auto puff = gridImage("booster_knife_smoke");
        puff->setBlendMode(rt::BlendMode::Screen);
        puff->centerPivot();
        puff->setScale(0);
        _dust.push_back(puff);
        _ratios.push_back(0);
        addChild(puff);
    }
}

void VBoosterKnifeCB::add() {
    VBoosterKnife::add();
    _image->setRotation(degrees(30));
    // The rotation changed after the base's add, so the shadow is brought up to date again.
    updateShadow();
    for (const auto& puff : _dust) {
        puff->setScale(0);
        puff->setAlpha(1);
    }
}

void VBoosterKnifeCB::play(const rt::Value& data) {
    const auto cut = cutOf(data);
    if (!cut) return;
    const auto [S, E] = *cut;
    const double K = timeSet().gameBoosterKnife;
    const double alpha = std::atan2(S.y - E.y, S.x - E.x);
    for (std::size_t i = 0; i < _dust.size(); ++i) {
        // At most 0.8, which keeps the puffs, jitter aside, off the last fifth of the cut.
        const double r = MathUtils::viewRandomNumber(0, 0.8);
        _ratios[i] = r;
        auto& puff = *_dust[i];
        puff.setPosition(S.x + (E.x - S.x) * r + MathUtils::viewRandomNumber(-SHADOW, SHADOW),
                         S.y + (E.y - S.y) * r + MathUtils::viewRandomNumber(-SHADOW, SHADOW));
        // Half a turn keeps a puff in line with the cut while varying its look.
        puff.setRotation(MathUtils::viewRandomNumber(0, 1) < 0.5 ? alpha : alpha + std::numbers::pi);
        puff.setScale(0);
        puff.setAlpha(1);
    }
    // T starts the cut and U is when the last puff has faded. With K = 1 and a largest ratio of
    // 0.8, T = 0.9 and U = 0.9 + 0.7 + 0.24 = 1.84. max_element needs at least one ratio.
    const double T = 0.7 * K + 0.2;
    const double U = T + 0.7 * K + 0.3 * K * *std::max_element(_ratios.begin(), _ratios.end());

    rt::Timeline& tl = newTimeline();
    tl.insert(follow(_image, 0.7 * K,
                     moveTo(_image, S.x, S.y).prop(property(_image, "rotation"), 0).ease(&rt::Ease::linear)),
              0);
    // The knife comes down during the last 0.2 * K of the approach, which leaves a 0.2 s pause
    // before T.
    tl.insert(shadowDistanceTo(0.05, 0.2 * K), 0.5 * K);
    rt::TweenVars lower;
    tl.insert(follow(_image, 0.2 * K, scaleTo(lower, _image, 0.8)), 0.5 * K);
    tl.insert(follow(_image, 0.3 * K, moveTo(_image, E.x, E.y).ease(&rt::Ease::quadInOut)), T);
    tl.insertCall(soundCall(AssetHelper::SOUND_CLEAVER), T);
    for (std::size_t i = 0; i < _dust.size(); ++i) {
        const auto& puff = _dust[i];
        auto spread = rt::TweenVars().prop(property(puff, "alpha"), 0);
        // 0.3 * K is also the length of the cut, so puffs farther along start later, roughly as
        // the knife passes.
        tl.insert(rt::Tween::to(puff, 0.7 * K, scaleTo(spread, puff, 2)), T + 0.3 * K * _ratios[i]);
    }
    tl.insert(shadowDistanceTo(1, 0.2 * K), U);
    rt::TweenVars lift;
    tl.insert(follow(_image, 0.2 * K, scaleTo(lift, _image, 1)), U);
    tl.insert(
        follow(_image, 0.4 * K,
               rt::TweenVars().prop(property(_image, "rotation"), degrees(30)).ease(&rt::Ease::quadOut)),
        U);
    // Appended, so it follows the longest tween, the turn that ends at U + 0.4 * K.
    tl.appendCall(removeCall());
}

}  // namespace cobblewick
