/*
 * Swaps one image between the default picture and a loaded one. setUser drops the old user and
 * starts a timer; when it fires, requestPicture asks the asset helper for the picture, and the
 * answer goes through update to show, or to placeDefault on failure. The counter _request ties
 * these steps together: each callback carries the number it was started with, and an answer whose
 * number is out of date is ignored. Callbacks hold the avatar weakly, so a pending load or timer
 * does not keep it alive.
 */
#include "tesselgrove/view/ui/VFacebookAvatar.h"

#include <cstdint>
#include <exception>

#include "lib/loading/TextureValue.h"
#include "lib/log/Log.h"
#include "lib/promise/Promise.h"
#include "lib/ui/BaseAnimation.h"
#include "lib/ui/DisplayUtils.h"
#include "runtime/tween/Tween.h"
#include "tesselgrove/TQ.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace tesselgrove {

namespace {

const std::shared_ptr<lib::Log>& log() {
    static const auto logger = lib::Log::usingClass("tesselgrove.view.ui::VFacebookAvatar");
    return logger;
}

// Rethrowing is the way to reach the message inside an exception_ptr; anything not derived from
// std::exception gets a fixed text.
std::string describe(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return x.what();
    } catch (...) {
        return "unknown error";
    }
}

// Null without an asset helper; placeDefault copes with that.
std::shared_ptr<rt::Texture> defaultPicture() {
    return TQ::assetHelper ? TQ::assetHelper->getAltasTexture("main", "facebook_avatar_default") : nullptr;
}

double transitionFast() { return TQ::timeSet ? TQ::timeSet->transitionFast : 0; }

}  // namespace

VFacebookAvatar::VFacebookAvatar(unsigned size, unsigned padding, bool transition, unsigned delay)
    : _size(size), _padding(padding), _delay(delay), _transition(transition) {
    _picture = std::make_shared<rt::Image>(defaultPicture());
    placeDefault();
    addChild(_picture);
}

VFacebookAvatar::~VFacebookAvatar() { cancelTimer(); }

std::weak_ptr<VFacebookAvatar> VFacebookAvatar::weakSelf() {
    return std::static_pointer_cast<VFacebookAvatar>(self());
}

void VFacebookAvatar::setUser(const std::optional<std::string>& id) {
    // Setting the same user again does nothing, so a failed load is tried again only after the id
    // has changed in between.
    if (id == _userId) return;
    try {
        unloadUser();
        loadUser(id);
    } catch (...) {
        log()->error("setUser:", describe(std::current_exception()));
    }
}

void VFacebookAvatar::loadUser(const std::optional<std::string>& id) {
    _userId = id;
    // unloadUser has already raised the counter, so a change of user moves it by two, say from 3
    // to 5; only equality with the latest number matters.
    const std::uint64_t request = ++_request;
    cancelTimer();
    if (!id || id->empty()) {
        placeDefault();
        return;
    }
    std::weak_ptr<VFacebookAvatar> weak = weakSelf();
    // A user replaced before the delay is over never causes a load, because the next call clears
    // this timer.
    _timer = rt::Loop::current().setTimeout(_delay, [weak, request] {
        if (const auto avatar = weak.lock()) {
            // The timer has fired, so its id is forgotten before cancelTimer could clear it.
            avatar->_timer.reset();
            avatar->requestPicture(request);
        }
    });
}

void VFacebookAvatar::requestPicture(std::uint64_t request) {
    if (!TQ::assetHelper) return;
    std::weak_ptr<VFacebookAvatar> weak = weakSelf();
    // Only the latest request of a live avatar may show its picture.
    const auto current = [weak, request]() -> std::shared_ptr<VFacebookAvatar> {
        auto avatar = weak.lock();
        return avatar && !avatar->isDisposed() && avatar->_request == request ? avatar : nullptr;
    };
    // _userId is set here: the timer is started only for a non-empty id, and unloadUser cancels it
    // before resetting the id.
    TQ::assetHelper->fbHelper.loadAvatar(*_userId, _size)
        .then(
            [current](const rt::Value& value) {
                if (const auto avatar = current()) {
                    const auto texture = value.is<lib::TextureValue>() ? value.as<lib::TextureValue>()->texture
                                                                       : nullptr;
                    avatar->update(texture);
                }
            },
            [current](const rt::Value&) {
                if (const auto avatar = current()) {
                    log()->info("loadUser: load failed");
                    avatar->placeDefault();
                }
            });
}

