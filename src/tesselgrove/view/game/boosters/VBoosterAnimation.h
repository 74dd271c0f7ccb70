// A booster's animation over the game screen: shown while its booster is selected (add), taken
// away when it is cancelled (remove) and played when it is used (play). So far the base only
// shows and hides itself.
#pragma once

#include <memory>

#include "runtime/Value.h"
#include "runtime/display/Sprite.h"

namespace tesselgrove {

class VGame;

class VBoosterAnimation : public rt::Sprite {
public:
    explicit VBoosterAnimation(const std::shared_ptr<VGame>& vgame);

    virtual void add() { setVisible(true); }
    virtual void remove() { setVisible(false); }
    // `data` is what the resolution engine returned for the booster.
    virtual void play(const rt::Value&) { setVisible(false); }

protected:
    std::weak_ptr<VGame> _vgame;
};

}  // namespace tesselgrove
