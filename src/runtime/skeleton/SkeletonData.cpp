/*
 * Turns skeleton XML into checked data, or into an error text that starts with the file name. The
 * helpers throw on the first problem and the entry point catches it, so the result carries data
 * only when the whole document passed. Within an armature the order matters: bones are read and
 * sorted first, then slots, which refer to bones by index, then animations, which refer to both by
 * index. Names are resolved to indexes here, so the lists must not be reordered afterwards.
 */
#include "runtime/skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <stdexcept>

namespace rt {

namespace {

// Thrown inside the parser with the reason; parse() adds the file.
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// A missing attribute and an empty one both read as an empty string, so both are refused.
std::string required(const pugi::xml_node& node, const char* attribute, const std::string& where) {
    std::string v = node.attribute(attribute).as_string();
    if (v.empty()) throw Refused(where + ": <" + node.name() + "> without " + attribute);
    return v;
}

// The fallback applies only when the attribute is absent; one that is present but empty is
// refused.
double number(const pugi::xml_node& node, const char* attribute, double fallback, const std::string& where) {
    pugi::xml_attribute a = node.attribute(attribute);
    if (!a) return fallback;
    const char* text = a.value();
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    // The whole text has to be used up: "1.5" passes, "1.5px" stops at the "p" and is refused.
    // strtod also accepts "inf" and "nan", which the finite test turns away.
    if (end == text || *end != '\0' || !std::isfinite(v))
        throw Refused(where + ": " + attribute + " " + quoted(text) + " is not a number");
    return v;
}

KeyframeEase ease(const pugi::xml_node& node, const std::string& where) {
    // Linear stands in only for an absent attribute; an empty one is refused as unknown.
    const std::string e = node.attribute("ease").as_string("linear");
    if (e == "linear") return KeyframeEase::Linear;
    if (e == "in") return KeyframeEase::In;
    if (e == "out") return KeyframeEase::Out;
    if (e == "inOut") return KeyframeEase::InOut;
    throw Refused(where + ": unknown ease " + quoted(e));
}

// Orders the bones parents first, keeping the file's order otherwise.
std::vector<BoneData> sortBones(const std::vector<BoneData>& bones, const std::vector<std::string>& parents,
                                const std::string& where) {
    std::map<std::string, std::size_t> byName;
    for (std::size_t i = 0; i < bones.size(); ++i) byName[bones[i].name] = i;
    // Checking every parent up front lets the walk below use `byName[...]` without inserting an
    // entry for an unknown name, which would read as index 0.
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (!parents[i].empty() && !byName.count(parents[i]))
            throw Refused(where + ": bone " + quoted(bones[i].name) + " has an unknown parent " + quoted(parents[i]));
    std::vector<BoneData> out;
    std::map<std::string, int> placed;
    // 0 unvisited, 1 on the chain being walked, 2 placed. Walked without recursion: a file may
    // hold a chain of any length.
    std::vector<int> state(bones.size(), 0);
    std::vector<std::size_t> chain;
    for (std::size_t first = 0; first < bones.size(); ++first) {
        chain.clear();
        // Climbs from a bone towards its root and stops at an ancestor already placed. With hand
        // (parent arm), arm (parent root), root in the file, the first walk collects 0, 1, 2.
        for (std::size_t i = first; state[i] != 2;) {
            // Each finished walk places its whole chain, so a 1 found here belongs to the present
            // walk and means it has come round. A bone that is its own parent is caught on the
            // second step.
            if (state[i] == 1) throw Refused(where + ": the bone tree has a cycle through " + quoted(bones[i].name));
            state[i] = 1;
            chain.push_back(i);
            if (parents[i].empty()) break;
            i = byName[parents[i]];
        }
        // Going backwards places the topmost bone first, so `placed` already holds a bone's parent
        // when it is looked up. The example comes out as root 0 with parent -1, arm 1 with parent
        // 0, hand 2 with parent 1.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            BoneData b = bones[*it];
            b.parent = parents[*it].empty() ? -1 : placed[parents[*it]];
            placed[b.name] = static_cast<int>(out.size());
            state[*it] = 2;
            out.push_back(std::move(b));
        }
    }
    return out;
}

// Ensures that a timeline has at least one frame, that its times lie from 0 to the duration
// inclusive, and that they rise strictly. The first frame need not be at 0. An animation of
// duration 0 can therefore hold just one frame per timeline, at time 0.
template <class Frame>
void checkFrames(const std::vector<Frame>& frames, double duration, const std::string& where) {
    if (frames.empty()) throw Refused(where + ": a timeline without keyframes");
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].time < 0 || frames[i].time > duration)
            throw Refused(where + ": keyframe at " + std::to_string(frames[i].time) + " s lies outside the animation");
        if (i > 0 && frames[i].time <= frames[i - 1].time)
            throw Refused(where + ": keyframes out of order at " + std::to_string(frames[i].time) + " s");
    }
}

