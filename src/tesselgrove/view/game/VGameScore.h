// The score gauge's base: the game it is bound to and the layout size, the sprite's bounds.
#pragma once

#include <memory>
#include <string>

#include "runtime/display/Sprite.h"

namespace tesselgrove {

class Game;

class VGameScore : public rt::Sprite {
public:
    VGameScore() = default;

    virtual void setup(std::shared_ptr<Game> game) { _game = std::move(game); }
    virtual void clearup() { _game.reset(); }
    virtual void setOrientation(const std::string&) {}
    virtual unsigned layoutWidth() const;
    virtual unsigned layoutHeight() const;

protected:
    std::shared_ptr<Game> _game;
};

}  // namespace tesselgrove
