#pragma once

namespace rt {

// Began: a finger or button went down; Moved; Stationary: down and not moving while another
// touch changed; Ended: lifted; Hover: the mouse moves with no button down.
enum class TouchPhase { Began, Moved, Stationary, Ended, Hover };

}  // namespace rt
