/*
 * Shows the episode's backdrop and keeps it covering the screen. setup creates the picture on its
 * first call and only swaps the texture afterwards, and resize leaves the picture alone until
 * setup has run.
 */
#include "cobblewick/view/game/VGameFrameCB.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "lib/ui/Image.h"
#include "tesselgrove/model/Episode.h"
#include "tesselgrove/view/game/VGameHost.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace cobblewick {

VGameFrameCB::VGameFrameCB(std::shared_ptr<tesselgrove::VGameHost> host) : VGameFrame(std::move(host)) {}

void VGameFrameCB::setup(const std::shared_ptr<tesselgrove::Episode>& episode) {
    const std::string name = "grid_background/" + std::to_string(episode ? episode->id : 0);
    auto texture = _host->assetHelper ? _host->assetHelper->getTexture(name) : nullptr;
    if (!_bg) {
        _bg = std::make_shared<lib::Image>(std::move(texture));
        addChild(_bg);
    } else {
        _bg->setTexture(std::move(texture));
    }
}

void VGameFrameCB::resize(std::uint32_t width, std::uint32_t height) {
    VGameFrame::resize(width, height);
    if (!_bg) return;
    // Back to 1 first, so that width() and height() give the unscaled size and not that of the
    // last fit.
    _bg->setScale(1);
    const double w = _bg->width(), h = _bg->height();
    if (!(w > 0 && h > 0)) return;
    // The larger ratio leaves no gap: a 1000x500 picture on 800x600 takes 1.2, becomes 1200x600
    // and sits at x = -200.
    _bg->setScale(std::max(width / w, height / h));
    _bg->setPosition(std::floor((width - _bg->width()) / 2), std::floor((height - _bg->height()) / 2));
}

}  // namespace cobblewick
