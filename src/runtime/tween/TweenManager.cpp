#include "runtime/tween/TweenManager.h"

#include <algorithm>
#include <map>

#include "runtime/tween/Timeline.h"
#include "runtime/tween/Tween.h"

namespace rt {

namespace {
// The manager of each loop. The loop owns its manager through the frame listener, so the
// entry expires when the loop is destroyed.
std::map<const Loop*, std::weak_ptr<TweenManager>>& managers() {
    static std::map<const Loop*, std::weak_ptr<TweenManager>> m;
    return m;
}
}  // namespace

TweenManager::TweenManager(Loop& loop) : loop_(&loop) {}

TweenManager::~TweenManager() {
    // Tweens going with the root must not reach back into this manager.
    byTarget_.clear();
    root_.reset();
}

std::shared_ptr<TweenManager> TweenManager::current() {
    Loop& loop = Loop::current();
    auto& all = managers();
    std::erase_if(all, [](const auto& entry) { return entry.second.expired(); });
    if (auto it = all.find(&loop); it != all.end())
        if (auto m = it->second.lock()) return m;
    std::shared_ptr<TweenManager> m(new TweenManager(loop));
    m->root_.reset(new Timeline(Timeline::RootTag{}, m.get()));
    m->root_->manager_ = m;
    m->root_->time_ = m->now();
    loop.addFrameListener([m](double) { m->step(); });
    all[&loop] = m;
    return m;
}

void TweenManager::step() {
    auto keep = root_;
    keep->renderRoot(now());
}

void TweenManager::add(const void* target, Tween* t) {
    byTarget_[target].push_back(t);
}

void TweenManager::remove(const void* target, Tween* t) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    std::erase(it->second, t);
    if (it->second.empty()) byTarget_.erase(it);
}

std::vector<std::shared_ptr<Tween>> TweenManager::tweensOf(const void* target) const {
    std::vector<std::shared_ptr<Tween>> out;
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return out;
    for (Tween* t : it->second)
        if (auto p = std::static_pointer_cast<Tween>(t->weak_from_this().lock())) out.push_back(std::move(p));
    return out;
}

}  // namespace rt
