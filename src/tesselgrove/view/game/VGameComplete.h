// The level-complete overlay over the board view. So far it shows nothing of its own: `show`
// resolves on the next turn, so that a won level closes.
#pragma once

#include <memory>
#include <string>

#include "lib/promise/Promise.h"
#include "runtime/display/Sprite.h"

namespace tesselgrove {

class VGrid;

class VGameComplete : public rt::Sprite {
public:
    explicit VGameComplete(std::shared_ptr<VGrid> vgrid);

    // Centred at (x, y) with the level's recipe picture; resolves once the overlay has gone.
    virtual lib::Promise show(double x, double y, const std::string& imageName);

protected:
    std::weak_ptr<VGrid> _vgrid;
};

}  // namespace tesselgrove
