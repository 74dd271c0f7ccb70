// Score pictures of the board: images made with the placeholder picture "score_20", which every
// use replaces.
#pragma once

#include <cstdint>
#include <memory>

#include "lib/utils/ObjectPool.h"
#include "runtime/display/Image.h"

namespace tesselgrove {

class GridTextfieldImagePool : public lib::ObjectPool<rt::Image> {
public:
    explicit GridTextfieldImagePool(std::uint32_t size) : lib::ObjectPool<rt::Image>(nullptr, size) {}

protected:
    std::shared_ptr<rt::Image> createObject() override;
};

}  // namespace tesselgrove
