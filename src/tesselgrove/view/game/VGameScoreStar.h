// One star mark of the score gauge: the picture of its threshold, turned, pivot at its centre.
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/display/Sprite.h"

namespace lib {
class Image;
}

namespace tesselgrove {

class VGameHost;

class VGameScoreStar : public rt::Sprite {
public:
    static constexpr double ROTATION = 0.1;  // × π

    VGameScoreStar(const VGameHost& host, std::uint32_t threshold);

    double starRotation() const;
    void setStarRotation(double radians);
    const std::shared_ptr<lib::Image>& star() const { return _star; }

private:
    std::shared_ptr<lib::Image> _star;
};

}  // namespace tesselgrove
