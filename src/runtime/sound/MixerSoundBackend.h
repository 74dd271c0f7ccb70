// Voices on SDL2_mixer. The mixer reports a finished channel on the audio thread; the report is
// posted to the loop, where the channel's oldest unfinished voice is the one that ended (plays
// and ends of one channel are ordered by the mixer's lock).
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "runtime/sound/Sound.h"
#include "runtime/sound/SoundBackend.h"

struct Mix_Chunk;

namespace rt {

class MixerSoundBackend : public SoundBackend {
public:
    static constexpr int CHANNELS = 32;

    // Opens the audio device once (the dummy driver when no device opens); the error when none.
    static const std::string& open();
    // The opened device's rate and channel count; false when it could not be opened.
    static bool deviceFormat(int& rate, int& channels);
    // Decodes bytes into the device's format.
    static SoundResult decode(const Bytes& bytes, std::string url);

    MixerSoundBackend();
    ~MixerSoundBackend() override;

    VoiceId start(const Voice& voice, std::function<void()> done) override;
    void stop(VoiceId id) override;
    void setTransform(VoiceId id, const SoundTransform& transform) override;
    void setMasterVolume(double volume) override;

private:
    struct Playing {
        Mix_Chunk* chunk = nullptr;
        std::shared_ptr<const Sound> sound;  // keeps the samples the chunk points into
        std::function<void()> done;
        int channel = -1;
        bool stopped = false;
    };
    VoiceId next_ = 1;
    std::uint64_t generation_ = 0;
    std::map<VoiceId, Playing> voices_;
    std::vector<std::deque<VoiceId>> started_;  // per channel, in the order played

    static void applyTransform(int channel, Mix_Chunk* chunk, const SoundTransform& t);
    void finished(int channel);
    static void onChannelFinished(int channel);
};

}  // namespace rt
