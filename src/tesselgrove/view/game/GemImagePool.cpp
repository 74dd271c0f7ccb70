/*
 * Creates the pool's images from one shared texture, each with its pivot centred so that it is
 * placed and scaled about its middle.
 */
#include "tesselgrove/view/game/GemImagePool.h"

namespace tesselgrove {

GemImagePool::GemImagePool(std::shared_ptr<rt::Texture> texture, std::uint32_t size)
    : lib::ObjectPool<lib::Image>(nullptr, size), _texture(std::move(texture)) {}

std::shared_ptr<lib::Image> GemImagePool::createObject() {
    auto image = std::make_shared<lib::Image>(_texture);
    image->centerPivot();
    return image;
}

}  // namespace tesselgrove
