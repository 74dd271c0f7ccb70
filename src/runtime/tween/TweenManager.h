// Runs the tweens and timelines of one loop: its root timeline follows the loop's frame time and
// plays on every frame. Made on first use for the current loop, and gone with that loop.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/Loop.h"

namespace rt {

class Timeline;
class Tween;

class TweenManager : public std::enable_shared_from_this<TweenManager> {
public:
    // The manager of Loop::current().
    static std::shared_ptr<TweenManager> current();
    ~TweenManager();

    Timeline& root() { return *root_; }
    // The root's clock: the loop's frame time in seconds.
    double now() const { return loop_->frameTime() / 1000.0; }
    // Plays everything up to the loop's frame time (what each frame does).
    void step();

    void add(const void* target, Tween* t);
    void remove(const void* target, Tween* t);
    // Registered tweens of a target, oldest first.
    std::vector<std::shared_ptr<Tween>> tweensOf(const void* target) const;

private:
    explicit TweenManager(Loop& loop);
    Loop* loop_;
    std::shared_ptr<Timeline> root_;
    std::unordered_map<const void*, std::vector<Tween*>> byTarget_;
};

}  // namespace rt
