#include "tesselgrove/controller/CGridRunner.h"

#include <algorithm>
#include <bitset>
#include <cassert>
#include <cmath>
#include <cstring>
#include <mutex>

#include "lib/log/Log.h"
#include "runtime/Loop.h"
#include "tesselgrove/model/Booster.h"
#include "tesselgrove/model/BoosterSet.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/GridCell.h"
#include "tesselgrove/model/TimeSet.h"
#include "tesselgrove/model/games/Game.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/model/levels/LevelData.h"
#include "tesselgrove/model/moves/MoveSlide.h"
#include "tesselgrove/model/moves/MoveTap.h"
#include "tesselgrove/model/moves/PotentialMove.h"

namespace tesselgrove {

// Where a runner's delayed steps find it. A presence outlives its runner: its generation moves on
// when the runner goes, so a step that comes due after that finds no runner. Presences are taken
// again by later runners and never freed.
struct CGridRunner::Presence {
    CGridRunner* runner = nullptr;
    std::uint32_t generation = 0;
};

namespace {

using V = GameVocabulary;

std::int32_t cellOf(double coordinate) { return static_cast<std::int32_t>(std::lround(coordinate)); }

// The presences no runner holds, kept for good: timers of gone runners still read them.
template <class Presence>
struct FreePresences {
    std::mutex mutex;
    std::vector<Presence*> list;
    static FreePresences& get() {
        static auto* presences = new FreePresences;
        return *presences;
    }
};

}  // namespace

const std::shared_ptr<lib::Log>& CGridRunner::log() {
    static const auto logger = lib::Log::using_("CGridRunner");
    return logger;
}

std::shared_ptr<CGridRunner> CGridRunner::create(const std::shared_ptr<CGridRunnerHost>& cgameRunner) {
    auto runner = std::make_shared<CGridRunner>(Key{}, cgameRunner);
    runner->init();
    return runner;
}

CGridRunner::CGridRunner(Key, const std::shared_ptr<CGridRunnerHost>& cgameRunner)
    : _cgameRunner(cgameRunner),
      _host(cgameRunner.get()),
      _game(cgameRunner->game()),
      _grid(_game->grid) {
    auto& free = FreePresences<Presence>::get();
    {
        std::lock_guard<std::mutex> lock(free.mutex);
        if (free.list.empty()) {
            _presence = new Presence;
        } else {
            _presence = free.list.back();
            free.list.pop_back();
        }
    }
    _presence->runner = this;
}

CGridRunner::~CGridRunner() {
    _presence->runner = nullptr;
    ++_presence->generation;
    auto& free = FreePresences<Presence>::get();
    std::lock_guard<std::mutex> lock(free.mutex);
    free.list.push_back(_presence);
}

void CGridRunner::hostGone() {
    throw rt::Thrown(rt::Value(std::make_shared<rt::Error>("CGridRunner: the game runner is gone")));
}

bool CGridRunner::levelComplete() const { return _game->levelComplete(); }

// ---- Set-up ----------------------------------------------------------------------------------------

void CGridRunner::init() {
    // A fresh gem is the same whenever it is made, and generation resets each one it takes: the
    // pre-fill's gems are made as they are first taken (most attempts never take most of them).
    _gemPool = std::make_unique<lib::ObjectPool<Gem>>(lib::ObjectPool<Gem>::ofClass<Gem>(), POOL_SIZE);
    _gemPool->initOnDemand();
    _drops = _dropColSwitcher = _conveyColSwitcher = _dropPathMax = 0;
    _stepKnown = false;
    _chainMultiplier = _game->addMultiplier(0);
    const auto h = host();

    for (std::int32_t y = 0; y < Grid::CELLS; ++y)
        for (std::int32_t x = 0; x < Grid::CELLS; ++x) {
            if (!cellAt(x, y)) continue;
            // The list's entry: a placeholder's draw only writes its type.
            const GemPtr& gem = _grid->gemRef(x, y);
            if (!gem) continue;
            gem->setGame(_game);
            gem->gridOriginalX = x;
            gem->gridOriginalY = y;
            if (gem->kind() == Gem::fixedKind(V::GEM_TYPE_ANY)) typePlaceholder(gem, *h);
            _grid->addTypeOf(*gem);
        }

    if (_game->boosters)
        for (const auto& booster : _game->boosters->all())
            if (booster->before() && booster->available() && booster->selected) useBooster(booster);

    settle(*h);
    resetGrid();
    _previousSpreaders = _grid->nbType(V::GEM_TYPE_SPREADER);
    _tickingPossible = std::any_of(_grid->gems.begin(), _grid->gems.end(), [this](const GemPtr& gem) {
        return gem->rules() != _game.get() || gem->isTicking();
    });
    _floatingPossible = _grid->hasBubbleGenerator ||
                        std::any_of(_grid->gems.begin(), _grid->gems.end(), [this](const GemPtr& gem) {
                            return gem->rules() != _game.get() || gem->isFloating();
                        });
}

// A random type, drawn again while a ticking gem gets the eased type.
void CGridRunner::typePlaceholder(const GemPtr& gem, CGridRunnerHost& host) {
    host.generateRandomGemType(gem);
    for (std::uint32_t draws = 1; draws < TYPE_DRAWS_MAX && gem->isTicking() && _game->easeType &&
                                  gem->type == *_game->easeType;
         ++draws)
        host.generateRandomGemType(gem);
}

// Re-draws the placeholders that stand in a match until none does. Gems placed with a type keep
// it, so a board whose fixed gems match by themselves (or whose few types cannot avoid a match)
// is kept as it stands once no placeholder is left to re-draw or after SETTLE_PASSES_MAX passes.
void CGridRunner::settle(CGridRunnerHost& host) {
    const LevelData& data = *_game->level->levelData;
    const auto placedFixed = [&data](std::int32_t x, std::int32_t y) {
        const auto placed = data.getGem(x, y);
        return placed && placed->type != V::GEM_TYPE_ANY;
    };
    // Which cells the level placed a gem of a fixed type on, as getGem finds the first gem there;
    // read once, when a pass first asks.
    std::bitset<Grid::CELL_COUNT> fixed;
    bool fixedRead = false;
    const auto keepsType = [&](const Gem& gem) {
        if (!Grid::inBounds(gem.gridX, gem.gridY)) return placedFixed(gem.gridX, gem.gridY);
        if (!fixedRead) {
            std::bitset<Grid::CELL_COUNT> seen;
            for (const auto& g : data.gems) {
                if (!g || !Grid::inBounds(g->gridX, g->gridY)) continue;
                const auto at = static_cast<std::size_t>(Grid::CELLS * g->gridY + g->gridX);
                if (seen[at]) continue;
                seen.set(at);
                fixed[at] = g->type != V::GEM_TYPE_ANY;
            }
            fixedRead = true;
        }
        const bool keeps = fixed[static_cast<std::size_t>(Grid::CELLS * gem.gridY + gem.gridX)];
        assert(keeps == placedFixed(gem.gridX, gem.gridY));
        return keeps;
    };
    _settlePasses = 0;
    for (;;) {
        resetGrid();
        if (findTriggeredGems() == 0) return;
        if (_settlePasses == SETTLE_PASSES_MAX) {
            log()->warn("settle: matches left after", _settlePasses, "passes, board kept");
            return;
        }
        ++_settlePasses;
        bool redrawn = false;
        for (const auto& gem : _grid->gems) {
            if (!gem->triggered() || keepsType(*gem)) continue;
            _grid->removeTypeOf(*gem);
            typePlaceholder(gem, host);
            _grid->addTypeOf(*gem);
            redrawn = true;
        }
        if (!redrawn) {
            log()->warn("settle: fixed gems match, board kept after", _settlePasses, "passes");
            return;
        }
    }
}

// ---- Slides and taps -------------------------------------------------------------------------------

void CGridRunner::start() {
    beginResolution();
    process();
}

bool CGridRunner::canSlide(const MoveSlide& slide) {
    if (_selectGemDeferred) return false;
    _targetGem = getTargetGem(slide);
    _swappedGem = getSwappedGem(slide);
    return _targetGem && _swappedGem && !_targetGem->isLocked() && !_swappedGem->isLocked();
}

void CGridRunner::startSlide(const std::shared_ptr<MoveSlide>& slide) {
    _slide = slide;
    _targetGem = getTargetGem(*slide);
    _swappedGem = getSwappedGem(*slide);
    _grid->signalSwapUpdated.dispatch(_targetGem, _swappedGem, slide);
}

void CGridRunner::updateSlide(const std::shared_ptr<MoveSlide>& slide) {
    _slide = slide;
    slide->distance = std::clamp(slide->distance, -1.0, 1.0);
    _grid->signalSwapUpdated.dispatch(_targetGem, _swappedGem, slide);
}

void CGridRunner::doSlide(const std::shared_ptr<MoveSlide>& slide) {
    beginResolution();
    _slide = slide;
    _endMovePending = true;
    const double swap = _game->timeSet->gameSwap;
    // Without a swap time the move completes at once, and takes its gems from the slide itself.
    if (swap > 0) {
        _targetGem = getTargetGem(*slide);
        _swappedGem = getSwappedGem(*slide);
        const std::int32_t direction = slide->distance < 0 ? -1 : 1;
        const double time = (1 - std::fabs(std::clamp(slide->distance, -1.0, 1.0))) * (slide->dragTime() + swap);
        _grid->signalSwapComplete.dispatch(_targetGem, _swappedGem, direction, time);
        delay(time, [this] { onMoveComplete(); });
    } else {
        onMoveComplete();
    }
}

void CGridRunner::onMoveComplete() {
    if (!_slide) return;
    _slide->distance = _slide->distance < 0 ? -1 : 1;
    applyMove();
    if (!_targetGem || !_swappedGem) {
        log()->error("onMoveComplete: no gem to swap for", _slide->toString());
        getNextMove();
        return;
    }
    _chainMultiplier->multiplier = 1;
    resetGrid();
    resetDropPaths();
    applySwap();
    if (findTriggeredGems() > 0) {
        consumeMove();
        killFound();
        return;
    }
    applyMove();
    const double slideTime = _game->timeSet->gameSlide;
    _grid->signalSwapComplete.dispatch(_targetGem, _swappedGem, 0, slideTime);
    delay(slideTime, [this] { onMoveCancelComplete(); });
}

void CGridRunner::applyMove() {
    _targetGem = getTargetGem(*_slide);
    _swappedGem = getSwappedGem(*_slide);
    if (!_targetGem || !_swappedGem) return;
    _grid->swapPlaces(_targetGem, _swappedGem);
}

void CGridRunner::applySwap() {
    _targetGem->swapped = _swappedGem;
    _swappedGem->swapped = _targetGem;
    _game->applySpecialCombo(_targetGem, _swappedGem);
}

void CGridRunner::onMoveCancelComplete() { getNextMove(); }

bool CGridRunner::canTap(const MoveTap&) const { return _selectGemDeferred.has_value(); }

bool CGridRunner::doTap(const MoveTap& tap) {
    if (!_selectGemDeferred) return false;
    auto gem = _grid->getGem(cellOf(tap.start.x), cellOf(tap.start.y));
    if (!gem) {
        log()->info("doTap: no gem at", Move::pointText(tap.start));
        return false;
    }
    lib::Deferred choice = *_selectGemDeferred;
    _selectGemDeferred.reset();
    choice.resolve(rt::Value(gem));
    return true;
}

lib::Promise CGridRunner::selectGem() {
    _selectGemDeferred.emplace();
    return _selectGemDeferred->promise();
}

void CGridRunner::cancelSelectGem() {
    if (!_selectGemDeferred) return;
    lib::Deferred choice = *_selectGemDeferred;
    _selectGemDeferred.reset();
    choice.reject(rt::Value("cancel"));
}

CGridRunner::GemPtr CGridRunner::getTargetGem(const MoveSlide& slide) const {
    return _grid->getGem(cellOf(slide.start.x), cellOf(slide.start.y));
}

CGridRunner::GemPtr CGridRunner::getSwappedGem(const MoveSlide& slide) const {
    std::int32_t x = cellOf(slide.start.x), y = cellOf(slide.start.y);
    const std::int32_t step = slide.distance > 0 ? 1 : -1;
    (slide.axis == Grid::AXIS_HORIZONTAL ? x : y) += step;
    if (!cellAt(x, y)) return nullptr;
    return _grid->getGem(x, y);
}

// ---- The step loop ---------------------------------------------------------------------------------

void CGridRunner::process() {
    if (++_cascadePasses > CASCADE_PASSES_MAX) {
        log()->warn("process: cascade stopped after", CASCADE_PASSES_MAX, "passes, matches left standing");
        _endMovePending = false;
        getNextMove();
        return;
    }
    const double chain = _chainMultiplier->multiplier += 1;
    if (!levelComplete()) {
        if (chain == 5)
            host()->showMessage("delicious");
        else if (chain == 3)
            host()->showMessage("tasty");
    }
    const auto promote = [](Gem& gem) {
        if (gem.triggerNext) {
            gem.triggeredSpecial = true;
            gem.triggerNext = false;
        }
    };
    // Only a rule book's count tells of a gem to promote: without one, none is walked.
    const bool given = _game->triggersNextGiven != 0;
    _game->triggersNextGiven = 0;
    if (hasDroppers()) {
        for (const auto& gem : _grid->gems) {
            promote(*gem);
            if (_grid->isDropper(gem->gridX, gem->gridY) && gem->isDroppable()) gem->triggeredSpecial = true;
        }
    } else if (given) {
        for (const auto& gem : _grid->gems) promote(*gem);
    } else {
        assert(std::none_of(_grid->gems.begin(), _grid->gems.end(), [](const GemPtr& g) { return g->triggerNext; }));
    }
    if (findTriggeredGems() > 0)
        killFound();
    else
        endMove();
}

bool CGridRunner::hasDroppers() {
    const auto scan = [this] {
        return std::any_of(_grid->cells.begin(), _grid->cells.end(),
                           [](const CellPtr& cell) { return cell && cell->drop; });
    };
    if (_droppers < 0) _droppers = scan();
    assert(static_cast<bool>(_droppers) == scan());
    return _droppers != 0;
}

void CGridRunner::processEffects() {
    // By index: an effect may change gems but never the list. A run of gems that wait for no effect
    // is scanned with the list's bounds held: it asks the rule book only, which changes nothing.
    // A gem linked to the game (which the runner keeps alive) with lives left is not dead to it: it
    // is passed over first, asking nothing, as the full test would ask nothing of another book.
    const GemRules* const own = _game.get();
    const auto waits = [is = Game::Classifier(*_game), own](const Gem& g) {
        if (g.lives > 0 && g.linkedTo(own)) {
            assert(!is.dead(g));
            return false;
        }
        return g.triggered() && !g.effectProcessed && is.dead(g);
    };
    const GemList& gems = _grid->gems;
    // While no gem came, went or moved since the kill pass, the gems that may wait are those it
    // noted and those the effects newly mark, which the game logs meanwhile; every other gem is
    // neither triggered nor waiting, so that its test would ask nothing (a debug build checks each).
    const std::uint64_t placings = _grid->placings();
    bool listed = _bitsValid && _bitsPlacings == placings;
    const std::size_t listEnd = gems.size();
    assert(!listed || _waiting.size == listEnd);
    [[maybe_unused]] const auto mayWait = [](const Gem& g) { return g.triggered() && !g.effectProcessed; };
    _marksLog.clear();
    struct Log {
        Game& game;
        explicit Log(Game& g, std::vector<Gem*>* to) : game(g) { game.logMarks(to); }
        ~Log() { game.logMarks(nullptr); }
    } log(*_game, listed ? &_marksLog : nullptr);
    for (std::size_t i = 0; i < gems.size(); ++i) {
        if (listed) {
            const std::size_t next = _waiting.next(i);
#ifndef NDEBUG
            for (std::size_t j = i; j < next; ++j) assert(!mayWait(*gems[j]));
#endif
            i = next;
            if (i >= listEnd) break;
            if (!waits(*gems[i])) {
                if (!mayWait(*gems[i])) _waiting.unset(i);
                continue;
            }
        } else {
            i = skipRun(gems, i, [&waits](const Gem& g) { return !waits(g); });
            if (i >= gems.size()) break;
        }
        const GemPtr gem = gems[i];
        _game->applyGemEffect(gem);
        if (!listed) continue;
        if (_grid->placings() != placings) {
            // A hook changed the list: the rest is walked whole.
            listed = false;
            _game->logMarks(nullptr);
            continue;
        }
        if (!mayWait(*gem)) _waiting.unset(i);
        for (Gem* marked : _marksLog) {
            const std::size_t at = _grid->placeIn(*marked);
            _waiting.set(at);
            _toVisit.set(at);
        }
        _marksLog.clear();
    }
    // Still listed only while no hook changed the list (checked after each effect).
    killPass(0, listed ? KillFrom::noted : KillFrom::list);
}

void CGridRunner::endMove() {
    const bool hazards = _endMovePending && !levelComplete();
    _endMovePending = false;
    if (!hazards) {
        handBackAsSearched();
        return;
    }
    _hazardsQuiet = true;
    handleTicking([this] {
        handleFloating([this] { handleBushes([this] { handleSpreaders([this] { onHazardsComplete(); }); }); });
    });
    _hazardsQuiet = false;
}

void CGridRunner::onHazardsComplete() {
    _chainMultiplier->multiplier = 1;
    // Both callers of endMove come from a match search that found no line on a cleared board. A
    // hazard phase that ran within endMove and changed nothing leaves that board and its search
    // marks as they were: a search on it would find no line again and leave the same marks.
    if (_hazardsQuiet) {
        handBackAsSearched();
        return;
    }
    resetGrid();
    if (findTriggeredGems() > 0)
        killFound();
    else
        handBackAsSearched();
}

void CGridRunner::beginResolution() {
    ++_resolution;
    _resolving = true;
    _cascadePasses = 0;
}

void CGridRunner::getNextMove() {
    _resolving = false;
    _game->signalObjectiveChanged.dispatch();
    _drops = 0;
    host()->getNextMove(searchPotentialMoves());
}

void CGridRunner::handBackAfter(double seconds) {
    if (_boosterInResolution) {
        log()->info("handBackAfter: inside a running resolution, which hands back itself");
        return;
    }
    const std::uint64_t resolution = _resolution;
    delay(seconds, [this, resolution] {
        if (resolution != _resolution || !_resolving) {
            log()->info("getNextMove: stale hand-back dropped");
            return;
        }
        getNextMove();
    });
}

void CGridRunner::consumeMove() { host()->consumeMove(); }

void CGridRunner::resetGrid() {
    for (const auto& gem : _grid->gems) gem->resetExploration();
    noteClean(false);
    _bitsValid = false;
}

void CGridRunner::delay(double seconds, Step step) {
    if (seconds <= 0) {
        step();
        return;
    }
    Delayed& waiting = takeDelayed(seconds);
    waiting.step = std::move(step);
    waiting.run = nullptr;
}

CGridRunner::Delayed& CGridRunner::takeDelayed(double seconds) {
    std::uint32_t slot;
    if (_freeDelayed.empty()) {
        slot = static_cast<std::uint32_t>(_delayed.size());
        _delayed.emplace_back();
    } else {
        slot = _freeDelayed.back();
        _freeDelayed.pop_back();
    }
    rt::Loop::current().setTimeout(1000 * seconds + 1, &CGridRunner::runStep, _presence,
                                   std::uint64_t{_presence->generation} << 32 | slot);
    return _delayed[slot];
}

// Inline in runStep, its only caller.
[[gnu::always_inline]] inline void CGridRunner::runDelayed(std::uint32_t slot) {
    const auto self = shared_from_this();  // the step may let the runner's last owner go
    // Taken out of its slot first: the step may set steps of its own, which may move the slots.
    Delayed& waiting = _delayed[slot];
    _freeDelayed.push_back(slot);
    // Asked without a reference: nothing runs between the check and the call.
    assert(_cgameRunner.expired() || _cgameRunner.lock().get() == _host);
    const bool running = !_cgameRunner.expired() && _host->running();
    const auto dropped = [] { log()->info("delay: not running"); };
    if (const auto run = waiting.run) {
        alignas(void*) unsigned char bytes[sizeof waiting.bytes];
        std::memcpy(bytes, waiting.bytes, sizeof bytes);
        waiting.run = nullptr;
        running ? run(bytes) : dropped();
    } else {
        const Step step = std::move(waiting.step);
        waiting.step = nullptr;
        running ? step() : dropped();
    }
}

// A delayed step's timer: its place is the presence's generation when it was set (high half) and
// the step's slot (low half).
void CGridRunner::runStep(void* presence, std::uint64_t place) {
    auto* const at = static_cast<Presence*>(presence);
    if (at->generation == static_cast<std::uint32_t>(place >> 32))
        at->runner->runDelayed(static_cast<std::uint32_t>(place));
}

}  // namespace tesselgrove
