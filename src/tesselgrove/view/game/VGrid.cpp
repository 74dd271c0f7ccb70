/*
 * Keeps a picture of one board in step with its model. Setup draws the tiles, makes a view for
 * each gem and each iced cell, and then subscribes to the board's signals; from there each signal
 * handler finds the views concerned and starts their animations. A view is matched to its gem by
 * object identity, so the model's cell and the drawn place may differ while something moves. The
 * board has to be held for as long as the subscriptions last, and gem views advance only while the
 * view is on the stage.
 */
#include "tesselgrove/view/game/VGrid.h"

#include <algorithm>
#include <cmath>

#include "lib/log/Log.h"
#include "lib/utils/MathUtils.h"
#include "runtime/display/EnterFrameEvent.h"
#include "runtime/display/Event.h"
#include "runtime/display/Image.h"
#include "tesselgrove/TQ.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/GridCell.h"
#include "tesselgrove/model/games/Game.h"
#include "tesselgrove/model/moves/MoveSlide.h"
#include "tesselgrove/view/game/VGemAnimationManager.h"
#include "tesselgrove/view/gems/VGem.h"
#include "tesselgrove/view/gems/VIce.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace tesselgrove {

namespace {

// Serves the tiles as well as the overlay pictures. The pivot is left alone, so a caller that
// places by the centre calls centerPivot itself.
std::shared_ptr<rt::Image> overlayImage(const std::string& name) {
    auto image = std::make_shared<rt::Image>(VGem::gridTexture(name));
    image->setSmoothing(rt::TextureSmoothing::Trilinear);
    return image;
}

// Stays silent when no asset helper is registered.
void playSound(const std::string& name) {
    if (TQ::assetHelper) TQ::assetHelper->playSound(name);
}

}  // namespace

const std::shared_ptr<lib::Log>& VGrid::log() {
    static const auto logger = lib::Log::using_("VGrid");
    return logger;
}

VGrid::VGrid()
    : _vbackground(std::make_shared<rt::Sprite>()),
      _iceLayer(std::make_shared<rt::Sprite>()),
      _vbackgroundOverlay(std::make_shared<rt::Sprite>()),
      _gemLayer(std::make_shared<rt::Sprite>()) {}

// The handlers capture a bare this, so they must come off before the view goes. The body runs
// before the members are destroyed, so _grid and its signals still exist here.
VGrid::~VGrid() { unsubscribe(); }

void VGrid::init() {
    // Setup calls init every time, so a second call has to leave the existing layers and pool
    // alone.
    if (_initialised) return;
    _initialised = true;
    // Tiles are added row by row, which drawBackground relies on when it picks a child by index.
    // Tile 20 is column 2, row 2, and its centre goes to (175, 175).
    for (std::size_t i = 0; i < Grid::CELL_COUNT; ++i) {
        auto tile = overlayImage(getGridCellTextureName(0, 0, "normal"));
        VGem::centerPivot(*tile);
        tile->setPosition(toPixels(static_cast<double>(i % 9)), toPixels(static_cast<double>(i / 9)));
        tile->setScale(CELL_SIZE / 70);
        _vbackground->addChild(tile);
    }
    addChild(_vbackground);
    addChild(_iceLayer);
    addChild(_vbackgroundOverlay);
    addChild(_gemLayer);
    // The pool and the manager come from virtual factories. Called from the constructor, these
    // would not yet reach a subclass's override.
    _vgemPool = lib::ObjectPool<VGem>::make([this] { return createVGem(); }, POOL_SIZE);
    animationManager = createVGemAnimationManager();
    animationManager->init();
    _stageSlot = addEventListener(rt::Event::ADDED_TO_STAGE, [this](rt::Event&) { addedToStage(); });
}