void VFacebookAvatar::unloadUser() {
    cancelTimer();
    // Raised even when no user is set, so that an answer still on its way is dropped.
    ++_request;
    if (!_userId) return;
    placeDefault();
    _userId.reset();
}

void VFacebookAvatar::update(const std::shared_ptr<rt::Texture>& texture) {
    try {
        if (!texture) {
            log()->warn("setup: invalid bitmapdata", _userId.value_or(""));
            placeDefault();
            return;
        }
        // The shrink starts from the scale now shown, which belongs to the old texture; sf is the
        // final scale of the new one.
        const double s = _picture->scaleX();
        const double sf = _size / texture->width();
        if (!_transition) {
            show(texture, sf);
            return;
        }
        const double time = transitionFast();
        std::weak_ptr<VFacebookAvatar> weak = weakSelf();
        rt::TweenVars shrink;
        shrink.prop(lib::BaseAnimation::property(_picture, "scaleX"), 0.8 * s)
            .prop(lib::BaseAnimation::property(_picture, "scaleY"), 0.8 * s)
            .onComplete([weak, texture, sf, time] {
                const auto avatar = weak.lock();
                if (!avatar || avatar->isDisposed()) return;
                // The swap happens at the small end of the animation: with sf 0.5 the new picture
                // appears at 0.4 and grows to 0.5.
                avatar->show(texture, 0.8 * sf);
                rt::TweenVars grow;
                grow.prop(lib::BaseAnimation::property(avatar->_picture, "scaleX"), sf)
                    .prop(lib::BaseAnimation::property(avatar->_picture, "scaleY"), sf);
                rt::Tween::to(avatar->_picture, time, std::move(grow));
            });
        rt::Tween::to(_picture, time, std::move(shrink));
    } catch (...) {
        log()->error("setup:", describe(std::current_exception()));
    }
}

void VFacebookAvatar::show(const std::shared_ptr<rt::Texture>& texture, double scale) {
    // Back to scale 1 first, so that the size read for the pivot is the texture's own and not a
    // scaled one.
    _picture->setScale(1);
    _picture->setTexture(texture);
    _picture->readjustSize();
    _picture->setPivotX(lib::DisplayUtils::half(_picture->width()));
    _picture->setPivotY(lib::DisplayUtils::half(_picture->width()));
    // Size 64 and padding 4 put the centre at 4 + 32 = 36, the middle of the 72 wide layout.
    const double at = _padding + lib::DisplayUtils::half(_size);
    _picture->setPosition(at + (_background ? IMAGE_X : 0), at + (_background ? IMAGE_Y : 0));
    _picture->setScale(scale);
}

void VFacebookAvatar::placeDefault() {
    // A transition still running would go on changing the scale set below.
    rt::Tween::killTweensOf(_picture.get());
    const auto texture = defaultPicture();
    const double width = texture ? texture->width() : 0;
    // A default picture 128 wide at size 64 gets scale 0.5. Without a texture the scale is 1,
    // which avoids dividing by zero.
    show(texture, width > 0 ? _size / width : 1);
}

void VFacebookAvatar::addColor(std::uint32_t color) {
    if (_colorBackground) _colorBackground->removeFromParent(true);
    _colorBackground = std::make_shared<rt::Quad>(layoutWidth(), layoutHeight(), color);
    // addTexture inserts at index 0 as well, so whichever of the two is called last lies at the
    // bottom.
    addChildAt(_colorBackground, 0);
}

void VFacebookAvatar::addTexture(std::shared_ptr<rt::Texture> texture) {
    if (_background) _background->removeFromParent(true);
    _background = std::make_shared<rt::Image>(std::move(texture));
    addChildAt(_background, 0);
}

void VFacebookAvatar::cancelTimer() {
    if (!_timer) return;
    // The destructor comes through here too, possibly when no loop is current any more.
    if (rt::Loop::hasCurrent()) rt::Loop::current().clearTimer(*_timer);
    _timer.reset();
}

void VFacebookAvatar::dispose() {
    unloadUser();
    // unloadUser returns before placeDefault when no user is set, so the tweens are stopped here
    // in any case.
    rt::Tween::killTweensOf(_picture.get());
    rt::Sprite::dispose();
}

}  // namespace tesselgrove
