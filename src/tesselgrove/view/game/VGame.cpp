/*
 * Assembles the game screen from its panels and binds it to one game at a time. init builds the
 * parts once and must run before setup, which hands the game to them, subscribes to its signals
 * and lays the screen out; clearup undoes the binding and keeps the parts for the next game.
 * Signals then drive messages, objectives and booster animations, while touches on the board go
 * out through signalBoardTouch. resize sets the grid's scale and position, on which the
 * conversions between cells and pixels depend.
 */
#include "tesselgrove/view/game/VGame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "lib/log/Log.h"
#include "lib/ui/BaseAnimation.h"
#include "lib/ui/Image.h"
#include "runtime/display/TouchEvent.h"
#include "runtime/tween/Ease.h"
#include "runtime/tween/Tween.h"
#include "tesselgrove/model/Booster.h"
#include "tesselgrove/model/TimeSet.h"
#include "tesselgrove/model/games/Game.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/view/game/VGameBoosters.h"
#include "tesselgrove/view/game/VGameComplete.h"
#include "tesselgrove/view/game/VGameFrameWood.h"
#include "tesselgrove/view/game/VGameHost.h"
#include "tesselgrove/view/game/VGameInstructions.h"
#include "tesselgrove/view/game/VGameLimitMoves.h"
#include "tesselgrove/view/game/VGameMenuButton.h"
#include "tesselgrove/view/game/VGameObjectives.h"
#include "tesselgrove/view/game/VGameScoreWater.h"
#include "tesselgrove/view/game/VGrid.h"
#include "tesselgrove/view/game/boosters/VBoosterFork.h"
#include "tesselgrove/view/game/boosters/VBoosterKnife.h"
#include "tesselgrove/view/game/boosters/VBoosterSieve.h"
#include "tesselgrove/view/ui/TextField.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace tesselgrove {

namespace {

// A / b, or `otherwise` for a b of 0 (a panel with nothing in it).
double ratio(double a, double b, double otherwise) {
    // A negative b also gives `otherwise`, so a scale made from this is not turned negative by an
    // unmeasured panel.
    return b > 0 ? a / b : otherwise;
}

}  // namespace

const std::shared_ptr<lib::Log>& VGame::log() {
    static const auto logger = lib::Log::using_("VGame");
    return logger;
}

// Half of n in whole pixels, the fraction dropped before halving: 375.9 gives 187. Negative values
// round down, so -5 gives -3.
double VGame::half(double n) {
    return std::floor(std::trunc(n) / 2);
}

VGame::VGame(std::shared_ptr<VGameHost> host) : _host(std::move(host)) {}

// Works with or without a bound game: the unlisteners hold the game weakly, and _resized is set
// only between setup and clearup.
VGame::~VGame() {
    for (const auto& off : _unlisteners) off();
    if (_resized) _host->signalResized.remove(*_resized);
}

// Builds the parts and adds them as children in a fixed order, from the frame to the menu button.
// No game is needed yet; setup supplies it.
void VGame::init() {
    _vframe = createVFrame();
    _vframe->setTouchable(false);
    addChild(_vframe);

    const AssetHelper& assets = *_host->assetHelper;
    _title =
        TextField::create(80, assets.fontHeightGridNumeric(), "", assets.fontNameGridNumeric(), -1, 0xFFFFFF);
    _title->setAutoScale(true);
    addChild(_title);

    _vmovesLimit = createVGameLimitMoves();
    _vmovesLimit->setTouchable(false);
    addChild(_vmovesLimit);

    _vboosters = std::make_shared<VGameBoosters>(_host);
    addChild(_vboosters);

    _vscore = createVGameScore();
    _vscore->setTouchable(false);
    addChild(_vscore);

    _vgrid = createVGrid();
    _vgrid->init();
    addChild(_vgrid);
    // Weak, because the screen owns the grid and the grid keeps this listener: a shared pointer
    // here would close a cycle and keep both alive.
    std::weak_ptr<VGame> weak = std::static_pointer_cast<VGame>(self());
    _boardTouches = _vgrid->addEventListener("touch", [weak](rt::Event& e) {
        if (auto screen = weak.lock()) screen->boardTouched(e);
    });

    _vobjectives = std::make_shared<VGameObjectives>(_host);
    _vobjectives->setTouchable(false);
    addChild(_vobjectives);

    // The message pictures are made up front and stay hidden; showMessage looks them up by name
    // and reuses the same image each time.
    for (const char* name : MESSAGES) {
        auto image = std::make_shared<lib::Image>(_host->gridTexture(std::string("text_") + name));
        image->centerPivot();
        image->setVisible(false);
        image->setTouchable(false);
        _vmessages[name] = image;
        addChild(image);
    }

    _vinstructions = createVGameInstructions();
    _vinstructions->setVisible(false);
    addChild(_vinstructions);

    // The grid must exist by now, since createVGameComplete passes _vgrid on.
    _vcomplete = createVGameComplete();
    _vcomplete->init();
    _vcomplete->setVisible(false);
    addChild(_vcomplete);

    _vmenu = std::make_shared<VGameMenuButton>(_host);
    addChild(_vmenu);
}

