// The skeleton runtime's factory, building every armature as a SkeletonArmature.
#pragma once

#include <memory>
#include <string>

#include "lib/skeleton/SkeletonArmature.h"
#include "runtime/skeleton/ArmatureFactory.h"

namespace lib {

class SkeletonFactory : public rt::ArmatureFactory {
public:
    std::shared_ptr<SkeletonArmature> buildArmature(const std::string& armatureName, const std::string& skeletonName = "",
                                                    const std::string& atlasName = "", std::string* error = nullptr);

protected:
    std::shared_ptr<rt::Armature> generateArmature() override;
};

}  // namespace lib
