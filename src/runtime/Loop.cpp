#include "runtime/Loop.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <ctime>
#include <iostream>
#include <limits>
#include <mutex>
#include <stdexcept>

#include <SDL.h>

namespace rt {

namespace {
// Guards the current loop against other threads' post() and every loop's posted_.
std::mutex g_postMutex;
// Every living loop: a loop's predecessor is always one of them.
std::vector<Loop*>& liveLoops() {
    static std::vector<Loop*> loops;
    return loops;
}
}  // namespace

LocalDate localDate(double ms) {
    double secs = std::floor(ms / 1000.0);
    std::time_t t = static_cast<std::time_t>(secs);
    std::tm tm{};
    localtime_r(&t, &tm);
    LocalDate d;
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon;
    d.day = tm.tm_mday;
    d.hours = tm.tm_hour;
    d.minutes = tm.tm_min;
    d.seconds = tm.tm_sec;
    d.milliseconds = static_cast<int>(ms - secs * 1000.0);
    d.weekday = tm.tm_wday;
    d.offsetMinutes = static_cast<int>(tm.tm_gmtoff / 60);
    return d;
}

double localTime(int year, int month, int day, int hours, int minutes, int seconds, int ms) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month;
    tm.tm_mday = day;
    tm.tm_hour = hours;
    tm.tm_min = minutes;
    tm.tm_sec = seconds;
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    return static_cast<double>(t) * 1000.0 + ms;
}

// ---- Loop -----------------------------------------------------------------

Loop::Loop() : previous_(current_) {
    liveLoops().push_back(this);
    std::lock_guard<std::mutex> lock(g_postMutex);
    current_ = this;
}

Loop::~Loop() {
    std::erase(liveLoops(), this);
    // A loop made after this one hands the current one back to this one's predecessor instead.
    for (Loop* loop : liveLoops())
        if (loop->previous_ == this) loop->previous_ = previous_;
    std::lock_guard<std::mutex> lock(g_postMutex);
    if (current_ == this) current_ = previous_;
}

void Loop::noCurrent() {
    std::cerr << "rt::Loop::current() called with no loop set\n";
    std::abort();
}

void Loop::setCurrent(Loop* loop) {
    std::lock_guard<std::mutex> lock(g_postMutex);
    current_ = loop;
}

namespace {
// The heap's order: the earliest due time first, ties by creation. A function object, so that the
// heap's steps inline it.
struct LaterThan {
    template <class Due>
    bool operator()(const Due& a, const Due& b) const {
        return a.time != b.time ? a.time > b.time : a.seq > b.seq;
    }
};
constexpr LaterThan laterThan;
}  // namespace

[[gnu::always_inline]] inline void Loop::schedule(double due, std::uint32_t slot) {
    const std::uint64_t seq = nextSerial_++;
    timerAt(slot).seq = seq;
    push(Due{due, seq, nullptr, nullptr, slot});
}

[[gnu::always_inline]] inline void Loop::push(const Due& due) {
    queue_.push_back(due);
    if (queue_.size() > 1) std::push_heap(queue_.begin(), queue_.end(), laterThan);
}

[[gnu::always_inline]] inline std::uint32_t Loop::takeSlot() {
    if (freeSlots_.empty()) return newSlot();
    const std::uint32_t slot = freeSlots_.back();
    freeSlots_.pop_back();
    return slot;
}

std::uint32_t Loop::newSlot() {
    if (slots_.size() >= CALL_SLOT) throw std::length_error("Loop: too many timers");
    slots_.push_back(std::make_unique<Timer>());
    return static_cast<std::uint32_t>(slots_.size() - 1);
}

Loop::TimerId Loop::addTimer(std::function<void()>&& fn, double interval, double due) {
    const std::uint32_t slot = takeSlot();
    Timer& timer = timerAt(slot);
    timer.fn = std::move(fn);
    timer.interval = interval;
    timer.id = (nextSerial_++ << SLOT_BITS) | slot;
    schedule(due, slot);
    return timer.id;
}

