/*
 * Drives an animation's play head: render() turns a local time into state changes, callbacks and a
 * call to renderCycle(), where the subclass shows one cycle. Local time is the parent's time minus
 * startTime_, so seek, pause, resume and restart work by moving startTime_ rather than by keeping
 * a clock. An animation that finishes directly in the root is taken out of it, and manager_ is the
 * way back in. Callbacks may kill or move the animation, so killed_ is checked again after they
 * run.
 */
#include "runtime/tween/Animation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/Loop.h"
#include "runtime/tween/Timeline.h"
#include "runtime/tween/TweenManager.h"

namespace rt {

namespace {
// Frames add up their seconds in floating point; an end closer than this counts as reached.
constexpr double EPSILON = 1e-9;
}  // namespace

// Negative durations and delays become 0, and a repeat below -1 becomes 0. pausedAt_ starts at
// minus the delay, so an animation made paused still waits its delay after resume().
Animation::Animation(double duration, const AnimationTiming& vars)
    : duration_(std::max(0.0, duration)),
      delay_(std::max(0.0, vars.delay)),
      repeat_(vars.repeat < -1 ? 0 : vars.repeat),
      yoyo_(vars.yoyo),
      paused_(vars.paused),
      pausedAt_(-delay_) {
    setCallback(TweenEvent::Start, vars.onStart);
    setCallback(TweenEvent::Update, vars.onUpdate);
    setCallback(TweenEvent::Complete, vars.onComplete);
}

Animation::~Animation() = default;

void Animation::setCallback(TweenEvent e, TweenCallback cb) {
    auto& slot = callbacks_[static_cast<int>(e)];
    slot = cb ? std::make_shared<const TweenCallback>(std::move(cb)) : nullptr;
}

const TweenCallback& Animation::callback(TweenEvent e) const {
    static const TweenCallback none;
    const auto& slot = callbacks_[static_cast<int>(e)];
    return slot ? *slot : none;
}

void Animation::attachToRoot() {
    auto manager = TweenManager::current();
    manager_ = manager;
    Timeline& root = manager->root();
    root.add(shared_from_this(), root.currentTime());
}

// An empty cycle gives 0 even when it repeats for ever, so that case ends at once. With 2 seconds
// and repeat 2 the result is 6.
double Animation::totalDuration() const {
    const double d = duration();
    if (d <= 0) return 0;
    if (repeat_ < 0) return std::numeric_limits<double>::infinity();
    return d * (repeat_ + 1);
}

double Animation::progress() const {
    const double d = duration();
    if (repeat_ < 0) {
        if (d <= 0) return completed_ ? 1 : 0;
        const double cycle = std::floor(totalTime_ / d);
        return (totalTime_ - cycle * d) / d;
    }
    const double total = totalDuration();
    if (total <= 0) return began_ ? 1 : 0;
    return totalTime_ / total;
}

void Animation::setProgress(double p) {
    p = std::clamp(p, 0.0, 1.0);
    if (repeat_ < 0) {
        const double d = duration();
        // Stays in the current cycle: with 2-second cycles and 5 seconds played, progress 0.25
        // seeks to (2 + 0.25) * 2 = 4.5.
        const double cycle = d > 0 ? std::floor(totalTime_ / d) : 0;
        seek((cycle + p) * d);
    } else {
        seek(p * totalDuration());
    }
}

double Animation::parentTime() const {
    return parent_ ? parent_->currentTime() : 0;
}

// Negative times become 0, so a seek never lands in the delay. With the parent at 10, seeking to 3
// puts the start at 7. The move comes before render(), whose callbacks may move the animation
// again.
void Animation::seek(double time) {
    if (killed_) return;
    time = std::max(0.0, time);
    if (paused_) pausedAt_ = time;
    if (parent_) {
        parent_->reposition(this, parentTime() - time);
    } else if (time < totalDuration()) {
        // Finished at top level: goes back into the root to play on from there.
        if (auto manager = manager_.lock()) {
            Timeline& root = manager->root();
            root.place(shared_from_this(), root.currentTime() - time);
        }
    }
    render(time);
}

void Animation::pause() {
    if (killed_ || paused_) return;
    // Taken from the parent's clock because totalTime_ stays at 0 during the delay; a negative
    // value here keeps the rest of the delay for resume().
    pausedAt_ = parent_ ? parentTime() - startTime_ : totalTime_;
    paused_ = true;
}

// Shifts the start by the length of the pause: started at 2 and paused at 5 gives pausedAt_ 3, and
// resuming at 9 moves the start to 6.
void Animation::resume() {
    if (killed_ || !paused_) return;
    paused_ = false;
    if (parent_) {
        parent_->reposition(this, parentTime() - pausedAt_);
    } else if (!completed_) {
        if (auto manager = manager_.lock()) {
            Timeline& root = manager->root();
            root.place(shared_from_this(), root.currentTime() - pausedAt_);
        }
    }
}

void Animation::restart(bool includeDelay) {
    if (killed_) return;
    paused_ = false;
    const double local = includeDelay ? -delay_ : 0;
    if (parent_) {
        parent_->reposition(this, parentTime() - local);
    } else if (auto manager = manager_.lock()) {
        Timeline& root = manager->root();
        root.place(shared_from_this(), root.currentTime() - local);
    }
    // A time of 0 or less on a begun animation with some length rewinds it and clears began_, so
    // the start callback fires again. initted_ stays set, so init() is not repeated.
    render(local);
}

void Animation::kill() {
    if (killed_) return;
    killed_ = true;
    // Must stay the last step: removal can drop the last shared owner and destroy this object.
    if (parent_) parent_->remove(this);
}

bool Animation::isActive() const {
    if (killed_ || paused_ || !began_ || completed_) return false;
    for (const Timeline* p = parent_; p; p = p->parent_) {
        if (p->rootOf_) return true;
        if (p->killed_ || p->paused_) return false;
    }
    return false;
}

bool Animation::isPlaced() const {
    if (killed_) return false;
    for (const Timeline* p = parent_; p; p = p->parent_) {
        if (p->rootOf_) return true;
        if (p->killed_) return false;
    }
    return false;
}

void Animation::fire(TweenEvent e) {
    // The copy keeps the callback alive while it runs, even if it replaces itself. An exception
    // stops here, so it does not break off the render under way.
    std::shared_ptr<const TweenCallback> cb = callbacks_[static_cast<int>(e)];
    if (!cb) return;
    try {
        (*cb)();
    } catch (...) {
        if (Loop::hasCurrent()) Loop::current().reportUncaught(valueOfException(std::current_exception()));
    }
}

void Animation::renderAt(double time) {
    const double d = duration();
    if (d <= 0) {
        renderCycle(0);
        return;
    }
    double cycle = std::floor(time / d);
    double t = time - cycle * d;
    // At the very end the division would point one cycle too far: 6 seconds of 2-second cycles
    // gives cycle 3 at time 0. The last cycle at its full length is used instead.
    if (completed_ && repeat_ >= 0) {
        cycle = repeat_;
        t = d;
    }
    if (yoyo_ && std::fmod(cycle, 2) == 1) t = d - t;
    renderCycle(t);
}

void Animation::render(double time) {
    if (killed_) return;
    const double total = totalDuration();
    // An animation without length begins at time 0 itself; others need a time above 0, so that
    // standing at 0 counts as not started.
    const bool begin = total <= 0 ? time >= 0 : time > 0;
    if (!begin && !began_) return;  // still before its start
    const bool complete = begin && time >= total - EPSILON;
    const double t = complete ? total : std::clamp(time, 0.0, total);
    // Nothing has changed, so nothing is shown or fired. This makes a repeated render at one time
    // harmless.
    if (begin == began_ && complete == completed_ && t == totalTime_) return;

    const bool wasComplete = completed_;
    const bool fireStart = begin && !began_;
    const bool backwards = t < totalTime_ || (began_ && !begin);
    const double previous = totalTime_;
    if (begin && !initted_) {
        initted_ = true;
        init();
        if (killed_) return;
    }
    // The new state is stored before any callback fires, so callbacks read current values and a
    // nested render compares against them.
    began_ = begin;
    completed_ = complete;
    totalTime_ = t;
    if (fireStart) {
        fire(TweenEvent::Start);
        if (killed_) return;
    }
    const double d = duration();
    if (d > 0 && !backwards) {
        // Passing cycle ends: show the end of each cycle left behind, so nothing inside is skipped.
        const double from = std::floor(previous / d), to = complete ? repeat_ : std::floor(t / d);
        if (to > from) {
            // An odd yoyo cycle ends at 0, not at d. Without yoyo the next cycle starts over,
            // hence the rewind; with yoyo it goes on from where this one ended.
            renderCycle(yoyo_ && std::fmod(from, 2) == 1 ? 0 : d);
            if (!yoyo_) rewind();
        }
    }
    if (begin)
        renderAt(t);
    else
        rewind();
    if (killed_) return;
    fire(TweenEvent::Update);
    if (killed_) return;
    if (complete && !wasComplete) {
        // Keeps the object alive if the root held the last reference. Removal comes before the
        // completion callback, so a restart() made there is not undone afterwards.
        auto self = shared_from_this();
        // Finished at top level: the root lets it go (restart or seek puts it back).
        if (parent_ && parent_->rootOf_) parent_->remove(this);
        fire(TweenEvent::Complete);
    }
}

}  // namespace rt
