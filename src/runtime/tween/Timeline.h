// A sequence of animations placed at times on its own clock: appended one after another,
// inserted at absolute times or labels, with embedded calls and nested timelines.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/tween/Animation.h"

namespace rt {

class Timeline : public Animation {
public:
    // A new timeline, placed in the current root and playing at once (an empty one
    // completes on the next frame unless something is added first).
    static std::shared_ptr<Timeline> create(const AnimationVars& vars = {});
    ~Timeline() override;

    // End of the last child, in seconds.
    double duration() const override;
    // Local time of the current cycle.
    double time() const { return time_; }

    // Places `a` (taken out of wherever it was) `offset` seconds after the current end.
    // A null animation is skipped and takes no time.
    Timeline& append(const std::shared_ptr<Animation>& a, double offset = 0);
    // Places `a` at an absolute time, or at a label (the end when the label is unknown).
    Timeline& insert(const std::shared_ptr<Animation>& a, double time = 0);
    Timeline& insert(const std::shared_ptr<Animation>& a, const std::string& label);
    Timeline& appendCall(TweenCallback cb, double offset = 0);
    Timeline& insertCall(TweenCallback cb, double time);
    Timeline& addLabel(const std::string& name, double time);
    // Time of a label; -1 when there is no such label.
    double labelTime(const std::string& name) const;
    // Removes every child and label.
    void clear();
    // Children in time order.
    std::vector<std::shared_ptr<Animation>> children() const;

    using Animation::play;
    // Jumps to a time or a label and plays from there.
    void play(double time);
    void play(const std::string& label);

protected:
    explicit Timeline(const AnimationVars& vars);
    void renderCycle(double time) override;
    void rewind() override;

private:
    friend class Animation;
    friend class TweenManager;
    struct Entry {
        std::shared_ptr<Animation> anim;
        std::uint64_t slot;
        double start;  // start time when placed; entries stay sorted by it
    };
    struct RootTag {};
    Timeline(RootTag, TweenManager* manager);

    // Places `a` with its local time 0 at `at` (its delay comes on top).
    void add(const std::shared_ptr<Animation>& a, double at);
    // Takes `a` out (lazily: its entry turns stale).
    void remove(Animation* a);
    // Moves `a` to a new start time, keeping the list in time order.
    void reposition(Animation* a, double startTime);
    void place(std::shared_ptr<Animation> a, double startTime);
    bool isLive(const Entry& e) const { return e.anim->parent_ == this && e.anim->slot_ == e.slot; }
    void compact();
    // Calls render on every live child that is not paused, in time order or backwards.
    template <class F>
    void eachChild(bool backwards, F&& render);
    // Current time on this timeline's clock.
    double currentTime() const;
    // The root's frame: plays every top-level animation up to `now` seconds.
    void renderRoot(double now);

    std::vector<Entry> entries_;
    std::map<std::string, double> labels_;
    double time_ = 0;
    int depth_ = 0;  // renders in progress
    std::size_t stale_ = 0;
    std::uint64_t nextSlot_ = 1;
    mutable double durationCache_ = 0;
    mutable bool durationDirty_ = true;
    TweenManager* rootOf_ = nullptr;  // set on the root timeline only
};

}  // namespace rt
