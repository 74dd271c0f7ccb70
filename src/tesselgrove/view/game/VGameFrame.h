// The backdrop of the game screen, drawn behind the board and every panel. It decides how large
// the board may be (gridSpace, the side of its square in screen pixels) and how far it moves off
// the screen's vertical centre (gridOffsetY), from the orientation, the screen size, the main
// scale and the safe-area insets. The base draws nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/display/Sprite.h"

namespace tesselgrove {

class Episode;
class VGameHost;

class VGameFrame : public rt::Sprite {
public:
    explicit VGameFrame(std::shared_ptr<VGameHost> host);

    virtual void setup(const std::shared_ptr<Episode>& episode);
    virtual void setOrientation(const std::string& o) { _orientation = o; }
    virtual void resize(std::uint32_t width, std::uint32_t height);
    // The safe-area insets left plus right, and top plus bottom.
    virtual std::int32_t paddingH() const;
    virtual std::int32_t paddingV() const;
    virtual std::uint32_t gridSpace() const;
    virtual std::int32_t gridOffsetY() const;

    const std::string& orientation() const { return _orientation; }

protected:
    std::shared_ptr<VGameHost> _host;
    std::string _orientation;
    std::uint32_t _width = 0;
    std::uint32_t _height = 0;
};

}  // namespace tesselgrove
