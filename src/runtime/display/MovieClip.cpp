/*
 * Turns elapsed seconds into the texture the image shows. advanceTime moves time_, walks the frame
 * durations to find the frame that holds it, and calls show, which sets the index and the texture
 * together. Adding or removing an earlier frame shifts time_ and current_ by the same frame, so
 * the picture on show does not jump.
 */
#include "runtime/display/MovieClip.h"

#include <cmath>
#include <stdexcept>

namespace rt {

// The base is built before the body can throw, so the empty list is tested here too; front() on an
// empty vector is undefined.
MovieClip::MovieClip(std::vector<std::shared_ptr<Texture>> frames, double fps)
    : Image(frames.empty() ? nullptr : frames.front()), defaultDuration_(fps > 0 ? 1.0 / fps : 1.0 / 12) {
    if (frames.empty()) throw std::invalid_argument("MovieClip: no frames");
    for (auto& f : frames) frames_.push_back(Frame{std::move(f), defaultDuration_});
}

void MovieClip::addFrame(std::shared_ptr<Texture> texture, double duration) {
    addFrameAt(numFrames(), std::move(texture), duration);
}

void MovieClip::addFrameAt(int index, std::shared_ptr<Texture> texture, double duration) {
    if (index < 0 || index > numFrames()) throw std::out_of_range("MovieClip: invalid frame index");
    const double d = duration > 0 ? duration : defaultDuration_;
    // Inserting at current_ itself also pushes the shown frame back: with current_ = 2, an insert
    // at 2 makes it 3 and adds the new duration to time_.
    const bool before = index <= current_ && numFrames() > 0;
    frames_.insert(frames_.begin() + index, Frame{std::move(texture), d});
    // The frame on show stays on show.
    if (before) ++current_, time_ += d;
}

void MovieClip::removeFrameAt(int index) {
    if (index < 0 || index >= numFrames()) throw std::out_of_range("MovieClip: invalid frame index");
    if (numFrames() == 1) throw std::logic_error("MovieClip: the last frame cannot be removed");
    const double d = frames_[static_cast<std::size_t>(index)].duration;
    frames_.erase(frames_.begin() + index);
    if (index < current_) {
        --current_, time_ -= d;
    } else if (index == current_) {
        // The frame that slid into the gap is shown from its start. When the last of three goes
        // (current_ = 2), min(2, 1) picks the new last frame. Removing a later frame needs no
        // adjustment.
        setCurrentFrame(std::min(current_, numFrames() - 1));
    }
}

std::shared_ptr<Texture> MovieClip::getFrameTexture(int index) const {
    if (index < 0 || index >= numFrames()) throw std::out_of_range("MovieClip: invalid frame index");
    return frames_[static_cast<std::size_t>(index)].texture;
}

void MovieClip::setFrameTexture(int index, std::shared_ptr<Texture> texture) {
    if (index < 0 || index >= numFrames()) throw std::out_of_range("MovieClip: invalid frame index");
    frames_[static_cast<std::size_t>(index)].texture = std::move(texture);
    if (index == current_) show(current_);
}

double MovieClip::getFrameDuration(int index) const {
    if (index < 0 || index >= numFrames()) throw std::out_of_range("MovieClip: invalid frame index");
    return frames_[static_cast<std::size_t>(index)].duration;
}

void MovieClip::setFrameDuration(int index, double duration) {
    if (index < 0 || index >= numFrames()) throw std::out_of_range("MovieClip: invalid frame index");
    frames_[static_cast<std::size_t>(index)].duration = duration > 0 ? duration : defaultDuration_;
    // A shorter frame can pull the end to before the current time; the time is held at the new
    // end.
    time_ = std::min(time_, totalTime());
}

double MovieClip::totalTime() const {
    double t = 0;
    for (const auto& f : frames_) t += f.duration;
    return t;
}

void MovieClip::setFps(double fps) {
    if (!(fps > 0)) throw std::invalid_argument("MovieClip: fps must be above 0");
    // From 12 to 24 fps the ratio is 0.5: a frame of 0.25 s becomes 0.125 s and time_ halves too,
    // so the position within the animation is kept.
    const double ratio = (1.0 / fps) / defaultDuration_;
    defaultDuration_ = 1.0 / fps;
    for (auto& f : frames_) f.duration *= ratio;
    time_ *= ratio;
}

void MovieClip::stop() {
    playing_ = false;
    setCurrentFrame(0);
}

// Running out does not clear playing_, so a finished clip moves again after a jump back or
// setLoop(true), without play().
bool MovieClip::isPlaying() const { return playing_ && (loop_ || time_ < totalTime()); }

bool MovieClip::isComplete() const { return !loop_ && time_ >= totalTime(); }

double MovieClip::startOf(int frame) const {
    double t = 0;
    for (int i = 0; i < frame; ++i) t += frames_[static_cast<std::size_t>(i)].duration;
    return t;
}

void MovieClip::setCurrentFrame(int frame) {
    if (frame < 0 || frame >= numFrames()) throw std::out_of_range("MovieClip: invalid frame index");
    time_ = startOf(frame);
    show(frame);
}

void MovieClip::show(int frame) {
    current_ = frame;
    setTexture(frames_[static_cast<std::size_t>(frame)].texture);
}

void MovieClip::advanceTime(double seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!playing_ || !(seconds > 0) || isDisposed()) return;
    const double total = totalTime();
    // Reached when looping is switched on after the clip had ended: it starts over.
    if (loop_ && time_ >= total) time_ = 0;
    // A finished clip leaves here, so completion is not announced again on later steps.
    if (time_ >= total) return;
    time_ += seconds;
    // Sums of frame times carry rounding; a hair short of a boundary counts as on it.
    constexpr double eps = 1e-9;
    bool completed = false;
    if (time_ >= total - eps) {
        completed = true;
        if (loop_) {
            // A long step may pass the end several times but completes once: with a total of 0.5
            // s, a time of 1.2 s wraps to 0.2 s.
            time_ = std::fmod(time_, total);
            if (time_ >= total - eps) time_ = 0;
        } else {
            time_ = total;
        }
    }
    // The frame whose span holds the time (the last one at the end).
    int frame = 0;
    double end = frames_[0].duration;
    while (frame < numFrames() - 1 && time_ >= end - eps) end += frames_[static_cast<std::size_t>(++frame)].duration;
    if (frame != current_) show(frame);
    // Sent last, so listeners find the time and frame already updated and may change them.
    if (completed) dispatchEventWith(Event::COMPLETE);
}

}  // namespace rt
