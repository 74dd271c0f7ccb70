// The tester's window onto the in-memory trace: the last error message, a row of dashes and the
// whole trace, refreshed every interval, following the newest line until the tester clicks into
// the text; a follow button and a copy-to-clipboard button sit left of the close button.
#pragma once

#include <memory>
#include <string>

#include "lib/display/FullScreenView.h"
#include "runtime/Loop.h"
#include "runtime/overlay/OverlayTextField.h"

namespace lib {

class LogViewer : public FullScreenView {
public:
    explicit LogViewer(unsigned interval = 100);
    ~LogViewer() override;

    std::shared_ptr<rt::OverlayObject> copy, toggle;
    rt::OverlayTextFormat format;
    std::shared_ptr<rt::OverlayTextField> text;
    bool tail = true;
    double padding, paddingBottom;

    // The text shown: the error message ("null" before any), the dashes, the trace.
    static std::string logText();

    void reposition() override;
    void dispose() override;
    void onTimer();
    void onClick(rt::OverlayEvent& click);
    void onToggle(rt::OverlayEvent& click);
    void onCopy(rt::OverlayEvent& click);
    bool hasTimer() const { return timer_ != 0; }

private:
    rt::Loop* loop_ = nullptr;
    rt::Loop::TimerId timer_ = 0;
    int textClick_ = 0, toggleClick_ = 0, copyClick_ = 0;
};

}  // namespace lib
