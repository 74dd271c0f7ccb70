// A modal window for one web page on the overlay layer: a dimmed backdrop, a white frame with
// the address as its title line and a drawn close button. This runtime has no inline browser
// engine: the page goes to the system browser (http and https only, a refused address is
// logged with its reason) and the view closes itself on the next turn.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/Signal.h"
#include "runtime/display/Rectangle.h"
#include "runtime/overlay/OverlayObject.h"
#include "runtime/overlay/OverlayTextField.h"

namespace rt {
class OverlayStage;
}

namespace lib {

class WebView : public rt::OverlayObject {
public:
    // Hands an address to the browser; false with the reason in `why` when it is refused.
    using Opener = std::function<bool(const std::string& url, std::string* why)>;
    // By default the desktop's browser, started with an argument list.
    explicit WebView(std::shared_ptr<rt::OverlayStage> applicationStage, Opener opener = {});
    ~WebView() override;

    rt::Signal<> signalClosed;
    std::shared_ptr<rt::OverlayStage> applicationStage;
    std::string url;
    std::shared_ptr<rt::OverlayTextField> title;
    std::shared_ptr<rt::OverlayObject> closeButton;
    bool autoSize = true;
    double viewportWidth = 500, viewportHeight = 400;
    bool autoDPI = true;
    unsigned headerSize = 60;
    std::uint32_t closeBgColor = 0xDD2222;
    unsigned closeSize = 60, closeThickness = 7;
    std::uint32_t closeColor = 0xFFFFFF;
    rt::OverlayTextFormat titleFormat;
    unsigned padding = 10;
    // The frame as last laid out.
    rt::Rectangle frame;

    void open(const std::string& url);
    void close();
    void layout();

private:
    Opener opener_;
    std::shared_ptr<rt::OverlayObject> backdrop_, frameShape_;
    rt::SlotId resizeSlot_ = 0;
    bool shown_ = false;
};

}  // namespace lib
