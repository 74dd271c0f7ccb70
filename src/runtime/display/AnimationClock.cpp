/*
 * Steps weakly held animatables and tolerates adds, removes and purges made from inside a step.
 * While depth_ is above zero, entries are only blanked, so indexes stay put. The outermost step
 * sweeps the blanks out.
 */
#include "runtime/display/AnimationClock.h"

#include <algorithm>

namespace rt {

void AnimationClock::add(const std::shared_ptr<Animatable>& object) {
    if (!object || contains(object.get())) return;
    objects_.push_back(Entry{object, object.get()});
}

void AnimationClock::remove(const Animatable* object) {
    for (auto& e : objects_)
        if (e.raw == object) e = Entry{};
    if (depth_ == 0) std::erase_if(objects_, [](const Entry& e) { return e.raw == nullptr; });
}

bool AnimationClock::contains(const Animatable* object) const {
    return object && std::any_of(objects_.begin(), objects_.end(), [&](const Entry& e) { return e.raw == object; });
}

void AnimationClock::purge() {
    for (auto& e : objects_) e = Entry{};
    if (depth_ == 0) objects_.clear();
}

void AnimationClock::advanceTime(double seconds) {
    elapsed_ += seconds;
    ++depth_;
    // Taken before the loop: with 3 entries, one added during a step lands at index 3.
    const std::size_t count = objects_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Keeps the object alive through its own step.
        auto object = objects_[i].object.lock();
        if (!object || objects_[i].raw == nullptr) {
            objects_[i] = Entry{};
            continue;
        }
        object->advanceTime(seconds);
    }
    if (--depth_ == 0) std::erase_if(objects_, [](const Entry& e) { return e.raw == nullptr; });
}

}  // namespace rt