Loop::Timer* Loop::find(TimerId id) {
    const std::uint32_t slot = slotOf(id);
    return id != 0 && slot < slots_.size() && timerAt(slot).id == id ? &timerAt(slot) : nullptr;
}

std::size_t Loop::findCall(TimerId id) const {
    if (slotOf(id) != CALL_SLOT) return queue_.size();
    const std::uint64_t serial = id >> SLOT_BITS;
    return static_cast<std::size_t>(
        std::find_if(queue_.begin(), queue_.end(), [serial](const Due& due) { return due.call && due.seq == serial; }) -
        queue_.begin());
}

const Loop::Timer* Loop::find(TimerId id) const { return const_cast<Loop*>(this)->find(id); }

[[gnu::always_inline]] inline void Loop::freeSlot(std::uint32_t slot) {
    Timer& timer = timerAt(slot);
    timer.fn = nullptr;  // what the callback holds goes now
    timer.id = 0;
    timer.running = false;
    freeSlots_.push_back(slot);
}

inline void Loop::popFront() {
    if (queue_.size() > 1) std::pop_heap(queue_.begin(), queue_.end(), laterThan);
    queue_.pop_back();
    // Only when dropStale has something to do.
    if ((!queue_.empty() && isStale(queue_.front())) || (staleDue_ > 64 && staleDue_ * 2 > queue_.size()))
        dropStale();
}

void Loop::dropStale() {
    while (!queue_.empty() && isStale(queue_.front())) {
        std::pop_heap(queue_.begin(), queue_.end(), laterThan);
        queue_.pop_back();
        --staleDue_;
    }
    // Many cleared timers far ahead: the heap is rebuilt without them.
    if (staleDue_ > 64 && staleDue_ * 2 > queue_.size()) {
        std::erase_if(queue_, [this](const Due& due) { return isStale(due); });
        std::make_heap(queue_.begin(), queue_.end(), laterThan);
        staleDue_ = 0;
    }
}

Loop::TimerId Loop::setTimeout(double ms, std::function<void()> fn) {
    return addTimer(std::move(fn), -1, now() + std::max(0.0, ms));
}

// Flattened: the queue's steps inline, as for a timer set at every step of a game.
[[gnu::flatten]] Loop::TimerId Loop::setTimeout(double ms, TimerCall fn, void* context, std::uint64_t arg) {
    const std::uint64_t serial = nextSerial_++;
    push(Due{now() + std::max(0.0, ms), serial, fn, context, arg});
    return serial << SLOT_BITS | CALL_SLOT;
}

Loop::TimerId Loop::setInterval(double ms, std::function<void()> fn) {
    const double period = std::max(0.0, ms);
    return addTimer(std::move(fn), period, now() + period);
}

void Loop::clearTimer(TimerId id) {
    if (const std::size_t call = findCall(id); call < queue_.size()) {
        // Out of the queue at once: the heap is made again without it.
        queue_[call] = queue_.back();
        queue_.pop_back();
        std::make_heap(queue_.begin(), queue_.end(), laterThan);
        dropStale();
        return;
    }
    Timer* timer = find(id);
    if (!timer) return;
    const std::uint32_t slot = slotOf(id);
    ++staleDue_;  // its entry in the queue
    // A callback that clears its own interval goes on running: its slot is freed when it returns.
    if (timer->running)
        timer->id = 0;
    else
        freeSlot(slot);
    dropStale();
}

bool Loop::hasTimer(TimerId id) const { return find(id) != nullptr || findCall(id) < queue_.size(); }

void Loop::nextTick(std::function<void()> fn) { ticks_.push_back(std::move(fn)); }

void Loop::post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(g_postMutex);
    if (!current_) return;
    current_->posted_.push_back(std::move(fn));
    current_->hasPosted_.store(true, std::memory_order_release);
}

void Loop::reportUncaught(const Value& thrown) {
    if (uncaughtError.numListeners() == 0) {
        std::cerr << "Uncaught " << thrown.toString() << "\n";
        return;
    }
    try {
        uncaughtError.dispatch(thrown);
    } catch (...) {
        std::cerr << "uncaught-error handler threw\n";
    }
}