// _stageSlot serves the two stage events in turn: waiting to be added, then waiting to be removed.
// Each handler swaps the listener for the other one, so the view can leave and re-enter the stage
// any number of times without doubling its frame listener.
void VGrid::addedToStage() {
    removeEventListener(rt::Event::ADDED_TO_STAGE, _stageSlot);
    _frameSlot = addEventListener(rt::Event::ENTER_FRAME, [this](rt::Event& e) {
        enterFrame(static_cast<rt::EnterFrameEvent&>(e).passedTime());
    });
    _stageSlot = addEventListener(rt::Event::REMOVED_FROM_STAGE, [this](rt::Event&) { removedFromStage(); });
}

void VGrid::removedFromStage() {
    removeEventListener(rt::Event::ENTER_FRAME, _frameSlot);
    removeEventListener(rt::Event::REMOVED_FROM_STAGE, _stageSlot);
    _stageSlot = addEventListener(rt::Event::ADDED_TO_STAGE, [this](rt::Event&) { addedToStage(); });
}

void VGrid::enterFrame(double elapsed) {
    // Goes by index and reads the size on each pass, because an update that adds or removes a gem
    // view would invalidate an iterator.
    for (std::size_t i = 0; i < _vgems.size(); ++i) _vgems[i]->update(elapsed);
}

// The cell's position is ignored here and is there for overrides; "normal" gives
// "grid_background_normal". Init asks with (0, 0) before there is a board, so an override must not
// need one.
std::string VGrid::getGridCellTextureName(std::int32_t, std::int32_t, const std::string& kind) const {
    return "grid_background_" + kind;
}

void VGrid::drawBackground() {
    // The previous draw left both layers flattened, so they are opened before their children
    // change and flattened again at the end.
    _vbackground->unflatten();
    _vbackgroundOverlay->unflatten();
    // Tiles are reused from draw to draw, but the funnels and arrows are made anew, so the old
    // ones go first.
    _vbackgroundOverlay->removeChildren(0, -1, true);
    for (std::int32_t y = 0; y < Grid::CELLS; ++y)
        for (std::int32_t x = 0; x < Grid::CELLS; ++x) {
            // The cast and the index hold only while init alone fills this layer, with images in
            // row order: cell (3, 2) is child 21.
            auto* tile = static_cast<rt::Image*>(_vbackground->getChildAt(9 * y + x));
            const auto cell = _grid->getCell(x, y);
            if (!cell) {
                // A hole in the board hides its tile and gets no overlay. The tile stays in place
                // to keep the indices right, and a later board can show it again.
                tile->setVisible(false);
                continue;
            }
            std::string kind = "normal";
            double rotation = 0, scaleX = 1;
            // One portal cell draws both ends: the blue funnel at this cell and the red one at
            // column pX, row pY. Neither pivot is centred. With pictures 40 px high, a blue funnel
            // in row 3 sits at y = 210 - 22 = 188, and a red one with pY = 0 at y = 70 - 13 = 57.
            if (cell->hasPortal()) {
                auto exit = overlayImage("funnel_blue");
                exit->setPosition(70.0 * x, 70.0 * y - std::round(0.55 * exit->height()));
                _vbackgroundOverlay->addChild(exit);
                auto entry = overlayImage("funnel_red");
                entry->setPosition(70.0 * cell->pX, 70.0 * (cell->pY + 1) - std::round(0.33 * entry->height()));
                _vbackgroundOverlay->addChild(entry);
            }
            // The arrow is centred on the cell's lower edge: for cell (2, 3) that is (175, 280).
            if (cell->drop) {
                auto arrow = overlayImage("arrow_down");
                VGem::centerPivot(*arrow);
                arrow->setPosition(70.0 * (x + 0.5), 70.0 * (y + 1));
                _vbackgroundOverlay->addChild(arrow);
            }
            if (cell->generator > 0) kind = "generator";
            // Bubbles use the generator picture turned by half a turn, and win over a plain
            // generator in the same cell.
            if (cell->bubbles > 0) {
                kind = "generator";
                rotation = -lib::MathUtils::PI;
            }
            // Comes after the generator tests because it builds on their result. West is the east
            // picture mirrored and north is a quarter turn; these three directions also replace a
            // half turn set for bubbles, while another direction keeps it.
            if (cell->convey != GridCell::CONVEY_NONE) {
                kind = kind == "generator" ? "conveyor_generator" : "conveyor";
                if (cell->convey == GridCell::CONVEY_E) {
                    rotation = 0, scaleX = 1;
                } else if (cell->convey == GridCell::CONVEY_W) {
                    rotation = 0, scaleX = -1;
                } else if (cell->convey == GridCell::CONVEY_N) {
                    rotation = -lib::MathUtils::PI / 2, scaleX = 1;
                }
            }
            tile->setColor(0xFFFFFF);
            tile->setRotation(rotation);
            tile->setTexture(VGem::gridTexture(getGridCellTextureName(x, y, kind)));
            // The tile may still be mirrored from the last draw. Scale returns to 1 before the
            // size and pivot are refreshed for the new texture, and the final scale goes on last.
            tile->setScaleX(1), tile->setScaleY(1);
            tile->readjustSize();
            VGem::centerPivot(*tile);
            tile->setScaleX(scaleX * CELL_SIZE / 70);
            tile->setScaleY(CELL_SIZE / 70);
            tile->setVisible(true);
        }
    _vbackgroundOverlay->flatten();
    _vbackground->flatten();
}

