// The ice on one cell of the board: one picture for a single layer, another for two or more, and
// the three changes a kill step brings: a layer lost, the last one broken, ice appearing.
#pragma once

#include <memory>

#include "runtime/display/Image.h"

namespace tesselgrove {

class GridCell;
class VGrid;

class VIce : public rt::Image {
public:
    VIce();

    virtual void setup(const std::shared_ptr<GridCell>& cell, VGrid* vgrid);
    // The cell lost a layer and keeps ice, or regained ice; `time` is the kill step's die time.
    virtual void transform(double time);
    virtual void setTexture();
    virtual void die(double time);
    virtual void appear(double time);
    virtual void reset();

    std::shared_ptr<GridCell> cell;
    VGrid* vgrid = nullptr;  // not owned

protected:
    std::shared_ptr<VIce> me() { return std::static_pointer_cast<VIce>(self()); }
    // Shows a picture of the atlas "grid", anchored at its centre.
    void show(const std::string& picture);
};

}  // namespace tesselgrove