void Loop::guarded(const std::function<void()>& fn) {
    try {
        fn();
    } catch (...) {
        reportUncaught(valueOfException(std::current_exception()));
    }
}

bool Loop::runQueuedTicks() {
    if (hasPosted_.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(g_postMutex);
        for (auto& fn : posted_) ticks_.push_back(std::move(fn));
        posted_.clear();
        hasPosted_.store(false, std::memory_order_relaxed);
    }
    if (ticks_.empty()) return false;
    bool ran = false;
    std::size_t i = 0;
    while (i < ticks_.size()) {
        // Ticks queued meanwhile are appended and run in this same pass.
        auto fn = std::move(ticks_[i]);
        ++i;
        ran = true;
        guarded(fn);
        if (i >= 4096 && i == ticks_.size()) break;
    }
    ticks_.erase(ticks_.begin(), ticks_.begin() + static_cast<std::ptrdiff_t>(i));
    return ran;
}

[[gnu::always_inline]] inline bool Loop::runFrontCall() {
    const Due front = queue_.front();
    if (!front.call) return false;
    popFront();
    try {
        front.call(front.context, front.arg);
    } catch (...) {
        reportUncaught(valueOfException(std::current_exception()));
    }
    runTicks();
    return true;
}

bool Loop::runTimersUntil(double time, std::size_t limit) {
    std::size_t runs = 0;
    for (; runs < limit && !queue_.empty() && queue_.front().time <= time; ++runs) {
        if (runFrontCall()) continue;
        const auto slot = static_cast<std::uint32_t>(queue_.front().arg);
        popFront();
        Timer& timer = timerAt(slot);
        if (timer.interval >= 0) {
            schedule(now() + std::max(timer.interval, 0.001), slot);
            runInterval(slot);
            continue;
        }
        const std::function<void()> fn = std::move(timer.fn);
        freeSlot(slot);
        guarded(fn);
        runTicks();
    }
    return runs > 0;
}

void Loop::runInterval(std::uint32_t slot) {
    Timer& timer = timerAt(slot);
    if (timer.running) {
        // Due again in a turn that its own callback runs: a copy runs, the callback stays as it is.
        const std::function<void()> fn = timer.fn;
        guarded(fn);
        runTicks();
        return;
    }
    // The callback runs where it is kept: an interval cleared meanwhile keeps its slot until the
    // call returns.
    timer.running = true;
    guarded(timer.fn);
    timer.running = false;
    const bool cleared = timer.id == 0;
    runTicks();
    if (cleared) freeSlot(slot);
}

void Loop::setTimeScale(double scale) {
    if (!(scale >= 0) || !std::isfinite(scale))
        throw std::invalid_argument("time scale must be a finite number >= 0");
    timeScale_ = scale;
}

double Loop::unpassed(double elapsed) const { return unpassed(elapsed, timeScale_); }

double Loop::frameTime() const {
    const double t = now();
    return t - frameLag_ - unpassed(std::max(0.0, t - lastFrame_));
}

SlotId Loop::addFrameListener(FrameListener fn) {
    const SlotId id = frame_.add(std::move(fn));
    findSoleQuiet();
    return id;
}

SlotId Loop::addFrameListener(FrameListener fn, QuietFrames quiet) {
    const SlotId id = frame_.add(std::move(fn));
    if (quiet) quiet_.emplace_back(id, std::move(quiet));
    findSoleQuiet();
    return id;
}

void Loop::removeFrameListener(SlotId id) {
    frame_.remove(id);
    std::erase_if(quiet_, [id](const auto& entry) { return entry.first == id; });
    findSoleQuiet();
}

