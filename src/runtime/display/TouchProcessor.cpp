/*
 * Keeps the list of live touches and turns each accepted pointer update into one dispatched event.
 * An update first ages the existing touches, then applies the new state, dispatches, and only
 * afterwards drops the ended ones, so listeners still see the Ended phase. Hover targets left
 * behind are collected while applying and consumed by the dispatch.
 */
#include "runtime/display/TouchProcessor.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "runtime/Loop.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TouchEvent.h"

namespace rt {

TouchProcessor::TouchProcessor(Stage& stage) : stage_(stage) {}

Touch* TouchProcessor::find(int id) {
    for (auto& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

void TouchProcessor::update(int id, TouchPhase phase, double x, double y, bool shiftKey, bool ctrlKey) {
    const double now = Loop::hasCurrent() ? Loop::current().now() / 1000.0 : 0;
    // Touches that were dispatched moving or beginning stand still now, unless updated below.
    for (auto& t : touches_)
        if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) t.phase = TouchPhase::Stationary;
    // The ageing above has already happened even when the update is dropped here.
    if (!find(id) && phase != TouchPhase::Began && phase != TouchPhase::Hover) return;
    apply(id, phase, x, y, now);
    // The second touch is the point reflection of the mouse: on an 800 by 600 stage, (100, 200)
    // gives (700, 400). Ctrl matters only at the press; the pair then lasts until the release,
    // whose Ended must reach the second touch before the flag is cleared.
    if (id == 0 && simulateMultiTouch) {
        const double mx = stage_.stageWidth() - x, my = stage_.stageHeight() - y;
        if (phase == TouchPhase::Began && ctrlKey) simulating_ = true;
        if (simulating_ && phase != TouchPhase::Hover) apply(SIMULATED_ID, phase, mx, my, now);
        if (phase == TouchPhase::Ended) simulating_ = false;
    }
    dispatch(shiftKey, ctrlKey);
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
}

void TouchProcessor::apply(int id, TouchPhase phase, double x, double y, double now) {
    Touch* t = find(id);
    const bool fresh = !t;
    if (!t) {
        touches_.push_back(Touch());
        t = &touches_.back();
        t->id = id;
        // A new touch starts with previous equal to current, so its first movement is zero.
        t->previousGlobalX = x, t->previousGlobalY = y;
    } else {
        t->previousGlobalX = t->globalX, t->previousGlobalY = t->globalY;
    }
    const TouchPhase before = t->phase;
    t->globalX = x, t->globalY = y;
    t->phase = phase;
    t->timestamp = now;
    if (phase == TouchPhase::Began || phase == TouchPhase::Hover) {
        DisplayObject* old = t->target();
        DisplayObject* hit = stage_.hitTest(Point(x, y), true);
        std::shared_ptr<DisplayObject> target = hit ? hit->self() : nullptr;
        if (phase == TouchPhase::Hover && old && old != hit) hoverTargets_.push_back(old->self());
        t->setTarget(target);
    }
    // A new Touch already has the phase Began by default, so the old phase alone could not tell a
    // first press; hence the separate flag.
    if (phase == TouchPhase::Began && (fresh || before != TouchPhase::Began)) {
        // With the default limits, presses at 1.0 s and 1.2 s, 10 apart, count 1 and 2; another at
        // 1.6 s is 0.4 s late and counts 1 again.
        const bool again = now - lastTapTime_ <= multitapTime &&
                           std::hypot(x - lastTapX_, y - lastTapY_) <= multitapDistance;
        t->tapCount = again ? lastTapCount_ + 1 : 1;
        lastTapTime_ = now, lastTapX_ = x, lastTapY_ = y, lastTapCount_ = t->tapCount;
    }
}

void TouchProcessor::cancelAll() {
    for (auto& t : touches_) {
        // Previous is set to current so that the closing event reports no movement.
        t.previousGlobalX = t.globalX, t.previousGlobalY = t.globalY;
        t.phase = TouchPhase::Ended;
    }
    if (!touches_.empty()) dispatch(false, false);
    touches_.clear();
    simulating_ = false;
}

void TouchProcessor::dispatch(bool shiftKey, bool ctrlKey) {
    // Every target, including one a hover just left, gets the event; each object once.
    std::vector<std::shared_ptr<DisplayObject>> targets;
    for (const auto& t : touches_)
        if (DisplayObject* o = t.target()) targets.push_back(o->self());
    for (const auto& w : hoverTargets_)
        if (auto o = w.lock()) targets.push_back(o);
    hoverTargets_.clear();
    TouchEvent event(touches_, shiftKey, ctrlKey);
    std::unordered_set<const EventDispatcher*> notified;
    for (const auto& target : targets) {
        std::vector<std::shared_ptr<EventDispatcher>> path;
        // With siblings A and B touched under P, A's path holds A, P and P's parents, and B's path
        // only B. A target already reached as another's ancestor leaves an empty path.
        for (DisplayObject* o = target.get(); o; o = o->parent())
            if (!notified.count(o)) path.push_back(o->shared_from_this());
        if (path.empty()) continue;
        for (const auto& p : path) notified.insert(p.get());
        EventDispatcher::dispatchAlong(event, *target, path);
    }
}

}  // namespace rt
