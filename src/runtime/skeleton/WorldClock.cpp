#include "runtime/skeleton/WorldClock.h"

#include <cmath>
#include <map>
#include <memory>

#include "runtime/Loop.h"

namespace rt {

namespace {
// The clock of each loop. The loop owns its clock through a frame listener that does nothing
// else, so the entry expires when the loop is destroyed.
std::map<const Loop*, std::weak_ptr<WorldClock>>& clocks() {
    static std::map<const Loop*, std::weak_ptr<WorldClock>> m;
    return m;
}
}  // namespace

WorldClock& WorldClock::clock() {
    Loop& loop = Loop::current();
    auto& all = clocks();
    std::erase_if(all, [](const auto& entry) { return entry.second.expired(); });
    if (auto it = all.find(&loop); it != all.end())
        if (auto c = it->second.lock()) return *c;
    auto c = std::make_shared<WorldClock>();
    loop.addFrameListener([c](double) {});
    all[&loop] = c;
    return *c;
}

void WorldClock::advanceTime(double seconds) {
    const double now = Loop::current().frameTime();
    if (std::isnan(seconds) || seconds < 0) seconds = lastFrameTime_ < 0 ? 0 : std::max(0.0, (now - lastFrameTime_) / 1000);
    lastFrameTime_ = now;
    AnimationClock::advanceTime(seconds);
}

}  // namespace rt
