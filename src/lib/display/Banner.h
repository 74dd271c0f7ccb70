// A toast on the overlay layer: a text on a rounded dark background at the bottom, top or
// middle of the stage, hidden by a tap or after a time.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "lib/display/UIContainer.h"
#include "lib/promise/Deferred.h"
#include "runtime/overlay/OverlayTextField.h"

namespace rt {
class Tween;
}

namespace lib {

class Banner : public UIContainer {
public:
    Banner();
    ~Banner() override;

    std::string position = "bottom";  // or "top", "middle"
    std::uint32_t backgroundColor = 0;
    double backgroundAlpha = 0.6;
    rt::OverlayTextFormat formatText;
    std::shared_ptr<rt::OverlayTextField> label;
    std::optional<Deferred> deferred;
    double maxWidth = 400, margin = 80, paddingH = 30, paddingV = 15, maxRadius = 100, animationHeight = 60;

    // Resolves true once the banner has hidden. With seconds < 0 a tap hides it, else it hides
    // by itself after that many seconds (`clickToHide` changes neither).
    Promise show(const std::string& text, double seconds = -1, bool clickToHide = true);
    // Plays the hide animation, then disposes the banner and resolves show's promise.
    void hide();
    void redraw();
    void reposition() override;
    void dispose() override;

private:
    int clickListener_ = 0;
    std::shared_ptr<rt::Tween> timer_;
    bool hiding_ = false;
};

}  // namespace lib
