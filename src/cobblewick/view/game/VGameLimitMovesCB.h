// This game's moves panel: buttons for smoke, two puffs per bonus move and three when moves are
// added, the number centred on the background.
#pragma once

#include <memory>
#include <string>

#include "tesselgrove/view/game/VGameLimitMoves.h"

namespace cobblewick {

class VGameLimitMovesCB : public tesselgrove::VGameLimitMoves {
public:
    explicit VGameLimitMovesCB(std::shared_ptr<tesselgrove::VGameHost> host);

    void setOrientation(const std::string& o) override;
};

}  // namespace cobblewick
