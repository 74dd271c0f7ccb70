// This game's knife: no cut line but twelve puffs of smoke along the band, each spreading and
// fading as the knife passes its place; the knife cuts flat and lower, then turns back and
// slides out from the end cell.
#pragma once

#include <vector>

#include "tesselgrove/view/game/boosters/VBoosterKnife.h"

namespace cobblewick {

class VBoosterKnifeCB : public tesselgrove::VBoosterKnife {
public:
    static constexpr int PUFFS = 12;

    explicit VBoosterKnifeCB(const std::shared_ptr<tesselgrove::VGame>& vgame);

    void add() override;
    void play(const rt::Value& data = rt::Value::null()) override;

    const std::vector<std::shared_ptr<lib::Image>>& dust() const { return _dust; }
    // Where along the cut each puff lies, 0 at the start, below 0.8.
    const std::vector<double>& ratios() const { return _ratios; }

protected:
    void createDrag() override;

    std::vector<std::shared_ptr<lib::Image>> _dust;
    std::vector<double> _ratios;
};

}  // namespace cobblewick
