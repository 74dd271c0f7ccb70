/*
 * Turns the outcome of a kill step into animations on the board view. kill chooses how the gem
 * view dies and, where the rule asks for it, takes an effect from a pool, puts it on the board and
 * plays it; the effect's completion comes back through a store method that clears it from view and
 * returns it to its pool. init has to run before the first kill, since the pools are empty
 * pointers until then. The manager must be owned by a shared_ptr, because completions hold it
 * weakly and do nothing once it is gone.
 */
#include "tesselgrove/view/game/VGemAnimationManager.h"

#include <cmath>
#include <numbers>

#include "lib/ui/BaseAnimation.h"
#include "lib/ui/DisplayUtils.h"
#include "runtime/tween/Tween.h"
#include "tesselgrove/TQ.h"
#include "tesselgrove/model/GameVocabulary.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/TimeSet.h"
#include "tesselgrove/model/games/Game.h"
#include "tesselgrove/view/game/VGrid.h"
#include "tesselgrove/view/game/animations/VKillBombAnimation.h"
#include "tesselgrove/view/game/animations/VKillBoxAnimation.h"
#include "tesselgrove/view/game/animations/VKillKnifeAnimationPN.h"
#include "tesselgrove/view/game/animations/VKillPanAnimation.h"
#include "tesselgrove/view/game/animations/VKillPlateAnimation.h"
#include "tesselgrove/view/game/animations/VKillTickingAnimation.h"
#include "tesselgrove/view/game/animations/VKillWrapperAnimation.h"
#include "tesselgrove/view/gems/VGem.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace tesselgrove {

using V = GameVocabulary;
using P = lib::BaseAnimation;

namespace {
constexpr double pi = std::numbers::pi;

void playSound(const std::string& name, double startTime = 0) {
    if (TQ::assetHelper) TQ::assetHelper->playSound(name, startTime);
}
}  // namespace

VGemAnimationManager::VGemAnimationManager(VGrid* vgrid) : _vgrid(vgrid) {}

VGemAnimationManager::~VGemAnimationManager() = default;

void VGemAnimationManager::init() {
    // The text pool is the first thing made, so its presence marks a manager already set up and a
    // second call changes nothing.
    if (_textFieldPool) return;
    _textFieldPool = lib::ObjectPool<TextField>::make<GridTextfieldPool>(10);
    _textFieldImagePool = lib::ObjectPool<rt::Image>::make<GridTextfieldImagePool>(10);
    _killKnifePool = createKillKnifePool();
    _killPanPool = createKillPanPool();
    _killBombPool = createKillBombPool();
    // Goes through this rather than making the effect directly, so that an overridden
    // createKillBoxAnimation decides which box effect fills the pool.
    _killBoxPool = BoxPool::make([this] { return createKillBoxAnimation(); }, 5);
    _killPlatePool = PlatePool::make(PlatePool::ofClass<VKillPlateAnimation>(), 5);
    _killTickingAnimation = std::make_shared<VKillTickingAnimation>();
}

void VGemAnimationManager::resetSounds() { _soundsPlayed.clear(); }

void VGemAnimationManager::playSoundOnce(const std::string& name) {
    // insert reports false for a name already in the set, so test and record are one step.
    if (!_soundsPlayed.insert(name).second) return;
    playSound(name);
}

void VGemAnimationManager::transform(VGem& vgem) {
    const auto gem = vgem.gem;
    if (!gem) return;
    // Read before the view changes, as it may lose its wrapper in the call below. The sound needs
    // both: a wrapper on the view before and none on the gem now.
    const bool wrapped = vgem.hasWrapper();
    vgem.transform(gem->transformPowerFrom.lock());
    if (wrapped && !gem->isWrapped()) playSoundOnce(AssetHelper::SOUND_WRAPPER);
}

