// The objectives panel: what the level asks of the player. So far it holds its level, game and
// screen and the orientation; it builds no objective yet, so both layout sizes are 0.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/display/Sprite.h"

namespace tesselgrove {

class Game;
class Level;
class VGame;

class VGameObjectives : public rt::Sprite {
public:
    explicit VGameObjectives(std::uint32_t color = 0) : _color(color) {}

    void setup(std::shared_ptr<Level> level);
    void setupGame(std::shared_ptr<Game> game, std::shared_ptr<VGame> vgame);
    // Only a panel bound by setupGame is cleared up.
    void clearup();
    void setOrientation(const std::string& o) { _orientation = o; }
    void updateObjectives(const std::shared_ptr<Game>& game, bool cross = false, double time = 0);
    unsigned layoutWidth() const { return 0; }
    unsigned layoutHeight() const { return 0; }

private:
    std::shared_ptr<Level> _level;
    std::shared_ptr<Game> _game;
    std::weak_ptr<VGame> _vgame;
    std::uint32_t _color;
    std::string _orientation;
};

}  // namespace tesselgrove
