// The hazard phase that ends a player's move: ticking bombs, bubbles, bushes, spreaders, each
// handing over to the next through its continuation.
#include <algorithm>
#include <cassert>

#include "lib/log/Log.h"
#include "lib/utils/ArrayUtils.h"
#include "lib/utils/MathPseudoRandom.h"
#include "lib/utils/MathUtils.h"
#include "tesselgrove/controller/CGridRunner.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/GridCell.h"
#include "tesselgrove/model/TimeSet.h"
#include "tesselgrove/model/games/Game.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/model/levels/LevelData.h"

namespace tesselgrove {

namespace {

using V = GameVocabulary;

// The library's list shuffle over a list of gems.
void shuffleGems(Grid::GemList& gems, const lib::ArrayUtils::Generator& random = nullptr) {
    // A list of none or one has a single order, so it returns before the generator is ever called.
    if (gems.size() < 2) return;
    rt::Value list = rt::Value::array();
    for (const auto& gem : gems) list.push(rt::Value(gem));
    lib::ArrayUtils::shuffle(list, random);
    const rt::Array& shuffled = list.asArray();
    for (std::size_t i = 0; i < gems.size(); ++i) gems[i] = shuffled[i].as<Gem>();
}

}  // namespace

// ---- Ticking bombs ---------------------------------------------------------------------------------

void CGridRunner::handleTicking(Step next) {
    // Every ticking gem is lowered before the outcome is known. With none run out, next runs at
    // once, inside this call; otherwise it waits for the host's answer.
    GemPtr bomb = decreaseTicking();
    if (!bomb) {
        next();
        return;
    }
    // The host may answer after the runner is gone, so both answers hold it weakly and then do
    // nothing. The first answer resumes the hazard phase, the second ends the game through
    // killAllWithTicked.
    std::weak_ptr<CGridRunner> weak = weak_from_this();
    host()
        ->continueBeforeGameOver(std::string(V::FAIL_REASON_BOMB))
        .then(
            [weak, next] {
                if (weak.lock()) next();
            },
            [weak, bomb] {
                if (auto self = weak.lock()) self->killAllWithTicked(bomb);
            });
}

// Lowers each ticking gem by one and returns one that ran out, or null. The walk does not stop at
// the first: with two bombs at 1, both reach 0 and the later one in the board's list is returned.
CGridRunner::GemPtr CGridRunner::decreaseTicking() {
    GemPtr reached;
    if (!_tickingPossible) {
#ifndef NDEBUG
        for (const auto& gem : _grid->gems) assert(!gem->isTicking());
#endif
        return reached;
    }
    for (const auto& gem : _grid->gems) {
        if (!gem->isTicking()) continue;
        // A lowered counter already counts as a change, which closes the shortcut in handleBushes
        // for this phase.
        _hazardsQuiet = false;
        --gem->lives;
        gem->signalLivesChanged.dispatch();
        if (gem->lives <= 0) reached = gem;
    }
    return reached;
}

// Marks the whole board, the bomb included, as killed by the bomb. No gem leaves the grid here:
// the signal reports them all with an empty cell list, and the game over follows six burn times
// later.
void CGridRunner::killAllWithTicked(const GemPtr& bomb) {
    for (const auto& gem : _grid->gems) {
        gem->lives = 0;
        gem->triggeredSpecial = true;
        gem->triggeredBy = bomb;
    }
    const TimeSet& times = *_game->timeSet;
    _grid->signalKillComplete.dispatch(_grid->gems, CellList{}, times.gameBurn, times.gamePoints);
    delay(6 * times.gameBurn, [this] { host()->gameOver(std::string(V::FAIL_REASON_BOMB)); });
}

// ---- Ripe soaps and bushes -------------------------------------------------------------------------

void CGridRunner::noteHazardLives(const Gem& gem) {
    // The first record of a gem stays. A bush first seen with 3 lives and met again at 0 keeps its
    // 3, which is what ripeLives needs to start it over.
    for (const auto& [known, lives] : _hazardLives)
        if (known == &gem) return;
    // At least 1, so a gem first seen at 0 is not set back to a value that is ripe again at once.
    _hazardLives.emplace_back(&gem, std::max(1, gem.lives));
}

// The lives a ripe gem starts over with: from the level's definition, else from the record of
// noteHazardLives, else 1.
std::int32_t CGridRunner::ripeLives(const Gem& gem) {
    // Locked, it never moved: the definition's gem of its kind on its cell is its own.
    auto placed = _game->level->levelData->getGem(gem.gridX, gem.gridY);
    if (placed && placed->type == gem.type) return std::max(1, placed->lives);
    for (const auto& [known, lives] : _hazardLives)
        if (known == &gem) return lives;
    return 1;
}

// Squares up every gem, whatever its kind, and then gathers those of the given kind whose lives
// ran out. Ripe gems are appended, so the caller clears the list first. The result tells whether
// the kind stands on the board at all, ripe or not.
bool CGridRunner::setInPlace(std::uint32_t kind, GemList& ripe) {
    bool any = false;
    for (const auto& gem : _grid->gems) {
        gem->gridOriginalX = gem->gridX;
        gem->gridOriginalY = gem->gridY;
        // floatAndKillBubbles passes over a gem whose link is alive. Dropping the links of the
        // phase before is what lets those bubbles rise in this one.
        Gem::clearLink(gem->bubbleFrom);
        if (gem->kind() != kind) continue;
        any = true;
        noteHazardLives(*gem);
        if (gem->lives <= 0) ripe.push_back(gem);
    }
    noteInPlace();
    return any;
}

// ---- Bubbles ---------------------------------------------------------------------------------------

void CGridRunner::handleFloating(Step next) {
    static constexpr std::uint32_t SOAP = Gem::fixedKind(V::GEM_TYPE_SOAP);
    const TimeSet& times = *_game->timeSet;
    _ripeSoaps.clear();
    // Positions change only through the grid, and only the hazards give bubble links: while no gem
    // came, went or moved since a walk that left every gem in place without a link, and no soap
    // stands, this walk would change nothing and find nothing (a debug build checks it).
    if (_inPlaceKnown && _inPlaceAt == _grid->placings() && _grid->nbKind(SOAP) == 0) {
        assert(std::none_of(_grid->gems.begin(), _grid->gems.end(), [](const GemPtr& gem) {
            return gem->outOfPosition() || Gem::holdsLink(gem->bubbleFrom) || gem->kind() == SOAP;
        }));
    } else {
        // Any soap, even an unripe one, opens the walk in floatAndKillBubbles, since it may make
        // bubbles later.
        if (setInPlace(SOAP, _ripeSoaps)) _floatingPossible = true;
    }

    _bubbleAdditions.clear();
    if (!_ripeSoaps.empty()) _hazardsQuiet = false;
    for (const auto& soap : _ripeSoaps) {
        // The lives are restored even if the soap finds no neighbour to turn; left at 0 it would
        // be ripe again in the next phase.
        soap->lives = ripeLives(*soap);
        soap->signalTypeTransformed.dispatch(nullptr);
        _soapNeighbours.clear();
        // The block of nine cells around the soap, cut at the board's edge: a soap in a corner
        // looks at four cells, its own among them.
        for (std::int32_t y = soap->gridY - 1; y <= soap->gridY + 1; ++y)
            for (std::int32_t x = soap->gridX - 1; x <= soap->gridX + 1; ++x) {
                if (!Grid::inBounds(x, y)) continue;
                GemPtr gem = _grid->getGem(x, y);
                if (gem && gem->isChainable() && !gem->isFloating())
                    _soapNeighbours.push_back(std::move(gem));
            }
        if (_soapNeighbours.empty()) continue;
        shuffleGems(_soapNeighbours, [this] { return _game->pseudoRandom->pseudoRandom(); });
        // Links are about to be set, so the next phase has to walk the gems and clear them. If it
        // took the shortcut above, these bubbles would keep their links and stay where they are.
        _inPlaceKnown = false;
        // At most three of the shuffled neighbours: five give the first three, two give both.
        for (std::size_t i = 0; i < _soapNeighbours.size() && i < 3; ++i) {
            _soapNeighbours[i]->gravity = -1;
            // The living link holds the new bubble still in the floating pass of this same phase.
            _soapNeighbours[i]->bubbleFrom = soap;
            _bubbleAdditions.push_back(_soapNeighbours[i]);
        }
    }
    if (!_bubbleAdditions.empty())
        _grid->signalBubblesAdded.dispatch(_bubbleAdditions, 7 * times.gameDrop, 2 * times.gameDrop);
    _ripeSoaps.clear();
    _soapNeighbours.clear();
    _bubbleAdditions.clear();

    // The bubbles already there rise before the generators add theirs. Only when something rose or
    // popped does the phase go through the game over check, after eight drop times, the sum of the
    // two times given to the signal.
    if (floatAndKillBubbles()) {
        _hazardsQuiet = false;
        _grid->signalBubblesMoved.dispatch(_bubblesMoved, _bubblesPopped, _bubblesRemoved, 6 * times.gameDrop,
                                           2 * times.gameDrop);
        _bubblesMoved.clear();
        _bubblesPopped.clear();
        _bubblesRemoved.clear();
        generateBubbles([this, next] { checkFloatingGameOver(next); }, 8 * times.gameDrop);
    } else {
        generateBubbles(next);
    }
}

// Gems keep their cells here: a bubble rises by passing its floating state to a gem in the row
// above. Returns whether any bubble moved or popped, with the three lists filled for the caller's
// signal.
bool CGridRunner::floatAndKillBubbles() {
    _bubblesMoved.clear();
    _bubblesPopped.clear();
    _bubblesRemoved.clear();
    // Without a floating gem the walk below finds none on any cell: it would draw nothing and
    // change nothing.
    if (!_floatingPossible) {
#ifndef NDEBUG
        for (const auto& gem : _grid->gems) assert(!gem->isFloating());
#endif
        return false;
    }
    // Bottom row first, so the walk meets a gem again after it took a bubble from below. Its link
    // is alive by then and it is skipped: a bubble passed from row 6 to row 5 stays in row 5 until
    // the next phase.
    for (std::int32_t y = Grid::CELLS - 1; y >= 0; --y)
        for (std::int32_t x = 0; x < Grid::CELLS; ++x) {
            if (!cellAt(x, y)) continue;
            if (const Gem* g = _grid->gemAt(x, y); !g || !g->isFloating() || !g->bubbleFrom.expired()) continue;
            const GemPtr gem = _grid->getGem(x, y);
            // In the column's first row there is nowhere left to rise, so the bubble pops and its
            // gem stays as an ordinary one.
            if (static_cast<std::uint32_t>(y) == _grid->colStart[static_cast<std::size_t>(x)]) {
                gem->gravity = 0;
                _bubblesPopped.push_back(gem);
                continue;
            }
            const auto& order = _bubbleOrders[static_cast<std::size_t>(lib::MathUtils::randomInt(0, 3))];
            // The offsets are tried in the drawn order and the first gem that is neither locked
            // nor floating takes the bubble. If none can, the bubble stays and enters no list.
            for (std::int32_t offset : order) {
                const std::int32_t ax = x + offset, ay = y - 1;
                if (!cellAt(ax, ay)) continue;
                GemPtr above = _grid->getGem(ax, ay);
                if (!above || above->isLocked() || above->isFloating()) continue;
                above->gravity = -1;
                above->bubbleFrom = gem;
                _inPlaceKnown = false;
                // The old bearer settles as the new one floats, so the moved and removed lists
                // grow together and entries at the same index belong to one rise.
                gem->gravity = 0;
                _bubblesMoved.push_back(std::move(above));
                _bubblesRemoved.push_back(gem);
                break;
            }
        }
    return !_bubblesMoved.empty() || !_bubblesPopped.empty() || !_bubblesRemoved.empty();
}

// Runs after the rise, so a bubble-making cell whose gem has just passed its bubble up gets a new
// one in the same phase. The continuation always goes through the delay, even when nothing was
// made.
void CGridRunner::generateBubbles(Step next, double wait) {
    _bubbleAdditions.clear();
    // The grid notes a bubble-making cell when it is built; cells do not change after.
    if (_grid->hasBubbleGenerator)
        for (std::int32_t y = 0; y < Grid::CELLS; ++y)
            for (std::int32_t x = 0; x < Grid::CELLS; ++x) {
                const CellPtr& cell = cellAt(x, y);
                if (!cell || cell->bubbles == 0) continue;
                GemPtr gem = _grid->getGem(x, y);
                if (!gem || gem->isFloating()) continue;
                gem->gravity = -1;
                _bubbleAdditions.push_back(std::move(gem));
            }
    if (!_bubbleAdditions.empty()) {
        _hazardsQuiet = false;
        _grid->signalBubblesAdded.dispatch(_bubbleAdditions, 7 * _game->timeSet->gameDrop, wait);
    }
    _bubbleAdditions.clear();
    delay(wait, std::move(next));
}

void CGridRunner::checkFloatingGameOver(Step next) {
    // Too few bubbles lose the game only where neither soap nor generator can supply more. With 3
    // still to collect, 2 floating end it and 3 do not; on a loss next is never called.
    if (!_grid->hasSoap && !_grid->hasBubbleGenerator) {
        const auto floating = static_cast<std::uint32_t>(std::count_if(
            _grid->gems.begin(), _grid->gems.end(), [](const GemPtr& g) { return g->isFloating(); }));
        if (floating < _game->bubblesRemaining()) {
            host()->gameOver(std::string(V::FAIL_REASON_BUBBLES));
            return;
        }
    }
    resetGrid();
    // If gems are triggered now, killFound takes over and the rest of this hazard phase is not
    // continued from here.
    if (findTriggeredGems() > 0)
        killFound();
    else
        next();
}

// ---- Bushes ----------------------------------------------------------------------------------------

void CGridRunner::handleBushes(Step next) {
    static constexpr std::uint32_t TARGETS = 3;
    static constexpr std::uint32_t DRAWS_MAX = 100;
    static constexpr std::uint32_t BUSH = Gem::fixedKind(V::GEM_TYPE_BUSH);
    // In a phase still quiet, nothing touched a gem since the bubbles' phase left the same marks: on
    // a board without bushes this walk would change nothing and find nothing.
    if (_hazardsQuiet && _grid->nbKind(BUSH) == 0) {
        next();
        return;
    }
    _ripeBushes.clear();
    // This also clears the links set in the bubbles' phase, which the floating pass has already
    // used.
    setInPlace(BUSH, _ripeBushes);

    // Neighbours of the kind the bush spreads.
    auto alike = [this](const Gem& gem, const std::string& kind) {
        std::uint32_t n = 0;
        for (const auto& g : _grid->getNeighoursHV(gem, _bushNeighbours))
            if (g->type == kind) ++n;
        return n;
    };

    const bool ripened = !_ripeBushes.empty();
    if (ripened) _hazardsQuiet = false;
    for (const auto& bush : _ripeBushes) {
        bush->lives = ripeLives(*bush);
        bush->signalTypeTransformed.dispatch(nullptr);
        // Such a bush has been set back and signalled like the others, but it spreads nothing.
        if (!bush->bushType) {
            log()->warn("handleBushes: a bush without bushType at", bush->gridX, bush->gridY);
            continue;
        }
        const std::string kind = *bush->bushType;
        _bushTargets.clear();
        for (std::uint32_t t = 0; t < TARGETS; ++t) {
            GemPtr target;
            // Draws until a gem is neither taken nor beside two of the kind. The cap keeps a
            // crowded board from looping without end: after 100 refusals the last gem drawn is
            // used as it is.
            for (std::uint32_t draws = 0; draws < DRAWS_MAX; ++draws) {
                target = _game->getRandomNormalGem();
                if (!target) break;
                const bool taken =
                    std::find(_bushTargets.begin(), _bushTargets.end(), target) != _bushTargets.end();
                // One neighbour of the kind is accepted; with two, the changed gem would stand as
                // a third next to them.
                if (!taken && alike(*target, kind) < 2) break;
            }
            if (!target) continue;
            _bushTargets.push_back(target);
            // The grid's count is taken from the old type and given to the new one, so the removal
            // must come before setType. Kind counts such as those read by handleSpreaders depend
            // on this order.
            _grid->removeType(target->type);
            target->setType(kind);
            _grid->addType(target->type);
            target->signalTypeTransformed.dispatch(bush);
        }
    }
    _ripeBushes.clear();
    _bushTargets.clear();
    _bushNeighbours.clear();
    delay(ripened ? _game->timeSet->transitionSlow : 0, std::move(next));
}

// ---- Spreaders -------------------------------------------------------------------------------------

void CGridRunner::handleSpreaders(Step next) {
    static constexpr std::uint32_t SPREADER = Gem::fixedKind(V::GEM_TYPE_SPREADER);
    static constexpr std::uint32_t SPREADER_LOCK = Gem::fixedKind(V::GEM_TYPE_SPREADER_LOCK);
    const std::uint32_t spreaders = _grid->nbKind(SPREADER);
    const std::uint32_t locks = _grid->nbKind(SPREADER_LOCK);
    // The most made in one phase: one for each lock, but at least one. Four spreaders without a
    // lock make one, three locks up to three.
    const std::uint32_t most = std::max<std::uint32_t>(1, locks);
    // Spreading pauses when the player has reduced the spreaders: from 3 to 2 nothing is made,
    // from 3 to 3 it goes on. With none now and none before, the locks start it afresh.
    const bool act = (spreaders > 0 && _previousSpreaders <= spreaders) ||
                     (spreaders == 0 && _previousSpreaders == 0 && locks > 0);
    if (!act) {
        // The lower count becomes the new measure, so the pause lasts one phase unless more
        // spreaders are removed.
        _previousSpreaders = spreaders;
        next();
        return;
    }

    _hazardsQuiet = false;
    _spreaderLocks.clear();
    _spreaderSources.clear();
    // Both lists are gathered before anything is made, so a new spreader does not spread in the
    // phase that made it.
    for (const auto& gem : _grid->gems) {
        if (gem->type == V::GEM_TYPE_SPREADER_LOCK) _spreaderLocks.push_back(gem);
        if (gem->type == V::GEM_TYPE_SPREADER) _spreaderSources.push_back(gem);
    }
    // Locks go first, in the board's order, and the spreaders fill what is left. With three locks
    // and one of them without a normal neighbour, two are made here and one by a spreader.
    std::uint32_t made = generateSpreaders(_spreaderLocks, 0, most);
    if (made < most && !_spreaderSources.empty()) {
        shuffleGems(_spreaderSources);
        made = generateSpreaders(_spreaderSources, made, most);
    }
    _spreaderLocks.clear();
    _spreaderSources.clear();
    // Counted again with the new ones included: 2 spreaders and 1 made give 3, so removing one
    // before the next phase is enough to pause it.
    _previousSpreaders = _grid->nbKind(SPREADER);
    delay(made > 0 ? _game->timeSet->transitionSlow : 0, std::move(next));
}

// Each source turns at most one neighbour. The running total comes in as made and goes back out,
// so two calls share one limit.
std::uint32_t CGridRunner::generateSpreaders(const GemList& sources, std::uint32_t made, std::uint32_t most) {
    for (const auto& source : sources) {
        // The neighbours are shuffled in the member list itself, which the loop below then reads;
        // the first normal gem in it is taken.
        shuffleGems(_grid->getNeighoursHV(*source, _spreaderNeighbours));
        for (const auto& gem : _spreaderNeighbours) {
            if (!gem->isNormal()) continue;
            _grid->removeType(gem->type);
            gem->setType(std::string(V::GEM_TYPE_SPREADER));
            _grid->addType(gem->type);
            gem->signalTypeTransformed.dispatch(nullptr);
            ++made;
            break;
        }
        // Tested only after a source has had its turn, so the caller must come in with made below
        // most, as both calls do.
        if (made >= most) break;
    }
    _spreaderNeighbours.clear();
    return made;
}

}  // namespace tesselgrove
