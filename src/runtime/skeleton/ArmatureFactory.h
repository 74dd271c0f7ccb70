// Holds texture atlases and skeleton descriptions by name and builds armatures from them, each
// over a new empty display container.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "runtime/display/TextureAtlas.h"
#include "runtime/skeleton/Armature.h"
#include "runtime/skeleton/SkeletonData.h"

namespace rt {

class ArmatureFactory {
public:
    virtual ~ArmatureFactory() = default;

    // An empty name takes the skeleton's own name. A name given again replaces the entry.
    void addSkeletonData(std::shared_ptr<SkeletonData> data, const std::string& name = "");
    void addTextureAtlas(std::shared_ptr<TextureAtlas> atlas, const std::string& name);
    std::shared_ptr<SkeletonData> getSkeletonData(const std::string& name) const;
    std::shared_ptr<TextureAtlas> getTextureAtlas(const std::string& name) const;

    // Builds the armature of that name from the skeleton of `skeletonName` (empty: the first
    // skeleton by name that has it), its pictures from the atlas of `atlasName` (empty: the atlas
    // under the skeleton's name). None, with the reason in `error`, when the armature or atlas is
    // unknown or the atlas lacks a region the armature shows.
    std::shared_ptr<Armature> buildArmature(const std::string& armatureName, const std::string& skeletonName = "",
                                            const std::string& atlasName = "", std::string* error = nullptr);

protected:
    // The armature object to fill; subclasses return their own kind.
    virtual std::shared_ptr<Armature> generateArmature();

private:
    std::map<std::string, std::shared_ptr<SkeletonData>> skeletons_;
    std::map<std::string, std::shared_ptr<TextureAtlas>> atlases_;
};

}  // namespace rt
