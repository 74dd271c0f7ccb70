// The device service's web view over the overlay layer's WebView: its frame on the overlay
// stage, the page in the system browser, closed by its own close button, by close() or on the
// next turn.
#pragma once

#include <memory>

#include "lib/multiplatform/device/DeviceWebView.h"
#include "lib/webview/WebView.h"

namespace lib {

class OverlayWebView : public DeviceWebView {
public:
    explicit OverlayWebView(std::shared_ptr<rt::OverlayStage> stage, WebView::Opener opener = {});
    // Closes the view if it is still open.
    ~OverlayWebView() override;

    void setViewport(double width, double height) override;
    void open(const std::string& url) override;
    void close() override;

    const std::shared_ptr<WebView>& view() const { return view_; }

private:
    std::shared_ptr<WebView> view_;
    rt::SlotId closedSlot_ = 0;
};

}  // namespace lib
