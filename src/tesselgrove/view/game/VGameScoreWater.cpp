/*
 * Shows the score as a bar that fills from the left, built once in the constructor as layers
 * stacked in the order they are added. setup puts the marks where the level's thresholds fall and
 * empties the bar; scoreChanged then slides the clip rectangle over the water picture, quickens
 * the bubbles and raises the stars newly reached. Marks and fill both take their place from
 * fillPosition, so they share one scale. _starThreshold and _progressTween carry over from one
 * score to the next until setup resets them.
 */
#include "tesselgrove/view/game/VGameScoreWater.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "lib/ui/BaseAnimation.h"
#include "lib/ui/Image.h"
#include "lib/utils/MathUtils.h"
#include "runtime/Random.h"
#include "runtime/tween/Ease.h"
#include "runtime/tween/Tween.h"
#include "tesselgrove/TQ.h"
#include "tesselgrove/model/games/Game.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/model/levels/LevelData.h"
#include "tesselgrove/view/game/VBubble.h"
#include "tesselgrove/view/game/VGameHost.h"
#include "tesselgrove/view/game/VGameScoreStar.h"
#include "tesselgrove/view/ui/TextField.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace tesselgrove {

namespace {

constexpr double PI = std::numbers::pi;

// Two halves of one picture: the left at 0, the right mirrored beside it.
std::pair<std::shared_ptr<lib::Image>, std::shared_ptr<lib::Image>> halves(const VGameHost& host,
                                                                           const std::string& name) {
    auto left = std::make_shared<lib::Image>(host.gridTexture(name));
    auto right = std::make_shared<lib::Image>(host.gridTexture(name));
    // Scale -1 flips the right half about its own left edge, so it is placed at the far end and
    // reaches back to the middle. With a width of 300.4 its x is 600 and it covers 299.6 to 600,
    // which leaves no gap at the seam.
    right->setScaleX(-1);
    right->setX(2 * std::floor(left->width()));
    return {left, right};
}

}  // namespace

VGameScoreWater::VGameScoreWater(std::shared_ptr<VGameHost> host) : VGameScoreWater(std::move(host), Options{}) {}

VGameScoreWater::VGameScoreWater(std::shared_ptr<VGameHost> host, Options options)
    : VGameScore(std::move(host)), _bubblesEnabled(options.bubbles), _glassEnabled(options.glass) {
    const VGameHost& h = *_host;
    std::tie(_backgroundLeft, _backgroundRight) = halves(h, "score_background_wood");
    addChild(_backgroundLeft);
    addChild(_backgroundRight);
    _barWidth = std::floor(_backgroundLeft->width());
    _barHeight = std::floor(_backgroundLeft->height());
    // _barWidth is the width of one half, so this pivot is the middle of the whole bar.
    setPivotX(_barWidth);
    setPivotY(std::floor(_barHeight / 2));

    _waterClip = std::make_shared<rt::Sprite>();
    std::tie(_waterLeft, _waterRight) = halves(h, "score_background_water");
    _waterWidth = std::floor(_waterLeft->width());
    _waterClip->addChild(_waterLeft);
    _waterClip->addChild(_waterRight);
    addChild(_waterClip);
    // Bubbles are children of the clip sprite, so one beyond the fill's front stays hidden until
    // the water gets there.
    if (_bubblesEnabled) {
        for (std::size_t i = 0; i < BUBBLES; ++i) {
            auto bubble = std::make_shared<VBubble>(h, i < BUBBLES / 2 ? 1 : 2);
            placeBubble(*bubble);
            _bubbles.push_back(bubble);
            _waterClip->addChild(bubble);
        }
    }
    // During construction the virtual updateTip resolves to this class's empty one; a subclass's
    // override is not reached from here, but it is from setup.
    setFill(FILL_START);

    if (_glassEnabled) {
        std::tie(_glassLeft, _glassRight) = halves(h, "score_background_glass");
        addChild(_glassLeft);
        addChild(_glassRight);
    }

    // One graduation more than there are stars: setup puts the first at the start of the fill and
    // each other one under a star.
    for (auto& graduation : _graduations) {
        graduation = std::make_shared<lib::Image>(h.gridTexture("score_graduation"));
        graduation->setPivotX(std::floor(graduation->width() / 2));
        graduation->setY(14);
        addChild(graduation);
    }
    for (std::uint32_t i = 0; i < _stars.size(); ++i) {
        _stars[i] = std::make_shared<VGameScoreStar>(h, i);
        addChild(_stars[i]);
    }

    const AssetHelper& assets = *h.assetHelper;
    _scoreText = TextField::create(200, assets.fontHeightWhiteStroke(), "0", assets.fontNameWhiteStroke(), -1,
                                   0xFFFFFF);
    _scoreText->setAutoScale(true);
    _scoreText->setHAlign(rt::HAlign::Left);
    _scoreText->setPivotX(100);
    _scoreText->setPivotY(std::floor(assets.fontHeightWhiteStroke() / 2.0));
    _scoreText->setPosition(130, std::floor(_barHeight / 2));
    addChild(_scoreText);
}

