/*
 * Poses a skeleton by blending its playing animations over the setup pose and writes the result to
 * one image per slot. build() must come first: it makes the images and the tables that updatePose
 * reads. Each advanceTime moves the animations and then calculates the whole pose afresh, from
 * layer shares to bone offsets, world transforms and images, so no pose error builds up from frame
 * to frame. After dispose() both calls do nothing.
 */
#include "runtime/skeleton/Armature.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rt {

namespace {

constexpr double RADIANS = std::numbers::pi / 180;

// The keyframes around `time`: the one at or before it, and the share of the way to the next.
template <class Frame>
std::pair<std::size_t, double> locate(const std::vector<Frame>& frames, double time) {
    // The list must not be empty. Before its first keyframe that frame's values hold, and past the
    // last one the last frame's.
    if (time <= frames.front().time) return {0, 0};
    std::size_t i = 0;
    while (i + 1 < frames.size() && frames[i + 1].time <= time) ++i;
    if (i + 1 == frames.size()) return {i, 0};
    // Strictly increasing times keep the divisor above zero. Frames at 1 and 3 with time 1.5 give
    // a linear share of 0.25.
    const double r = (time - frames[i].time) / (frames[i + 1].time - frames[i].time);
    return {i, easeKeyframe(frames[i].ease, r)};
}

double lerp(double a, double b, double r) { return a + (b - a) * r; }

// How the weight of one bone or slot is shared out: each layer, from the highest down, takes
// the sum of its animations' weights (scaled down to 1 when over) of what the layers above left;
// what is left at the end goes to the setup pose.
struct Share {
    double remaining = 1;  // weight the higher layers left to this one and below
    double layerSum = 0;   // weights of this layer's animations of the part
};

}  // namespace

Armature::~Armature() = default;

const std::string& Armature::name() const {
    // Static, so the returned reference stays valid before build() has set any data.
    static const std::string none;
    return data_ ? data_->name : none;
}

void Armature::build(std::shared_ptr<const SkeletonData> skeleton, const ArmatureData& data,
                     std::shared_ptr<TextureAtlas> atlas, std::shared_ptr<DisplayObjectContainer> display) {
    skeleton_ = std::move(skeleton);
    // A plain pointer: the data must live as long as the armature uses it.
    data_ = &data;
    atlas_ = std::move(atlas);
    display_ = std::move(display);
    animation_ = std::make_unique<ArmatureAnimation>(data);
    world_.resize(data.bones.size());
    for (const auto& a : data.animations) {
        // For each animation, maps a bone or slot to its timeline, or -1 for none. With three
        // bones and timelines for bones 2 and 0, the bone row is {1, -1, 0}.
        std::vector<int> bones(data.bones.size(), -1), slots(data.slots.size(), -1);
        for (std::size_t i = 0; i < a.bones.size(); ++i) bones[static_cast<std::size_t>(a.bones[i].bone)] = static_cast<int>(i);
        for (std::size_t i = 0; i < a.slots.size(); ++i) slots[static_cast<std::size_t>(a.slots[i].slot)] = static_cast<int>(i);
        boneTimelines_.push_back(std::move(bones));
        slotTimelines_.push_back(std::move(slots));
    }
    for (const auto& s : data.slots) {
        Slot slot;
        slot.image = std::make_shared<Image>(nullptr);
        slot.image->setName(s.name);
        slot.image->setPivotX(s.pivotX);
        slot.image->setPivotY(s.pivotY);
        slot.image->setTouchable(false);
        display_->addChild(slot.image);
        showRegion(slot, s.region);
        slots_.push_back(std::move(slot));
    }
    updatePose();
}

void Armature::showRegion(Slot& slot, const std::string& region) {
    // Leaves an unchanged region alone, as this runs for each slot on every pose. Until shown is
    // set, even a region equal to the stored one is applied.
    if (slot.shown && slot.region == region) return;
    slot.shown = true;
    slot.region = region;
    slot.image->setTexture(region.empty() ? nullptr : atlas_->getTexture(region));
    slot.image->readjustSize();
}

std::shared_ptr<Image> Armature::slotDisplay(const std::string& slot) const {
    if (!data_) return nullptr;
    const int i = data_->slotIndex(slot);
    return i < 0 ? nullptr : slots_[static_cast<std::size_t>(i)].image;
}

void Armature::advanceTime(double seconds) {
    if (disposed_ || !data_) return;
    animation_->advanceTime(seconds);
    updatePose();
}

