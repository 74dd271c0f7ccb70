// Releases copies of one texture at a steady rate, each tweened once from a start state to an
// end state drawn around stateStart and stateEnd, then given back to a pool. Emission runs on
// the frames of the stage and pauses while the emitter is off it.
#pragma once

#include <cstdint>
#include <memory>

#include "lib/ui/FrameListener.h"
#include "lib/ui/Particle.h"
#include "lib/ui/ParticleState.h"
#include "lib/utils/ObjectPool.h"
#include "runtime/display/Sprite.h"
#include "runtime/tween/Ease.h"

namespace lib {

class ParticleEmitter : public rt::Sprite {
public:
    // A pool pre-filled with `quantity` particles of the texture.
    explicit ParticleEmitter(std::shared_ptr<rt::Texture> texture, std::uint32_t quantity = 20);

    const std::shared_ptr<rt::Texture>& texture() const { return texture_; }
    // Particles released from now on take it.
    void setTexture(std::shared_ptr<rt::Texture> texture) { texture_ = std::move(texture); }
    // Asks for more particles; when none were pending, the first leaves on the next frame.
    void emit(std::uint32_t quantity = 1);
    std::uint32_t pending() const { return pending_; }
    // Idle particles in the pool.
    std::uint32_t pooled() const { return pool_->length(); }

    // Replaceable; several emitters may share one.
    std::shared_ptr<ParticleState> stateStart = std::make_shared<ParticleState>();
    std::shared_ptr<ParticleState> stateEnd = std::make_shared<ParticleState>();
    rt::EaseFunction ease = rt::Ease::linear;
    // Seconds between two releases, and the spread added to each.
    double interval = 0.1;
    double intervalVariance = 0;

private:
    void advance(double elapsed);
    void release();

    std::shared_ptr<rt::Texture> texture_;
    std::unique_ptr<ObjectPool<Particle>> pool_;
    FrameListener frames_{nullptr};
    bool listening_ = false;
    std::uint32_t pending_ = 0;
    double pendingTime_ = 0;
    double next_ = 0;
};

}  // namespace lib
