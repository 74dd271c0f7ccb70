/*
 * Builds one reusable card and runs its slide in, wait and slide out as tweens on the card itself.
 * A caller fills it with start, end or setText and then calls show, which also schedules the hide;
 * onComplete clears the card and settles the promise. _tweening tells whether a touch may still
 * cut the card short, _pending whether a promise is owed. The vertical places of text and
 * objectives depend on whether _vobjectives exists, so the objectives must be in place before the
 * picture is set.
 */
#include "tesselgrove/view/game/VGameInstructions.h"

#include <algorithm>
#include <cmath>

#include "lib/ui/BaseAnimation.h"
#include "lib/ui/Image.h"
#include "runtime/display/TouchEvent.h"
#include "runtime/tween/Ease.h"
#include "runtime/tween/Tween.h"
#include "tesselgrove/TQ.h"
#include "tesselgrove/model/games/Game.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/view/game/VGameHost.h"
#include "tesselgrove/view/game/VGameObjectives.h"
#include "tesselgrove/view/ui/TextField.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace tesselgrove {

namespace {

using lib::BaseAnimation;

constexpr double TEXT_WIDTH = 540;
constexpr double TEXT_HEIGHT = 120;
constexpr double TEXT_SIZE = 40;
// The card enters from this far below its resting place and leaves to the same distance above it.
constexpr double SLIDE = 100;

}  // namespace

VGameInstructions::VGameInstructions(std::shared_ptr<VGameHost> host) : _host(std::move(host)) {
    const VGameHost& h = *_host;
    // The card: the left end, the middle stretched and the left end mirrored on the right.
    _background = std::make_shared<rt::Sprite>();
    auto left = std::make_shared<lib::Image>(h.gridTexture("instructions_left"));
    auto middle = std::make_shared<lib::Image>(h.gridTexture("instructions_tiled"));
    auto right = std::make_shared<lib::Image>(h.gridTexture("instructions_left"));
    // The middle fills what the two ends leave: ends of 60 px give 640 - 120 = 520. The right end
    // is flipped about its own left edge, so it is placed at the card's full width and reaches
    // inwards.
    const double end = std::floor(left->width());
    middle->setX(end);
    middle->setWidth(std::max(0.0, LAYOUT_WIDTH - 2 * end));
    middle->setHeight(left->height());
    right->setScaleX(-1);
    right->setX(LAYOUT_WIDTH);
    _background->addChild(left);
    _background->addChild(middle);
    _background->addChild(right);
    _backgroundHeight = std::floor(left->height());
    addChild(_background);

    _image = std::make_shared<lib::Image>(mainTexture("granny_normal"));
    addChild(_image);

    _text = TextField::create(static_cast<int>(TEXT_WIDTH), static_cast<int>(TEXT_HEIGHT), "",
                              AssetHelper::FONT_MAIN, TEXT_SIZE, COLOR, true);
    _text->setAutoScale(true);
    _text->setHAlign(rt::HAlign::Center);
    _text->setVAlign(rt::VAlign::Center);
    _text->setX((LAYOUT_WIDTH - TEXT_WIDTH) / 2);
    addChild(_text);

    setPivotX(LAYOUT_WIDTH / 2.0);
    setPivotY(_backgroundHeight / 2);
    // Run again after the pivot is set, this time for its layout: it sizes and places the picture
    // and, with no objectives yet, puts the text at 70.
    setFace(mainTexture("granny_normal"));
}

VGameInstructions::~VGameInstructions() {
    rt::Tween::killTweensOf(this);
}

std::shared_ptr<rt::Texture> VGameInstructions::mainTexture(const std::string& name) const {
    return _host->assetHelper ? _host->assetHelper->getAltasTexture("main", name) : nullptr;
}

void VGameInstructions::removeObjectives() {
    if (!_vobjectives) return;
    removeChild(_vobjectives, true);
    // Clearing the pointer is what makes setFace and setRecipe choose their places for a card
    // without objectives.
    _vobjectives.reset();
}

void VGameInstructions::start(const std::shared_ptr<Game>& game) {
    const std::shared_ptr<Level> level = game ? game->level : nullptr;
    _text->setY(38);
    if (level && level->levelData)
        _text->setText(_host->lang ? level->instructions(*_host->lang)
                                   : _host->text("level.type." + level->type() + ".instructions"));
    removeObjectives();
    _vobjectives = std::make_shared<VGameObjectives>(_host);
    _vobjectives->setup(level);
    const double w = _vobjectives->width(), h = _vobjectives->height();
    _vobjectives->setPivotX(w / 2);
    _vobjectives->setPivotY(h / 2);
    _vobjectives->setPosition(LAYOUT_WIDTH / 2.0, 180);
    // Shrinks a wide row to 90 % of the card and never enlarges a narrow one: 800 px gives 576 /
    // 800 = 0.72. The check on w avoids a division by zero.
    _vobjectives->setScale(w > 0 ? std::min(1.0, 0.9 * LAYOUT_WIDTH / w) : 1);
    addChild(_vobjectives);
    std::shared_ptr<rt::Texture> recipe;
    if (level && level->levelData && _host->assetHelper)
        recipe = _host->assetHelper->getTexture("recipes/" + level->imageName());
    // Comes last because it replaces the heights set above: 250 and 70 with a recipe picture, 210
    // and 38 with the face it falls back to.
    setRecipe(std::move(recipe));
}

