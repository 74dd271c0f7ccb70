/*
 * Registers skeletons and atlases in two maps and assembles armatures from them. Building picks a
 * skeleton, then an atlas, then checks every region named by the slots and the animation frames,
 * and only then creates and fills the armature. Each failure on the way goes through one helper
 * that stores the reason and returns null, so a caller never gets a half-filled armature.
 */
#include "runtime/skeleton/ArmatureFactory.h"

#include "runtime/display/Sprite.h"

namespace rt {

namespace {
// `error` may be null; the reason is then dropped.
std::shared_ptr<Armature> refuse(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return nullptr;
}
}  // namespace

void ArmatureFactory::addSkeletonData(std::shared_ptr<SkeletonData> data, const std::string& name) {
    if (!data) return;
    // The move takes effect only in the assignment, after the key has been read from `data`.
    skeletons_[name.empty() ? data->name : name] = std::move(data);
}

void ArmatureFactory::addTextureAtlas(std::shared_ptr<TextureAtlas> atlas, const std::string& name) {
    if (atlas) atlases_[name] = std::move(atlas);
}

std::shared_ptr<SkeletonData> ArmatureFactory::getSkeletonData(const std::string& name) const {
    auto it = skeletons_.find(name);
    return it == skeletons_.end() ? nullptr : it->second;
}

std::shared_ptr<TextureAtlas> ArmatureFactory::getTextureAtlas(const std::string& name) const {
    auto it = atlases_.find(name);
    return it == atlases_.end() ? nullptr : it->second;
}

std::shared_ptr<Armature> ArmatureFactory::generateArmature() { return std::make_shared<Armature>(); }

std::shared_ptr<Armature> ArmatureFactory::buildArmature(const std::string& armatureName,
                                                         const std::string& skeletonName,
                                                         const std::string& atlasName, std::string* error) {
    std::string skeletonKey;
    std::shared_ptr<SkeletonData> skeleton;
    const ArmatureData* data = nullptr;
    // The map iterates in key order, so with no skeleton name given the smallest key whose
    // skeleton has the armature wins. The key is what is compared, and it can differ from the
    // skeleton's own name.
    for (const auto& [key, s] : skeletons_) {
        if (!skeletonName.empty() && key != skeletonName) continue;
        if ((data = s->armature(armatureName))) {
            skeletonKey = key;
            skeleton = s;
            break;
        }
    }
    if (!data) return refuse(error, "no armature \"" + armatureName + "\"" +
                                        (skeletonName.empty() ? "" : " in the skeleton \"" + skeletonName + "\""));
    // Falls back to the key the skeleton was registered under: one added as "hero" looks for an
    // atlas "hero", whatever name its file gives.
    const std::string atlasKey = atlasName.empty() ? skeletonKey : atlasName;
    auto atlas = getTextureAtlas(atlasKey);
    if (!atlas) return refuse(error, skeleton->file + ": no texture atlas \"" + atlasKey + "\"");
    auto missing = [&](const std::string& where, const std::string& region) {
        return refuse(error, skeleton->file + ": armature \"" + data->name + "\", " + where + ": no region \"" +
                                 region + "\" in the atlas \"" + atlasKey + "\"");
    };
    // An empty region names no picture, so it is not looked up.
    for (const auto& s : data->slots)
        if (!s.region.empty() && !atlas->has(s.region)) return missing("slot \"" + s.name + "\"", s.region);
    for (const auto& a : data->animations)
        for (const auto& t : a.slots)
            for (const auto& f : t.frames)
                if (!f.region.empty() && !atlas->has(f.region))
                    return missing("animation \"" + a.name + "\"", f.region);

    // The virtual call comes after all the checks, so a subclass is asked for an object only when
    // the build will go ahead.
    auto armature = generateArmature();
    // `*data` lies inside `skeleton`, so the shared pointer is handed over along with it.
    armature->build(skeleton, *data, std::move(atlas), std::make_shared<Sprite>());
    return armature;
}

}  // namespace rt