[[gnu::always_inline]] inline bool Loop::passQuietFrames(double& now, double& frame, double interval, double limit) {
    // Each listener with a run is one of the frame listeners.
    assert((soleQuiet_ != nullptr) == (quiet_.size() == 1 && frame_.numListeners() == 1));
    if (!soleQuiet_) return false;
    const double scale = timeScale_;
    // At scale 1, a frame within the cap loses +0 exactly, which leaves the lag as it is. From
    // times at or before the next frame on, each frame is at its own time, after the one before (a
    // sum with a positive interval never falls). Each frame after the first follows the one before
    // by the interval and the rounding of their sum (below 2^-13 ms for times under 2^40 ms):
    // within the cap while the interval is at most half of it. The first one is checked. All of
    // them go in one run, worked out as the listener takes them.
    if (scale == 1 && interval > 0 && interval <= MAX_FRAME_MS / 2 && limit < 0x1p40 && now <= frame &&
        lastFrame_ <= frame && frame <= limit && frame - lastFrame_ <= MAX_FRAME_MS) {
        FrameRun run(lastFrame_, frame, interval, limit);
        (*soleQuiet_)(run);
        if (run.taken_ > 0) {
            now = lastFrame_ = run.previous_;
            frame = run.time_;
        }
        return !(run.time_ <= limit);
    }
    return passQuietFramesInParts(now, frame, interval, limit);
}

bool Loop::passQuietFramesInParts(double& now, double& frame, double interval, double limit) {
    const double scale = timeScale_;
    constexpr std::size_t RUN = 64;  // frames handed over at once
    double seconds[RUN];
    while (frame <= limit) {
        double at = now, next = frame, last = lastFrame_, lag = frameLag_;
        // A frame's arithmetic is passFrame's, at the time VirtualLoop::advance gives it.
        const auto pass = [&] {
            at = std::max(at, next);
            const double elapsed = std::max(0.0, at - last);
            const double lost = unpassed(elapsed, scale);
            lag += lost;
            last = at;
            next += interval;
            return (elapsed - lost) / 1000.0;
        };
        std::size_t count = 0;
        // As above, the same frames as pass() gives, up to one past the cap.
        if (scale == 1 && interval > 0 && at <= next && last <= next) {
            double previous = last, time = next;
            for (; count < RUN && time <= limit && time - previous <= MAX_FRAME_MS; ++count) {
                seconds[count] = (time - previous) / 1000.0;
                previous = time;
                time += interval;
            }
            if (count > 0) {
                at = last = previous;
                next = time;
            }
        }
        for (; count < RUN && next <= limit; ++count) seconds[count] = pass();
        FrameRun run(seconds, count);
        (*soleQuiet_)(run);
        const std::size_t taken = run.taken_;
        if (taken < count) {
            // Up to the frame it left, passed again.
            at = now, next = frame, last = lastFrame_, lag = frameLag_;
            for (std::size_t i = 0; i < taken; ++i) pass();
        }
        now = at;
        lastFrame_ = last;
        frameLag_ = lag;
        frame = next;
        if (taken < count) return false;
    }
    return true;
}

void Loop::runFrame(double time) {
    passFrame(time);
    runTicks();
}

[[gnu::always_inline]] inline void Loop::passFrame(double time) {
    const double elapsed = std::max(0.0, time - lastFrame_);
    const double lost = unpassed(elapsed);
    frameLag_ += lost;
    lastFrame_ = time;
    const double passed = elapsed - lost;
    try {
        frame_.dispatch(passed / 1000.0);
    } catch (...) {
        reportUncaught(valueOfException(std::current_exception()));
    }
}

// ---- VirtualLoop ----------------------------------------------------------

VirtualLoop::VirtualLoop(double wallStart) : wallStart_(wallStart) {}

VirtualLoop::~VirtualLoop() = default;

void VirtualLoop::runDueWork(std::size_t ran) {
    constexpr std::size_t perRound = 1000;
    assert(ran < perRound);
    for (std::size_t round = 0; round < MAX_TIMERS_AT_ONE_TIME / perRound; ++round) {
        bool any = runTicks() || ran > 0;
        any = runTimersUntil(now_, perRound - ran) || any;
        ran = 0;
        // A round with nothing due would run nothing.
        if (!any || !hasWorkDue(now_)) return;
    }
    throw std::runtime_error("VirtualLoop: timers keep re-arming at " + numberToString(now_) +
                             " ms without time passing");
}

void VirtualLoop::advance(double ms) {
    const double target = now_ + std::max(0.0, ms);
    runUntilIdle();
    advanceTo(target);
}

