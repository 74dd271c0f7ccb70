#include "tesselgrove/view/game/VGameComplete.h"

#include "tesselgrove/view/game/VGrid.h"

namespace tesselgrove {

VGameComplete::VGameComplete(std::shared_ptr<VGrid> vgrid) : _vgrid(vgrid) {}

lib::Promise VGameComplete::show(double x, double y, const std::string&) {
    setPosition(x, y);
    return lib::Promise::resolvedWith(true);
}

}  // namespace tesselgrove
