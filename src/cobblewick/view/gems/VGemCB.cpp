/*
 * Chooses a gem's animation frames and drives its highlight pulse, type change and deaths. The
 * constructor adds one hidden spark image to the view; dieBomb resets and reuses it, and either
 * the end of its timeline or clearup hides it again. die and dieBomb both call predie before they
 * start tweens, and dieZone is a plain die. transform needs the grid's animation manager to be
 * this game's own kind for its extra effects, and otherwise falls back to the base change.
 */
#include "cobblewick/view/gems/VGemCB.h"

#include <cmath>

#include "cobblewick/view/game/VGemAnimationManagerCB.h"
#include "lib/ui/BaseAnimation.h"
#include "lib/utils/MathUtils.h"
#include "runtime/tween/Timeline.h"
#include "runtime/tween/Tween.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/view/game/VGrid.h"

namespace cobblewick {

namespace {

using lib::BaseAnimation;

// 23 still frames, then a short five-frame move: 28 frames, which at 12 a second last about 2.3 s,
// some 1.9 s of them at rest.
std::vector<int> ringFrames() {
    std::vector<int> frames(23, 0);
    frames.insert(frames.end(), {1, 2, 3, 2, 1});
    return frames;
}

rt::TweenVars scaleTo(const std::shared_ptr<rt::DisplayObject>& o, double s) {
    return rt::TweenVars().prop(BaseAnimation::property(o, "scaleX"), s).prop(BaseAnimation::property(o, "scaleY"), s);
}

}  // namespace

const std::map<std::string, std::vector<int>> VGemCB::ANIMATION_FRAMES = {
    {"default", {0, 1, 2, 3, 2, 1}}, {"bomb", {1, 2, 3, 4, 3, 2}}, {"ring", ringFrames()}};
const std::map<std::string, double> VGemCB::ANIMATION_FPS = {{"default", 12}, {"bomb", 8}, {"ring", 12}};

VGemCB::VGemCB() {
    centerPivot(*_vpowerZone);
    _vpowerCol->setPivotX(5), _vpowerCol->setPivotY(33);
    _vpowerRow->setPivotX(55), _vpowerRow->setPivotY(35);
    _vflame->setPosition(0, 0);
    // The spark picture is drawn at random once per view, so a reused view keeps the same one.
    _bombSpark = gridImage("gem_bomb_thread_" + std::to_string(lib::MathUtils::viewRandomInt(0, 4)), rt::Point{0, 0});
    _bombSpark->setPivotX(std::floor(_bombSpark->width() / 2));
    _bombSpark->setVisible(false);
    addChild(_bombSpark);
    setChildIndex(_vpowerZone.get(), getChildIndex(_vpowerCol.get()));
}

void VGemCB::clearup() {
    tesselgrove::VGem::clearup();
    // A tween left running would keep moving the spark after the view has been cleared.
    rt::Tween::killTweensOf(_bombSpark.get());
    _bombSpark->setVisible(false);
}

bool VGemCB::isAnimated(const std::string& type) const {
    // The two "old" types have no entry in the tables, so they run the default frames at the
    // default 12 a second.
    return type == "bomb" || type == "oldshoes" || type == "oldsock1" || type == "ring";
}

std::vector<int> VGemCB::getFrames(const std::string& type) const {
    auto it = ANIMATION_FRAMES.find(type);
    return it != ANIMATION_FRAMES.end() ? it->second : ANIMATION_FRAMES.at("default");
}

int VGemCB::getStartFrame(const std::string& type) const {
    // The upper bound is the last index, 5 for the six default frames.
    return lib::MathUtils::viewRandomInt(0, static_cast<std::int32_t>(getFrames(type).size()) - 1);
}

double VGemCB::getFps(const std::string& type) const {
    auto it = ANIMATION_FPS.find(type);
    return it != ANIMATION_FPS.end() ? it->second : ANIMATION_FPS.at("default");
}

void VGemCB::update(double elapsed) {
    if (!_highlighted) return;
    // The angle gains 1.5 pi per unit of elapsed, so one pulse takes 4/3 units and the scale
    // swings between 0.8 and 1.2 times _defaultScale.
    _highlightAngle += 1.5 * lib::MathUtils::PI * elapsed;
    setScale(_defaultScale * (1 + 0.2 * std::sin(_highlightAngle)));
}

void VGemCB::transform(const std::shared_ptr<tesselgrove::Gem>& from, double) {
    if (!gem) return;
    auto* manager = vgrid ? dynamic_cast<VGemAnimationManagerCB*>(vgrid->animationManager.get()) : nullptr;
    // The wrapper breaks when the view still shows it but the gem no longer has it.
    if (manager && _vwrapper->visible() && !gem->isWrapped()) manager->playWrapperBroken(gem, 0.5);
    if (from && from->triggeredDiagonal && manager) {
        // The value returned by playTransformSquare becomes the base method's delay, and the
        // source gem is withheld from it. The delay given by the caller is not used on either
        // path.
        tesselgrove::VGem::transform(nullptr, manager->playTransformSquare(gem, from));
        return;
    }
    tesselgrove::VGem::transform(from, 0);
}

void VGemCB::die(double time, double delay) {
    predie();
    auto self = me();
    // The target y is fixed now, 10 below the present place, even when the tween starts after a
    // delay.
    rt::Tween::to(self, time, scaleTo(self, 0).prop(BaseAnimation::property(self, "y"), y() + 10).delay(delay));
}

void VGemCB::dieZone(double, double, double time) { die(time); }

void VGemCB::dieBomb(double xf, double yf, double time, const std::optional<std::string>& power) {
    predie();
    // The spark is a child of this view, so the gem must be in front for the spark to cross its
    // neighbours.
    if (vgrid) vgrid->moveToFront(*this);
    const double dx = xf - x(), dy = yf - y();
    auto spark = _bombSpark;
    rt::Tween::killTweensOf(spark.get());
    spark->setPosition(0, 0);
    spark->setScale(1);
    spark->setRotation(0);
    spark->setVisible(true);
    const double height = spark->texture() ? spark->texture()->height() : 1;
    // Stretches the picture's height over the whole distance: with dx 30, dy 40 and a height of
    // 100, the distance is 50 and s is 0.5.
    const double s = std::hypot(dx, dy) / height;
    spark->setScaleY(0);
    // The picture's length runs vertically, hence the added quarter turn: a bomb straight to the
    // right (dy 0) gives pi / 2.
    const double turn = std::atan2(dy, dx) + lib::MathUtils::PI / 2;
    spark->setRotation(turn);

    // The delay is at most time - r, so the effect ends within time: for time 1 and r 0.8 it
    // starts by 0.2 and ends by 1.
    const double r = lib::MathUtils::viewRandomNumber(0.7 * time, time);
    std::weak_ptr<rt::Image> weakSpark = spark;
    auto timeline = rt::Timeline::create(rt::AnimationVars()
                                             .delay(lib::MathUtils::viewRandomNumber(0, time - r))
                                             .onComplete([weakSpark] {
                                                 if (auto sp = weakSpark.lock()) sp->setVisible(false);
                                             }));
    timeline->insert(rt::Tween::to(spark, 0.3 * r,
                                   rt::TweenVars()
                                       .prop(BaseAnimation::property(spark, "x"), dx)
                                       .prop(BaseAnimation::property(spark, "y"), dy)
                                       .prop(BaseAnimation::property(spark, "scaleY"), s)),
                     0);
    // Starts once the spark has reached the bomb at 0.3 r. With a power given, the type picture is
    // left as it is.
    if (!power) timeline->insert(rt::Tween::to(_vtype, 0.2 * r, scaleTo(_vtype, 0)), 0.3 * r);
    timeline->insert(rt::Tween::to(spark, 0.5 * r, scaleTo(spark, 0).ease(&rt::Ease::cubicIn)), 0.5 * r);
    // One full extra turn during the last 0.3 r, while the spark is still shrinking.
    timeline->insert(
        rt::Tween::to(spark, 0.3 * r, rt::TweenVars().prop(BaseAnimation::property(spark, "rotation"),
                                                           turn + 2 * lib::MathUtils::PI)),
        0.7 * r);
}

}  // namespace cobblewick
