// The volume (0 silent .. 1 full) and pan (-1 left .. 1 right) of a playing sound.
#pragma once

namespace rt {

struct SoundTransform {
    double volume = 1;
    double pan = 0;
};

}  // namespace rt
