// Operations over the tween engine: a timeline of animations in a row, a pure wait, extra
// start and completion callbacks that keep an animation's own, jumping a target's tweens to
// their end, and a number that follows a tween at a limited rate.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "runtime/Value.h"
#include "runtime/tween/Timeline.h"
#include "runtime/tween/Tween.h"

namespace lib {

class TweenUtils final {
public:
    TweenUtils() = delete;

    // A new timeline playing the animations one after another; null ones are skipped.
    static std::shared_ptr<rt::Timeline> queue(
        std::initializer_list<std::shared_ptr<rt::Animation>> animations);
    // A tween lasting `time` seconds that changes nothing, or null when `time` is not above 0.
    static std::shared_ptr<rt::Tween> wait(double time);

    // Adds `callback` (called with `params`) to the animation's callback for `eventName`
    // ("onStart", "onUpdate" or "onComplete"), keeping the callback it had: the new one runs
    // first, or, with keepOrder, after the callbacks added before. With cleanup, the first
    // call puts the earlier callback back. Without an animation the callback runs at once.
    static std::shared_ptr<rt::Animation> on(const std::string& eventName,
                                             const std::shared_ptr<rt::Animation>& tween,
                                             std::function<void(const rt::Args&)> callback,
                                             rt::Args params = {}, bool cleanup = false,
                                             bool keepOrder = false);
    static std::shared_ptr<rt::Animation> onStart(const std::shared_ptr<rt::Animation>& tween,
                                                  std::function<void(const rt::Args&)> callback,
                                                  rt::Args params = {}, bool cleanup = false,
                                                  bool keepOrder = false);
    static std::shared_ptr<rt::Animation> onComplete(const std::shared_ptr<rt::Animation>& tween,
                                                     std::function<void(const rt::Args&)> callback,
                                                     rt::Args params = {}, bool cleanup = false,
                                                     bool keepOrder = false);

    // Sets the progress of each tween of `target` (only running ones with onlyActives) to 1,
    // the last one first.
    static void completeTweensOf(const void* target, bool onlyActives = false);

    // A tween of `reference` over `time` seconds that calls `update` with from + (to - from) x
    // progress, at most once per `intervalS` seconds of the loop's clock and always at the end.
    // It takes the update callback of `options`; the rest of them act as usual.
    static std::shared_ptr<rt::Tween> tweenNumber(rt::TweenTarget reference,
                                                  std::function<void(double)> update, double from, double to,
                                                  double time, rt::TweenVars options = {},
                                                  double intervalS = 0.02);

private:
    static const rt::Object EMPTY_OBJECT;
};

}  // namespace lib