unsigned VGameScoreWater::layoutWidth() const {
    return static_cast<unsigned>(2 * _barWidth);
}

unsigned VGameScoreWater::layoutHeight() const {
    return static_cast<unsigned>(_barHeight);
}

double VGameScoreWater::fillPosition(double score) const {
    const double maxScore = _game && _game->level ? _game->level->maxScore() : 0;
    if (!(maxScore > 0) || !(score > 0)) return FILL_START;
    // With _waterWidth 400 and maxScore 10000, a score of 10000 gives 175 + 600 · 10000 ÷ 11000,
    // about 720; the end at 800 is reached near 11458. The max keeps the upper bound from falling
    // below FILL_START, which std::clamp requires.
    const double p = FILL_START + (2 * _waterWidth - 200) * score / (1.1 * maxScore);
    // Past the end of the fill pictures nothing more shows.
    return std::clamp(p, FILL_START, std::max(FILL_START, 2 * _waterWidth));
}

double VGameScoreWater::fillWidth() const {
    return _waterClip->clipRect() ? _waterClip->clipRect()->width : 0;
}

void VGameScoreWater::setFill(double width) {
    _waterClip->setClipRect(rt::Rectangle(0, CLIP_Y, width, CLIP_HEIGHT));
    updateTip(width);
}

void VGameScoreWater::setup(std::shared_ptr<Game> game) {
    VGameScore::setup(std::move(game));
    _graduations[0]->setX(FILL_START);
    const Level* level = _game ? _game->level.get() : nullptr;
    for (std::size_t i = 0; i < _stars.size(); ++i) {
        auto& star = *_stars[i];
        // A star still rising would have the values set below overwritten by its tween, so the
        // tween goes first.
        rt::Tween::killTweensOf(&star);
        // A missing threshold counts as 0, which fillPosition maps to the start of the bar.
        const double threshold = level && i < level->levelData->scores.size() ? level->levelData->scores[i] : 0;
        star.setScale(0.7);
        star.setAlpha(0.5);
        star.setX(fillPosition(threshold));
        star.setY(10);
        _graduations[i + 1]->setX(star.x());
    }
    _scoreText->setText("0");
    _starThreshold = 0;
    if (_progressTween) _progressTween->kill();
    _progressTween.reset();
    setFill(FILL_START);
    for (auto& bubble : _bubbles) bubble->setSpeed(1);
}