// Replaces whatever board was shown. The old one is cleared up before _grid is overwritten, since
// its unsubscribers refer to signals inside it. A null board leaves no gem or ice views and no
// subscriptions, with the tiles as last drawn.
void VGrid::setup(std::shared_ptr<Grid> grid, std::shared_ptr<Game> game) {
    init();
    if (_grid) clearup();
    log()->debug("setup:", grid ? "grid" : "none", game ? "game" : "none");
    _grid = std::move(grid);
    _game = std::move(game);
    _vgems.clear();
    _vices.clear();
    if (!_grid) return;
    drawBackground();
    for (const auto& cell : _grid->cells)
        if (cell) cellAdded(cell);
    // A copy, so the loop does not depend on the board's own list staying unchanged.
    const Grid::GemList gems = _grid->gems;
    for (const auto& gem : gems) gemAdded(gem);
    // Comes last, so gems already on the board are added once by the loop and later ones by the
    // signal.
    subscribe();
}

void VGrid::subscribe() {
    Grid& g = *_grid;
    auto on = [&](auto& signal, auto handler) {
        // The slot id and a reference to the signal are kept together as one closure, so
        // unsubscribe needs no knowledge of the signal's type. The reference is good only while
        // the grid lives.
        const rt::SlotId id = signal.add(handler);
        _unsubscribers.push_back([&signal, id] { signal.remove(id); });
    };
    // Handlers run inside the model's dispatch, on a board view that holds the board.
    on(g.signalGemAdded, [this](Grid::GemPtr gem) { gemAdded(gem); });
    on(g.signalGemRemoved, [this](Grid::GemPtr gem) { gemRemoved(gem); });
    on(g.signalSwapUpdated, [this](Grid::GemPtr a, Grid::GemPtr b, std::shared_ptr<MoveSlide> s) {
        swapUpdated(a, b, s);
    });
    on(g.signalSwapComplete,
       [this](Grid::GemPtr a, Grid::GemPtr b, std::int32_t d, double t) { swapComplete(a, b, d, t); });
    on(g.signalKillComplete, [this](const Grid::GemList& gems, const Grid::CellList& cells, double die,
                                    double points) { killComplete(gems, cells, die, points); });
    on(g.signalDropComplete, [this](double t) { dropComplete(t); });
    on(g.signalBubblesMoved,
       [this](const Grid::GemList& m, const Grid::GemList& p, const Grid::GemList& r, double t, double d) {
           bubblesMoved(m, p, r, t, d);
       });
    on(g.signalBubblesAdded, [this](const Grid::GemList& gems, double t, double d) { bubblesAdded(gems, t, d); });
    on(g.signalAllDropsComplete, [this](double t) { allDropsComplete(t); });
    on(g.signalShuffleComplete, [this](double t) { shuffleComplete(t); });
}

