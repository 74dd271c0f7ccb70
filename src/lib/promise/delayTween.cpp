/*
 * Turns the end of a tween into a promise, either by wrapping its completion callback or by a
 * timer of the same length.
 */
#include "lib/promise/delayTween.h"

#include "lib/promise/Deferred.h"

namespace lib {

Promise delayTween(const std::shared_ptr<rt::Animation>& tween, const rt::Value& value, bool safe) {
    if (!tween || tween->duration() <= 0) return Promise::resolvedWith(value);
    if (safe) return Promise::delay(value, tween->duration() * 1000);
    Deferred d;
    rt::TweenCallback own = tween->callback(rt::TweenEvent::Complete);
    // The tween stores this callback, so a shared pointer in it would keep the tween alive through
    // itself.
    std::weak_ptr<rt::Animation> weak = tween;
    tween->setCallback(rt::TweenEvent::Complete, [weak, own, d, value] {
        if (own) own();
        if (auto t = weak.lock()) t->setCallback(rt::TweenEvent::Complete, own);
        d.resolve(value);
    });
    return d.promise();
}

}  // namespace lib