void VGameInstructions::end(const std::shared_ptr<Game>& game) {
    const std::string type = game && game->level && game->level->levelData ? game->level->type() : "";
    _text->setText(_host->text("game.end.failure") + "\n" + _host->text("level.type." + type + ".failure"));
    setFace(mainTexture("granny_angry"));
}

void VGameInstructions::setText(const std::string& text) {
    setFace(mainTexture("granny_normal"));
    _text->setText(text);
}

void VGameInstructions::setRecipe(std::shared_ptr<rt::Texture> texture) {
    if (!texture) {
        setFace(mainTexture("granny_normal"));
        return;
    }
    auto& image = *_image;
    // The scale stays at 1 afterwards, unlike in setFace, which puts the earlier one back.
    image.setScale(1);
    image.setTexture(std::move(texture));
    image.readjustSize();
    image.centerPivot();
    image.setPosition(LAYOUT_WIDTH / 2.0, -0.15 * _backgroundHeight);
    if (_vobjectives) {
        _vobjectives->setY(250);
        _text->setY(70);
    } else {
        _text->setY(100);
    }
}

void VGameInstructions::setFace(std::shared_ptr<rt::Texture> texture) {
    auto& image = *_image;
    const double sx = image.scaleX(), sy = image.scaleY();
    // The pivot must be taken from the unscaled size, so the scale is set aside while the texture
    // is changed and measured.
    image.setScale(1);
    image.setTexture(std::move(texture));
    image.readjustSize();
    image.setPivotX(image.width());
    image.setPivotY(image.height());
    image.setScaleX(sx);
    image.setScaleY(sy);
    // The pivot is the lower right corner, and width and height now include the restored scale. A
    // face shown at 200 x 300 has that corner at (660, 90): 20 px beyond the card's right edge and
    // mostly above its top.
    image.setPosition(std::round(LAYOUT_WIDTH + 0.1 * image.width()), std::round(0.3 * image.height()));
    if (_vobjectives) {
        _vobjectives->setY(210);
        _text->setY(38);
    } else {
        _text->setY(70);
    }
}

lib::Promise VGameInstructions::show(double time, double sx, double sy) {
    // Added on the first show and kept for later ones, since self() needs the owning pointer,
    // which does not exist in the constructor. The weak pointer keeps the listener from owning its
    // own card.
    if (!_touches) {
        std::weak_ptr<VGameInstructions> weak = std::static_pointer_cast<VGameInstructions>(self());
        _touches = addEventListener("touch", [weak](rt::Event& e) {
            if (auto card = weak.lock()) card->onTouch(e);
        });
    }
    // The earlier card is replaced: its promise settles now and its hide is cancelled.
    rt::Tween::killTweensOf(this);
    // Must come before _deferred is replaced, or whoever waits on the earlier promise would never
    // hear of it.
    if (_pending) _deferred.resolve(true);
    _deferred = lib::Deferred();
    _pending = true;
    _refY = sy;
    _tweening = true;
    setPosition(sx, sy + SLIDE);
    setAlpha(0);
    setVisible(true);
    auto me = self();
    rt::Tween::to(me, 0.1 * time,
                  rt::TweenVars()
                      .prop(BaseAnimation::property(me, "alpha"), 1)
                      .prop(BaseAnimation::property(me, "y"), sy)
                      .ease(&rt::Ease::quadIn));
    const lib::Promise promise = _deferred.promise();
    // The three parts add up to `time`: for 3 seconds the card slides in for 0.3, and the hide
    // starts at 2.7 and takes 0.3.
    hide(0.1 * time, 0.9 * time);
    return promise;
}

// Heads for a height measured from _refY, not from the present one, so a card sent away halfway
// through its entrance still leaves to the same place.
void VGameInstructions::hide(double time, double delay) {
    auto me = self();
    std::weak_ptr<VGameInstructions> weak = std::static_pointer_cast<VGameInstructions>(me);
    rt::Tween::to(me, time,
                  rt::TweenVars()
                      .prop(BaseAnimation::property(me, "alpha"), 0)
                      .prop(BaseAnimation::property(me, "y"), _refY - SLIDE)
                      .ease(&rt::Ease::quadOut)
                      .delay(delay)
                      .onComplete([weak] {
                          if (auto card = weak.lock()) card->onComplete();
                      }));
}

void VGameInstructions::onComplete() {
    removeObjectives();
    setVisible(false);
    // Both flags are cleared before the promise resolves, so a handler that shows the card again
    // starts from a settled state. A hide without a show ends at the check, with nothing to
    // resolve.
    _tweening = false;
    if (!_pending) return;
    _pending = false;
    _deferred.resolve(true);
}

void VGameInstructions::onTouch(rt::Event& event) {
    auto* touches = dynamic_cast<rt::TouchEvent*>(&event);
    if (!touches || !_tweening) return;
    for (const rt::Touch* touch : touches->getTouches(this)) {
        // Moves and hovers do not count; a press or a release does.
        if (touch->phase != rt::TouchPhase::Began && touch->phase != rt::TouchPhase::Ended) continue;
        // Lowered first so that the release following this press is ignored. Killing the tweens
        // also drops the delayed hide from show, and a quick one takes its place.
        _tweening = false;
        rt::Tween::killTweensOf(this);
        hide(TQ::timeSet->transitionFast);
        return;
    }
}

}  // namespace tesselgrove
