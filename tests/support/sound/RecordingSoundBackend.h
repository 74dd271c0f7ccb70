// A sound backend for tests: records every play, ends each voice on the loop after its length
// (times its plays), and has a settable number of channels.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "runtime/Loop.h"
#include "runtime/sound/SoundBackend.h"

namespace rt::test {

class RecordingSoundBackend : public SoundBackend {
public:
    struct Play {
        std::string name;  // the sound's url
        double start = 0;  // ms
        int loops = 0;
        double volume = 1;
        double pan = 0;
    };

    explicit RecordingSoundBackend(int channels = 32) : channels_(channels) {}
    ~RecordingSoundBackend() override;

    std::vector<Play> plays;
    double masterVolume = 1;

    VoiceId start(const Voice& voice, std::function<void()> done) override;
    void stop(VoiceId id) override;
    void setTransform(VoiceId id, const SoundTransform& transform) override;
    void setMasterVolume(double volume) override { masterVolume = volume; }

    int playing() const { return static_cast<int>(voices_.size()); }
    // What a voice is heard at: its own volume times the global one; 0 once it ended.
    double audibleVolume(VoiceId id) const;
    std::vector<VoiceId> voices() const;

private:
    struct Live {
        SoundTransform transform;
        Loop::TimerId timer = 0;
    };
    int channels_;
    VoiceId next_ = 1;
    std::map<VoiceId, Live> voices_;
};

}  // namespace rt::test
