/*
 * Works out how much room the board gets from the size last given to resize and the current
 * orientation. Nothing is cached, so gridSpace is right only once both have been set.
 */
#include "tesselgrove/view/game/VGameFrame.h"

#include <algorithm>
#include <cmath>

#include "tesselgrove/view/game/VGameHost.h"

namespace tesselgrove {

VGameFrame::VGameFrame(std::shared_ptr<VGameHost> host) : _host(std::move(host)) {}

void VGameFrame::setup(const std::shared_ptr<Episode>&) {}

void VGameFrame::resize(std::uint32_t width, std::uint32_t height) {
    _width = width;
    _height = height;
}

std::int32_t VGameFrame::paddingH() const {
    return _host->spacing.paddingH();
}

std::int32_t VGameFrame::paddingV() const {
    return _host->spacing.paddingV();
}

// The room kept for panels is in base pixels and grows with mScale. Landscape at 1000 x 700 with
// scale 1 and no insets gives min(600, 760) = 600; an unknown orientation gives 1.
std::uint32_t VGameFrame::gridSpace() const {
    // Doubles, because unsigned subtraction would wrap round on a small screen.
    const double w = _width, h = _height, pH = paddingH(), pV = paddingV(), m = _host->mScale;
    double space;
    if (_orientation == VGameHost::LANDSCAPE)
        space = std::min(h - pV - 100 * m, w - pH - 240 * m);
    else if (_orientation == VGameHost::LANDSCAPE_EXTENDED)
        space = std::min(h - pV, w - pH - 280 * m);
    else if (_orientation == VGameHost::PORTRAIT)
        space = std::min(w - pH, h - pV - 260 * m);
    else
        return 1;
    // A screen too small for the panels leaves no room at all.
    return static_cast<std::uint32_t>(std::max(0.0, std::floor(space)));
}

std::int32_t VGameFrame::gridOffsetY() const {
    if (_orientation == VGameHost::LANDSCAPE) return -40;
    if (_orientation == VGameHost::LANDSCAPE_EXTENDED || _orientation == VGameHost::PORTRAIT) return 0;
    return 1;
}

}  // namespace tesselgrove
