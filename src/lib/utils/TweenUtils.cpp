/*
 * Builds helpers on the runtime's timelines and tweens. Extra callbacks are chained in on, which
 * takes the animation's present callback and installs one function that runs both; onStart and
 * onComplete pass it a fixed event name. tweenNumber instead sets the update callback of a new
 * tween and shares a small state with it to limit the call rate.
 */
#include "lib/utils/TweenUtils.h"

#include <optional>

#include "runtime/Loop.h"

namespace lib {

const rt::Object TweenUtils::EMPTY_OBJECT;

namespace {

std::optional<rt::TweenEvent> eventOf(const std::string& name) {
    if (name == "onStart") return rt::TweenEvent::Start;
    if (name == "onUpdate") return rt::TweenEvent::Update;
    if (name == "onComplete") return rt::TweenEvent::Complete;
    return std::nullopt;
}

}  // namespace

std::shared_ptr<rt::Timeline> TweenUtils::queue(
    std::initializer_list<std::shared_ptr<rt::Animation>> animations) {
    auto timeline = rt::Timeline::create();
    for (const auto& a : animations) timeline->append(a);
    return timeline;
}

std::shared_ptr<rt::Tween> TweenUtils::wait(double time) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(time > 0)) return nullptr;
    // A static: held without ownership, it never expires.
    static const std::shared_ptr<const rt::Object> empty(&EMPTY_OBJECT, [](const rt::Object*) {});
    return rt::Tween::to(empty, time, rt::TweenVars());
}

std::shared_ptr<rt::Animation> TweenUtils::on(const std::string& eventName,
                                              const std::shared_ptr<rt::Animation>& tween,
                                              std::function<void(const rt::Args&)> callback, rt::Args params,
                                              bool cleanup, bool keepOrder) {
    if (!tween) {
        if (callback) callback(params);
        return nullptr;
    }
    const auto event = eventOf(eventName);
    // An unknown event name leaves the animation as it was, and the callback is dropped without
    // being called.
    if (!event) return tween;
    rt::TweenCallback added(std::move(callback), std::move(params));
    rt::TweenCallback own = tween->callback(*event);
    // Without keepOrder the added callback runs before the one already there. With it the two
    // trade places: after adding A and then B with keepOrder, A runs before B.
    rt::TweenCallback first = std::move(added), second = std::move(own);
    if (keepOrder && second) std::swap(first, second);

    // The animation holds this callback, so a shared pointer to it in here would form a cycle that
    // is never released.
    std::weak_ptr<rt::Animation> weak = tween;
    tween->setCallback(*event, [weak, ev = *event, first, second, cleanup] {
        if (first) first();
        if (cleanup)
            if (auto t = weak.lock()) t->setCallback(ev, second);
        if (second) second();
    });
    return tween;
}

std::shared_ptr<rt::Animation> TweenUtils::onStart(const std::shared_ptr<rt::Animation>& tween,
                                                   std::function<void(const rt::Args&)> callback,
                                                   rt::Args params, bool cleanup, bool keepOrder) {
    return on("onStart", tween, std::move(callback), std::move(params), cleanup, keepOrder);
}

std::shared_ptr<rt::Animation> TweenUtils::onComplete(const std::shared_ptr<rt::Animation>& tween,
                                                      std::function<void(const rt::Args&)> callback,
                                                      rt::Args params, bool cleanup, bool keepOrder) {
    return on("onComplete", tween, std::move(callback), std::move(params), cleanup, keepOrder);
}

void TweenUtils::completeTweensOf(const void* target, bool onlyActives) {
    auto tweens = rt::Tween::getTweensOf(target, onlyActives);
    for (auto it = tweens.rbegin(); it != tweens.rend(); ++it) (*it)->setProgress(1);
}

std::shared_ptr<rt::Tween> TweenUtils::tweenNumber(rt::TweenTarget reference,
                                                   std::function<void(double)> update, double from, double to,
                                                   double time, rt::TweenVars options, double intervalS) {
    const double diff = to - from;
    struct State {
        double lastTick;
        std::weak_ptr<rt::Tween> tween;
    };
    // The callback is made before its tween exists, so both reach the tween through this state,
    // which is filled in afterwards. The pointer is weak because the tween holds the callback.
    // lastTick starts at the creation time, so the first interval counts from there.
    auto state = std::make_shared<State>(State{rt::Loop::current().now(), {}});
    options.onUpdate([state, update = std::move(update), from, diff, intervalS] {
        const double now = rt::Loop::current().now();
        auto tween = state->tween.lock();
        // Only a tween of length 0 updates before it is known here: it is at its end.
        const double p = tween ? tween->progress() : 1;
        // With an interval of 0.02 an update passes once more than 20 ms have gone by. Progress 1
        // passes regardless, so the end value is delivered.
        if (now - state->lastTick > intervalS * 1000 || p == 1) {
            state->lastTick = now;
            // From 10 to 30, a progress of 0.25 gives 10 + 20 x 0.25 = 15.
            update(from + diff * p);
        }
    });
    auto tween = rt::Tween::to(std::move(reference), time, std::move(options));
    state->tween = tween;
    return tween;
}

}  // namespace lib
