/*
 * Shows the ice of one cell and tweens its changes. setup binds the cell and brings the view to
 * rest through reset and setTexture; transform and appear begin with the same reset, while die
 * starts from whatever state the view is in. The picture follows the cell's ice count at the
 * moment setTexture runs, so the model must hold the new count by then.
 */
#include "tesselgrove/view/gems/VIce.h"

#include "lib/ui/BaseAnimation.h"
#include "runtime/tween/Timeline.h"
#include "runtime/tween/Tween.h"
#include "tesselgrove/model/GridCell.h"
#include "tesselgrove/view/game/VGrid.h"
#include "tesselgrove/view/gems/VGem.h"

namespace tesselgrove {

namespace {

rt::TweenVars scaleTo(const std::shared_ptr<rt::DisplayObject>& o, double s) {
    return rt::TweenVars()
        .prop(lib::BaseAnimation::property(o, "scaleX"), s)
        .prop(lib::BaseAnimation::property(o, "scaleY"), s);
}

}  // namespace

VIce::VIce() : rt::Image(VGem::gridTexture("cell_ice")) {
    setSmoothing(rt::TextureSmoothing::Trilinear);
    VGem::centerPivot(*this);
}

void VIce::show(const std::string& picture) {
    rt::Image::setTexture(VGem::gridTexture(picture));
    readjustSize();
    VGem::centerPivot(*this);
}

void VIce::setup(const std::shared_ptr<GridCell>& c, VGrid* grid) {
    cell = c;
    vgrid = grid;
    reset();
    setTexture();
}

// No cell, and a count of 0 or 1, all give the single-layer picture.
void VIce::setTexture() { show(cell && cell->ice >= 2 ? "cell_ice_2" : "cell_ice"); }

void VIce::reset() {
    // A tween still running from an earlier change would go on writing over the values set below.
    rt::Tween::killTweensOf(this);
    if (cell) setPosition(VGrid::toPixels(cell->gridX), VGrid::toPixels(cell->gridY));
    setScale(1);
    setRotation(0);
    setAlpha(1);
}

void VIce::transform(double time) {
    reset();
    auto self = me();
    std::weak_ptr<VIce> weak = self;
    rt::Tween::to(self, 0.5 * time, scaleTo(self, 0.5).ease(&rt::Ease::cubicIn));
    // With a time of 0.4 the shrink takes 0.2 s and the regrowth starts at 0.2 s, so the picture
    // changes at half size, where the swap shows least.
    rt::Tween::to(self, 0.5 * time, scaleTo(self, 1).ease(&rt::Ease::backOut).delay(0.5 * time).onStart([weak] {
        if (auto v = weak.lock()) {
            v->setTexture();
            v->setAlpha(1);
        }
    }));
}

void VIce::appear(double time) {
    reset();
    setScale(0);
    auto self = me();
    // The delay comes on top of the duration: with a time of 1 the ice grows from 0.3 s to 1.3 s.
    rt::Tween::to(self, time, scaleTo(self, 1).ease(&rt::Ease::backOut).delay(0.3 * time));
}

void VIce::die(double time) {
    auto self = me();
    rt::Tween::to(self, time,
                  scaleTo(self, 2).prop(lib::BaseAnimation::property(self, "alpha"), 0).ease(&rt::Ease::backInOut));
}

}  // namespace tesselgrove
