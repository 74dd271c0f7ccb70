/*
 * Drives numeric properties of one target between start and end values. make() places a tween in
 * the current root and registers it under the target's address, where overwrite(), getTweensOf()
 * and killTweensOf() find it. init() records the start values and takes shared properties from
 * older running tweens; renderCycle() turns a time into an eased ratio and writes the properties
 * still enabled. Both kill the tween once its target is destroyed.
 */
#include "runtime/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "runtime/tween/Timeline.h"
#include "runtime/tween/TweenManager.h"

namespace rt {

namespace {

// Catmull-Rom spline through the points, the ends extended straight; s runs over [0, 1]
// (and beyond it, for eases that overshoot).
double throughPoints(const std::vector<double>& p, double s) {
    // Needs at least two points; init() supplies the start and the end. For {0, 10, 30} and s =
    // 0.75, x is 1.5, so i = 1 and u = 0.5; the point missing past the end becomes 2 * 30 - 10 =
    // 50, and the result is 19.375.
    const int segments = static_cast<int>(p.size()) - 1;
    const double x = s * segments;
    const int i = std::clamp(static_cast<int>(std::floor(x)), 0, segments - 1);
    const double u = x - i;
    const double p1 = p[i], p2 = p[i + 1];
    const double p0 = i > 0 ? p[i - 1] : 2 * p1 - p2;
    const double p3 = i + 2 <= segments ? p[i + 2] : 2 * p2 - p1;
    return 0.5 * (2 * p1 + (p2 - p0) * u + (2 * p0 - 5 * p1 + 4 * p2 - p3) * u * u +
                  (3 * p1 - p0 - 3 * p2 + p3) * u * u * u);
}

}  // namespace

Tween::Tween(TweenTarget target, double duration, TweenVars& vars)
    : Animation(duration, vars.timing()),
      target_(std::move(target)),
      ease_(vars.ease_ ? vars.ease_ : Ease::DEFAULT) {
    props_.reserve(vars.props_.size());
    for (auto& p : vars.props_) props_.emplace_back(std::move(p));
}

Tween::~Tween() {
    // The manager keeps a raw pointer to a registered tween, so it has to be taken out here. The
    // lock fails once the manager is gone.
    if (!registered_) return;
    if (auto m = manager_.lock()) m->remove(target_.id(), this);
}

std::shared_ptr<Tween> Tween::make(TweenTarget target, double duration, TweenVars vars) {
    std::shared_ptr<Tween> t(new Tween(std::move(target), duration, vars));
    t->attachToRoot();
    if (t->target_.id()) {
        if (auto m = t->manager_.lock()) {
            m->add(t->target_.id(), t.get());
            t->registered_ = true;
        }
    }
    return t;
}

std::shared_ptr<Tween> Tween::to(TweenTarget target, double duration, TweenVars vars) {
    auto t = make(std::move(target), duration, std::move(vars));
    if (t->duration_ <= 0 && t->delay() <= 0 && !t->paused()) t->render(0);
    return t;
}

std::shared_ptr<Tween> Tween::delayedCall(double seconds, TweenCallback cb) {
    // Goes through make(), not to(), so that even with no delay the callback waits for a frame.
    return make(nullptr, 0, TweenVars().delay(seconds).onComplete(std::move(cb)));
}

std::shared_ptr<Tween> Tween::call(TweenCallback cb) {
    return delayedCall(0, std::move(cb));
}

std::vector<std::shared_ptr<Tween>> Tween::getTweensOf(const void* target, bool onlyActive) {
    auto all = TweenManager::current()->tweensOf(target);
    std::erase_if(all, [onlyActive](const auto& t) { return onlyActive ? !t->isActive() : !t->isPlaced(); });
    return all;
}

void Tween::killTweensOf(const void* target) {
    for (auto& t : TweenManager::current()->tweensOf(target)) t->kill();
}

bool Tween::animates(const std::string& key) const {
    return std::any_of(props_.begin(), props_.end(),
                       [&](const Prop& p) { return p.enabled && p.def.property.key == key; });
}

bool Tween::release(const std::string& key) {
    bool left = false;
    for (auto& p : props_) {
        if (p.def.property.key == key) p.enabled = false;
        left = left || p.enabled;
    }
    return left;
}

void Tween::overwrite() {
    auto m = manager_.lock();
    if (!m || props_.empty()) return;
    for (auto& other : m->tweensOf(target_.id())) {
        if (other.get() == this || other->props_.empty() || !other->isActive()) continue;
        // release() reports on the older tween's whole property list, so the last result decides:
        // a tween of x and y survives losing x and is killed when y goes too.
        bool left = true;
        for (auto& p : props_)
            if (p.enabled) left = other->release(p.def.property.key);
        if (!left) other->kill();
    }
}

void Tween::init() {
    if (!target_.alive()) {
        kill();
        return;
    }
    for (auto& p : props_) {
        p.start = p.def.from ? *p.def.from : p.def.property.get();
        if (!p.def.through.empty()) {
            p.path.assign(1, p.start);
            p.path.insert(p.path.end(), p.def.through.begin(), p.def.through.end());
            p.path.push_back(p.def.to);
        }
    }
    overwrite();
}

double Tween::Prop::at(double ratio) const {
    // Both ends are returned as stored, so rounding in the interpolation cannot leave the property
    // slightly off its end value.
    if (ratio == 0) return start;
    if (ratio == 1) return def.to;
    if (!path.empty()) return throughPoints(path, ratio);
    return start + (def.to - start) * ratio;
}

void Tween::renderCycle(double time) {
    if (!target_.alive()) {
        kill();
        return;
    }
    const double d = duration_;
    double ratio;
    if (d <= 0) {
        // A zero length allows no time / d, so progress() picks the start or the end.
        ratio = progress() > 0 ? 1 : 0;
    } else {
        ratio = time >= d ? 1 : time <= 0 ? 0 : ease_(time / d);
    }
    for (auto& p : props_)
        if (p.enabled) p.def.property.set(p.at(ratio));
}

}  // namespace rt
