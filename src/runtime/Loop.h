// The one loop of the program: clocks, timers, the next-tick queue and frames.
// Code asks the current loop for the time, so a test's VirtualLoop controls all of it.
#pragma once

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Signal.h"
#include "runtime/Value.h"

namespace rt {

// A local-date breakdown of a wall-clock time in the device's time zone.
struct LocalDate {
    int year = 1970;
    int month = 0;  // 0-11
    int day = 1;    // 1-31
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int milliseconds = 0;
    int weekday = 0;  // 0 = Sunday
    int offsetMinutes = 0;  // local time minus UTC
};

// The breakdown of `ms` since the epoch in the local zone (TZ).
LocalDate localDate(double ms);
// The wall-clock ms of a local date (fields may overflow, as in mktime).
double localTime(int year, int month, int day, int hours = 0, int minutes = 0, int seconds = 0, int ms = 0);

class Loop {
public:
    using TimerId = std::uint64_t;
    using FrameListener = std::function<void(double elapsedSeconds)>;

    // The most elapsed time one frame passes on: after a stall (a breakpoint, a slow disk)
    // animations go on from where they were instead of jumping.
    static constexpr double MAX_FRAME_MS = 100;

    // A new loop becomes the current one; when destroyed, it hands that back to the loop that was
    // current before it, if that one still lives.
    Loop();
    virtual ~Loop();
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    // The loop code runs on.
    static Loop& current() {
        if (!current_) noCurrent();
        return *current_;
    }
    static bool hasCurrent() { return current_ != nullptr; }
    static void setCurrent(Loop* loop);

    // Monotonic milliseconds since the program (or the virtual loop) started.
    virtual double now() const = 0;
    // Wall-clock milliseconds since the epoch.
    virtual double wallTime() const = 0;

    // A one-shot timer; 0 ms runs on a later turn, never inside this call.
    // Timers due at the same time run in creation order.
    TimerId setTimeout(double ms, std::function<void()> fn);
    // A one-shot timer that calls fn(context, arg), as setTimeout does its callback: for callers
    // that set many timers, without a callback object of its own. It is kept in the queue by
    // itself, so clearing or asking after one walks the timers that are set.
    using TimerCall = void (*)(void* context, std::uint64_t arg);
    TimerId setTimeout(double ms, TimerCall fn, void* context, std::uint64_t arg);
    // A repeating timer, first due after `ms`.
    TimerId setInterval(double ms, std::function<void()> fn);
    // Cancels a timer; unknown or finished ids are ignored.
    void clearTimer(TimerId id);
    bool hasTimer(TimerId id) const;

    // Runs fn on the next turn, before any timer of that turn.
    void nextTick(std::function<void()> fn);
    // nextTick on the current loop, from any thread (the audio thread); dropped when no loop is
    // current.
    static void post(std::function<void()> fn);

    // Frame listeners get the seconds elapsed since the previous frame, at most MAX_FRAME_MS,
    // times the time scale.
    SlotId addFrameListener(FrameListener fn);
    // The frames of a run, in order, each as the seconds it passes on (as a frame listener's call
    // gets them).
    class FrameRun {
    public:
        // Offers each frame left to take() in order while it takes them (returns true); the first
        // one it leaves ends the run. Returns how many frames were taken in all.
        template <class Take>
        std::size_t takeWhile(Take&& take) {
            if (left_) return taken_;
            std::size_t taken = taken_;
            if (stepped_) {
                const double interval = interval_, limit = limit_;
                // Two frames a turn: the second reads the two times the other way round, so that
                // neither is copied to the other.
                double a = previous_, b = time_;  // the first frame's previous and own time
                const auto frame = [&](double previous, double time) {
                    assert(time - previous <= MAX_FRAME_MS);
                    if (take((time - previous) / 1000.0)) return ++taken, true;
                    left_ = true;
                    return false;
                };
                for (;;) {
                    if (!(b <= limit) || !frame(a, b)) break;
                    a = b + interval;
                    if (!(a <= limit) || !frame(b, a)) {
                        previous_ = b;
                        time_ = a;
                        taken_ = taken;
                        return taken;
                    }
                    b = a + interval;
                }
                previous_ = a;
                time_ = b;
            } else {
                for (; taken < count_; ++taken)
                    if (!take(seconds_[taken])) {
                        left_ = true;
                        break;
                    }
            }
            taken_ = taken;
            return taken;
        }

