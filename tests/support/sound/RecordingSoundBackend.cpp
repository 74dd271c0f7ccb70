/*
 * Logs each sound started and keeps the live voices in a map, with timers on the current loop
 * standing in for their playing time. A voice leaves by its timer, which calls done, or by stop,
 * which does not.
 */
#include "support/sound/RecordingSoundBackend.h"

#include "runtime/sound/Sound.h"

namespace rt::test {

// The timers capture this, so they are cleared while a loop still exists.
RecordingSoundBackend::~RecordingSoundBackend() {
    if (!Loop::hasCurrent()) return;
    for (auto& [id, v] : voices_) Loop::current().clearTimer(v.timer);
}

SoundBackend::VoiceId RecordingSoundBackend::start(const Voice& voice, std::function<void()> done) {
    const auto& samples = *voice.sound->samples();
    plays.push_back({voice.sound->url, voice.startFrame * 1000.0 / samples.rate, voice.loops,
                     voice.transform.volume, voice.transform.pan});
    // The play is logged even when no channel is free. 0 is never a voice's id, as ids start at 1.
    if (playing() >= channels_) return 0;
    const VoiceId id = next_++;
    Live live{voice.transform, 0};
    if (voice.loops >= 0) {
        // Each pass lasts from startFrame to the end: 44100 frames at rate 44100 from frame 22050,
        // with loops 2, end after 500 * 3 = 1500 ms. Negative loops get no timer and last until
        // stop.
        const double tail = static_cast<double>(voice.sound->frames() - voice.startFrame) * 1000.0 / samples.rate;
        live.timer = Loop::current().setTimeout(tail * (voice.loops + 1), [this, id, done] {
            // Erased first, so done finds the channel free and can start another sound.
            voices_.erase(id);
            done();
        });
    }
    voices_[id] = live;
    return id;
}

void RecordingSoundBackend::stop(VoiceId id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    Loop::current().clearTimer(it->second.timer);
    voices_.erase(it);
}

void RecordingSoundBackend::setTransform(VoiceId id, const SoundTransform& transform) {
    auto it = voices_.find(id);
    if (it != voices_.end()) it->second.transform = transform;
}

double RecordingSoundBackend::audibleVolume(VoiceId id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? 0 : it->second.transform.volume * masterVolume;
}

std::vector<SoundBackend::VoiceId> RecordingSoundBackend::voices() const {
    std::vector<VoiceId> ids;
    for (auto& [id, v] : voices_) ids.push_back(id);
    return ids;
}

}  // namespace rt::test
