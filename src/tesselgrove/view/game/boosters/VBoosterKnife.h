// The knife booster's animation: the knife waits below the bottom right edge, moves to the start
// cell of the band, its shadow joining it on the board, cuts along the band's middle diagonal to
// the end cell leaving a cut line that thins away, turns back and returns to its rest point, then
// slides out.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "tesselgrove/view/game/boosters/VBoosterAnimation.h"

namespace tesselgrove {

class VBoosterKnife : public VBoosterAnimation {
public:
    explicit VBoosterKnife(const std::shared_ptr<VGame>& vgame);

    void init() override;
    void add() override;
    void remove() override;
    // With the band's start cell under the keys "x" and "y"; nothing without them.
    void play(const rt::Value& data = rt::Value::null()) override;

    // The last cell of the band that starts at (x, y) in the top row or the right column: in the
    // left column when x < 8, else in the bottom row.
    static std::pair<std::int32_t, std::int32_t> bandEnd(std::int32_t x, std::int32_t y);

    const std::shared_ptr<lib::Image>& image() const { return _image; }
    const std::shared_ptr<lib::Image>& shadow() const { return _shadow; }
    const std::shared_ptr<lib::Image>& cut() const { return _cut; }

    // The shadow's offset from the knife, times the screen scale and shadowDistance.
    static constexpr double SHADOW = 70;
    // The shadow's offset factor: 1 while the knife is lifted, 0 on the board.
    double shadowDistance = 1;

protected:
    // The drawing under the shadow and the knife: the cut line.
    virtual void createDrag();
    void updateShadow() override;

    struct Point {
        double x = 0, y = 0;
    };
    struct Cut {
        Point start, end;  // S and E: the centres of the band's first and last cells
    };
    // The cut of a play, from the start cell in `data`; none without one.
    std::optional<Cut> cutOf(const rt::Value& data) const;
    // A tween of shadowDistance that keeps the shadow under the knife.
    std::shared_ptr<rt::Tween> shadowDistanceTo(double value, double duration);

    std::shared_ptr<lib::Image> _cut;
    std::shared_ptr<lib::Image> _shadow;
    std::shared_ptr<lib::Image> _image;
};

}  // namespace tesselgrove
