// The one-time set-up of the native extensions' common core, run before a service first uses
// an extension.
#pragma once

#include <functional>

namespace lib {

class CoreMobileIntializer {
public:
    // Set once the core is initialised.
    static bool created() { return created_; }
    // Initialises the core on the first call in the process; later calls do nothing.
    static void create();

    // The platform's core set-up; the desktop has none.
    static inline std::function<void()> initializeCore;

    // Tests only: as at process start.
    static void resetForTests();

private:
    static inline bool created_ = false;
};

}  // namespace lib