[[gnu::always_inline]] inline void VirtualLoop::advanceTo(double target) {
    if (frameInterval_ > 0 && nextFrame_ <= now_) nextFrame_ = now_ + frameInterval_;
    turnsUntil(target);
}

void VirtualLoop::turnsUntil(double target) {
    for (;;) {
        const double due = nextDue();
        double frame = frameInterval_ > 0 ? nextFrame_ : std::numeric_limits<double>::infinity();
        // Frames before the next timer that the only listener takes by itself pass as one run. It
        // sets no timer: when it took them all, the next is the timer, or a frame after the target.
        if (frame <= due && frame <= target && !hasWorkDue(now_)) {
            passQuietFrames(now_, nextFrame_, frameInterval_, std::min(due, target));
            frame = nextFrame_;
            assert(due == nextDue());
        }
        const double next = std::min(due, frame);
        if (next > target) break;
        now_ = std::max(now_, next);
        if (frame <= due) {
            nextFrame_ = frame + frameInterval_;
            passFrame(now_);  // its ticks run first thing in what is due now
        }
        runUntilIdle();
    }
    now_ = target;
    runUntilIdle();
}

// advanceTo's first turn, knowing that nothing is due now and the target is the next timer's due
// time: the same frames, the same timers and ticks, in the same order.
[[gnu::always_inline]] inline void VirtualLoop::turnTo(double due) {
    assert(!hasWorkDue(now_) && due == nextDue() && due > now_);
    const double interval = frameInterval_;
    double frame = std::numeric_limits<double>::infinity();
    if (interval > 0) {
        if (nextFrame_ <= now_) nextFrame_ = now_ + interval;
        frame = nextFrame_;
        if (frame <= due) {
            passQuietFrames(now_, nextFrame_, interval, due);
            frame = nextFrame_;
        }
    }
    if (frame <= due) {
        // A frame the listeners get: the rest of the turn and the turns after it as advanceTo's.
        now_ = std::max(now_, frame);
        nextFrame_ = frame + interval;
        passFrame(now_);
        runUntilIdle();
        turnsUntil(due);
        return;
    }
    now_ = std::max(now_, due);
    if (runFrontCall()) {
        if (hasWorkDue(now_)) runDueWork(1);
    } else {
        runDueWork();
    }
    // Nothing is due now: advanceTo's next turn would end it, unless a timer turned frames on
    // with a next frame that is not after now.
    if (frameInterval_ > 0 && nextFrame_ <= due) turnsUntil(due);
}

bool VirtualLoop::runAll(double limitMs) {
    const double end = now_ + limitMs;
    runUntilIdle();
    // advance(nextDue() - now_) each time, with its steps inline. Nothing is due now at the start of
    // each: the one before ran until idle.
    for (double due; (due = nextDue()) <= end;) {
        const double target = now_ + std::max(0.0, due - now_);
        if (target == due && due > now_ && due < std::numeric_limits<double>::infinity() && !hasPosted()) {
            turnTo(due);
            continue;
        }
        runUntilIdle();
        advanceTo(target);
    }
    return nextDue() == std::numeric_limits<double>::infinity();
}

// ---- SdlLoop --------------------------------------------------------------

SdlLoop::SdlLoop() : start_(SDL_GetTicks64()) {}

double SdlLoop::now() const { return static_cast<double>(SDL_GetTicks64() - start_); }

double SdlLoop::wallTime() const {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

void SdlLoop::run(double framesPerSecond) {
    running_ = true;
    const double frameMs = 1000.0 / framesPerSecond;
    while (running_) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            guarded([&] { sdlEvent.dispatch(&ev); });
            if (ev.type == SDL_QUIT) running_ = false;
        }
        runTicks();
        runTimersUntil(now());
        const double t = now();
        if (t - lastFrame() >= frameMs) runFrame(t);
        double wait = std::min(nextDue(), lastFrame() + frameMs) - now();
        if (running_ && wait > 1) SDL_Delay(static_cast<Uint32>(std::min(wait, frameMs)));
    }
}

}  // namespace rt
