#include "lib/multiplatform/device/OverlayWebView.h"

#include <utility>

namespace lib {

OverlayWebView::OverlayWebView(std::shared_ptr<rt::OverlayStage> stage, WebView::Opener opener)
    : view_(std::make_shared<WebView>(std::move(stage), std::move(opener))) {
    // The view may outlive this wrapper while it is on the stage: the slot goes with the wrapper.
    closedSlot_ = view_->signalClosed.add([this] { signalClosed.dispatch(); });
}

OverlayWebView::~OverlayWebView() {
    view_->signalClosed.remove(closedSlot_);
    // An open view and its stage hold each other: the view goes with its wrapper.
    view_->close();
}

void OverlayWebView::setViewport(double width, double height) {
    view_->autoSize = false;
    view_->viewportWidth = width;
    view_->viewportHeight = height;
}

void OverlayWebView::open(const std::string& url) { view_->open(url); }

void OverlayWebView::close() { view_->close(); }

}  // namespace lib