// Emptying the list makes a second call harmless, as when clearup is followed by the destructor.
void VGrid::unsubscribe() {
    for (auto& off : _unsubscribers) off();
    _unsubscribers.clear();
}

void VGrid::clearup() {
    // Must come before _grid is released, because the closures reach into its signals.
    unsubscribe();
    while (!_vgems.empty()) vgemRemoved(_vgems.front());
    // Ice views are not pooled, so they leave the layer for good.
    for (auto& ice : _vices) ice->removeFromParent(true);
    _vices.clear();
    _grid.reset();
    _game.reset();
}

// Null means the cell has no ice; killComplete uses that to decide whether there is a new view to
// fade in.
std::shared_ptr<VIce> VGrid::cellAdded(const std::shared_ptr<GridCell>& cell) {
    if (cell->ice == 0) return nullptr;
    auto ice = createVIce();
    ice->setup(cell, this);
    _iceLayer->addChild(ice);
    _vices.push_back(ice);
    return ice;
}

void VGrid::gemAdded(const std::shared_ptr<Gem>& gem) {
    auto vgem = _vgemPool->getObject();
    vgem->setup(gem, this);
    const int n = _gemLayer->numChildren();
    // Ordinary gems go to the back and special ones near the front. Hidden idle views and rear
    // effects count as children too. With 81 children the index is 80: the top for a view already
    // in the layer, just under the last child for a new one. The max covers an empty layer.
    const int index = gem->isSpecial() ? std::max(0, n - 1) : 0;
    // A view that has been used before is still a child of the layer, only hidden, so it is
    // reordered and shown instead of added.
    if (vgem->parent() == _gemLayer.get()) {
        _gemLayer->setChildIndex(vgem.get(), index);
        vgem->setVisible(true);
    } else {
        _gemLayer->addChildAt(vgem, index);
    }
    _vgems.push_back(vgem);
}

void VGrid::gemRemoved(const std::shared_ptr<Gem>& gem) {
    // By identity: the model may already have handed the gem object back to its pool.
    if (auto vgem = getVGemByGem(gem)) vgemRemoved(vgem);
}

void VGrid::vgemRemoved(const std::shared_ptr<VGem>& vgem) {
    // Hiding takes the place of removal from the layer; gemAdded finds the view there on its next
    // use.
    vgem->setVisible(false);
    vgem->clearup();
    auto it = std::find(_vgems.begin(), _vgems.end(), vgem);
    if (it != _vgems.end()) _vgems.erase(it);
    _vgemPool->giveObject(vgem);
}

// Compares the model's cell, not the drawn position, so a gem still sliding is found at its
// destination.
std::shared_ptr<VGem> VGrid::getVGem(std::int32_t x, std::int32_t y) const {
    for (const auto& v : _vgems)
        if (v->gem && v->gem->gridX == x && v->gem->gridY == y) return v;
    return nullptr;
}

VGem* VGrid::getVGemByGem(const Gem* gem) const {
    for (const auto& v : _vgems)
        if (v->gem.get() == gem) return v.get();
    return nullptr;
}

std::shared_ptr<VGem> VGrid::getVGemByGem(const std::shared_ptr<Gem>& gem) const {
    for (const auto& v : _vgems)
        if (v->gem == gem) return v;
    return nullptr;
}

std::shared_ptr<VIce> VGrid::getVIceByCell(const GridCell* cell) const {
    for (const auto& ice : _vices)
        if (ice->cell.get() == cell) return ice;
    return nullptr;
}

void VGrid::moveToFront(VGem& vgem) {
    if (vgem.parent() == _gemLayer.get()) _gemLayer->setChildIndex(&vgem, _gemLayer->numChildren() - 1);
}

