// One rising bubble of the engine's score gauge: it sways around a centre while it climbs and
// grows to full size.
#pragma once

#include <cstdint>
#include <memory>

#include "lib/ui/Image.h"

namespace tesselgrove {

class VGameHost;

class VBubble : public lib::Image {
public:
    explicit VBubble(const VGameHost& host, std::uint32_t type = 1);

    void setSpeed(double ratio);
    // Advances by `time` seconds.
    void update(double time);
    std::uint32_t type() const { return _type; }

    double rX = 0;       // centre of the sway
    double vY = 0;       // pixels per second, negative upwards
    double vScale = 0;   // growth of the scale per second
    double vAngle = 0;   // sway speed, radians per second
    double ampAngle = 0; // sway amplitude, pixels
    double angle = 0;    // sway phase

private:
    std::uint32_t _type;
};

}  // namespace tesselgrove
