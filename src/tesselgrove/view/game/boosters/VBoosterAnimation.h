// A booster's animation over the game screen: shown while its booster is selected (add), taken
// away when it is cancelled or has played (remove) and played when it is used (play). It only
// shows the booster: the board engine removes the gems on its own timers and waits for nothing.
//
// Made by the game screen on the first selection of its booster and kept for every later level.
// Held by a shared_ptr; call init() once after construction (builds the pictures).
#pragma once

#include <memory>
#include <string>

#include "runtime/Value.h"
#include "runtime/display/Sprite.h"
#include "runtime/tween/Tween.h"

namespace lib {
class Image;
}
namespace rt {
class Timeline;
}

namespace tesselgrove {

class TimeSet;
class VGame;
class VGameHost;

class VBoosterAnimation : public rt::Sprite {
public:
    explicit VBoosterAnimation(const std::shared_ptr<VGame>& vgame);
    ~VBoosterAnimation() override;

    virtual void init() {}
    virtual void resize() {}
    // On selection.
    virtual void add() {}
    // On cancellation, and at the end of a play.
    virtual void remove() {}
    virtual void hide();
    // On use; `data` is what the board engine's use of the booster returned.
    virtual void play(const rt::Value& data = rt::Value::null());

    // The timeline of the current play; none before the first.
    const std::shared_ptr<rt::Timeline>& playTimeline() const { return _timeline; }

protected:
    // Puts the shadow under the tool.
    virtual void updateShadow() {}

    // A picture of the board's atlas, with trilinear smoothing or without.
    std::shared_ptr<lib::Image> gridImage(const std::string& region, bool trilinear = true) const;
    // The region tinted black at alpha 0.6.
    std::shared_ptr<lib::Image> shadowImage(const std::string& region) const;
    // A tween that runs updateShadow on every update.
    std::shared_ptr<rt::Tween> follow(const std::shared_ptr<rt::DisplayObject>& target, double duration,
                                      rt::TweenVars vars);
    // A fresh timeline for a play, the previous one killed.
    rt::Timeline& newTimeline();
    void playSound(const std::string& name) const;
    // Callbacks that reach the animation only while it exists: a sound, remove(), hide().
    rt::TweenCallback soundCall(const std::string& name);
    rt::TweenCallback removeCall();
    rt::TweenCallback hideCall();
    // Options that take x and y of `target` to (x, y), and both its scales to `scale`.
    static rt::TweenVars moveTo(const std::shared_ptr<rt::DisplayObject>& target, double x, double y);
    static rt::TweenVars& scaleTo(rt::TweenVars& vars, const std::shared_ptr<rt::DisplayObject>& target,
                                  double scale);

    // The screen's metrics (none when the game screen has gone).
    const VGameHost* host() const;
    double screenWidth() const;
    double screenHeight() const;
    double mScale() const;
    // The bound level's durations table, else the registry's.
    const TimeSet& timeSet() const;

    static rt::TweenProperty property(const std::shared_ptr<rt::DisplayObject>& target,
                                      const std::string& key);
    static double degrees(double d);
    // A computed point coordinate as a whole, unsigned number of pixels.
    static double whole(double v);

    std::weak_ptr<VGame> _vgame;
    std::shared_ptr<rt::Timeline> _timeline;
};

}  // namespace tesselgrove
