// A panel over the whole overlay stage: a shade, a title bar and a red close button that
// disposes it. Subclasses set `title` before addTo, draw their parts in reposition after the
// base's, and chain dispose.
#pragma once

#include <memory>
#include <string>

#include "lib/display/UIContainer.h"
#include "runtime/overlay/OverlayTextField.h"

namespace lib {

class FullScreenView : public UIContainer {
public:
    FullScreenView();

    std::string title;
    std::shared_ptr<rt::OverlayObject> overlay, header, close;
    std::shared_ptr<rt::OverlayTextField> labelTitle;
    rt::OverlayTextFormat formatTitle;
    double overlayAlpha = 0.8;
    std::uint32_t overlayColor = 0;
    std::uint32_t headerColor = 0xFFFFFF;
    double headerAlpha = 1;
    std::uint32_t closeColor = 0xFF0000;
    double headerHeight, headerPadding, closeWidth, closeHeight, closeRadius;

    void addTo(const std::shared_ptr<rt::OverlayObject>& parent) override;
    void reposition() override;
    void dispose() override;
    void onClose(rt::OverlayEvent& click);

private:
    int closeListener_ = 0;
};

}  // namespace lib
