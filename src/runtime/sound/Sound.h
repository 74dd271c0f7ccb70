// A sound decoded whole into 16-bit interleaved samples, shared by every channel that plays it:
// a play from an offset is a view into these samples, never a copy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Value.h"
#include "runtime/sound/SoundTransform.h"

namespace rt {

class Sound;
class SoundChannel;

// A decoded sound, or the reason why the bytes gave none.
struct SoundResult {
    std::shared_ptr<Sound> sound;
    std::string error;
    explicit operator bool() const { return sound != nullptr; }
};

class Sound : public Instance {
public:
    struct Samples {
        std::vector<std::int16_t> data;  // frames of `channels` samples each
        int rate = 44100;
        int channels = 2;
    };

    // Decodes MP3, OGG or WAV bytes into the audio device's format. Empty or undecodable bytes
    // give an error.
    static SoundResult fromBytes(const Bytes& bytes, std::string url = "");
    // Samples already in the audio device's format.
    static std::shared_ptr<Sound> fromSamples(Samples samples, std::string url = "");

    // Where the sound came from (its file name); only for messages and records.
    std::string url;

    // Milliseconds.
    double length() const;
    std::size_t frames() const;
    const std::shared_ptr<const Samples>& samples() const { return samples_; }

    // Plays the part from `startTime` ms to the end, `loops` more times after the first
    // (negative: until stopped), through the installed backend and the global volume. None when
    // no channel is free, or when `startTime` lies at or past the end.
    std::shared_ptr<SoundChannel> play(double startTime = 0, int loops = 0, const SoundTransform& transform = {});

    std::string toString() const override;

private:
    explicit Sound(std::shared_ptr<const Samples> samples) : samples_(std::move(samples)) {}
    std::shared_ptr<const Samples> samples_;
};

}  // namespace rt
