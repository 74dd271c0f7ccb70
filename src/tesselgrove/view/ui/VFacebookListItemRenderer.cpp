/*
 * Makes the avatar in initialize and not in the constructor, so avatar() is null until the row has
 * been set up.
 */
#include "tesselgrove/view/ui/VFacebookListItemRenderer.h"

#include "tesselgrove/view/ui/VFacebookAvatar.h"

namespace tesselgrove {

VFacebookListItemRenderer::VFacebookListItemRenderer(unsigned delay) : _delay(delay) {}

VFacebookListItemRenderer::~VFacebookListItemRenderer() = default;

void VFacebookListItemRenderer::initialize() {
    _avatar = std::make_shared<VFacebookAvatar>(64, 8, false, _delay);
    addChild(_avatar);
}

}  // namespace tesselgrove
