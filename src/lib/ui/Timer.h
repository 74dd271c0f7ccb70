// A countdown (or count-up) written into a text field on each of its frames, with an optional
// final text. It advances only while the field is on the stage; lost frames are not caught up.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lib/ui/FrameListener.h"
#include "runtime/Signal.h"

namespace rt {
class TextField;
}

namespace lib {

class Timer {
public:
    explicit Timer(std::shared_ptr<rt::TextField> textField, std::optional<std::string> finalText = std::nullopt,
                   std::string_view format = "{H}:{m}:{s}");
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Counts from ms towards finalMs (down when ms is the greater) and shows ms at once.
    void setTime(double ms, double finalMs = 0);
    double ms() const { return time_; }
    void pause() { paused_ = true; }
    void unpause() { paused_ = false; }
    // Drops every listener of both signals and stops following frames; the field keeps its text.
    void dispose();

    rt::Signal<> signalComplete;
    rt::Signal<> signalUpdate;
    std::optional<std::string> finalText;
    std::function<std::string(double)> formatter;

private:
    std::shared_ptr<rt::TextField> field_;
    FrameListener frames_;
    bool paused_ = false;
    double time_ = 0, finalTime_ = 0;
    int direction_ = -1;
    void onFrame(double elapsed);
    std::string timeString(double ms) const;
};

}  // namespace lib
