// A purchasable pack of one booster type, priced in bucks.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/ClassInfo.h"

namespace tesselgrove {

class BoosterPack : public rt::Instance {
    RT_CLASS(BoosterPack, "tesselgrove.model")

    explicit BoosterPack(std::string id = std::string(), std::string type = std::string(), std::uint32_t price = 0,
                         std::uint32_t quantity = 0)
        : id(std::move(id)), type(std::move(type)), price(price), quantity(quantity) {}

    std::string id;
    std::string type;  // a booster type
    std::uint32_t price = 0;     // in bucks
    std::uint32_t quantity = 0;  // units of the booster
};

}  // namespace tesselgrove
