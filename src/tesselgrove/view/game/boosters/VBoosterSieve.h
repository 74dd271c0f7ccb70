// The sieve booster's animation: the sieve grows over the board's cell (4, 7), swings up and down
// three times with the success sound of each swing while the chosen gems fly into it, then
// shrinks away.
#pragma once

#include "tesselgrove/view/game/boosters/VBoosterAnimation.h"

namespace tesselgrove {

class VBoosterSieve : public VBoosterAnimation {
public:
    explicit VBoosterSieve(const std::shared_ptr<VGame>& vgame);

    void init() override;
    void add() override;
    void remove() override;
    // The data is not used.
    void play(const rt::Value& data = rt::Value::null()) override;

    const std::shared_ptr<lib::Image>& image() const { return _image; }
    const std::shared_ptr<lib::Image>& shadow() const { return _shadow; }

    // The cell the sieve shakes over.
    static constexpr double CELL_X = 4, CELL_Y = 7;

protected:
    void updateShadow() override;
    struct Point {
        double x = 0, y = 0;
    };
    // P: the centre of the board's cell (4, 7) on the game screen.
    Point place() const;
    // A swing of `target` over `duration` along a curve through (P.x, P.y + up) to (P.x, P.y + down),
    // turning to `degrees`, at `at` seconds of the timeline.
    void swing(rt::Timeline& timeline, const std::shared_ptr<rt::DisplayObject>& target, double at, double up,
               double down, double degrees, bool shadowFollows);

    std::shared_ptr<lib::Image> _shadow;
    std::shared_ptr<lib::Image> _image;
};

}  // namespace tesselgrove
