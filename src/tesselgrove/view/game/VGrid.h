// The board view: 9 x 9 cells of 70 px, 630 px square unscaled, the target of the board's
// touches. Four layers from the back: the cell tiles, the ice, the portal funnels and drop arrows,
// the gems (pooled views, hidden when idle). It follows the board's signals with animations and
// hands dead gems to its kill animation manager. Two-phase: construct, then init().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/utils/ObjectPool.h"
#include "runtime/Signal.h"
#include "runtime/display/Sprite.h"
#include "tesselgrove/model/Grid.h"

namespace lib {
class Log;
}

namespace tesselgrove {

class Game;
class Gem;
class GridCell;
class MoveSlide;
class VGem;
class VGemAnimationManager;
class VIce;

class VGrid : public rt::Sprite {
public:
    static constexpr double CELL_SIZE = 70;
    static constexpr double SIZE = 9 * CELL_SIZE;
    static constexpr std::uint32_t POOL_SIZE = 9 * 9;

    VGrid();
    ~VGrid() override;
    // Builds the tiles, the layers, the pool of gem views and the kill animation manager through
    // the factories (the most derived ones); once.
    void init();

    virtual void setup(std::shared_ptr<Grid> grid, std::shared_ptr<Game> game);
    virtual void clearup();

    // A board-pixel coordinate to a fractional cell (a cell's centre is whole), and back.
    static double toCells(double px) { return (px - CELL_SIZE / 2) / CELL_SIZE; }
    static double toPixels(double cells) { return cells * CELL_SIZE + CELL_SIZE / 2; }

    // The live view of that very gem object, or none.
    VGem* getVGemByGem(const Gem* gem) const;
    std::shared_ptr<VGem> getVGemByGem(const std::shared_ptr<Gem>& gem) const;
    void moveToFront(VGem& vgem);
    void moveToBack(VGem& vgem);
    // Effects behind every gem (bottom of the gem layer), hidden and kept for their next use.
    void addRearAnimation(const std::shared_ptr<rt::DisplayObject>& effect);
    void removeRearAnimation(rt::DisplayObject& effect);
    // Every live gem spirals into the centre of cell (4, 4).
    void swirl(double time, double delay);

    // The whole board square takes touches, drawn or not.
    rt::DisplayObject* hitTest(const rt::Point& local, bool forTouch = false) override;

    const std::shared_ptr<Game>& game() const { return _game; }
    const std::shared_ptr<Grid>& grid() const { return _grid; }
    const std::vector<std::shared_ptr<VGem>>& vgems() const { return _vgems; }
    const std::vector<std::shared_ptr<VIce>>& vices() const { return _vices; }
    std::uint32_t poolLength() const { return _vgemPool ? _vgemPool->length() : 0; }
    const std::shared_ptr<rt::Sprite>& backgroundLayer() const { return _vbackground; }
    const std::shared_ptr<rt::Sprite>& iceLayer() const { return _iceLayer; }
    const std::shared_ptr<rt::Sprite>& overlayLayer() const { return _vbackgroundOverlay; }
    const std::shared_ptr<rt::Sprite>& gemLayer() const { return _gemLayer; }

    std::shared_ptr<VGemAnimationManager> animationManager;

protected:
    virtual std::string getGridCellTextureName(std::int32_t x, std::int32_t y, const std::string& kind) const;
    virtual void drawBackground();
    virtual void swapUpdated(const std::shared_ptr<Gem>& a, const std::shared_ptr<Gem>& b,
                             const std::shared_ptr<MoveSlide>& slide);
    virtual void swapComplete(const std::shared_ptr<Gem>& a, const std::shared_ptr<Gem>& b,
                              std::int32_t direction, double time);
    virtual void setSwapPositions(const std::shared_ptr<Gem>& a, const std::shared_ptr<Gem>& b,
                                  double distance);
    virtual void killComplete(const Grid::GemList& gems, const Grid::CellList& cells, double dieTime,
                              double pointsTime);
    virtual void dropComplete(double time);
    virtual void allDropsComplete(double time);
    virtual void bubblesMoved(const Grid::GemList& moved, const Grid::GemList& popped,
                              const Grid::GemList& removed, double time, double delay);
    virtual void bubblesAdded(const Grid::GemList& gems, double time, double delay);
    virtual void shuffleComplete(double time);
    virtual void gemAdded(const std::shared_ptr<Gem>& gem);
    virtual void gemRemoved(const std::shared_ptr<Gem>& gem);
    virtual void vgemRemoved(const std::shared_ptr<VGem>& vgem);
    virtual std::shared_ptr<VIce> cellAdded(const std::shared_ptr<GridCell>& cell);
    virtual std::shared_ptr<VGem> getVGem(std::int32_t x, std::int32_t y) const;
    virtual std::shared_ptr<VIce> getVIceByCell(const GridCell* cell) const;
    virtual void addedToStage();
    virtual void removedFromStage();
    virtual void enterFrame(double elapsed);
    virtual std::shared_ptr<VGem> createVGem();
    virtual std::shared_ptr<VGemAnimationManager> createVGemAnimationManager();
    virtual std::shared_ptr<VIce> createVIce();

    static const std::shared_ptr<lib::Log>& log();

    std::shared_ptr<Grid> _grid;
    std::shared_ptr<Game> _game;
    // Axis, distance and start cell of the last swap update.
    std::uint32_t _slideAxis = 0;
    double _slideDistance = 0;
    std::shared_ptr<rt::Sprite> _vbackground;
    std::shared_ptr<rt::Sprite> _iceLayer;
    std::shared_ptr<rt::Sprite> _vbackgroundOverlay;
    std::shared_ptr<rt::Sprite> _gemLayer;
    std::vector<std::shared_ptr<VGem>> _vgems;
    std::vector<std::shared_ptr<VIce>> _vices;
    std::unique_ptr<lib::ObjectPool<VGem>> _vgemPool;

private:
    void subscribe();
    void unsubscribe();
    std::vector<std::function<void()>> _unsubscribers;
    rt::SlotId _stageSlot = 0, _frameSlot = 0;
    bool _initialised = false;
};

}  // namespace tesselgrove