void VGrid::moveToBack(VGem& vgem) {
    if (vgem.parent() == _gemLayer.get() && _gemLayer->getChildIndex(&vgem) != 0) _gemLayer->setChildIndex(&vgem, 0);
}

// An effect seen before was hidden by removeRearAnimation and must be shown again. One without a
// parent is only added, its visibility untouched.
void VGrid::addRearAnimation(const std::shared_ptr<rt::DisplayObject>& effect) {
    if (!effect->parent()) {
        _gemLayer->addChildAt(effect, 0);
        return;
    }
    effect->setVisible(true);
    if (effect->parent() == _gemLayer.get())
        _gemLayer->setChildIndex(effect.get(), 0);
    else
        _gemLayer->addChildAt(effect, 0);
}

void VGrid::removeRearAnimation(rt::DisplayObject& effect) { effect.setVisible(false); }

void VGrid::swirl(double time, double delay) {
    // toPixels(4) is 315, half of the 630 px board.
    for (std::size_t i = 0; i < _vgems.size(); ++i) _vgems[i]->dieSwirl(toPixels(4), toPixels(4), time, delay);
}

void VGrid::swapUpdated(const std::shared_ptr<Gem>& a, const std::shared_ptr<Gem>& b,
                        const std::shared_ptr<MoveSlide>& slide) {
    // No slide means distance 0, which puts both gems back on their own cells. The axis is
    // remembered because swapComplete is not given one.
    _slideAxis = slide ? slide->axis : 0;
    _slideDistance = slide ? slide->distance : 0;
    setSwapPositions(a, b, _slideDistance);
}

void VGrid::setSwapPositions(const std::shared_ptr<Gem>& a, const std::shared_ptr<Gem>& b, double distance) {
    auto va = getVGemByGem(a), vb = getVGemByGem(b);
    if (!va || !vb) {
        log()->debug("setSwapPositions: va or vb null:", va ? "va" : "null", vb ? "vb" : "null");
        return;
    }
    // The offset is in cells and never exceeds one, so a long drag cannot carry a gem past its
    // neighbour. With a at (3, 4), b at (4, 4) and 0.25 along the horizontal axis, a is drawn at
    // 3.25 and b at 3.75.
    const double o = lib::MathUtils::clamp(distance, -1, 1);
    const double ox = _slideAxis == Grid::AXIS_HORIZONTAL ? o : 0, oy = _slideAxis == Grid::AXIS_HORIZONTAL ? 0 : o;
    va->position(a->gridX + ox, a->gridY + oy);
    vb->position(b->gridX - ox, b->gridY - oy);
}

void VGrid::swapComplete(const std::shared_ptr<Gem>& a, const std::shared_ptr<Gem>& b, std::int32_t direction,
                         double time) {
    auto va = getVGemByGem(a), vb = getVGemByGem(b);
    if (!va || !vb) {
        log()->debug("swapComplete: va or vb null:", va ? "va" : "null", vb ? "vb" : "null");
        return;
    }
    playSound(AssetHelper::SOUND_SWITCH);
    // Direction 1 slides the pair from (3, 4) and (4, 4) into each other's cells; 0 takes both
    // back to their own. The axis is that of the last swapUpdated.
    const double o = lib::MathUtils::clamp(direction, -1, 1);
    const double ox = _slideAxis == Grid::AXIS_HORIZONTAL ? o : 0, oy = _slideAxis == Grid::AXIS_HORIZONTAL ? 0 : o;
    va->slideTo(a->gridX + ox, a->gridY + oy, time);
    vb->slideTo(b->gridX - ox, b->gridY - oy, time);
}

