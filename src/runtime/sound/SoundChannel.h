// One play of a sound: its position, its transform, stop, and the completion signal, which is
// dispatched on the loop thread when the play ends by itself (never after stop).
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/Signal.h"
#include "runtime/Value.h"
#include "runtime/sound/SoundTransform.h"

namespace rt {

class Sound;

class SoundChannel : public Instance {
public:
    SoundChannel(std::shared_ptr<const Sound> sound, double startTime, int loops, const SoundTransform& transform);
    ~SoundChannel() override;

    Signal<> soundComplete;

    // Milliseconds into the sound: the start offset plus the time played, wrapping at each loop;
    // it stands still once the channel stopped or completed.
    double position() const;
    bool playing() const { return voice_ != 0; }
    const SoundTransform& soundTransform() const { return transform_; }
    void setSoundTransform(const SoundTransform& transform);
    void stop();

    const std::shared_ptr<const Sound>& sound() const { return sound_; }
    double startTime() const { return startTime_; }
    int loops() const { return loops_; }

    std::string toString() const override;

private:
    friend class Sound;
    std::shared_ptr<const Sound> sound_;
    double startTime_;
    int loops_;
    SoundTransform transform_;
    std::uint64_t voice_ = 0;
    double startedAt_ = 0;
    double stoppedAt_ = -1;  // loop time of the stop or completion

    void completed();
};

}  // namespace rt
