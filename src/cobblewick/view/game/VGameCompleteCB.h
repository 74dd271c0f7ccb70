// This game's level-complete overlay: rays and stars in screen blending, fewer stars that fly
// farther under an exponential ease and turn along their flight, burst half a second into the
// timeline; a touch ends it with no fade.
#pragma once

#include "tesselgrove/view/game/VGameComplete.h"

namespace cobblewick {

class VGameCompleteCB : public tesselgrove::VGameComplete {
public:
    VGameCompleteCB(std::shared_ptr<tesselgrove::VGameHost> host, std::shared_ptr<tesselgrove::VGrid> vgrid);
    void init() override;
    void hide() override;

protected:
    void createEmitters() override;
    void setEmittersFinalState() override;
};

}  // namespace cobblewick
