/*
 * Holds child animations in a list sorted by start time and renders them from its own play head,
 * or from the manager's clock when it is the root. A child's local time is this timeline's time
 * minus the child's start. Moving or removing a child leaves a stale entry behind, which compact()
 * erases once no walk is running, so callbacks can change the list while it is being walked. add()
 * places a child afresh, whereas place() and reposition() keep its play state.
 */
#include "runtime/tween/Timeline.h"

#include <algorithm>

#include "runtime/tween/Tween.h"
#include "runtime/tween/TweenManager.h"

namespace rt {

Timeline::Timeline(const AnimationVars& vars) : Animation(0, vars.timing()) {}

Timeline::Timeline(RootTag, TweenManager* manager) : Animation(0, AnimationTiming{}), rootOf_(manager) {}

Timeline::~Timeline() {
    for (auto& e : entries_)
        if (isLive(e)) e.anim->parent_ = nullptr;
}

std::shared_ptr<Timeline> Timeline::create(const AnimationVars& vars) {
    std::shared_ptr<Timeline> tl(new Timeline(vars));
    tl->attachToRoot();
    return tl;
}

// The latest end among the children, cached until the list changes. A child that repeats for ever
// makes it infinite.
double Timeline::duration() const {
    if (durationDirty_) {
        double end = 0;
        for (auto& e : entries_)
            if (isLive(e)) end = std::max(end, e.anim->startTime_ + e.anim->totalDuration());
        durationCache_ = end;
        durationDirty_ = false;
    }
    return durationCache_;
}

double Timeline::currentTime() const {
    return rootOf_ ? rootOf_->now() : time_;
}

Timeline& Timeline::append(const std::shared_ptr<Animation>& a, double offset) {
    // A negative offset overlaps the end: with duration 4 and offset -1 the child goes in at 3.
    if (a) add(a, duration() + offset);
    return *this;
}

Timeline& Timeline::insert(const std::shared_ptr<Animation>& a, double time) {
    if (a) add(a, time);
    return *this;
}

Timeline& Timeline::insert(const std::shared_ptr<Animation>& a, const std::string& label) {
    const double at = labelTime(label);
    // An unknown label gives -1, and the child then goes to the end.
    return insert(a, at < 0 ? duration() : at);
}

Timeline& Timeline::appendCall(TweenCallback cb, double offset) {
    return append(Tween::call(std::move(cb)), offset);
}

Timeline& Timeline::insertCall(TweenCallback cb, double time) {
    return insert(Tween::call(std::move(cb)), time);
}

Timeline& Timeline::addLabel(const std::string& name, double time) {
    labels_[name] = time;
    return *this;
}

double Timeline::labelTime(const std::string& name) const {
    auto it = labels_.find(name);
    return it == labels_.end() ? -1 : it->second;
}

void Timeline::clear() {
    // Raising the depth stops remove() from erasing entries under this loop; the compact() below
    // clears them in one go.
    ++depth_;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (isLive(entries_[i])) remove(entries_[i].anim.get());
    --depth_;
    compact();
    labels_.clear();
}

std::vector<std::shared_ptr<Animation>> Timeline::children() const {
    std::vector<std::shared_ptr<Animation>> out;
    for (auto& e : entries_)
        if (isLive(e)) out.push_back(e.anim);
    return out;
}

void Timeline::play(double time) {
    seek(time);
    resume();
}

void Timeline::play(const std::string& label) {
    const double at = labelTime(label);
    if (at >= 0) play(at);
}

void Timeline::add(const std::shared_ptr<Animation>& a, double at) {
    if (a->killed_) return;
    for (const Timeline* p = this; p; p = p->parent_)
        if (p == a.get()) return;  // a timeline never goes inside itself
    if (a->parent_) a->parent_->remove(a.get());
    // Placed afresh: it plays from its start when this timeline reaches it.
    a->began_ = a->completed_ = a->initted_ = false;
    a->totalTime_ = 0;
    a->manager_ = manager_;
    // The delay becomes part of the start: added at 2 with a delay of 0.5, local time 0 lies at
    // 2.5.
    place(a, at + a->delay_);
}

// The caller must already have removed the animation or counted its old entry as stale. The new
// slot number is what tells the live entry from older ones for the same animation.
void Timeline::place(std::shared_ptr<Animation> a, double startTime) {
    a->startTime_ = startTime;
    a->parent_ = this;
    a->slot_ = nextSlot_++;
    durationDirty_ = true;
    // After every entry that starts at the same time or earlier: ties keep the order of placing.
    auto it = std::upper_bound(entries_.begin(), entries_.end(), startTime,
                               [](double t, const Entry& e) { return t < e.start; });
    // Read before the pointer is moved into the entry. The entry also keeps its own copy of the
    // start, so stale entries hold their sorted place when the animation moves.
    const std::uint64_t slot = a->slot_;
    entries_.insert(it, Entry{std::move(a), slot, startTime});
}

void Timeline::remove(Animation* a) {
    if (a->parent_ != this) return;
    a->parent_ = nullptr;
    durationDirty_ = true;
    ++stale_;
    // Can destroy the animation if the entry was its last owner, so `a` must not be used after
    // this.
    compact();
}

void Timeline::reposition(Animation* a, double startTime) {
    if (a->parent_ != this || a->startTime_ == startTime) return;
    auto self = a->shared_from_this();
    ++stale_;  // the current entry turns stale when a new slot is given
    place(std::move(self), startTime);
    compact();
}

void Timeline::compact() {
    // During a walk erasing would shift the indexes, so it waits until the outermost walk ends.
    if (depth_ > 0 || stale_ == 0) return;
    std::erase_if(entries_, [this](const Entry& e) { return !isLive(e); });
    stale_ = 0;
}

template <class F>
void Timeline::eachChild(bool backwards, F&& render) {
    // Callbacks may add, remove or move children meanwhile: entries are only inserted, stale
    // ones stay until the walk is over, and a child rendered twice at one time changes nothing.
    ++depth_;
    // Going back, later children are undone first, so where two change the same thing the earlier
    // one has the last word. Indexes are used because an insertion may move the entries in memory.
    if (backwards) {
        for (std::size_t i = entries_.size(); i-- > 0;)
            if (i < entries_.size() && isLive(entries_[i]) && !entries_[i].anim->paused_)
                render(*entries_[i].anim);
    } else {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (isLive(entries_[i]) && !entries_[i].anim->paused_) render(*entries_[i].anim);
    }
    --depth_;
    compact();
}

void Timeline::renderCycle(double time) {
    const bool backwards = time < time_;
    // Set before the children render, since their callbacks may seek or pause, which reads this
    // time.
    time_ = time;
    eachChild(backwards, [time](Animation& a) {
        // A begun child is rendered even before its start, so that it rewinds: with start 3, a
        // jump back to 1 renders it at -2. Children that have not begun are left alone.
        if (a.startTime_ <= time || a.began_) a.render(time - a.startTime_);
    });
}

void Timeline::rewind() {
    time_ = 0;
    // Any negative time means before the start; children that never began ignore it.
    eachChild(true, [](Animation& a) { a.render(-1); });
}

void Timeline::renderRoot(double now) {
    time_ = now;
    eachChild(false, [now](Animation& a) {
        // A child whose start lies ahead, such as one waiting its delay, is left alone until the
        // clock reaches it.
        if (a.startTime_ <= now) a.render(now - a.startTime_);
    });
}

}  // namespace rt
