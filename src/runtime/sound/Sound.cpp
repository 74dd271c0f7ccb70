/*
 * Holds decoded samples and starts plays of them. A play turns its start time into a frame,
 * creates a channel object and hands a voice sharing the same samples to the installed backend,
 * whose callback later completes the channel.
 */
#include "runtime/sound/Sound.h"

#include <cmath>

#include "runtime/Loop.h"
#include "runtime/sound/MixerSoundBackend.h"
#include "runtime/sound/SoundChannel.h"
#include "runtime/sound/SoundMixer.h"

namespace rt {

SoundResult Sound::fromBytes(const Bytes& bytes, std::string url) {
    return MixerSoundBackend::decode(bytes, std::move(url));
}

std::shared_ptr<Sound> Sound::fromSamples(Samples samples, std::string url) {
    if (samples.channels < 1) samples.channels = 1;
    if (samples.rate < 1) samples.rate = 44100;
    // Trims to whole frames: 7 stereo samples become 6.
    samples.data.resize(samples.data.size() - samples.data.size() % static_cast<std::size_t>(samples.channels));
    auto sound = std::shared_ptr<Sound>(new Sound(std::make_shared<const Samples>(std::move(samples))));
    sound->url = std::move(url);
    return sound;
}

std::size_t Sound::frames() const {
    return samples_->data.size() / static_cast<std::size_t>(samples_->channels);
}

double Sound::length() const {
    return static_cast<double>(frames()) * 1000.0 / samples_->rate;
}

std::shared_ptr<SoundChannel> Sound::play(double startTime, int loops, const SoundTransform& transform) {
    // Written as a negation so that NaN also becomes 0.
    if (!(startTime > 0)) startTime = 0;
    // At a rate of 44100, 10 ms is frame 441.
    const double frame = std::floor(startTime * samples_->rate / 1000.0);
    if (frame >= static_cast<double>(frames())) return nullptr;
    auto self = std::static_pointer_cast<const Sound>(shared_from_this());
    auto channel = std::make_shared<SoundChannel>(self, startTime, loops, transform);
    SoundBackend::Voice voice{self, static_cast<std::size_t>(frame), loops, transform};
    std::weak_ptr<SoundChannel> weak = channel;
    // A weak reference, so that the backend's callback does not keep a dropped channel alive.
    channel->voice_ = SoundMixer::backend().start(voice, [weak] {
        if (auto c = weak.lock()) c->completed();
    });
    if (channel->voice_ == 0) return nullptr;
    channel->startedAt_ = Loop::current().now();
    return channel;
}

std::string Sound::toString() const {
    return "[object Sound]";
}

}  // namespace rt