    private:
        friend class Loop;
        FrameRun(const double* seconds, std::size_t count) : seconds_(seconds), count_(count) {}
        // Frames at `time`, `time + interval`, ... up to `limit`, each after the one before by at
        // most MAX_FRAME_MS, the first after `previous`.
        FrameRun(double previous, double time, double interval, double limit)
            : previous_(previous), interval_(interval), time_(time), limit_(limit), stepped_(true) {}
        const double* seconds_ = nullptr;
        std::size_t count_ = 0;
        // Stepped: the time of the last frame taken (else the one before the run) and of the next;
        // not side by side, so that the compiler keeps the two in registers of their own.
        double previous_ = 0, interval_ = 0, time_ = 0, limit_ = 0;
        std::size_t taken_ = 0;
        bool stepped_ = false;
        bool left_ = false;
    };
    // What a listener does with a run of frames when it only keeps count of them: it takes them
    // in order while they change nothing but its own state (it sets no timer, queues nothing,
    // dispatches nothing, asks the loop nothing and throws nothing), as its calls would. The first
    // frame it leaves is dispatched as any other. While such a listener is the only one, the
    // virtual loop hands it the frames that come before the next timer as one run.
    using QuietFrames = std::function<void(FrameRun& frames)>;
    SlotId addFrameListener(FrameListener fn, QuietFrames quiet);
    void removeFrameListener(SlotId id);
    // The clock of animations, in ms: what the frames so far have passed on, and what the next
    // frame would pass on now. It runs with now() except for what stalls and the time scale
    // take off or add.
    double frameTime() const;
    // Scales what frames pass on (2 plays animations twice as fast); timers keep now().
    void setTimeScale(double scale);
    double timeScale() const { return timeScale_; }

    // What a callback run by the loop throws goes here; nothing subscribed writes it to stderr.
    Signal<const Value&> uncaughtError;
    // Reports a thrown value as the loop does for callbacks.
    void reportUncaught(const Value& thrown);
    // Runs fn, reporting what it throws.
    void guarded(const std::function<void()>& fn);

protected:
    // Runs the next-tick queue until it is empty (ticks queued meanwhile run too).
    // Returns whether anything ran.
    bool runTicks() {
        if (ticks_.empty() && !hasPosted_.load(std::memory_order_acquire)) return false;
        return runQueuedTicks();
    }
    // Whether a tick, posted work or a timer due at or before `time` waits to run.
    bool hasWorkDue(double time) const {
        return !ticks_.empty() || hasPosted_.load(std::memory_order_acquire) ||
               (!queue_.empty() && queue_.front().time <= time);
    }
    // Whether work posted from another thread waits.
    bool hasPosted() const { return hasPosted_.load(std::memory_order_acquire); }
    // Due time of the earliest timer, or +infinity.
    double nextDue() const { return queue_.empty() ? std::numeric_limits<double>::infinity() : queue_.front().time; }
    // Runs every timer due at or before `time`, in due order (ties by creation), at most
    // `limit` of them. Ticks queued by a timer run before the next timer. Returns whether
    // anything ran.
    bool runTimersUntil(double time, std::size_t limit = static_cast<std::size_t>(-1));
    // When the earliest timer is a plain call, takes it out of the queue and runs it, then the
    // ticks it queued; false, leaving it, for any other.
    bool runFrontCall();
    // Calls the frame listeners for a frame at `time` (now()), then runs the ticks they queued.
    void runFrame(double time);
    // runFrame without the ticks, for a caller that runs them next.
    void passFrame(double time);
    // Passes the frames at `frame`, `frame + interval`, ... up to `limit` to the only frame
    // listener's run while it takes them, moving `now` and `frame` on as each of them would.
    // Returns false when it left one (which `frame` then names), or has no run to take them.
    bool passQuietFrames(double& now, double& frame, double interval, double limit);
    // passQuietFrames for frames that are not all of one plain run: worked out as passFrame does,
    // handed over in parts.
    bool passQuietFramesInParts(double& now, double& frame, double interval, double limit);
    // The time of the previous frame (0 before the first).
    double lastFrame() const { return lastFrame_; }

private:
    static inline Loop* current_ = nullptr;
    [[noreturn]] static void noCurrent();
    // A timer lives in a slot, which keeps its place while the loop lives, so that a callback
    // runs where it is kept; finished timers' slots are taken again by new ones.
    struct Timer {
        std::function<void()> fn;
        double interval = -1;  // < 0: one-shot
        TimerId id = 0;  // 0: a free slot, or an interval cleared while its callback runs
        std::uint64_t seq = 0;  // of its entry in the queue
        bool running = false;  // an interval whose callback runs
    };
    // An entry of the queue: a plain call with what it is called with, or the slot of a timer
    // with a callback. One of those whose timer was cleared or is due again later is stale.
    struct Due {
        double time;
        std::uint64_t seq;  // a serial: entries of one loop take them in the order they are made
        TimerCall call;  // null: the timer of slot `arg`
        void* context;
        std::uint64_t arg;
    };
    // The slot number is the low part of an id, a serial unique across loops the high part, so a
    // stale id, from this loop or an earlier one, never names another timer. A plain call's id has
    // the serial of its entry and the slot number no slot has.
    static constexpr unsigned SLOT_BITS = 24;
    static constexpr std::uint32_t CALL_SLOT = (std::uint32_t{1} << SLOT_BITS) - 1;
    static inline TimerId nextSerial_ = 1;
    static std::uint32_t slotOf(TimerId id) {
        return static_cast<std::uint32_t>(id & ((TimerId{1} << SLOT_BITS) - 1));
    }
    // The place in the queue of the plain call with this id, or the queue's size.
    std::size_t findCall(TimerId id) const;
    // Timers by due time and creation order, as a heap with the earliest at the front. Entries of
    // cleared timers with a callback are left in it; the front is never one of them.
    std::vector<Due> queue_;
    std::size_t staleDue_ = 0;
    std::vector<std::unique_ptr<Timer>> slots_;  // each timer on its own, so that none moves
    Timer& timerAt(std::uint32_t slot) { return *slots_[slot]; }
    const Timer& timerAt(std::uint32_t slot) const { return *slots_[slot]; }
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::function<void()>> ticks_;
    std::vector<std::function<void()>> posted_;  // guarded by the mutex of post()
    // Set under that mutex when posted_ gets work, so a turn with nothing posted takes no lock.
    std::atomic<bool> hasPosted_{false};
    Signal<double> frame_;
    std::vector<std::pair<SlotId, QuietFrames>> quiet_;  // the frame listeners with a run
    // The run of the only frame listener while it has one, else null.
    QuietFrames* soleQuiet_ = nullptr;
    void findSoleQuiet() {
        soleQuiet_ = quiet_.size() == 1 && frame_.numListeners() == 1 ? &quiet_.front().second : nullptr;
    }
    double lastFrame_ = 0;
    double frameLag_ = 0;  // what the frames so far have not passed on
    double timeScale_ = 1;
    // Of `elapsed` ms, what a frame does not pass on.
    double unpassed(double elapsed) const;
    static double unpassed(double elapsed, double scale) { return elapsed - std::min(elapsed, MAX_FRAME_MS) * scale; }
    Loop* previous_ = nullptr;
    bool runQueuedTicks();
    TimerId addTimer(std::function<void()>&& fn, double interval, double due);
    std::uint32_t takeSlot();
    std::uint32_t newSlot();
    Timer* find(TimerId id);
    const Timer* find(TimerId id) const;
    void schedule(double due, std::uint32_t slot);
    void push(const Due& due);
    void freeSlot(std::uint32_t slot);
    bool isStale(const Due& due) const {
        if (due.call) return false;
        const Timer& timer = timerAt(static_cast<std::uint32_t>(due.arg));
        return timer.seq != due.seq || timer.id == 0;
    }
    void popFront();
    void dropStale();
    void runInterval(std::uint32_t slot);
};

// A loop whose time moves only when a test says so.
class VirtualLoop : public Loop {
public:
    explicit VirtualLoop(double wallStart = 1767225600000.0);  // 2026-01-01T00:00:00Z
    ~VirtualLoop() override;

