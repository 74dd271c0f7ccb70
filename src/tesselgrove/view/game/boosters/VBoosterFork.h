// The fork booster's animation: the fork slides in at the bottom left on selection, stabs the
// tapped gem on use, pulls back and returns to its rest point, then slides out.
#pragma once

#include <optional>

#include "tesselgrove/view/game/boosters/VBoosterAnimation.h"

namespace tesselgrove {

class VBoosterFork : public VBoosterAnimation {
public:
    explicit VBoosterFork(const std::shared_ptr<VGame>& vgame);

    void init() override;
    void add() override;
    void remove() override;
    // With the tapped gem under the key "gem"; nothing without one.
    void play(const rt::Value& data = rt::Value::null()) override;

    const std::shared_ptr<lib::Image>& image() const { return _image; }
    const std::shared_ptr<lib::Image>& shadow() const { return _shadow; }

    // The shadow's offset from the fork.
    static constexpr double SHADOW = 70;

protected:
    void updateShadow() override;

    struct Point {
        double x = 0, y = 0;
    };
    struct Stab {
        Point rest;      // R: where the fork waits
        Point gem;       // G: the centre of the tapped gem's cell
        Point approach;  // A: 70 px from the gem towards the rest point
    };
    // The points of a play, from the tapped gem in `data`; none without a gem.
    std::optional<Stab> stab(const rt::Value& data) const;

    std::shared_ptr<lib::Image> _shadow;
    std::shared_ptr<lib::Image> _image;
};

}  // namespace tesselgrove
