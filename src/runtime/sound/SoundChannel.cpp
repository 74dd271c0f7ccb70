/*
 * Tracks one play by the loop's clock rather than by asking the backend. A nonzero voice id means
 * playing; stop and completion both clear it and record the time, so whichever comes first wins.
 */
#include "runtime/sound/SoundChannel.h"

#include <cmath>

#include "runtime/Loop.h"
#include "runtime/sound/Sound.h"
#include "runtime/sound/SoundMixer.h"

namespace rt {

SoundChannel::SoundChannel(std::shared_ptr<const Sound> sound, double startTime, int loops,
                           const SoundTransform& transform)
    : sound_(std::move(sound)), startTime_(startTime), loops_(loops), transform_(transform) {}

SoundChannel::~SoundChannel() = default;

double SoundChannel::position() const {
    const double tail = sound_->length() - startTime_;
    if (tail <= 0) return startTime_;
    const double until = stoppedAt_ >= 0 ? stoppedAt_ : Loop::current().now();
    const double played = std::max(0.0, until - startedAt_);
    // Each repeat covers only the part after the start time. For a 1000 ms sound started at 400
    // with one extra loop, 700 ms of play is below 2 × 600, so the position is 400 + 100 = 500.
    const double plays = loops_ < 0 ? INFINITY : loops_ + 1.0;
    if (played >= tail * plays) return sound_->length();
    return startTime_ + std::fmod(played, tail);
}

void SoundChannel::setSoundTransform(const SoundTransform& transform) {
    transform_ = transform;
    if (voice_) SoundMixer::backend().setTransform(voice_, transform);
}

void SoundChannel::stop() {
    if (!voice_) return;
    const auto voice = voice_;
    voice_ = 0;
    stoppedAt_ = Loop::current().now();
    SoundMixer::backend().stop(voice);
}

void SoundChannel::completed() {
    if (!voice_) return;
    voice_ = 0;
    stoppedAt_ = Loop::current().now();
    // The listeners may drop the last other reference to this channel.
    auto self = shared_from_this();
    soundComplete.dispatch();
}

std::string SoundChannel::toString() const {
    return "[object SoundChannel]";
}

}  // namespace rt
