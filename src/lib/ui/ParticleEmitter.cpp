/*
 * Queues requested particles and releases them as frame time passes. advance counts time against
 * the current wait and calls release, which takes a particle from the pool, draws both its ends,
 * shows it and starts its tween; completion returns it to the pool.
 */
#include "lib/ui/ParticleEmitter.h"

#include <utility>

#include "runtime/Random.h"

namespace lib {

ParticleEmitter::ParticleEmitter(std::shared_ptr<rt::Texture> texture, std::uint32_t quantity)
    : texture_(std::move(texture)) {
    // The factory reads texture_ when it runs, so particles made later get the texture set by
    // then.
    pool_ = ObjectPool<Particle>::make([this] { return std::make_shared<Particle>(texture_); }, quantity);
    frames_.frame = [this](double elapsed) { advance(elapsed); };
}

void ParticleEmitter::emit(std::uint32_t quantity) {
    // The frame listener needs the owning pointer, which the constructor does not have yet.
    if (!listening_) {
        frames_.listen(std::static_pointer_cast<rt::DisplayObject>(shared_from_this()));
        listening_ = true;
    }
    // An idle emitter drops its old wait and leftover time.
    if (pending_ == 0) pendingTime_ = next_ = 0;
    pending_ += quantity;
}

void ParticleEmitter::advance(double elapsed) {
    if (pending_ == 0) return;
    pendingTime_ += elapsed;
    while (pending_ > 0 && pendingTime_ >= next_) {
        // The remainder carries over: from next_ 0, a frame of 0.25 s at interval 0.1 releases up
        // to three and leaves 0.05.
        pendingTime_ -= next_;
        --pending_;
        release();
        next_ = interval;
        if (intervalVariance != 0) next_ += intervalVariance * (2 * rt::viewRandom().next() - 1);
    }
}

void ParticleEmitter::release() {
    auto particle = pool_->getObject();
    // A pooled particle may still carry an earlier texture.
    particle->setTexture(texture_);
    stateStart->copyTo(*particle, ParticleState::PREFIX_INITIAL);
    stateEnd->copyTo(*particle, ParticleState::PREFIX_FINAL);
    // Both ends use the final direction, so this must follow both draws and precede applyInitial.
    if (stateStart->rotationAuto) particle->i_rotation = particle->f_direction;
    if (stateEnd->rotationAuto) particle->f_rotation = particle->f_direction;
    particle->applyInitial();
    const double duration = particle->i_duration;
    AnimationState end;
    particle->applyFinalTo(end);
    // Added before the tween starts: a tween of length 0 completes within Tween::to.
    addChildAt(particle, 0);
    rt::TweenVars vars;
    for (const auto& [key, value] : end) vars.prop(BaseAnimation::property(particle, key), value);
    std::weak_ptr<rt::EventDispatcher> weak = weak_from_this();
    std::weak_ptr<Particle> weakParticle = particle;
    vars.ease(ease).onComplete([this, weak, weakParticle] {
        // The emitter may be gone when the tween ends, so members are used only after this lock
        // succeeds.
        auto self = weak.lock();
        auto p = weakParticle.lock();
        if (!self || !p) return;
        removeChild(p);
        pool_->giveObject(std::move(p));
    });
    rt::Tween::to(particle, duration, std::move(vars));
}

}  // namespace lib