void VGrid::killComplete(const Grid::GemList& gems, const Grid::CellList& cells, double dieTime, double pointsTime) {
    animationManager->resetSounds();
    for (const auto& gem : gems) {
        auto vgem = getVGemByGem(gem);
        if (!vgem) continue;
        // Death is tested first, so a gem that is both dead and transformed is killed.
        if (gem->dead())
            animationManager->kill(*vgem, dieTime, pointsTime);
        else if (gem->transformed)
            animationManager->transform(*vgem);
        else
            log()->debug("killComplete: no reason", gem->type);
    }
    for (const auto& cell : cells) {
        auto ice = getVIceByCell(cell.get());
        // Removed ice is tested first, so such a cell never gets a new view. Otherwise an existing
        // view changes its look, and a cell without one gets a view only if it now has ice.
        if (cell->iceRemoved()) {
            if (ice) ice->die(dieTime);
        } else if (ice) {
            ice->transform(dieTime);
        } else if (auto made = cellAdded(cell)) {
            made->appear(dieTime);
        }
    }
}

// Gems with a new cell slide there from their original one; those that were falling and have no
// further to go land in 0.9 of the time. Each live view must hold a gem here.
void VGrid::dropComplete(double time) {
    for (std::size_t i = 0; i < _vgems.size(); ++i) {
        auto& v = _vgems[i];
        const Gem& g = *v->gem;
        if (g.outOfPosition())
            v->slide(g.gridOriginalX, g.gridOriginalY, g.gridX, g.gridY, time);
        else if (v->isFalling())
            v->endFall(0.9 * time);
    }
}

// No gem moves on after this signal, so falling views land whatever their cell, and the others run
// checkFall.
void VGrid::allDropsComplete(double time) {
    playSound(AssetHelper::SOUND_DROP);
    for (std::size_t i = 0; i < _vgems.size(); ++i) {
        auto& v = _vgems[i];
        if (v->isFalling())
            v->endFall(0.9 * time);
        else
            v->checkFall();
    }
}

void VGrid::bubblesAdded(const Grid::GemList& gems, double time, double delay) {
    for (const auto& gem : gems)
        if (auto v = getVGemByGem(gem)) v->bubbleMove(time, delay);
}

void VGrid::bubblesMoved(const Grid::GemList& moved, const Grid::GemList& popped, const Grid::GemList& removed,
                         double time, double delay) {
    for (const auto& gem : moved)
        if (auto v = getVGemByGem(gem)) v->bubbleMove(time, delay);
    // Popping takes twice the time of a move, while removed bubbles are hidden with no duration at
    // all.
    for (const auto& gem : popped)
        if (auto v = getVGemByGem(gem)) v->bubblePop(2 * time, delay);
    for (const auto& gem : removed)
        if (auto v = getVGemByGem(gem)) v->bubbleHide();
}

void VGrid::shuffleComplete(double time) {
    for (std::size_t i = 0; i < _vgems.size(); ++i) {
        auto& v = _vgems[i];
        const Gem& g = *v->gem;
        if (g.outOfPosition()) v->slide(g.gridOriginalX, g.gridOriginalY, g.gridX, g.gridY, time, 0, false);
    }
}

std::shared_ptr<VGem> VGrid::createVGem() { return std::make_shared<VGem>(); }

std::shared_ptr<VGemAnimationManager> VGrid::createVGemAnimationManager() {
    return std::make_shared<VGemAnimationManager>(this);
}

std::shared_ptr<VIce> VGrid::createVIce() { return std::make_shared<VIce>(); }

// Children come first, then the bare square, so gaps and holes still answer with the board. The
// edges are half open: 0 is inside, 630 is not. The visible and touchable checks apply to touches
// only.
rt::DisplayObject* VGrid::hitTest(const rt::Point& local, bool forTouch) {
    if (forTouch && (!visible() || !touchable())) return nullptr;
    if (auto* child = rt::Sprite::hitTest(local, forTouch)) return child;
    return local.x >= 0 && local.y >= 0 && local.x < SIZE && local.y < SIZE ? this : nullptr;
}

}  // namespace tesselgrove
