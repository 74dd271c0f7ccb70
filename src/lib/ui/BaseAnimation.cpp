/*
 * Animates named numeric properties of a display object with a single tween. A table maps each
 * name to a getter and setter, which property() wraps for the tween and apply() uses to write
 * values directly. tween_ tells the calls apart: play() creates it or resumes it, and stop() drops
 * it, so that the next play() builds a fresh one.
 */
#include "lib/ui/BaseAnimation.h"

#include <utility>

#include "runtime/Value.h"

namespace lib {

namespace {

using Getter = double (rt::DisplayObject::*)() const;
using Setter = void (rt::DisplayObject::*)(double);

// Member pointers are bound to no object, so one table serves every target.
struct Accessor {
    Getter get;
    Setter set;
};

const std::map<std::string, Accessor>& accessors() {
    static const std::map<std::string, Accessor> table = {
        {"x", {&rt::DisplayObject::x, &rt::DisplayObject::setX}},
        {"y", {&rt::DisplayObject::y, &rt::DisplayObject::setY}},
        {"pivotX", {&rt::DisplayObject::pivotX, &rt::DisplayObject::setPivotX}},
        {"pivotY", {&rt::DisplayObject::pivotY, &rt::DisplayObject::setPivotY}},
        {"scaleX", {&rt::DisplayObject::scaleX, &rt::DisplayObject::setScaleX}},
        {"scaleY", {&rt::DisplayObject::scaleY, &rt::DisplayObject::setScaleY}},
        {"rotation", {&rt::DisplayObject::rotation, &rt::DisplayObject::setRotation}},
        {"alpha", {&rt::DisplayObject::alpha, &rt::DisplayObject::setAlpha}},
    };
    return table;
}

// The reference stays valid because the table is static and never changes.
const Accessor& accessor(const std::string& key) {
    auto it = accessors().find(key);
    if (it == accessors().end())
        throw rt::Thrown(rt::Value(std::make_shared<rt::Error>("No animatable property " + key)));
    return it->second;
}

}  // namespace

BaseAnimation::BaseAnimation(std::shared_ptr<rt::DisplayObject> target, AnimationState from,
                             AnimationState to, double time, rt::EaseFunction ease)
    : target(std::move(target)), from(std::move(from)), to(std::move(to)), time(time), ease(ease) {}

BaseAnimation::~BaseAnimation() {
    // Its callbacks refer to this object.
    if (tween_) tween_->kill();
}

rt::TweenProperty BaseAnimation::property(const std::shared_ptr<rt::DisplayObject>& target,
                                          const std::string& key) {
    const Accessor a = accessor(key);
    // The callbacks do not keep the target alive; once it is gone, reads give 0 and writes do
    // nothing.
    std::weak_ptr<rt::DisplayObject> weak = target;
    return rt::TweenProperty{key,
                             [weak, a] {
                                 auto t = weak.lock();
                                 return t ? (t.get()->*a.get)() : 0.0;
                             },
                             [weak, a](double v) {
                                 if (auto t = weak.lock()) (t.get()->*a.set)(v);
                             }};
}

// Values are set in the map's key order, and an unknown name throws midway: with "alpha", "foo"
// and "x", alpha is already set and x is left alone.
void BaseAnimation::apply(rt::DisplayObject& target, const AnimationState& state) {
    for (const auto& [key, value] : state) (target.*accessor(key).set)(value);
}

std::shared_ptr<rt::Animation> BaseAnimation::play() {
    if (tween_) {
        tween_->resume();
        return tween_;
    }
    rt::TweenVars vars;
    for (const auto& [key, value] : to) vars.prop(property(target, key), value);
    // The options, the time and the ease are read only when a tween is built, so changes to them
    // take effect after stop() and another play().
    vars.repeat(toRepeat).yoyo(toYoyo);
    if (ease) vars.ease(ease);
    tween_ = rt::Tween::to(target, time, std::move(vars));
    return tween_;
}

void BaseAnimation::stop() {
    // The tween is killed before the from-state is applied, so it cannot write over those values;
    // tween_ is already empty while kill() runs.
    if (auto t = std::exchange(tween_, nullptr)) t->kill();
    apply(*target, from);
}

void BaseAnimation::pause() {
    if (tween_) tween_->pause();
}

bool BaseAnimation::playing() const { return tween_ && !tween_->paused(); }

}  // namespace lib
