// The kill animation manager of the board view. For every gem view that a kill step killed it
// picks the death by a fixed rule order, adds the board effects that go with it, pops the points
// up over the cell and plays each sound at most once per step (keyed by file name); for every
// transformed gem it plays the change. It only animates: every call returns at once and nothing
// waits for its effects. Effects and pop-ups are pooled and reused, hidden when idle.
// Two-phase: construct, then init() makes the pools through the most derived factories.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "lib/utils/ObjectPool.h"
#include "tesselgrove/view/game/GridTextfieldImagePool.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/view/game/GridTextfieldPool.h"
#include "tesselgrove/view/game/VGrid.h"
#include "tesselgrove/view/game/animations/VAnimation.h"

namespace rt {
class DisplayObject;
class Image;
}  // namespace rt

namespace tesselgrove {

class VGem;
class VKillBombAnimation;
class VKillBoxAnimation;
class VKillKnifeAnimation;
class VKillPanAnimation;
class VKillPlateAnimation;
class VKillTickingAnimation;
class VKillWrapperAnimation;

class VGemAnimationManager : public std::enable_shared_from_this<VGemAnimationManager> {
public:
    using KnifePool = lib::ObjectPool<VKillKnifeAnimation>;
    using PanPool = lib::ObjectPool<VKillPanAnimation>;
    using BombPool = lib::ObjectPool<VKillBombAnimation>;
    using BoxPool = lib::ObjectPool<VKillBoxAnimation>;
    using PlatePool = lib::ObjectPool<VKillPlateAnimation>;
    using WrapperPool = lib::ObjectPool<VKillWrapperAnimation>;

    // The board view that owns the manager; not owned. Every effect becomes its child.
    explicit VGemAnimationManager(VGrid* vgrid);
    virtual ~VGemAnimationManager();
    // Makes the pools and the ticking explosion (after the "grid" atlas is loaded); once.
    virtual void init();

    // A new kill step begins: every sound may play once again.
    virtual void resetSounds();
    // Plays the sound of that name unless it has played in this step.
    virtual void playSoundOnce(const std::string& name);
    // The view of a gem that the step changed in place.
    virtual void transform(VGem& vgem);
    // The view of a gem that died in the step; the step's die and points times, in seconds.
    virtual void kill(VGem& vgem, double dieTime, double pointsTime);

    // Whether a cell lies on the 9 x 9 board.
    static bool onBoard(std::int32_t x, std::int32_t y) { return x >= 0 && x < 9 && y >= 0 && y < 9; }

protected:
    std::shared_ptr<VGemAnimationManager> me() { return shared_from_this(); }

    virtual std::shared_ptr<VKillBoxAnimation> createKillBoxAnimation();
    // With `foreground` on top of the board view's children, else at the bottom; made visible.
    void gridAddOrMakeVisible(const std::shared_ptr<rt::DisplayObject>& o, bool foreground = true);
    void gridHide(rt::DisplayObject& o);
    virtual void pointsAdded(const Gem& gem, double time, double delay);
    virtual void pointsAddedImage(const Gem& gem, double time, double delay);
    virtual void pointsImageStored(const std::shared_ptr<rt::Image>& image);
    virtual void pointsAddedText(const Gem& gem, double time, double delay);
    virtual void pointsStored(const std::shared_ptr<TextField>& text);
    virtual void killWithBox(const Gem& gem, double time);
    virtual void storeKillBox(const std::shared_ptr<VAnimation>& a);
    virtual void killWithPlate(const Gem& gem, double time);
    virtual void storeKillPlate(const std::shared_ptr<VAnimation>& a);
    virtual void killWithBomb(const Gem& gem, double time);
    virtual void storeKillBomb(const std::shared_ptr<VAnimation>& a);
    // The gem view's flight into the colour bomb `trigger` that struck it.
    virtual void killFromBomb(const Gem& trigger, VGem& vgem, double time);
    // Rotation 0 sweeps row `y`, any other column `x`.
    virtual void killWithKnife(double rotation, std::int32_t x, std::int32_t y, double time);
    virtual void storeKnife(const std::shared_ptr<VAnimation>& a);
    // A zone burst at the cell; none for a cell off the board.
    virtual void killWithPan(std::int32_t x, std::int32_t y, double time);
    virtual void killWithPanBig(std::int32_t x, std::int32_t y, double time);
    virtual void storePan(const std::shared_ptr<VAnimation>& a);
    virtual void killWithPower(const Gem& gem, VGem& vgem, double time);
    virtual void killWithTick(VGem& vgem, double time);
    virtual void storeKillTickingAnimation();
    virtual std::unique_ptr<BombPool> createKillBombPool();
    virtual std::unique_ptr<KnifePool> createKillKnifePool();
    virtual std::shared_ptr<VKillKnifeAnimation> createVKnifeAnimation();
    virtual std::unique_ptr<PanPool> createKillPanPool();

    // A zone burst at a board cell, behind the gems or on top, with the zone sound.
    void playPan(std::int32_t x, std::int32_t y, double time, bool foreground);
    // The die time of a kill step of that kind in the shown game's time set (the registry's
    // without a game); 0 for an unknown kind.
    double dieTimeOf(std::string_view kind) const;
    // An effect of the pool at the gem's cell centre, on top of the board view.
    template <class A>
    std::shared_ptr<A> takeAtCell(lib::ObjectPool<A>& pool, const Gem& gem) {
        auto a = pool.getObject();
        a->setPosition(VGrid::toPixels(gem.gridX), VGrid::toPixels(gem.gridY));
        gridAddOrMakeVisible(a);
        return a;
    }
    // Hides the effect and gives it back to its pool.
    template <class A>
    void giveBack(lib::ObjectPool<A>& pool, const std::shared_ptr<VAnimation>& a) {
        gridHide(*a);
        pool.giveObject(std::static_pointer_cast<A>(a));
    }
    // A completion that hands the effect to the store operation of this manager (of class M),
    // unless the manager is gone.
    template <class M>
    VAnimation::Done storeBy(void (M::*store)(const std::shared_ptr<VAnimation>&)) {
        std::weak_ptr<VGemAnimationManager> weak = me();
        return [weak, store](const std::shared_ptr<VAnimation>& a) {
            if (auto m = weak.lock()) (static_cast<M&>(*m).*store)(a);
        };
    }

    VGrid* _vgrid;
    std::unique_ptr<GridTextfieldPool> _textFieldPool;
    std::unique_ptr<GridTextfieldImagePool> _textFieldImagePool;
    std::unique_ptr<KnifePool> _killKnifePool;
    std::unique_ptr<PanPool> _killPanPool;
    std::unique_ptr<BombPool> _killBombPool;
    std::unique_ptr<BoxPool> _killBoxPool;
    std::unique_ptr<PlatePool> _killPlatePool;
    std::shared_ptr<VKillTickingAnimation> _killTickingAnimation;
    // None in the engine's look.
    std::unique_ptr<WrapperPool> _killWrapperPool;
    std::set<std::string> _soundsPlayed;
};

}  // namespace tesselgrove