// ---- Factories ---------------------------------------------------------------------------------

std::shared_ptr<VBoosterAnimation> VGame::createVBoosterFork() {
    return std::make_shared<VBoosterFork>(std::static_pointer_cast<VGame>(self()));
}
std::shared_ptr<VBoosterAnimation> VGame::createVBoosterKnife() {
    return std::make_shared<VBoosterKnife>(std::static_pointer_cast<VGame>(self()));
}
std::shared_ptr<VBoosterAnimation> VGame::createVBoosterSieve() {
    return std::make_shared<VBoosterSieve>(std::static_pointer_cast<VGame>(self()));
}
std::shared_ptr<VGameLimitMoves> VGame::createVGameLimitMoves() {
    return std::make_shared<VGameLimitMoves>(_host);
}
std::shared_ptr<VGameFrame> VGame::createVFrame() {
    return std::make_shared<VGameFrameWood>(_host);
}
std::shared_ptr<VGameInstructions> VGame::createVGameInstructions() {
    return std::make_shared<VGameInstructions>(_host);
}
std::shared_ptr<VGrid> VGame::createVGrid() {
    return std::make_shared<VGrid>();
}
std::shared_ptr<VGameComplete> VGame::createVGameComplete() {
    return std::make_shared<VGameComplete>(_host, _vgrid);
}
std::shared_ptr<VGameScore> VGame::createVGameScore() {
    return std::make_shared<VGameScoreWater>(_host);
}

// ---- Binding -----------------------------------------------------------------------------------

void VGame::setup(std::shared_ptr<Game> game, VGameBooster::Select selectBooster,
                  std::function<void()> onMenu) {
    // Drops the listeners of the previous game and the old resize listener first, so that binding
    // a second game leaves no double subscriptions.
    if (_game) clearup();
    _game = std::move(game);
    // The button always gets a handler, even for an empty onMenu, which replaces the one from the
    // previous setup.
    _vmenu->click = [onMenu = std::move(onMenu)] {
        if (onMenu) onMenu();
        return rt::Value();
    };

    _vmovesLimit->setup(_game);
    _vboosters->setup(_game, std::move(selectBooster));
    _vobjectives->setup(_game->level);
    _vscore->setup(_game);
    _vgrid->setup(_game->grid, _game);
    _vframe->setup(_game->episode);
    _vobjectives->setupGame(_game, std::static_pointer_cast<VGame>(self()));

    // Level 12 shows as "12."; a game without a level shows "0.".
    _title->setText(std::to_string(_game->level ? _game->level->id : 0) + ".");
    listen();
    // Comes after the panels are bound, since the layout reads sizes such as the width of the
    // objectives, which can depend on the game's contents.
    resize();
    std::weak_ptr<VGame> weak = std::static_pointer_cast<VGame>(self());
    _resized = _host->signalResized.add([weak] {
        if (auto screen = weak.lock()) screen->resize();
    });
}

