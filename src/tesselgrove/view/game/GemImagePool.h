// A pool of images of one texture, trilinear with their pivots at their centres.
#pragma once

#include <cstdint>
#include <memory>

#include "lib/ui/Image.h"
#include "lib/utils/ObjectPool.h"

namespace tesselgrove {

class GemImagePool : public lib::ObjectPool<lib::Image> {
public:
    // Pre-fills `size` images once init() runs (ObjectPool::make).
    GemImagePool(std::shared_ptr<rt::Texture> texture, std::uint32_t size);

protected:
    std::shared_ptr<lib::Image> createObject() override;

private:
    std::shared_ptr<rt::Texture> _texture;
};

}  // namespace tesselgrove
