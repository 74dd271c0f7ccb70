// The runtime's global sound state: the backend every play goes through and the global volume.
#pragma once

#include <memory>

#include "runtime/sound/SoundBackend.h"
#include "runtime/sound/SoundTransform.h"

namespace rt {

class SoundMixer final {
public:
    SoundMixer() = delete;

    // The installed backend; the SDL mixer unless one was installed.
    static SoundBackend& backend();
    // Installs a backend (nullptr: back to the SDL mixer on next use). The global volume is
    // handed to it.
    static void setBackend(std::shared_ptr<SoundBackend> backend);

    // The global volume over every channel; muting sets it to 0 (on deactivation).
    static const SoundTransform& soundTransform();
    static void setSoundTransform(const SoundTransform& transform);
};

}  // namespace rt