// Subscribes to the game's signals with weak pointers to the screen, so a signal that arrives
// after the screen is gone does nothing. The handles returned by add are kept in one closure that
// removes them all.
void VGame::listen() {
    std::weak_ptr<VGame> weak = std::static_pointer_cast<VGame>(self());
    auto& g = *_game;
    const auto onMessage = g.signalMessage.add([weak](const std::string& name, double time) {
        if (auto s = weak.lock()) s->message(name, time);
    });
    const auto onShuffle = g.signalShuffle.add([weak](double time) {
        if (auto s = weak.lock()) s->shuffle(time);
    });
    const auto onObjective = g.signalObjectiveChanged.add([weak] {
        if (auto s = weak.lock()) s->objectivesChanged();
    });
    const auto onSelect = g.signalBoosterSelect.add([weak](std::shared_ptr<Booster> b) {
        if (auto s = weak.lock()) s->selectedBooster(b);
    });
    const auto onCancel = g.signalBoosterCancel.add([weak](std::shared_ptr<Booster> b) {
        if (auto s = weak.lock()) s->cancelledBooster(b);
    });
    const auto onUse = g.signalBoosterUse.add([weak](std::shared_ptr<Booster> b, const rt::Value& data) {
        if (auto s = weak.lock()) s->usedBooster(b, data);
    });
    // Held weakly so that the clean-up closure does not prolong the game's life; if the game is
    // already gone, its signals went with it and there is nothing to remove.
    std::weak_ptr<Game> game = _game;
    _unlisteners.push_back([game, onMessage, onShuffle, onObjective, onSelect, onCancel, onUse] {
        auto g = game.lock();
        if (!g) return;
        g->signalMessage.remove(onMessage);
        g->signalShuffle.remove(onShuffle);
        g->signalObjectiveChanged.remove(onObjective);
        g->signalBoosterSelect.remove(onSelect);
        g->signalBoosterCancel.remove(onCancel);
        g->signalBoosterUse.remove(onUse);
    });
}

void VGame::unlisten() {
    for (const auto& off : _unlisteners) off();
    // Emptied so that a later unlisten or the destructor does not remove the same handles again.
    _unlisteners.clear();
}

// Booster animations built so far stay in their map and are reused by the next game.
void VGame::clearup() {
    unlisten();
    _game.reset();
    _vmovesLimit->clearup();
    _vboosters->clearup();
    _vscore->clearup();
    _vobjectives->clearup();
    _vgrid->clearup();
    hideTutorial();
    if (_resized) _host->signalResized.remove(*_resized);
    // Without the reset, the destructor would remove the same handle a second time.
    _resized.reset();
}

void VGame::boardTouched(rt::Event& event) {
    auto* touches = dynamic_cast<rt::TouchEvent*>(&event);
    if (!touches) return;
    for (const rt::Touch* touch : touches->getTouches(_vgrid.get())) {
        // The listeners get positions in this screen's own coordinates, the space that toCellsX
        // and toCellsY expect, and not in those of the scaled grid.
        const rt::Point at = globalToLocal(rt::Point(touch->globalX, touch->globalY));
        signalBoardTouch.dispatch(touch->phase, at.x, at.y);
    }
}

// ---- Tutorials ---------------------------------------------------------------------------------

void VGame::showLevelTutorial(const rt::Value& tutorial, std::function<void()> cancel,
                              std::function<void()> next) {
    // Without an overlay nothing is shown and neither callback is called or kept.
    auto overlay = _host->tutorial;
    if (!overlay) return;
    overlay->reset();
    // Reads [x1, y1, x2, y2] and gives none unless all four are finite numbers, so a malformed
    // list is treated like a missing one. Entries after the fourth are ignored.
    const auto corners = [](const rt::Value& list) -> std::optional<std::array<double, 4>> {
        if (!list.isArray() || list.size() < 4) return std::nullopt;
        std::array<double, 4> c{};
        for (std::size_t i = 0; i < 4; ++i) {
            // NAN as the default makes a missing or non-numeric entry fail the check below.
            c[i] = list[i].numberOr(NAN);
            if (!std::isfinite(c[i])) return std::nullopt;
        }
        return c;
    };
    std::weak_ptr<VGame> weak = std::static_pointer_cast<VGame>(self());
    if (const auto zone = corners(tutorial.get("zone"))) {
        const auto& [x1, y1, x2, y2] = *zone;
        // Widened by half a cell on each side to take in whole cells: corners (2, 3) and (4, 3)
        // become 1.5, 2.5 to 4.5, 3.5. The overlay gets conversion functions instead of pixels, so
        // each call uses the grid's scale and position at that moment.
        overlay->setGridZone(
            x1 - 0.5, y1 - 0.5, x2 + 0.5, y2 + 0.5,
            [weak](double x) {
                auto s = weak.lock();
                return s ? s->toPixelsX(x) : 0.0;
            },
            [weak](double y) {
                auto s = weak.lock();
                return s ? s->toPixelsY(y) : 0.0;
            });
    }
    if (const auto only = corners(tutorial.get("only"))) {
        const auto& [x1, y1, x2, y2] = *only;
        // Two cells in the same column make a vertical move. The point is their midpoint, moved
        // half a cell across the direction of the move: (3, 2) and (3, 3) give (3.5, 2.5), while
        // (2, 4) and (3, 4) give (2.5, 4.5).
        const bool vertical = x1 == x2;
        const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
        overlay->setMove(
            vertical ? VGameHost::Tutorial::Point{cx + 0.5, cy} : VGameHost::Tutorial::Point{cx, cy + 0.5},
            vertical);
    } else {
        overlay->setMove(std::nullopt, false);
    }
    const rt::Value key = tutorial.get("key");
    // Without a text key the overlay has been reset and given its zone and move, but show is not
    // called.
    if (!key.isString()) return;
    overlay->setText(_host->text("tutorial." + key.asString()), tutorial.get("offsetY").numberOr(0));
    overlay->show(std::move(cancel), std::move(next));
}