AnimationData parseAnimation(const pugi::xml_node& node, const ArmatureData& armature, const std::string& where) {
    AnimationData a;
    a.name = required(node, "name", where);
    const std::string at = where + ", animation " + quoted(a.name);
    // The -1 fallback makes a missing duration fail the same test as a negative one; 0 is
    // accepted.
    a.duration = number(node, "duration", -1, at);
    if (a.duration < 0) throw Refused(at + ": duration missing or negative");
    a.fadeInTime = number(node, "fadeInTime", 0, at);
    if (a.fadeInTime < 0) throw Refused(at + ": negative fadeInTime");
    const double plays = number(node, "playTimes", 1, at);
    // The upper bound keeps the cast to int below in range.
    if (plays < 0 || plays != std::floor(plays) || plays > std::numeric_limits<int>::max())
        throw Refused(at + ": playTimes must be a whole number, 0 or more");
    a.playTimes = static_cast<int>(plays);
    // Kept apart because bones and slots are numbered separately: bone 0 and slot 0 may both have
    // a timeline.
    std::set<int> bonesSeen, slotsSeen;
    for (pugi::xml_node child : node.children()) {
        // Skips comments and text between the elements.
        if (child.type() != pugi::node_element) continue;
        const std::string kind = child.name();
        const std::string target = required(child, "name", at);
        const std::string tw = at + ", " + kind + " " + quoted(target);
        if (kind == "bone") {
            AnimationData::BoneTimeline t;
            t.bone = armature.boneIndex(target);
            if (t.bone < 0) throw Refused(tw + ": no such bone");
            if (!bonesSeen.insert(t.bone).second) throw Refused(tw + ": a second timeline");
            for (pugi::xml_node f : child.children("frame")) {
                AnimationData::BoneFrame k;
                // A frame without a time gets -1, which checkFrames then refuses.
                k.time = number(f, "time", -1, tw);
                // Absent values become 0, or 1 for the scales, and are not taken from the bone's
                // setup pose.
                k.x = number(f, "x", 0, tw);
                k.y = number(f, "y", 0, tw);
                k.rotation = number(f, "rotation", 0, tw);
                k.scaleX = number(f, "scaleX", 1, tw);
                k.scaleY = number(f, "scaleY", 1, tw);
                k.ease = ease(f, tw);
                t.frames.push_back(k);
            }
            checkFrames(t.frames, a.duration, tw);
            a.bones.push_back(std::move(t));
        } else if (kind == "slot") {
            AnimationData::SlotTimeline t;
            t.slot = armature.slotIndex(target);
            if (t.slot < 0) throw Refused(tw + ": no such slot");
            if (!slotsSeen.insert(t.slot).second) throw Refused(tw + ": a second timeline");
            const SlotData& slot = armature.slots[static_cast<std::size_t>(t.slot)];
            for (pugi::xml_node f : child.children("frame")) {
                AnimationData::SlotFrame k;
                k.time = number(f, "time", -1, tw);
                // An absent region inherits the slot's own, while `region=""` stays empty, so a
                // frame can name no picture on purpose.
                k.region = f.attribute("region") ? f.attribute("region").as_string() : slot.region;
                k.alpha = number(f, "alpha", slot.alpha, tw);
                k.ease = ease(f, tw);
                t.frames.push_back(k);
            }
            checkFrames(t.frames, a.duration, tw);
            a.slots.push_back(std::move(t));
        } else {
            throw Refused(at + ": unknown element <" + kind + ">");
        }
    }
    return a;
}

