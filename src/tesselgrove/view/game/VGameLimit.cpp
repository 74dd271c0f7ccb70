#include "tesselgrove/view/game/VGameLimit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tesselgrove {

void VGameLimit::followFrames() {
    if (_following) return;
    _following = true;
    std::weak_ptr<rt::DisplayObject> weak = self();
    _frames.frame = [this, weak](double elapsed) {
        if (weak.lock()) enterFrame(elapsed);
    };
    _frames.listen(self());
}

void VGameLimit::enterFrame(double elapsed) {
    if (!_pulse) return;
    // One cycle per second: shown for the first half, gone at three quarters.
    _oscAngle += 2 * std::numbers::pi * elapsed;
    if (auto* target = pulsed()) target->setAlpha(std::min(1.0, 1 + std::sin(_oscAngle)));
}

}  // namespace tesselgrove
