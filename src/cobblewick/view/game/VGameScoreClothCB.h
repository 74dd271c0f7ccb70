// This game's score gauge: the engine's bar without bubbles or glass, graduations raised and
// tilted, a tip picture at the fill's front (stopping at 560) and stars at half size.
#pragma once

#include <memory>

#include "tesselgrove/view/game/VGameScoreWater.h"

namespace cobblewick {

class VGameScoreClothCB : public tesselgrove::VGameScoreWater {
public:
    static constexpr double TIP_END = 560;

    explicit VGameScoreClothCB(std::shared_ptr<tesselgrove::VGameHost> host);

    void setup(std::shared_ptr<tesselgrove::Game> game) override;
    const std::shared_ptr<lib::Image>& tip() const { return _tip; }

protected:
    void updateTip(double width) override;

private:
    std::shared_ptr<lib::Image> _tip;
};

}  // namespace cobblewick