ArmatureData parseArmature(const pugi::xml_node& node) {
    ArmatureData a;
    a.name = required(node, "name", "armature");
    const std::string where = "armature " + quoted(a.name);
    std::vector<BoneData> bones;
    std::vector<std::string> parents;
    std::set<std::string> names;
    for (pugi::xml_node b : node.children("bone")) {
        BoneData d;
        d.name = required(b, "name", where);
        const std::string bw = where + ", bone " + quoted(d.name);
        if (!names.insert(d.name).second) throw Refused(where + ": two bones named " + quoted(d.name));
        d.x = number(b, "x", 0, bw);
        d.y = number(b, "y", 0, bw);
        d.rotation = number(b, "rotation", 0, bw);
        d.scaleX = number(b, "scaleX", 1, bw);
        d.scaleY = number(b, "scaleY", 1, bw);
        bones.push_back(d);
        // `parents` runs in step with `bones`, index for index; the names become indexes once
        // sorting has settled the order.
        parents.push_back(b.attribute("parent").as_string());
    }
    if (bones.empty()) throw Refused(where + ": no bones");
    // From here on indexes refer to the sorted list, so slots and animations search `a.bones` and
    // not the local `bones`.
    a.bones = sortBones(bones, parents, where);

    struct Placed {
        double z;
        SlotData slot;
    };
    std::vector<Placed> slots;
    // Names need to be unique only within a kind, so a slot may share a bone's name.
    names.clear();
    for (pugi::xml_node s : node.children("slot")) {
        SlotData d;
        d.name = required(s, "name", where);
        const std::string sw = where + ", slot " + quoted(d.name);
        if (!names.insert(d.name).second) throw Refused(where + ": two slots named " + quoted(d.name));
        const std::string bone = required(s, "bone", sw);
        d.bone = a.boneIndex(bone);
        if (d.bone < 0) throw Refused(sw + ": no bone " + quoted(bone));
        d.region = s.attribute("region").as_string();
        d.x = number(s, "x", 0, sw);
        d.y = number(s, "y", 0, sw);
        d.rotation = number(s, "rotation", 0, sw);
        d.pivotX = number(s, "pivotX", 0, sw);
        d.pivotY = number(s, "pivotY", 0, sw);
        d.alpha = number(s, "alpha", 1, sw);
        // Without a z a slot takes its position in the file. Three slots without one get 0, 1, 2;
        // giving the third 0.5 puts it between the other two.
        slots.push_back({number(s, "z", static_cast<double>(slots.size()), sw), std::move(d)});
    }
    // Stable, so slots with equal z keep the file's order: a second slot given z 0 still comes
    // after a first one that defaults to 0.
    std::stable_sort(slots.begin(), slots.end(), [](const Placed& l, const Placed& r) { return l.z < r.z; });
    for (auto& p : slots) a.slots.push_back(std::move(p.slot));

    names.clear();
    // Read after the slots are in drawing order, since the slot timelines store indexes into that
    // final list.
    for (pugi::xml_node n : node.children("animation")) {
        AnimationData anim = parseAnimation(n, a, where);
        if (!names.insert(anim.name).second) throw Refused(where + ": two animations named " + quoted(anim.name));
        a.animations.push_back(std::move(anim));
    }
    return a;
}

}  // namespace

SkeletonDataResult SkeletonData::parse(std::string_view xml, const std::string& file) {
    SkeletonDataResult result;
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        result.error = file + ": not XML (" + parsed.description() + ")";
        return result;
    }
    pugi::xml_node root = doc.child("skeleton");
    if (!root) {
        result.error = file + ": no <skeleton> element";
        return result;
    }
    auto data = std::make_shared<SkeletonData>();
    data->file = file;
    data->name = root.attribute("name").as_string();
    try {
        std::set<std::string> names;
        for (pugi::xml_node a : root.children("armature")) {
            data->armatures.push_back(parseArmature(a));
            if (!names.insert(data->armatures.back().name).second)
                throw Refused("two armatures named " + quoted(data->armatures.back().name));
        }
        if (data->armatures.empty()) throw Refused("no armature");
    } catch (const Refused& e) {
        result.error = file + ": " + e.what();
        return result;
    }
    result.data = std::move(data);
    return result;
}

// The pointer leads into `armatures`, so it is good only while this object lives and that vector
// is unchanged.
const ArmatureData* SkeletonData::armature(const std::string& n) const {
    for (const auto& a : armatures)
        if (a.name == n) return &a;
    return nullptr;
}

}  // namespace rt
