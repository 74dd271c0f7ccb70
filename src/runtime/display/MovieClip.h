// A frame animation: an image that shows its frames one after another at a frame rate (each
// frame may last longer or shorter), looping or stopping at the end, with a "complete" event
// when the last frame has run out. An animation clock (or the caller) moves it on.
#pragma once

#include <memory>
#include <vector>

#include "runtime/display/Animatable.h"
#include "runtime/display/Image.h"

namespace rt {

class MovieClip : public Image, public Animatable {
public:
    // At least one frame; every frame lasts 1 / fps seconds unless given its own duration.
    MovieClip(std::vector<std::shared_ptr<Texture>> frames, double fps = 12);

    // A duration <= 0 takes the frame rate's.
    void addFrame(std::shared_ptr<Texture> texture, double duration = -1);
    // Index 0..numFrames; throws std::out_of_range otherwise.
    void addFrameAt(int index, std::shared_ptr<Texture> texture, double duration = -1);
    // The last frame is never removed (throws std::logic_error).
    void removeFrameAt(int index);
    std::shared_ptr<Texture> getFrameTexture(int index) const;
    void setFrameTexture(int index, std::shared_ptr<Texture> texture);
    double getFrameDuration(int index) const;
    void setFrameDuration(int index, double duration);
    int numFrames() const { return static_cast<int>(frames_.size()); }
    double totalTime() const;

    double fps() const { return 1.0 / defaultDuration_; }
    // Rescales every frame's duration to the new rate.
    void setFps(double fps);
    bool loop() const { return loop_; }
    void setLoop(bool on) { loop_ = on; }

    void play() { playing_ = true; }
    void pause() { playing_ = false; }
    // Pauses and goes back to the first frame.
    void stop();
    bool isPlaying() const;
    // At the end of the last frame of a clip that does not loop.
    bool isComplete() const;
    int currentFrame() const { return current_; }
    void setCurrentFrame(int frame);
    double currentTime() const { return time_; }

    void advanceTime(double seconds) override;

private:
    struct Frame {
        std::shared_ptr<Texture> texture;
        double duration;
    };
    std::vector<Frame> frames_;
    double defaultDuration_;
    double time_ = 0;  // seconds into the whole animation
    int current_ = 0;
    bool loop_ = true;
    bool playing_ = true;
    void show(int frame);
    double startOf(int frame) const;
};

}  // namespace rt
