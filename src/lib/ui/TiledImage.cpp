/*
 * Covers a requested size with copies of one texture and flattens them into a batch. Each layout
 * drops the old tiles and builds new ones, so settings applied to tiles through setAll last until
 * the next setSize. Both paths unflatten before touching the children and flatten again at the
 * end.
 */
#include "lib/ui/TiledImage.h"

#include <cmath>

#include "lib/ui/Image.h"

namespace lib {

TiledImage::TiledImage(std::shared_ptr<rt::Texture> texture, bool scale, std::string valign, std::string halign,
                       rt::TextureSmoothing smoothing)
    : texture_(std::move(texture)),
      tileWidth_(texture_ ? static_cast<std::uint32_t>(texture_->width()) : 0),
      tileHeight_(texture_ ? static_cast<std::uint32_t>(texture_->height()) : 0),
      scale_(scale),
      bottom_(valign == "bottom"),
      right_(halign == "right"),
      smoothing_(smoothing) {}

void TiledImage::setSize(std::uint32_t width, std::uint32_t height) {
    if (isFlattened()) unflatten();
    removeChildren(0, -1, true);
    if (tileWidth_ == 0 || tileHeight_ == 0) return;  // a missing or empty tile shows nothing
    // The division is done in doubles, since an integer division would drop the fraction before
    // ceil could round it up.
    const auto cols = static_cast<std::uint32_t>(std::ceil(static_cast<double>(width) / tileWidth_));
    const auto rows = static_cast<std::uint32_t>(std::ceil(static_cast<double>(height) / tileHeight_));
    const double gridW = static_cast<double>(cols) * tileWidth_, gridH = static_cast<double>(rows) * tileHeight_;
    // Width 100 with tiles 32 wide takes 4 columns, a grid of 128, so a right-anchored grid starts
    // at -28.
    const double offsetX = right_ ? width - gridW : 0;
    const double offsetY = bottom_ ? height - gridH : 0;
    for (std::uint32_t r = 0; r < rows; ++r)
        for (std::uint32_t c = 0; c < cols; ++c) {
            auto tile = std::make_shared<Image>(texture_, false);
            tile->setSmoothing(smoothing_);
            tile->setPosition(std::floor(static_cast<double>(c) * tileWidth_) + offsetX,
                              std::floor(static_cast<double>(r) * tileHeight_) + offsetY);
            addChild(tile);
        }
    if (scale_ && cols > 0 && rows > 0) {
        setScaleX(width / gridW);
        setScaleY(height / gridH);
    }
    flatten();
}

// A sprite that was not flattened on entry is left that way.
void TiledImage::setAll(const std::function<void(Image&)>& set) {
    const bool flattened = isFlattened();
    if (flattened) unflatten();
    for (const auto& child : children())
        if (auto* tile = dynamic_cast<Image*>(child.get())) set(*tile);
    if (flattened) flatten();
}

}  // namespace lib
