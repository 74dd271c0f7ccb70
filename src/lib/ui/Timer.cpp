/*
 * Moves a time value towards its end on each frame of the field and writes it there as text.
 * setTime fixes the direction, and onFrame steps, signals, clamps and redraws in that order.
 */
#include "lib/ui/Timer.h"

#include "lib/utils/TimeUtils.h"
#include "runtime/text/TextField.h"

namespace lib {

Timer::Timer(std::shared_ptr<rt::TextField> textField, std::optional<std::string> finalText, std::string_view format)
    : finalText(std::move(finalText)),
      formatter(TimeUtils::createTimeFormatter(format)),
      field_(std::move(textField)),
      frames_(field_) {
    frames_.frame = [this](double elapsed) { onFrame(elapsed); };
}

void Timer::setTime(double ms, double finalMs) {
    time_ = ms;
    finalTime_ = finalMs;
    direction_ = ms > finalMs ? -1 : 1;
    if (field_) field_->setText(timeString(time_));
}

void Timer::dispose() {
    signalComplete.removeAll();
    signalUpdate.removeAll();
    frames_.dispose();
}

std::string Timer::timeString(double ms) const {
    if (finalText && !finalText->empty() && ms == finalTime_) return *finalText;
    return formatter(ms);
}

void Timer::onFrame(double elapsed) {
    if (paused_ || time_ == finalTime_) return;
    // Elapsed comes in seconds, the time is kept in milliseconds.
    time_ += direction_ * elapsed * 1000;
    signalUpdate.dispatch();
    // Multiplying by the direction lets one test serve both ways: counting down to 0, -1 * -5 >= 0
    // holds.
    if (direction_ * time_ >= direction_ * finalTime_) {
        time_ = finalTime_;
        signalComplete.dispatch();
    }
    if (field_) field_->setText(timeString(time_));
}

}  // namespace lib
