// The common part of tweens and timelines: timing (delay, duration, repeat, yoyo), play state,
// progress and the start, update and completion callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "runtime/Value.h"

namespace rt {

class Timeline;
class TweenManager;

// A callback with its stored parameters. Made from a function of no argument, or from a
// function of the parameter list together with that list.
struct TweenCallback {
    std::function<void(const Args&)> fn;
    Args params;

    TweenCallback() = default;
    TweenCallback(std::nullptr_t) {}
    template <class F, std::enable_if_t<std::is_invocable_v<F&>, int> = 0>
    TweenCallback(F f) : fn([f = std::move(f)](const Args&) mutable { f(); }) {}
    template <class F, std::enable_if_t<std::is_invocable_v<F&, const Args&>, int> = 0>
    TweenCallback(F f, Args params = {}) : fn(std::move(f)), params(std::move(params)) {}

    explicit operator bool() const { return static_cast<bool>(fn); }
    void operator()() const { fn(params); }
};

enum class TweenEvent { Start, Update, Complete };

// Timing and callbacks shared by tweens and timelines.
struct AnimationTiming {
    double delay = 0;     // seconds before the start
    int repeat = 0;       // extra cycles; -1 repeats for ever
    bool yoyo = false;    // every other cycle runs backwards
    bool paused = false;  // made paused; resume() starts it
    TweenCallback onStart, onUpdate, onComplete;
};

// Chained setters of the timing, for the option sets of tweens and timelines.
template <class Self>
class AnimationOptions {
public:
    Self& delay(double seconds) { return set(timing_.delay, seconds); }
    Self& repeat(int times) { return set(timing_.repeat, times); }
    Self& yoyo(bool on = true) { return set(timing_.yoyo, on); }
    Self& paused(bool on = true) { return set(timing_.paused, on); }
    Self& onStart(TweenCallback cb) { return set(timing_.onStart, std::move(cb)); }
    Self& onUpdate(TweenCallback cb) { return set(timing_.onUpdate, std::move(cb)); }
    Self& onComplete(TweenCallback cb) { return set(timing_.onComplete, std::move(cb)); }
    const AnimationTiming& timing() const { return timing_; }

protected:
    AnimationTiming timing_;

private:
    template <class T, class V>
    Self& set(T& field, V&& v) {
        field = std::forward<V>(v);
        return static_cast<Self&>(*this);
    }
};

class AnimationVars : public AnimationOptions<AnimationVars> {};

class Animation : public std::enable_shared_from_this<Animation> {
public:
    virtual ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    double delay() const { return delay_; }
    // Seconds of one cycle.
    virtual double duration() const { return duration_; }
    // Seconds of all cycles; infinity when it repeats for ever.
    double totalDuration() const;
    int repeat() const { return repeat_; }
    bool yoyo() const { return yoyo_; }

    // Fraction played: of all cycles, or of the current cycle when it repeats for ever.
    double progress() const;
    // Jumps there, firing the callbacks it passes, and goes on playing from there (unless paused).
    void setProgress(double p);
    // Seconds played of all cycles, and the jump to a time.
    double totalTime() const { return totalTime_; }
    void seek(double totalTime);

    bool paused() const { return paused_; }
    void pause();
    void resume();
    void play() { resume(); }
    // Back to the start and playing; includeDelay waits the delay again.
    void restart(bool includeDelay = false);
    // Stops it for good where it stands: no further callback; removed from its timeline.
    void kill();
    bool killed() const { return killed_; }

    // Started, not finished, not paused and still placed in a timeline.
    bool isActive() const;
    // No longer placed anywhere: finished at top level, killed, or never added.
    bool isReleased() const { return parent_ == nullptr; }
    // Placed in the running tree: in the root, or in a timeline that is (paused or not).
    bool isPlaced() const;
    Timeline* parentTimeline() const { return parent_; }

    // The callback of an event (an empty one when none is installed).
    const TweenCallback& callback(TweenEvent e) const;
    // Installs or (with an empty callback) removes the callback of an event. A callback may
    // replace itself while it runs.
    void setCallback(TweenEvent e, TweenCallback cb);

protected:
    Animation(double duration, const AnimationTiming& timing);
    // Places it in the current root at the root's time, as every new animation starts.
    void attachToRoot();

    // First render after the start: tweens read their start values here.
    virtual void init() {}
    // Shows the state at `time` within one cycle (0 to duration).
    virtual void renderCycle(double time) = 0;
    // Shows the state before the start (a timeline puts every child before its start).
    virtual void rewind() { renderCycle(0); }
    // Moves the play head to local time `time` (before the delay is negative).
    void render(double time);
    void fire(TweenEvent e);

    double duration_ = 0;
    std::weak_ptr<TweenManager> manager_;

private:
    friend class Timeline;
    double parentTime() const;
    void renderAt(double totalTime);

    double delay_ = 0;
    int repeat_ = 0;
    bool yoyo_ = false;
    bool paused_ = false;
    bool killed_ = false;
    bool began_ = false;      // past its start point
    bool completed_ = false;  // at its end
    bool initted_ = false;
    double totalTime_ = 0;
    double startTime_ = 0;  // in the parent's time: where local time 0 is
    double pausedAt_ = 0;   // local time when paused
    Timeline* parent_ = nullptr;
    std::uint64_t slot_ = 0;  // which entry of the parent's list is the live one
    std::shared_ptr<const TweenCallback> callbacks_[3];
};

}  // namespace rt