void Armature::updatePose() {
    if (disposed_ || !data_) return;
    const auto& states = animation_->states();
    const std::size_t nb = data_->bones.size(), ns = data_->slots.size();
    const AnimationData* first = data_->animations.empty() ? nullptr : &data_->animations.front();
    // The data's place in the animation list is also its row in the timeline tables, so each state
    // must play an element of that very list.
    auto indexOf = [&](const AnimationState& s) { return static_cast<std::size_t>(&s.data() - first); };

    std::vector<Transform> offset(nb, Transform{0, 0, 0, 0, 0});  // scales as sums of (scale - 1)
    std::vector<Share> bone(nb), slot(ns);
    std::vector<double> alpha(ns, 0), strongest(ns, 0);
    std::vector<const std::string*> region(ns, nullptr);

    // Layers from the highest down; states_ keeps them lowest first.
    for (std::size_t end = states.size(); end > 0;) {
        std::size_t begin = end;
        while (begin > 0 && states[begin - 1]->layer() == states[end - 1]->layer()) --begin;
        // Sums start again for each layer, while remaining carries over from the layers above.
        for (auto& b : bone) b.layerSum = 0;
        for (auto& s : slot) s.layerSum = 0;
        // The sums need a pass of their own, since each weight below is divided by its layer's
        // complete sum.
        for (std::size_t k = begin; k < end; ++k) {
            const std::size_t a = indexOf(*states[k]);
            for (std::size_t i = 0; i < nb; ++i)
                if (boneTimelines_[a][i] >= 0) bone[i].layerSum += states[k]->weight();
            for (std::size_t i = 0; i < ns; ++i)
                if (slotTimelines_[a][i] >= 0) slot[i].layerSum += states[k]->weight();
        }
        for (std::size_t k = begin; k < end; ++k) {
            const AnimationState& st = *states[k];
            const std::size_t a = indexOf(st);
            const double t = st.sampleTime();
            for (std::size_t i = 0; i < nb; ++i) {
                const int tl = boneTimelines_[a][i];
                if (tl < 0 || st.weight() <= 0) continue;
                // Weights 1 and 0.5 on one layer sum to 1.5 and become 2/3 and 1/3. A sum below 1
                // is not scaled up, so the rest passes to lower layers.
                const double w = st.weight() * bone[i].remaining / std::max(1.0, bone[i].layerSum);
                const auto& frames = st.data().bones[static_cast<std::size_t>(tl)].frames;
                auto [f, r] = locate(frames, t);
                const auto& p = frames[f];
                const auto& q = frames[std::min(f + 1, frames.size() - 1)];
                offset[i].x += w * lerp(p.x, q.x, r);
                offset[i].y += w * lerp(p.y, q.y, r);
                offset[i].rotation += w * lerp(p.rotation, q.rotation, r);
                // Summing the difference from 1 lets a weight of 0 leave the scale alone: scale 3
                // at weight 0.5 adds 1, which doubles the setup scale.
                offset[i].scaleX += w * (lerp(p.scaleX, q.scaleX, r) - 1);
                offset[i].scaleY += w * (lerp(p.scaleY, q.scaleY, r) - 1);
            }
            for (std::size_t i = 0; i < ns; ++i) {
                const int tl = slotTimelines_[a][i];
                if (tl < 0 || st.weight() <= 0) continue;
                const double w = st.weight() * slot[i].remaining / std::max(1.0, slot[i].layerSum);
                const auto& frames = st.data().slots[static_cast<std::size_t>(tl)].frames;
                auto [f, r] = locate(frames, t);
                alpha[i] += w * lerp(frames[f].alpha, frames[std::min(f + 1, frames.size() - 1)].alpha, r);
                // Regions cannot be mixed, so the largest share picks one. On a tie the first met
                // stays, which favours the higher layer.
                if (w > strongest[i]) strongest[i] = w, region[i] = &frames[f].region;
            }
        }
        // Done after the whole layer has used the old value. A layer summing to 0.25 leaves 0.75
        // of what it was given.
        for (auto& b : bone) b.remaining -= b.remaining * std::min(1.0, b.layerSum);
        for (auto& s : slot) s.remaining -= s.remaining * std::min(1.0, s.layerSum);
        end = begin;
    }

    // World transforms without shear: positions through the parent's turn and scale, turns
    // added, scales multiplied.
    for (std::size_t i = 0; i < nb; ++i) {
        // A parent must stand before its children in the list, because its world transform is read
        // in this same pass.
        const BoneData& d = data_->bones[i];
        Transform local{d.x + offset[i].x, d.y + offset[i].y, d.rotation + offset[i].rotation,
                        d.scaleX * (1 + offset[i].scaleX), d.scaleY * (1 + offset[i].scaleY)};
        if (d.parent < 0) {
            world_[i] = local;
            continue;
        }
        const Transform& p = world_[static_cast<std::size_t>(d.parent)];
        const double c = std::cos(p.rotation * RADIANS), s = std::sin(p.rotation * RADIANS);
        // Under a parent at (100, 50), turned 90 degrees and scaled by 2, a child at local (10, 0)
        // lands at (100, 70).
        const double lx = local.x * p.scaleX, ly = local.y * p.scaleY;
        world_[i] = Transform{p.x + lx * c - ly * s, p.y + lx * s + ly * c, p.rotation + local.rotation,
                              p.scaleX * local.scaleX, p.scaleY * local.scaleY};
    }

    for (std::size_t i = 0; i < ns; ++i) {
        const SlotData& d = data_->slots[i];
        Slot& s = slots_[i];
        const Transform& b = world_[static_cast<std::size_t>(d.bone)];
        const double c = std::cos(b.rotation * RADIANS), sn = std::sin(b.rotation * RADIANS);
        const double lx = d.x * b.scaleX, ly = d.y * b.scaleY;
        // A slot that no animation with weight touches goes back to its setup region.
        showRegion(s, region[i] ? *region[i] : d.region);
        s.image->setPosition(b.x + lx * c - ly * sn, b.y + lx * sn + ly * c);
        s.image->setRotation((b.rotation + d.rotation) * RADIANS);
        s.image->setScaleX(b.scaleX);
        s.image->setScaleY(b.scaleY);
        // The unclaimed share takes the setup opacity: animations holding 0.75 at alpha 0 over a
        // setup alpha of 1 give 0.25.
        s.image->setAlpha(alpha[i] + slot[i].remaining * d.alpha);
        s.image->setVisible(!s.region.empty());
    }
}

void Armature::dispose() {
    if (disposed_) return;
    // Set before the animations stop and the display goes, so a pose update from then on returns
    // at once. The null checks allow an armature that was not built.
    disposed_ = true;
    if (animation_) animation_->stop();
    if (display_) display_->dispose();
}

}  // namespace rt
