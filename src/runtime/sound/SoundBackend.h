// What plays voices: the SDL mixer in the program, a recording fake in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "runtime/sound/SoundTransform.h"

namespace rt {

class Sound;

class SoundBackend {
public:
    using VoiceId = std::uint64_t;

    struct Voice {
        std::shared_ptr<const Sound> sound;
        std::size_t startFrame = 0;  // below the sound's frame count
        int loops = 0;               // more plays after the first; negative: until stopped
        SoundTransform transform;
    };

    virtual ~SoundBackend() = default;

    // Starts a voice; 0 when no channel is free. `done` runs on the loop thread once the voice
    // ended by itself; never after stop().
    virtual VoiceId start(const Voice& voice, std::function<void()> done) = 0;
    virtual void stop(VoiceId id) = 0;
    virtual void setTransform(VoiceId id, const SoundTransform& transform) = 0;
    // The global volume over every voice, 0 .. 1.
    virtual void setMasterVolume(double volume) = 0;
};

}  // namespace rt
