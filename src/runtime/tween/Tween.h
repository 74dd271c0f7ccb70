// A tween: numeric properties of one target run from their values at the start to given
// end values over a duration, under an ease.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/tween/Animation.h"
#include "runtime/tween/Ease.h"

namespace rt {

// One numeric property of a target, read and written through functions. Tweens of one
// target tell its properties apart by `key`.
struct TweenProperty {
    std::string key;
    std::function<double()> get;
    std::function<void(double)> set;
};

// A property that reads and writes a number field of `owner`, held weakly: once the owner is
// gone it reads 0 and writes nothing.
template <class T>
TweenProperty fieldProperty(std::string key, const std::shared_ptr<T>& owner, double T::*field) {
    // One thread: an owner not expired at the check is alive for the access.
    std::weak_ptr<T> weak = owner;
    T* object = owner.get();
    return TweenProperty{std::move(key),
                         [weak, object, field] { return weak.expired() ? 0.0 : object->*field; },
                         [weak, object, field](double v) {
                             if (!weak.expired()) object->*field = v;
                         }};
}

// What a tween animates: an object held by shared_ptr, known by its address. The tween holds it
// weakly and ends quietly once the object is gone.
class TweenTarget {
public:
    TweenTarget() = default;
    TweenTarget(std::nullptr_t) {}
    template <class T>
    TweenTarget(const std::shared_ptr<T>& object) : id_(object.get()), alive_(object) {}

    const void* id() const { return id_; }
    // False once the target has been destroyed.
    bool alive() const { return !id_ || !alive_.expired(); }

private:
    const void* id_ = nullptr;
    std::weak_ptr<const void> alive_;
};

// One property and where it goes: to `to`, from `from` (the value at the start when not
// given), along a smooth curve through the `through` values when there are any.
struct TweenTo {
    TweenTo(TweenProperty property, double to) : property(std::move(property)), to(to) {}
    TweenProperty property;
    double to;
    std::optional<double> from;
    std::vector<double> through;
};

// The options of a tween: its properties, ease, timing and callbacks, set by chained calls.
class TweenVars : public AnimationOptions<TweenVars> {
public:
    TweenVars& prop(TweenTo p) {
        props_.push_back(std::move(p));
        return *this;
    }
    TweenVars& prop(TweenProperty p, double to) { return prop(TweenTo(std::move(p), to)); }
    TweenVars& fromTo(TweenProperty p, double from, double to) {
        TweenTo t(std::move(p), to);
        t.from = from;
        return prop(std::move(t));
    }
    // Runs along a smooth curve through `points` to `to`.
    TweenVars& through(TweenProperty p, std::vector<double> points, double to) {
        TweenTo t(std::move(p), to);
        t.through = std::move(points);
        return prop(std::move(t));
    }
    // None (the default) is Ease::DEFAULT.
    TweenVars& ease(EaseFunction e) {
        ease_ = e;
        return *this;
    }
    const std::vector<TweenTo>& props() const { return props_; }
    EaseFunction ease() const { return ease_; }

private:
    friend class Tween;
    std::vector<TweenTo> props_;
    EaseFunction ease_ = nullptr;
};

class Tween : public Animation {
public:
    // Starts a tween of `target` over `duration` seconds in the current root. When it starts, a
    // newer tween takes over the properties it shares with older running tweens of the target;
    // an older one left with nothing to animate is killed. A tween of length 0 without delay
    // applies its end values (and runs its callbacks) before this returns.
    static std::shared_ptr<Tween> to(TweenTarget target, double duration, TweenVars vars);
    // Calls `cb` after `seconds`, on a frame, never within this call. Kill the result to cancel.
    static std::shared_ptr<Tween> delayedCall(double seconds, TweenCallback cb);
    // A tween of length 0 that only calls `cb`, for timelines.
    static std::shared_ptr<Tween> call(TweenCallback cb);

    // Tweens of the target at `target` still placed in the running tree (onlyActive: those
    // running now), oldest first.
    static std::vector<std::shared_ptr<Tween>> getTweensOf(const void* target, bool onlyActive = false);
    static void killTweensOf(const void* target);

    ~Tween() override;
    const void* target() const { return target_.id(); }
    EaseFunction ease() const { return ease_; }
    // Whether it still animates the property `key` (false once taken over).
    bool animates(const std::string& key) const;

protected:
    Tween(TweenTarget target, double duration, TweenVars& vars);
    void init() override;
    void renderCycle(double time) override;

private:
    friend class TweenManager;
    struct Prop {
        explicit Prop(TweenTo d) : def(std::move(d)) {}
        TweenTo def;
        double start = 0;
        std::vector<double> path;  // start, the through values, the end
        bool enabled = true;
        double at(double ratio) const;
    };
    static std::shared_ptr<Tween> make(TweenTarget target, double duration, TweenVars vars);
    void overwrite();
    // Stops animating `key`; returns whether anything is left to animate.
    bool release(const std::string& key);

    TweenTarget target_;
    EaseFunction ease_;
    std::vector<Prop> props_;
    bool registered_ = false;
};

}  // namespace rt
