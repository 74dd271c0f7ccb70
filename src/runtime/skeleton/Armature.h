// A figure built from an armature description: its bones posed by the animations playing, and
// one image per slot in a display container. Advancing it moves the animations on and poses
// the images. Made by an ArmatureFactory.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/display/Animatable.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Image.h"
#include "runtime/display/TextureAtlas.h"
#include "runtime/skeleton/ArmatureAnimation.h"
#include "runtime/skeleton/SkeletonData.h"

namespace rt {

class Armature : public Animatable, public std::enable_shared_from_this<Armature> {
public:
    Armature() = default;
    ~Armature() override;
    Armature(const Armature&) = delete;
    Armature& operator=(const Armature&) = delete;

    const std::string& name() const;
    // The container of the slot images; what a view adds to its tree.
    const std::shared_ptr<DisplayObjectContainer>& display() const { return display_; }
    ArmatureAnimation& animation() { return *animation_; }
    const ArmatureAnimation& animation() const { return *animation_; }

    // The image of a slot, none for an unknown name.
    std::shared_ptr<Image> slotDisplay(const std::string& slot) const;

    void advanceTime(double seconds) override;
    // Poses the bones and images from the animations as they stand.
    void updatePose();
    // Disposes the display; the armature stands still from then on.
    virtual void dispose();

private:
    friend class ArmatureFactory;
    struct Transform {
        double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;  // rotation in degrees
    };
    struct Slot {
        std::shared_ptr<Image> image;
        std::string region;
        bool shown = false;
    };
    // Fills the armature; the factory has checked every region against the atlas.
    void build(std::shared_ptr<const SkeletonData> skeleton, const ArmatureData& data,
               std::shared_ptr<TextureAtlas> atlas, std::shared_ptr<DisplayObjectContainer> display);
    void showRegion(Slot& slot, const std::string& region);

    std::shared_ptr<const SkeletonData> skeleton_;
    const ArmatureData* data_ = nullptr;
    std::shared_ptr<TextureAtlas> atlas_;
    std::shared_ptr<DisplayObjectContainer> display_;
    std::unique_ptr<ArmatureAnimation> animation_;
    std::vector<Slot> slots_;
    std::vector<Transform> world_;
    // Per animation (by index): the timeline of each bone and slot, -1 for none.
    std::vector<std::vector<int>> boneTimelines_, slotTimelines_;
    bool disposed_ = false;
};

}  // namespace rt