void VGame::showBoosterTutorial(const std::string& boosterType) {
    auto overlay = _host->tutorial;
    auto button = _vboosters->getBoosterButton(boosterType);
    // Checked before the reset, so a booster type without a button leaves the overlay as it was.
    if (!overlay || !button) return;
    overlay->reset();
    overlay->setTarget(button);
    overlay->setText(
        _host->text("tutorial.useBooster") + "\n\n" + _host->text("ui.boosters." + boosterType + ".unlocked"),
        4);
    overlay->show(nullptr, nullptr);
}

void VGame::hideTutorial() {
    if (_host->tutorial) _host->tutorial->hide();
}

// ---- Layout ------------------------------------------------------------------------------------

void VGame::resize() {
    // The layout runs in dependent steps: orientations first, then the frame's size, then the
    // panels, whose positions use each other's scaled sizes, and last the grid, which takes its
    // space from the frame. Moving a step up would make it read sizes from the previous layout.
    const VGameHost& h = *_host;
    const double W = h.width, H = h.height, hs = h.hScale, m = h.mScale;
    const double pT = h.spacing.paddingT, pR = h.spacing.paddingR, pB = h.spacing.paddingB,
                 pL = h.spacing.paddingL;
    const std::string& o = h.orientation;

    // A provisional scale; the final one is set near the end, once the space for the grid is
    // known.
    _vinstructions->setScale(1);
    _vinstructions->face()->setScale(m);
    _vinstructions->setPosition(half(W), half(H));

    _vboosters->setOrientation(o);
    _vmovesLimit->setOrientation(o);
    _vframe->setOrientation(o);
    _vobjectives->setOrientation(o);
    _vscore->setOrientation(o);
    // Clamped at 0 because converting a negative double to an unsigned integer is undefined.
    _vframe->resize(static_cast<std::uint32_t>(std::max(0.0, W)),
                    static_cast<std::uint32_t>(std::max(0.0, H)));

    auto& moves = *_vmovesLimit;
    auto& score = *_vscore;
    auto& objectives = *_vobjectives;
    const double objectivesWidth = objectives.layoutWidth();
    if (o == VGameHost::LANDSCAPE_EXTENDED) {
        moves.setScale(m);
        moves.setPosition(pL + 2 * hs, pT + 40 * m);
        _vboosters->setScale(m);
        // Stacked under the moves panel, so this must follow its scaling and placing: height() is
        // read for the scale just set.
        _vboosters->setPosition(pL + 5 * hs, moves.y() + moves.height() + 10 * m);
        _title->setVisible(true);
        _title->setPosition(pL + 5 * m, pT + 5 * m);
        _title->setScale(m);
        // A quarter turn stands the gauge upright at the right edge, so its layout height now
        // spans the screen's x direction and is what the position below subtracts from W.
        score.setRotation(-std::numbers::pi / 2);
        score.setPosition(W - pR - m * half(score.layoutHeight()) + 5 * hs, half(H) - 20 * m);
        score.setScale(m);
        score.setOrientation(o);
        // Limits the objectives to 100 * m across without enlarging them past m: with m = 1, a
        // width of 250 gives 0.4, while a width of 80 would give 1.25 and stays at 1. An empty
        // panel falls back to m.
        objectives.setScale(std::min(m, ratio(100 * m, objectivesWidth, m)));
        objectives.setPosition(W - pR - m * score.layoutHeight() + 10 * hs - half(objectives.width()),
                               half(H - objectives.layoutHeight() * objectives.scaleX()));
    } else {
        // This branch serves plain landscape and, as the default, any other orientation, which
        // gets the upright layout.
        const bool landscape = o == VGameHost::LANDSCAPE;
        _vboosters->setScale(landscape ? m : hs);
        if (landscape)
            _vboosters->setPosition(pL, 40 * m);
        else
            _vboosters->setPosition(10 * m, pT + 5 * m);
        moves.setScale(landscape ? m : hs);
        moves.setPosition(W - pR - hs * (moves.layoutWidth() + 5), pT + 5 * m);
        _title->setVisible(landscape);
        if (landscape) {
            _title->setPosition(pL + 5 * m, pT + 5 * m);
            _title->setScale(m);
        }
        // Undoes the quarter turn that the extended landscape layout may have left behind.
        score.setRotation(0);
        score.setPosition(half(W), H - pB - m * half(score.layoutHeight()));
        score.setScale(m);
        if (landscape) {
            // Besides the limit of 100 * m, the scale here never exceeds 1, even when m does.
            objectives.setScale(std::min({1.0, m, ratio(100 * m, objectivesWidth, m)}));
            objectives.setPosition(moves.x() + half(moves.scaleX() * moves.layoutWidth()),
                                   moves.y() + moves.scaleX() * moves.layoutHeight() + 10 * m);
        } else {
            // Upright, the objectives may use the whole width: with m = 1, W = 320 and a panel 400
            // wide, the scale is 0.8.
            const double scale = std::min(m, ratio(W, objectivesWidth, m));
            objectives.setScale(scale);
            // Uses width() and height() after setScale, so the panel is centred by its scaled
            // size.
            objectives.setPosition(half(W - objectives.width()),
                                   H - pB - half(objectives.height()) - scale * score.layoutHeight());
        }
    }

    // Read after the frame got its orientation and size above, on which the space can depend.
    const double space = _vframe->gridSpace();
    _gridScale = space / VGrid::SIZE;
    // A scale this close to 1 becomes exactly 1, so that the board is drawn at its own size
    // instead of being resampled for a tiny difference.
    if (std::abs(_gridScale - 1) < SCALE_SNAP) _gridScale = 1;
    _vgrid->setScale(_gridScale);
    // Centres the scaled square board in the window, then shifts it down by the frame's offset;
    // the conversions below read this position back.
    _vgrid->setPosition(half(W - VGrid::SIZE * _gridScale),
                        half(H - VGrid::SIZE * _gridScale) + _vframe->gridOffsetY());

    _vinstructions->setScale(std::min(m, ratio(space, _vinstructions->layoutWidth(), m)));

    _vmenu->setPosition(0, 0);
    _vmenu->setScale(m);
    // Aligned to the bottom edge by its scaled height, hence after setScale.
    _vmenu->setY(H - _vmenu->height());
}

