// A tap on the cell at `start`.
#pragma once

#include <optional>
#include <string>

#include "tesselgrove/model/moves/Move.h"

namespace tesselgrove {

class MoveTap : public Move {
public:
    explicit MoveTap(double time = 0, Point start = {}, std::optional<std::string> type = std::nullopt)
        : Move(time, start), type(std::move(type)) {}

    std::optional<std::string> type;  // none for taps from touch input

    std::string toString() const override;
};

}  // namespace tesselgrove