// The first matching rule wins, so the order matters: a ticking trigger comes before everything,
// then the gem's own bomb type or power, then what struck it, then its box or plate type. A gem
// with POWER_COL struck by a bomb therefore sends out its own knife instead of flying into the
// bomb.
void VGemAnimationManager::kill(VGem& vgem, double dieTime, double pointsTime) {
    const auto g = vgem.gem;
    if (!g) return;
    // Two clocks run here: dieTime comes from the step, while d is the default die time, which
    // several deaths keep whatever the step's own length.
    const double d = dieTimeOf(TimeSet::DIE_TYPE_DEFAULT);
    const std::int32_t x = g->gridX, y = g->gridY;
    const auto trigger = g->triggeredBy.lock();
    if (trigger && trigger->isTicking()) {
        // Returns before pointsAdded, so a death by ticking shows no points from here.
        killWithTick(vgem, dieTime);
        return;
    }
    if (g->type == V::GEM_TYPE_BOMB) {
        killWithBomb(*g, dieTime);
        vgem.die(dieTime);
    } else if (g->power == V::POWER_ZONE) {
        killWithPan(x, y, d);
        vgem.dieZoneCenter(d);
    } else if (g->power == V::POWER_ZONE_BIG) {
        killWithPanBig(x, y, d);
        vgem.dieZoneCenter(d);
    } else if (g->power) {
        killWithPower(*g, vgem, d);
    } else if (trigger && trigger->type == V::GEM_TYPE_BOMB) {
        killFromBomb(*trigger, vgem, dieTime);
    } else if (trigger && trigger->power == V::POWER_ZONE) {
        vgem.dieZone(VGrid::toPixels(trigger->gridX), VGrid::toPixels(trigger->gridY), d);
    } else if (g->type == V::GEM_TYPE_BOX_1) {
        // The box effect carries the break for twice the default time, so the view itself gets no
        // timed death. Plates work the same way.
        killWithBox(*g, 2 * d);
        vgem.dieImmediate();
    } else if (g->type == V::GEM_TYPE_PLATE) {
        killWithPlate(*g, 2 * d);
        vgem.dieImmediate();
    } else if (g->triggeredBySieve) {
        // The middle column, on the line between rows 6 and 7.
        vgem.dieSieve(VGrid::toPixels(4), VGrid::toPixels(7) - VGrid::CELL_SIZE * 0.5, dieTime);
    } else {
        vgem.die(d);
    }
    // The points wait for 0.8 of the step's die time: with dieTime 0.5 they start after 0.4
    // seconds.
    pointsAdded(*g, pointsTime, 0.8 * dieTime);
}

double VGemAnimationManager::dieTimeOf(std::string_view kind) const {
    // The game's own time set goes first, then the registry's; with neither, the time is 0.
    const auto& game = _vgrid ? _vgrid->game() : nullptr;
    const auto& times = game && game->timeSet ? game->timeSet : TQ::timeSet;
    if (!times) return 0;
    auto it = times->gameDie.find(kind);
    return it == times->gameDie.end() ? 0 : it->second;
}

std::shared_ptr<VKillBoxAnimation> VGemAnimationManager::createKillBoxAnimation() {
    return std::make_shared<VKillBoxAnimation>();
}

void VGemAnimationManager::gridAddOrMakeVisible(const std::shared_ptr<rt::DisplayObject>& o, bool foreground) {
    // Idle effects stay children of the board, only hidden, so a reused one is shown again and
    // moved. With 12 children, a new effect goes in at index 12, while one already among them
    // moves to 11, the last index, as the count includes it.
    if (!o->parent()) {
        _vgrid->addChildAt(o, foreground ? _vgrid->numChildren() : 0);
        return;
    }
    o->setVisible(true);
    _vgrid->setChildIndex(o.get(), foreground ? _vgrid->numChildren() - 1 : 0);
}

void VGemAnimationManager::gridHide(rt::DisplayObject& o) { o.setVisible(false); }

void VGemAnimationManager::pointsAdded(const Gem& gem, double time, double delay) {
    // Up to 20 points nothing pops up. 40, 60 and 80 use a ready picture; other amounts, such as
    // 50 or 100, are written as text.
    if (gem.points <= 20) return;
    if (gem.points <= 80 && gem.points % 20 == 0)
        pointsAddedImage(gem, time, delay);
    else
        pointsAddedText(gem, time, delay);
}

namespace {
// Rises half a cell while growing to `scale` over `time` after `delay`, and fades over the last
// third; then `stored`.
void popUp(const std::shared_ptr<rt::DisplayObject>& o, double scale, double time, double delay,
           std::function<void()> stored) {
    // Two tweens share the object and end together at delay + time, so the store on the fade's
    // completion comes when the rise is over too. With time 0.9 and delay 0.4 the rise runs from
    // 0.4 to 1.3 and the fade from 1.0 to 1.3. The target y is worked out from the present one, so
    // callers set the position first.
    rt::Tween::to(o, time,
                  rt::TweenVars()
                      .prop(P::property(o, "y"), o->y() - VGrid::CELL_SIZE / 2)
                      .prop(P::property(o, "scaleX"), scale)
                      .prop(P::property(o, "scaleY"), scale)
                      .delay(delay));
    rt::Tween::to(o, time / 3,
                  rt::TweenVars().prop(P::property(o, "alpha"), 0).delay(delay + 2 * time / 3).onComplete(std::move(stored)));
}
}  // namespace