// ---- Conversions -------------------------------------------------------------------------------

double VGame::toCellsX(double px) const {
    // Takes off the grid's position, then its scale: with the grid at x = 20 and a scale of 0.5,
    // px = 120 is 200 in the grid's own pixels, which toCells turns into cells. The result follows
    // the last resize.
    return VGrid::toCells((px - _vgrid->x()) / _gridScale);
}
double VGame::toCellsY(double px) const {
    return VGrid::toCells((px - _vgrid->y()) / _gridScale);
}
double VGame::toPixelsX(double gridX) const {
    // The reverse order of toCellsX, scale first and position second: 200 in the grid's pixels at
    // scale 0.5 and x = 20 gives 120.
    return VGrid::toPixels(gridX) * _gridScale + _vgrid->x();
}
double VGame::toPixelsY(double gridY) const {
    return VGrid::toPixels(gridY) * _gridScale + _vgrid->y();
}

// ---- Start and end -----------------------------------------------------------------------------

lib::Promise VGame::start(double time) {
    log()->debug("start");
    // The instructions take the game's contents before they are shown, and the caller gets the
    // promise of that showing.
    _vinstructions->start(_game);
    return _vinstructions->show(time, half(_host->width), half(_host->height));
}

lib::Promise VGame::end(double time) {
    if (!_game) {
        log()->warn("end: game is null");
        // An already resolved promise lets a caller that waits for the end carry on when no game
        // is bound.
        return lib::Promise::resolvedWith(true);
    }
    log()->info("end");
    if (_game->levelComplete()) {
        _vcomplete->setVisible(true);
        // A completed level ends with its own display around grid point (4, 4), rounded to whole
        // pixels; otherwise the instructions panel shows the end.
        return _vcomplete->show(std::round(toPixelsX(4)), std::round(toPixelsY(4)),
                                _game->level ? _game->level->imageName() : std::string());
    }
    _vinstructions->end(_game);
    return _vinstructions->show(time, half(_host->width), half(_host->height));
}

// ---- Signals of the game -----------------------------------------------------------------------

