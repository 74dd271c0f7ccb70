// This game's settings, written over the engine's defaults at start, before any view exists.
#pragma once

namespace cobblewick {

class CBConfig {
public:
    CBConfig() = delete;
    static void init();
};

}  // namespace cobblewick