void VGameScoreWater::scoreChanged(std::int32_t score) {
    _scoreText->setText(_host->number(score));
    if (_progressTween) _progressTween->kill();
    // Starts from the width now shown, not from the last target, so a score that arrives mid-slide
    // carries on without a jump. From 175 to 475, a progress of 0.5 sets 325.
    const double from = std::trunc(fillWidth()), to = std::trunc(fillPosition(score));
    std::weak_ptr<VGameScoreWater> weak = std::static_pointer_cast<VGameScoreWater>(self());
    rt::TweenProperty fill{"fill", [] { return 0.0; }, [weak, from, to](double progress) {
                               if (auto s = weak.lock()) s->setFill(from + (to - from) * progress);
                           }};
    _progressTween = rt::Tween::to(self(), TQ::timeSet->transitionFast,
                                   rt::TweenVars().fromTo(std::move(fill), 0, 1).ease(&rt::Ease::linear));

    const double maxScore = _game && _game->level ? _game->level->maxScore() : 0;
    // Speed is 1 at no score, 6 at half of maxScore, 11 at maxScore, and stays at 13 from 1.2
    // times maxScore on.
    if (maxScore > 0)
        for (auto& bubble : _bubbles) bubble->setSpeed(std::min(13.0, 1 + 10.0 * score / maxScore));

    const std::uint32_t reached = _game ? _game->stars() : 0;
    using lib::BaseAnimation;
    const bool along = _orientation == VGameHost::LANDSCAPE_EXTENDED;
    // _starThreshold counts the stars already raised, so each rises once per setup, and a jump
    // from one star to three raises two in the same call.
    for (; _starThreshold < reached && _starThreshold < _stars.size(); ++_starThreshold) {
        const auto& star = _stars[_starThreshold];
        rt::TweenVars vars;
        vars.prop(BaseAnimation::property(star, "scaleX"), 1)
            .prop(BaseAnimation::property(star, "scaleY"), 1)
            .prop(BaseAnimation::property(star, "alpha"), 1)
            .ease(&rt::Ease::backOut);
        // In LANDSCAPE_EXTENDED, where setOrientation gives the text a quarter turn, a raised star
        // shifts along x instead of y.
        if (along)
            vars.prop(BaseAnimation::property(star, "x"), star->x() + 20);
        else
            vars.prop(BaseAnimation::property(star, "y"), star->y() - 10);
        rt::Tween::to(star, TQ::timeSet->transitionMedium, std::move(vars));
    }
}

void VGameScoreWater::setOrientation(const std::string& o) {
    _orientation = o;
    const bool extended = o == VGameHost::LANDSCAPE_EXTENDED;
    for (auto& star : _stars) {
        star->setStarRotation((extended ? 0.7 : VGameScoreStar::ROTATION) * PI);
        star->setY(extended ? 20 : 10);
    }
    // The pivot is half the width in both layouts, 50 of 100 or 100 of 200, so the text turns
    // about its middle.
    auto& text = *_scoreText;
    text.setWidth(extended ? 100 : 200);
    text.setPivotX(extended ? 50 : 100);
    text.setHAlign(extended ? rt::HAlign::Right : rt::HAlign::Left);
    text.setRotation(extended ? 0.5 * PI : 0);
    if (extended)
        text.setPosition(-10, -50);
    else
        text.setPosition(130, std::floor(_barHeight / 2));
}

// Serves both the first placing and each return from enterFrame. The y of 36 to 50 lies inside the
// clip's 16 to 62, and scale 0 keeps the bubble from appearing at full size.
void VGameScoreWater::placeBubble(VBubble& b) {
    b.angle = rt::viewRandom().next() * PI;
    b.rX = lib::MathUtils::viewRandomInt(50, static_cast<std::int32_t>(2 * _waterWidth) - 50);
    b.setY(lib::MathUtils::viewRandomInt(36, 50));
    b.setScale(0);
}

void VGameScoreWater::enterFrame(double elapsed) {
    for (auto& bubble : _bubbles) {
        // Above y 8 a bubble is past the clip's top edge at 16, so it is placed anew instead of
        // updated; the same objects go round and none is made after construction.
        if (bubble->y() < 8)
            placeBubble(*bubble);
        else
            bubble->update(elapsed);
    }
}

}  // namespace tesselgrove
