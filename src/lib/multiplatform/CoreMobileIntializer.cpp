/*
 * Runs the initializeCore hook at most once until a reset.
 */
#include "lib/multiplatform/CoreMobileIntializer.h"

namespace lib {

void CoreMobileIntializer::create() {
    if (created_) return;
    // Set before the hook runs, so a nested create returns at once.
    created_ = true;
    if (initializeCore) initializeCore();
}

void CoreMobileIntializer::resetForTests() {
    created_ = false;
    initializeCore = nullptr;
}

}  // namespace lib
