// The objectives panel: one objective per goal of the level, in a fixed order (ice, flames,
// bubbles, picks, drops, else the score), laid out in a row in portrait and a column otherwise.
// Bound to a running game it follows the counters and flies icon copies in from the board for
// every removed gem or ice layer that counts for an objective.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Signal.h"
#include "runtime/display/Sprite.h"
#include "tesselgrove/model/Grid.h"

namespace rt {
class Texture;
}

namespace tesselgrove {

class Game;
class Level;
class VGame;
class VGameHost;
class VGameObjective;

class VGameObjectives : public rt::Sprite {
public:
    // The colour is kept and applied to nothing: labels are white.
    explicit VGameObjectives(std::shared_ptr<VGameHost> host, std::uint32_t color = 0);
    ~VGameObjectives() override;

    // Builds the objectives of the level as a portrait row.
    void setup(std::shared_ptr<Level> level);
    // Follows the running game and the board's objective signals.
    void setupGame(std::shared_ptr<Game> game, std::shared_ptr<VGame> vgame);
    // Only a panel bound by setupGame is cleared up.
    void clearup();
    void setOrientation(const std::string& o);
    void updateObjectives(const std::shared_ptr<Game>& game, bool cross = false, double time = 0);
    unsigned layoutWidth() const;
    unsigned layoutHeight() const;
    const std::vector<std::shared_ptr<VGameObjective>>& objectives() const { return _objectives; }
    std::uint32_t color() const { return _color; }

protected:
    std::shared_ptr<VGameObjective> addObjective(std::shared_ptr<rt::Texture> texture, const std::string& text);
    void gemObjectives(const Grid::GemList& gems, double dieTime);
    void iceObjectives(const Grid::CellList& cells, double dieTime);

private:
    // "gem_<type>", else "gem_any".
    std::shared_ptr<rt::Texture> gemTexture(const std::string& type) const;
    void flyFrom(VGameObjective& objective, std::int32_t gridX, std::int32_t gridY, double dieTime);
    void removeObjectives();
    void unlisten();

    std::shared_ptr<VGameHost> _host;
    std::shared_ptr<Level> _level;
    std::shared_ptr<Game> _game;
    std::weak_ptr<VGame> _vgame;
    std::uint32_t _color;
    std::vector<std::shared_ptr<VGameObjective>> _objectives;
    std::shared_ptr<VGameObjective> _objectiveIce, _objectiveFlames, _objectiveBubbles, _objectiveScore;
    std::map<std::string, std::shared_ptr<VGameObjective>, std::less<>> _objectivePicks, _objectiveDrops;
    std::string _orientation;
    std::weak_ptr<Grid> _grid;
    std::optional<rt::SlotId> _gemsSlot, _cellsSlot;
};

}  // namespace tesselgrove