void VGame::objectivesChanged() {
    // The 0.7 stands in for the transition time when the game has no time set.
    if (_game)
        _vobjectives->updateObjectives(_game, false, _game->timeSet ? _game->timeSet->transitionMedium : 0.7);
}

void VGame::message(const std::string& name, double time) {
    log()->debug("message", name);
    showMessage(name, time);
}

void VGame::shuffle(double time) {
    log()->debug("shuffle");
    _vinstructions->setText(_host->text("game.shuffle"));
    _vinstructions->show(time, half(_host->width), half(_host->height));
}

void VGame::showMessage(const std::string& name, double time, std::function<void()> complete) {
    const auto found = _vmessages.find(name);
    // An unknown name returns here without calling `complete`, so a caller must not rely on the
    // callback for names outside MESSAGES.
    if (found == _vmessages.end()) return;
    const auto& image = found->second;
    using lib::BaseAnimation;
    // Stops an earlier showing of the same picture, whose last tween would otherwise fade and hide
    // it in the middle of this one. The lines below then restore the starting state.
    rt::Tween::killTweensOf(image.get());
    image->setPosition(half(_host->width), half(_host->height));
    image->setVisible(true);
    image->setAlpha(1);
    image->setScale(0);

    std::weak_ptr<AssetHelper> assets = _host->assetHelper;
    // This tween changes no property and serves as a timer for the sound. With time = 1 the sound
    // comes at 0.2 s, the picture is full size at 0.3 s, rests until 0.6 s, and has grown and
    // faded away at 1 s.
    rt::Tween::to(image, 0.2 * time, rt::TweenVars().onComplete([assets] {
        if (auto a = assets.lock()) a->playSound(AssetHelper::SOUND_MESSAGE);
    }));
    rt::Tween::to(image, 0.3 * time,
                  rt::TweenVars()
                      .prop(BaseAnimation::property(image, "scaleX"), _host->hScale)
                      .prop(BaseAnimation::property(image, "scaleY"), _host->hScale)
                      .ease(&rt::Ease::quadIn));
    // The closing callback holds the picture weakly, and still calls `complete` when the picture
    // is gone.
    std::weak_ptr<lib::Image> weakImage = image;
    rt::Tween::to(image, 0.4 * time,
                  rt::TweenVars()
                      .prop(BaseAnimation::property(image, "alpha"), 0)
                      .prop(BaseAnimation::property(image, "scaleX"), 2)
                      .prop(BaseAnimation::property(image, "scaleY"), 2)
                      .ease(&rt::Ease::quadOut)
                      .delay(0.6 * time)
                      .onComplete([weakImage, complete = std::move(complete)] {
                          if (auto i = weakImage.lock()) i->setVisible(false);
                          if (complete) complete();
                      }));
}

std::shared_ptr<lib::Image> VGame::message(const std::string& name) const {
    const auto found = _vmessages.find(name);
    return found == _vmessages.end() ? nullptr : found->second;
}

std::shared_ptr<VBoosterAnimation> VGame::boosterAnimation(const std::string& type) const {
    const auto found = _vboosterAnimations.find(type);
    return found == _vboosterAnimations.end() ? nullptr : found->second;
}

// Builds a booster's animation when its type is first selected and keeps it by type, so init and
// addChild run once per type while add runs on every selection. A type with no animation here is
// ignored.
void VGame::selectedBooster(const std::shared_ptr<Booster>& b) {
    if (!b || !b->type) return;
    const std::string& type = *b->type;
    auto animation = boosterAnimation(type);
    if (!animation) {
        if (type == Booster::TYPE_FORK)
            animation = createVBoosterFork();
        else if (type == Booster::TYPE_KNIFE)
            animation = createVBoosterKnife();
        else if (type == Booster::TYPE_SIEVE)
            animation = createVBoosterSieve();
        else
            return;
        animation->init();
        _vboosterAnimations[type] = animation;
        addChild(animation);
    }
    animation->add();
}

void VGame::cancelledBooster(const std::shared_ptr<Booster>& b) {
    // Looks the animation up without building one, so cancelling a type that was never selected
    // does nothing.
    if (auto animation = b && b->type ? boosterAnimation(*b->type) : nullptr) animation->remove();
}

// Plays the animation made by selectedBooster, which must have come first for this type; otherwise
// the use shows no animation.
void VGame::usedBooster(const std::shared_ptr<Booster>& b, const rt::Value& data) {
    if (auto animation = b && b->type ? boosterAnimation(*b->type) : nullptr) animation->play(data);
}

}  // namespace tesselgrove
