#include "lib/multiplatform/device/TapAgainToExit.h"

#include <utility>

namespace lib {

TapAgainToExit::TapAgainToExit(std::function<Promise(const std::string&, double)> showBanner,
                               std::function<void()> exit)
    : showBanner_(std::move(showBanner)), exit_(std::move(exit)) {}

TapAgainToExit::~TapAgainToExit() {
    stop();
    if (timerLoop_ && rt::Loop::hasCurrent() && &rt::Loop::current() == timerLoop_) timerLoop_->clearTimer(timer_);
}

void TapAgainToExit::listen(std::shared_ptr<rt::Application> app) {
    if (app_) app_->keyDown.remove(keySlot_);
    keySlot_ = 0;
    app_ = std::move(app);
    if (app_) keySlot_ = app_->keyDown.add([this](rt::KeyboardEvent& e) { onKeyDown(e); });
}

void TapAgainToExit::onKeyDown(rt::KeyboardEvent& event) {
    if (event.keyCode != rt::Application::KEY_BACK) return;
    event.preventDefault();
    press();
}

void TapAgainToExit::press() {
    switch (*state_) {
    case TAPEXIT_NONE: {
        *state_ = TAPEXIT_SHOWN;
        std::weak_ptr<unsigned> state = state_;
        // Whatever becomes of the banner, the next press starts over once it is gone.
        showBanner_(TEXT, BANNER_SECONDS).always([state] {
            if (auto s = state.lock()) *s = TAPEXIT_NONE;
        });
        // Only while the banner is up: a banner that failed at once never arms the exit.
        timerLoop_ = &rt::Loop::current();
        timer_ = timerLoop_->setTimeout(READY_DELAY_MS, [state] {
            if (auto s = state.lock(); s && *s == TAPEXIT_SHOWN) *s = TAPEXIT_READY;
        });
        break;
    }
    case TAPEXIT_READY:
        *state_ = TAPEXIT_EXITING;
        exit_();
        break;
    default: break;
    }
}

}  // namespace lib
