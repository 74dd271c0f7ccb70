// The engine's wooden frame: four mirrored quarters around the board, top and bottom pieces
// stretched to the screen's edges and tiled strips at the sides, all from the "grid" atlas and
// baked into one batch after each layout. Its board space and offset follow its own pieces.
#pragma once

#include <memory>

#include "tesselgrove/view/game/VGameFrame.h"

namespace lib {
class Image;
class TiledImage;
}  // namespace lib

namespace tesselgrove {

class VGameFrameWood : public VGameFrame {
public:
    explicit VGameFrameWood(std::shared_ptr<VGameHost> host);

    void resize(std::uint32_t width, std::uint32_t height) override;
    std::uint32_t gridSpace() const override;
    std::int32_t gridOffsetY() const override;

    // Margins in base pixels, scaled by the main scale: above, below and on each side of the frame.
    void setSize(std::uint32_t width, std::uint32_t height, double top, double bottom, double side);

protected:
    std::shared_ptr<lib::Image> _topLeft, _topRight, _bottomLeft, _bottomRight;
    std::shared_ptr<lib::TiledImage> _left, _right;
    std::shared_ptr<lib::Image> _centerTopLeft, _centerTopRight, _centerBottomLeft, _centerBottomRight;

private:
    double _screenWidth = 0, _screenHeight = 0;
    double _centerScale = 0;
    double _seamY = 0;
};

}  // namespace tesselgrove
