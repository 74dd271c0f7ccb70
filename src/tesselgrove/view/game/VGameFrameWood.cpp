/*
 * Lays out wooden pieces around the board and derives the board's place from the result. The
 * constructor builds the pieces from three textures; resize turns the orientation into margins for
 * setSize, which scales and places them and stores the screen size, the quarters' scale and the
 * seam between upper and lower quarters. gridSpace and gridOffsetY read those stored values, so
 * both give 0 until a layout has run. The orientation must be set before resize.
 */
#include "tesselgrove/view/game/VGameFrameWood.h"

#include <algorithm>
#include <cmath>

#include "lib/ui/Image.h"
#include "lib/ui/TiledImage.h"
#include "tesselgrove/view/game/VGameHost.h"

namespace tesselgrove {

namespace {

// Mirrored left to right about its right edge, top to bottom about its bottom edge.
std::shared_ptr<lib::Image> piece(const std::shared_ptr<rt::Texture>& texture, bool mirrorX, bool mirrorY) {
    // With the pivot on the far edge, a scale of -1 leaves the picture covering the same area
    // right of and below its position, so setSize can place mirrored and plain pieces alike by
    // their top left corner.
    auto image = std::make_shared<lib::Image>(texture);
    if (texture) {
        if (mirrorX) image->setPivotX(texture->width());
        if (mirrorY) image->setPivotY(texture->height());
    }
    image->setScaleX(mirrorX ? -1 : 1);
    image->setScaleY(mirrorY ? -1 : 1);
    return image;
}

double textureWidth(const lib::Image& i) {
    return i.texture() ? i.texture()->width() : 0;
}
double textureHeight(const lib::Image& i) {
    return i.texture() ? i.texture()->height() : 0;
}

}  // namespace

VGameFrameWood::VGameFrameWood(std::shared_ptr<VGameHost> host) : VGameFrame(std::move(host)) {
    const auto top = _host->gridTexture("grid_wood_background_top");
    const auto left = _host->gridTexture("grid_wood_background_left");
    const auto center = _host->gridTexture("grid_wood_background_center");
    _topLeft = piece(top, false, false);
    _topRight = piece(top, true, false);
    // The bottom pieces reuse the top texture unflipped, which is why setSize measures one height
    // for all four.
    _bottomLeft = piece(top, false, false);
    _bottomRight = piece(top, true, false);
    _left = std::make_shared<lib::TiledImage>(left, false, "top", "right");
    _right = std::make_shared<lib::TiledImage>(left, false, "top", "left");
    _centerTopLeft = piece(center, false, false);
    _centerTopRight = piece(center, true, false);
    _centerBottomLeft = piece(center, false, true);
    _centerBottomRight = piece(center, true, true);
    for (const std::shared_ptr<rt::DisplayObject>& p :
         std::initializer_list<std::shared_ptr<rt::DisplayObject>>{
             _topLeft, _topRight, _bottomLeft, _bottomRight, _left, _right, _centerTopLeft, _centerTopRight,
             _centerBottomLeft, _centerBottomRight})
        addChild(p);
}

void VGameFrameWood::resize(std::uint32_t width, std::uint32_t height) {
    // A negative margin lets the frame reach past the screen's edge on that side.
    if (_orientation == VGameHost::LANDSCAPE_EXTENDED)
        setSize(width, height, -20, -20, 90);
    else if (_orientation == VGameHost::LANDSCAPE)
        setSize(width, height, 0, 80, 90);
    else
        setSize(width, height, 140, 140, -20);
}

void VGameFrameWood::setSize(std::uint32_t width, std::uint32_t height, double top, double bottom,
                             double side) {
    unflatten();
    setPosition(0, 0);
    const double m = _host->mScale;
    top = std::trunc(top * m);
    bottom = std::trunc(bottom * m);
    side = std::trunc(side * m);
    const double w = width, h = height;
    _screenWidth = w;
    _screenHeight = h;

    const double tw = textureWidth(*_centerTopLeft), th = textureHeight(*_centerTopLeft);
    // On each axis 116 texture pixels of the doubled quarter may lie outside the margins, and the
    // tighter axis wins. With tw = 500, w = 1064 and side = 90 the width allows 884 / 884 = 1. A
    // missing texture gives 0.
    const double s =
        tw > 0 && th > 0 ? std::min((w - 2 * side) / (2 * tw - 116), (h - top - bottom) / (2 * th - 116)) : 0;
    _centerScale = s;
    for (auto* p :
         {_centerTopLeft.get(), _centerTopRight.get(), _centerBottomLeft.get(), _centerBottomRight.get()}) {
        // The sign holds the mirroring set by piece(), so a new layout may change only the
        // magnitude.
        p->setScaleX(std::copysign(s, p->scaleX()));
        p->setScaleY(std::copysign(s, p->scaleY()));
    }
    for (auto* p : {_topLeft.get(), _topRight.get(), _bottomLeft.get(), _bottomRight.get()})
        p->setScaleX(std::copysign(s, p->scaleX()));
    const double cw = tw * s, ch = th * s;

    const double leftX = std::floor((w - 2 * cw) / 2), rightX = leftX + cw;
    const double topM = std::trunc(top - 58 * m), bottomM = std::trunc(bottom - 58 * m);
    // Centres the quarters between the two margins. For h = 700, m = 1, top 0 and bottom 80, the
    // margins become -58 and 22 and the seam lies at -58 + 368 = 310.
    const double upperY = std::floor(topM + (h - topM - bottomM) / 2) - ch, lowerY = upperY + ch;
    _seamY = lowerY;
    _centerTopLeft->setPosition(leftX, upperY);
    _centerTopRight->setPosition(rightX, upperY);
    _centerBottomLeft->setPosition(leftX, lowerY);
    _centerBottomRight->setPosition(rightX, lowerY);

    _left->setPosition(0, 0);
    _right->setPosition(rightX + cw, 0);
    const bool strips = leftX > 0;
    for (auto* strip : {_left.get(), _right.get()}) {
        strip->setVisible(strips);
        // Back to 1 before measuring, or the height would still contain the previous layout's
        // stretch.
        strip->setScaleY(1);
        if (strips) strip->setHorizontal(static_cast<std::uint32_t>(leftX));
        const double stripHeight = strip->height();
        if (stripHeight > 0) strip->setScaleY(h / stripHeight);
    }

    const double topTextureHeight = textureHeight(*_topLeft);
    _topLeft->setPosition(leftX, 0);
    _topRight->setPosition(rightX, 0);
    for (auto* p : {_topLeft.get(), _topRight.get()}) {
        p->setVisible(upperY > 0);
        if (upperY > 0 && topTextureHeight > 0) p->setScaleY(upperY / topTextureHeight);
    }
    const double bottomY = lowerY + ch;
    _bottomLeft->setPosition(leftX, bottomY);
    _bottomRight->setPosition(rightX, bottomY);
    // Quarters that reach past the bottom leave a negative rest, held at 0 so that the piece is
    // not turned upside down.
    for (auto* p : {_bottomLeft.get(), _bottomRight.get()})
        p->setScaleY(topTextureHeight > 0 ? std::max(0.0, (h - bottomY) / topTextureHeight) : 0);
    flatten();
}

std::uint32_t VGameFrameWood::gridSpace() const {
    const double tw = textureWidth(*_centerTopLeft);
    // At scale 1, quarters 500 px wide give 2 * 500 - 160 = 840, capped by the screen's width.
    return static_cast<std::uint32_t>(
        std::max(0.0, std::floor(std::min(_screenWidth, (2 * tw - 160) * _centerScale))));
}

std::int32_t VGameFrameWood::gridOffsetY() const {
    // A seam at 310 on a screen 700 px high gives 310 - 350 = -40, which moves the board up.
    return static_cast<std::int32_t>(_seamY - std::floor(_screenHeight / 2));
}

}  // namespace tesselgrove
