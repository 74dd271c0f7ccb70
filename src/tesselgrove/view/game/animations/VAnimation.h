// The base of the pooled board effects. A play sets everything it animates, starts its tweens and
// returns at once; when its last tween ends it calls its completion once with the effect itself.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/display/Image.h"
#include "runtime/display/Sprite.h"

namespace rt {
class Animation;
class Texture;
}  // namespace rt

namespace tesselgrove {

class VAnimation : public rt::Sprite {
public:
    using Done = std::function<void(const std::shared_ptr<VAnimation>&)>;

    // This base shows nothing and never completes.
    virtual void play(double time, Done done);

protected:
    std::shared_ptr<VAnimation> me() { return std::static_pointer_cast<VAnimation>(self()); }
    // Calls `done` with the effect once a timeline or tween of it ends, unless the effect is gone.
    std::function<void()> completion(Done done);

    // A picture of the "grid" atlas through the registry's asset helper, or none.
    static std::shared_ptr<rt::Texture> gridTexture(const std::string& name);
    // A plain image of a "grid" picture, its pivot at half its size rounded down.
    static std::shared_ptr<rt::Image> centredImage(const std::string& name, bool trilinear);
    // A broken piece from the origin: reset to rotation 0, alpha 1 and scale 1, then over `time`
    // (cubic ease-out) `distance` px along `direction`, turning to `rotation`, fading out and
    // growing to 1.6.
    static std::shared_ptr<rt::Animation> flyPiece(const std::shared_ptr<rt::Image>& piece, double time,
                                                   double direction, double distance, double rotation);
};

}  // namespace tesselgrove