void VGemAnimationManager::pointsAddedImage(const Gem& gem, double time, double delay) {
    auto image = _textFieldImagePool->getObject();
    // A reused image comes back at scale 0.8 and alpha 0 from its last pop-up. Size and pivot are
    // taken at scale 1, before the scale drops to 0 for the growth.
    image->setScale(1);
    image->setAlpha(1);
    if (TQ::assetHelper)
        if (auto texture = TQ::assetHelper->getAltasTexture("grid", "score_" + std::to_string(gem.points)))
            image->setTexture(texture);
    image->readjustSize();
    image->setPivotX(lib::DisplayUtils::half(image->width()));
    image->setPivotY(lib::DisplayUtils::half(image->height()));
    image->setPosition(VGrid::toPixels(gem.gridX), VGrid::toPixels(gem.gridY));
    image->setScale(0);
    gridAddOrMakeVisible(image);
    std::weak_ptr<VGemAnimationManager> weak = me();
    // The callback keeps the image alive but not the manager.
    popUp(image, 0.8, time, delay, [weak, image] {
        if (auto m = weak.lock()) m->pointsImageStored(image);
    });
}

void VGemAnimationManager::pointsImageStored(const std::shared_ptr<rt::Image>& image) {
    gridHide(*image);
    _textFieldImagePool->giveObject(image);
}

void VGemAnimationManager::pointsAddedText(const Gem& gem, double time, double delay) {
    auto text = _textFieldPool->getObject();
    text->setPosition(VGrid::toPixels(gem.gridX), VGrid::toPixels(gem.gridY));
    text->setScale(0);
    // The last pop-up faded this text to 0, so a reused one would stay unseen without this.
    text->setAlpha(1);
    text->setText(std::to_string(gem.points));
    gridAddOrMakeVisible(text);
    std::weak_ptr<VGemAnimationManager> weak = me();
    popUp(text, 0.7, time, delay, [weak, text] {
        if (auto m = weak.lock()) m->pointsStored(text);
    });
}

void VGemAnimationManager::pointsStored(const std::shared_ptr<TextField>& text) {
    gridHide(*text);
    _textFieldPool->giveObject(text);
}

void VGemAnimationManager::killWithBox(const Gem& gem, double time) {
    // Box, plate and bomb follow one pattern: take an effect at the gem's cell, play it with a
    // completion that names the matching store method, then ask for the sound, which several such
    // gems in one step share.
    auto box = takeAtCell(*_killBoxPool, gem);
    box->play(time, storeBy(&VGemAnimationManager::storeKillBox));
    playSoundOnce(AssetHelper::SOUND_BOX);
}

void VGemAnimationManager::storeKillBox(const std::shared_ptr<VAnimation>& a) { giveBack(*_killBoxPool, a); }

void VGemAnimationManager::killWithPlate(const Gem& gem, double time) {
    auto plate = takeAtCell(*_killPlatePool, gem);
    plate->play(time, storeBy(&VGemAnimationManager::storeKillPlate));
    playSoundOnce(AssetHelper::SOUND_PLATE);
}

void VGemAnimationManager::storeKillPlate(const std::shared_ptr<VAnimation>& a) { giveBack(*_killPlatePool, a); }

void VGemAnimationManager::killWithBomb(const Gem& gem, double time) {
    auto bomb = takeAtCell(*_killBombPool, gem);
    bomb->play(time, storeBy(&VGemAnimationManager::storeKillBomb));
    playSoundOnce(AssetHelper::SOUND_BOMB);
}

void VGemAnimationManager::storeKillBomb(const std::shared_ptr<VAnimation>& a) { giveBack(*_killBombPool, a); }

// Needs no pooled effect: the view itself does the moving, towards the pixel position of the
// bomb's cell.
void VGemAnimationManager::killFromBomb(const Gem& trigger, VGem& vgem, double time) {
    vgem.dieBomb(VGrid::toPixels(trigger.gridX), VGrid::toPixels(trigger.gridY), time);
}

void VGemAnimationManager::killWithKnife(double rotation, std::int32_t x, std::int32_t y, double time) {
    auto knife = _killKnifePool->getObject();
    gridAddOrMakeVisible(knife);
    // The sweep outlasts the gem's own death: a time of 0.5 gives the knife 0.8 seconds.
    knife->playLine(rotation, x, y, 1.6 * time, storeBy(&VGemAnimationManager::storeKnife));
    playSoundOnce(AssetHelper::SOUND_POWER_COLROW);
}

void VGemAnimationManager::storeKnife(const std::shared_ptr<VAnimation>& a) { giveBack(*_killKnifePool, a); }

void VGemAnimationManager::playPan(std::int32_t x, std::int32_t y, double time, bool foreground) {
    // Checked before the pool is touched, so a cell off the board uses up no effect and makes no
    // sound.
    if (!onBoard(x, y)) return;
    auto pan = _killPanPool->getObject();
    if (foreground)
        gridAddOrMakeVisible(pan);
    else
        _vgrid->addRearAnimation(pan);
    pan->playAt(x, y, time, storeBy(&VGemAnimationManager::storePan));
    playSoundOnce(AssetHelper::SOUND_POWER_ZONE);
}

