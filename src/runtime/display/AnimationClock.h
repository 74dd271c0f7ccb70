// Moves animatables (frame animations, skeletons, nested clocks) on by the frame's seconds.
// The clock holds them weakly: one that is gone simply drops out.
#pragma once

#include <memory>
#include <vector>

#include "runtime/display/Animatable.h"

namespace rt {

class AnimationClock : public Animatable {
public:
    // Adding one twice keeps one entry.
    void add(const std::shared_ptr<Animatable>& object);
    void remove(const Animatable* object);
    bool contains(const Animatable* object) const;
    void purge();
    // Removed ones are not moved on; ones added meanwhile wait for the next call.
    void advanceTime(double seconds) override;
    double elapsedTime() const { return elapsed_; }

private:
    struct Entry {
        std::weak_ptr<Animatable> object;
        const Animatable* raw;
    };
    std::vector<Entry> objects_;
    double elapsed_ = 0;
    int depth_ = 0;
};

}  // namespace rt
