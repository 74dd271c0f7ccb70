#pragma once

namespace rt {

// Which playing animations a newly started one fades out.
enum class AnimationFadeOutMode {
    None,               // none: they go on under it
    SameLayer,          // those of its layer
    SameGroup,          // those of its group, on every layer
    SameLayerAndGroup,  // those of its layer and group
    All,                // every one
};

}  // namespace rt
