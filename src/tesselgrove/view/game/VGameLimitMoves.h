// The moves panel: the moves left of the level. So far it holds the game it is bound to and the
// orientation; it draws nothing yet, so its layout size is its (empty) bounds.
#pragma once

#include <memory>
#include <string>

#include "runtime/display/Sprite.h"

namespace tesselgrove {

class Game;

class VGameLimitMoves : public rt::Sprite {
public:
    VGameLimitMoves() = default;

    virtual void setup(std::shared_ptr<Game> game) { _game = std::move(game); }
    virtual void clearup() { _game.reset(); }
    virtual void setOrientation(const std::string& o) { _orientation = o; }
    virtual unsigned layoutWidth() const;
    virtual unsigned layoutHeight() const;

protected:
    std::shared_ptr<Game> _game;
    std::string _orientation;
};

}  // namespace tesselgrove