void VGemAnimationManager::killWithPan(std::int32_t x, std::int32_t y, double time) { playPan(x, y, time, false); }

// A big zone plays the same burst here; the separate virtual method lets a subclass give it
// another one.
void VGemAnimationManager::killWithPanBig(std::int32_t x, std::int32_t y, double time) { killWithPan(x, y, time); }

void VGemAnimationManager::storePan(const std::shared_ptr<VAnimation>& a) {
    // killWithPan puts its burst among the board view's rear animations, so it is taken out of
    // there rather than hidden in place, and only then offered for reuse.
    _vgrid->removeRearAnimation(*a);
    _killPanPool->giveObject(std::static_pointer_cast<VKillPanAnimation>(a));
}

void VGemAnimationManager::killWithPower(const Gem& gem, VGem& vgem, double time) {
    const std::int32_t x = gem.gridX, y = gem.gridY;
    if (gem.power == V::POWER_COL) {
        killWithKnife(pi / 2, x, y, time);
    } else if (gem.power == V::POWER_ROW) {
        killWithKnife(0, x, y, time);
    } else if (gem.power == V::POWER_ZONE_COL) {
        // One knife for each of three neighbouring columns, less those off the board: at x 0 only
        // columns 0 and 1 are swept. The knives share one sound through playSoundOnce. The row
        // case below mirrors this.
        for (std::int32_t c = x - 1; c <= x + 1; ++c)
            if (c >= 0 && c <= 8) killWithKnife(pi / 2, c, y, time);
    } else if (gem.power == V::POWER_ZONE_ROW) {
        for (std::int32_t r = y - 1; r <= y + 1; ++r)
            if (r >= 0 && r <= 8) killWithKnife(0, x, r, time);
    }
    // Runs for every power that arrives here, so one without a branch above still ends the gem
    // view.
    vgem.die(time);
}

void VGemAnimationManager::killWithTick(VGem& vgem, double time) {
    const auto& gem = vgem.gem;
    const auto trigger = gem ? gem->triggeredBy.lock() : nullptr;
    if (!trigger) return;
    const double dx = gem->gridX - trigger->gridX, dy = gem->gridY - trigger->gridY;
    // Distance is in cells and steers the burn of each gem. With the trigger at 4,4 and the gem at
    // 7,8 the offsets are 3 and 4, so the distance is 5 and the angle atan2(4, 3), about 0.93.
    const double distance = std::hypot(dx, dy);
    // Distance 0 means the gem lies on the trigger's own cell. Only there do the explosion, the
    // steam sound and the shake start, so the gems around it add no second one; the burn below
    // applies to both. The coordinates are whole numbers, so the exact comparison holds.
    if (distance == 0) {
        _killTickingAnimation->setPosition(VGrid::toPixels(gem->gridX), VGrid::toPixels(gem->gridY));
        gridAddOrMakeVisible(_killTickingAnimation);
        std::weak_ptr<VGemAnimationManager> weak = me();
        _killTickingAnimation->playDelayed(
            time,
            [weak] {
                if (auto m = weak.lock()) m->storeKillTickingAnimation();
            },
            3 * time);
        // Straight to the hiss, past the sound's lead-in.
        playSound(AssetHelper::SOUND_STEAM, 2500);
        vgem.shake(3 * time);
    }
    vgem.dieBurn(std::atan2(dy, dx), distance, time, 3 * time);
}

// There is a single ticking explosion and no pool for it, so hiding it is enough to make it ready
// again.
void VGemAnimationManager::storeKillTickingAnimation() { gridHide(*_killTickingAnimation); }

std::unique_ptr<VGemAnimationManager::BombPool> VGemAnimationManager::createKillBombPool() {
    // Captures a copy of the board pointer and not the manager, as no overridable factory is
    // called from it.
    return BombPool::make([vgrid = _vgrid] { return std::make_shared<VKillBombAnimation>(vgrid); }, 2);
}

std::unique_ptr<VGemAnimationManager::KnifePool> VGemAnimationManager::createKillKnifePool() {
    // Captures this so that each new knife comes from the virtual createVKnifeAnimation, which a
    // subclass can replace without rebuilding the pool.
    return KnifePool::make([this] { return createVKnifeAnimation(); }, 10);
}

std::shared_ptr<VKillKnifeAnimation> VGemAnimationManager::createVKnifeAnimation() {
    return std::make_shared<VKillKnifeAnimationPN>(_vgrid);
}

std::unique_ptr<VGemAnimationManager::PanPool> VGemAnimationManager::createKillPanPool() {
    return PanPool::make(
        [vgrid = _vgrid] {
            auto pan = std::make_shared<VKillPanAnimation>(vgrid);
            // init runs once when the burst is made, not each time it is taken from the pool.
            pan->init();
            return pan;
        },
        2);
}

}  // namespace tesselgrove