    double now() const override { return now_; }
    double wallTime() const override { return wallStart_ + now_; }
    void setWallTime(double ms) { wallStart_ = ms - now_; }

    // Frames every `ms` of virtual time while advancing (0 turns frames off, the default).
    void setFrameInterval(double ms) { frameInterval_ = ms; }

    // Moves time forward by ms, running ticks, timers and frames in time order.
    void advance(double ms);
    // Runs ticks and timers due now until nothing is left to run at the current time. Timers
    // that keep re-arming at the current time, without end, throw std::runtime_error after
    // MAX_TIMERS_AT_ONE_TIME runs instead of hanging.
    void runUntilIdle() {
        if (hasWorkDue(now_)) runDueWork();
    }
    static constexpr std::size_t MAX_TIMERS_AT_ONE_TIME = 1000000;
    // Advances to each next timer until none is left, at most `limitMs` of virtual time.
    // Returns false when timers remain after the limit.
    bool runAll(double limitMs = 3600000);

private:
    // Runs ticks and timers due now until nothing is left, as runUntilIdle does when something is
    // due; `ran` timers are taken to have run first in its first round.
    void runDueWork(std::size_t ran = 0);
    // advance's steps after its first run of due work, up to `target`.
    void advanceTo(double target);
    // advanceTo's turns, from its first look at the next frame and timer on.
    void turnsUntil(double target);
    // advanceTo(due) in a turn that starts with nothing due now, with the earliest timer due at
    // `due`, after now.
    void turnTo(double due);
    double now_ = 0;
    double wallStart_;
    double frameInterval_ = 0;
    double nextFrame_ = 0;
};

// The real loop: SDL events, timers and frames at the display's pace.
class SdlLoop : public Loop {
public:
    SdlLoop();
    double now() const override;
    double wallTime() const override;

    // Every SDL event that the loop polls, before the loop handles it.
    Signal<const void*> sdlEvent;  // const SDL_Event*
    // Runs until quit() or until the window is closed.
    void run(double framesPerSecond = 60);
    void quit() { running_ = false; }

private:
    bool running_ = false;
    std::uint64_t start_;
};

}  // namespace rt
