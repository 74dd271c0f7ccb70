// The back key's way out, listening to the application's key presses: a first press shows "Press again to exit." for 3 s, a second press
// from 0.3 s after the first until the banner has hidden quits; a press during the first
// 0.3 s or while quitting does nothing.
#pragma once

#include <functional>
#include <memory>

#include "lib/promise/Promise.h"
#include "runtime/Loop.h"
#include "runtime/extensions/Application.h"

namespace lib {

class TapAgainToExit {
public:
    static constexpr unsigned TAPEXIT_NONE = 0;
    static constexpr unsigned TAPEXIT_SHOWN = 1;
    static constexpr unsigned TAPEXIT_READY = 2;
    static constexpr unsigned TAPEXIT_EXITING = 3;
    static constexpr double READY_DELAY_MS = 300;
    static constexpr double BANNER_SECONDS = 3;
    static constexpr const char* TEXT = "Press again to exit.";

    // showBanner(text, seconds) gives the banner's promise; exit quits.
    TapAgainToExit(std::function<Promise(const std::string&, double)> showBanner, std::function<void()> exit);
    // Stops listening.
    ~TapAgainToExit();
    TapAgainToExit(const TapAgainToExit&) = delete;
    TapAgainToExit& operator=(const TapAgainToExit&) = delete;

    // Listens to the back key of `app` (the previous application is left), every back-key press
    // having its default action prevented; a null app only stops listening.
    void listen(std::shared_ptr<rt::Application> app);
    void stop() { listen(nullptr); }
    void onKeyDown(rt::KeyboardEvent& event);
    void press();
    unsigned state() const { return *state_; }

private:
    std::function<Promise(const std::string&, double)> showBanner_;
    std::function<void()> exit_;
    // Shared with the pending callbacks, which outlive nothing they reach.
    std::shared_ptr<unsigned> state_ = std::make_shared<unsigned>(TAPEXIT_NONE);
    std::shared_ptr<rt::Application> app_;
    rt::SlotId keySlot_ = 0;
    rt::Loop* timerLoop_ = nullptr;
    rt::Loop::TimerId timer_ = 0;
};

}  // namespace lib
