/*
 * Makes the runtime's factory produce SkeletonArmature objects through its creation hook and gives
 * callers that type.
 */
#include "lib/skeleton/SkeletonFactory.h"

namespace lib {

std::shared_ptr<SkeletonArmature> SkeletonFactory::buildArmature(const std::string& armatureName,
                                                                 const std::string& skeletonName,
                                                                 const std::string& atlasName, std::string* error) {
    // The unchecked cast relies on the base factory taking its armatures from generateArmature; a
    // null result stays null.
    return std::static_pointer_cast<SkeletonArmature>(
        rt::ArmatureFactory::buildArmature(armatureName, skeletonName, atlasName, error));
}

std::shared_ptr<rt::Armature> SkeletonFactory::generateArmature() { return std::make_shared<SkeletonArmature>(); }

}  // namespace lib
