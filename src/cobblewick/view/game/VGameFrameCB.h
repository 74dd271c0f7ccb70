// This game's frame: the episode's full-screen backdrop, scaled to cover the screen and centred,
// over the base's board space and offset.
#pragma once

#include <memory>

#include "tesselgrove/view/game/VGameFrame.h"

namespace lib {
class Image;
}

namespace cobblewick {

class VGameFrameCB : public tesselgrove::VGameFrame {
public:
    explicit VGameFrameCB(std::shared_ptr<tesselgrove::VGameHost> host);

    // The texture "grid_background/<episode id>"; the picture is made once and keeps the size
    // it was made with.
    void setup(const std::shared_ptr<tesselgrove::Episode>& episode) override;
    void resize(std::uint32_t width, std::uint32_t height) override;

    const std::shared_ptr<lib::Image>& background() const { return _bg; }

private:
    std::shared_ptr<lib::Image> _bg;
};

}  // namespace cobblewick
