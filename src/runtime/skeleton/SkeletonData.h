// A parsed skeleton description: named armatures of bones, slots and animations, read from our
// XML (angles in degrees, clockwise on screen; times in seconds):
//
//   <skeleton name="skeleton_0">
//     <armature name="seller">
//       <bone name="root"/>
//       <bone name="body" parent="root" y="-120" [x rotation scaleX scaleY]/>
//       <slot name="torso" bone="body" region="torso" pivotX="40" pivotY="90" [x y rotation alpha z]/>
//       <animation name="idle" duration="2" [fadeInTime="0.3"] [playTimes="0"]>
//         <bone name="body">
//           <frame time="0" [x y rotation scaleX scaleY] [ease="linear|in|out|inOut"]/> ...
//         </bone>
//         <slot name="mouth"><frame time="0" [region alpha ease]/> ...</slot>
//       </animation>
//     </armature>
//   </skeleton>
//
// Bones may come in any order; slots are drawn by `z` (default: their place in the file), later
// ones on top. A bone keyframe holds offsets from the setup pose; a slot keyframe without a
// region or alpha keeps the slot's own. playTimes defaults to 1 and fadeInTime to 0.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/skeleton/ArmatureData.h"

namespace rt {

class SkeletonData;

struct SkeletonDataResult {
    std::shared_ptr<SkeletonData> data;
    std::string error;  // "<file>: <reason>"
    explicit operator bool() const { return data != nullptr; }
};

class SkeletonData {
public:
    // Refuses XML that does not parse, a missing or duplicate name, an unknown parent bone, a
    // cycle in the bone tree, a slot or timeline of an unknown bone or slot, a bad number, a
    // negative length, and keyframes out of order or outside the animation.
    static SkeletonDataResult parse(std::string_view xml, const std::string& file);

    std::string name;
    // The file it was read from, for messages.
    std::string file;
    std::vector<ArmatureData> armatures;

    const ArmatureData* armature(const std::string& name) const;
};

}  // namespace rt
