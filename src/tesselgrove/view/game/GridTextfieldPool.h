// Score texts of the board: bitmap-font text fields 128 wide in the grid's score font, white,
// scaled down to fit and centred, their pivot at the middle of the field.
#pragma once

#include <cstdint>
#include <memory>

#include "lib/utils/ObjectPool.h"
#include "tesselgrove/view/ui/TextField.h"

namespace tesselgrove {

class GridTextfieldPool : public lib::ObjectPool<TextField> {
public:
    static constexpr int WIDTH = 128;

    explicit GridTextfieldPool(std::uint32_t size) : lib::ObjectPool<TextField>(nullptr, size) {}

protected:
    std::shared_ptr<TextField> createObject() override;
};

}  // namespace tesselgrove
