// This game's kill animation manager: its own box, bomb, sweep and zone looks, zone bursts on top
// of the gems, line powers of the zone kinds as a cross with a burst, the colour-bomb spin for the
// time set's bomb time, and what this game's gem view asks for besides: the broken-wrapper effect
// and the spark from a 2x2 square to the gem that gets its power.
#pragma once

#include <memory>

#include "tesselgrove/view/game/VGemAnimationManager.h"

namespace tesselgrove {
class Gem;
class VTransformSquareAnimation;
}  // namespace tesselgrove

namespace cobblewick {

class VGemAnimationManagerCB : public tesselgrove::VGemAnimationManager {
public:
    using TransformSquarePool = lib::ObjectPool<tesselgrove::VTransformSquareAnimation>;

    explicit VGemAnimationManagerCB(tesselgrove::VGrid* vgrid);
    ~VGemAnimationManagerCB() override;
    void init() override;

    // The spark's flight time in seconds from `from` to `gem`: 0.4 + 0.05 per cell between them.
    virtual double playTransformSquare(const std::shared_ptr<tesselgrove::Gem>& gem,
                                       const std::shared_ptr<tesselgrove::Gem>& from);
    // The wrapper's pieces at the gem's cell, over `time`; silent.
    virtual void playWrapperBroken(const std::shared_ptr<tesselgrove::Gem>& gem, double time);

protected:
    using VAnimation = tesselgrove::VAnimation;
    using Gem = tesselgrove::Gem;
    using VGem = tesselgrove::VGem;

    std::shared_ptr<tesselgrove::VKillBoxAnimation> createKillBoxAnimation() override;
    void killWithBomb(const Gem& gem, double time) override;
    void killFromBomb(const Gem& trigger, VGem& vgem, double time) override;
    void killWithPan(std::int32_t x, std::int32_t y, double time) override;
    void killWithPanBig(std::int32_t x, std::int32_t y, double time) override;
    void killWithPower(const Gem& gem, VGem& vgem, double time) override;
    std::unique_ptr<BombPool> createKillBombPool() override;
    std::shared_ptr<tesselgrove::VKillKnifeAnimation> createVKnifeAnimation() override;
    std::unique_ptr<PanPool> createKillPanPool() override;
    virtual std::shared_ptr<tesselgrove::VKillWrapperAnimation> createKillWrapperPool();
    virtual std::shared_ptr<tesselgrove::VTransformSquareAnimation> createTransformSquareAnimation();
    void storeTransfromSquare(const std::shared_ptr<VAnimation>& a);
    void storeWrapper(const std::shared_ptr<VAnimation>& a);

    std::unique_ptr<TransformSquarePool> _transformSquarePool;
};

}  // namespace cobblewick
