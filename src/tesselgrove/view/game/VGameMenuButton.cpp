/*
 * Builds the button by adding one menu picture from the host's grid textures as its child.
 */
#include "tesselgrove/view/game/VGameMenuButton.h"

#include "lib/ui/Image.h"
#include "tesselgrove/view/game/VGameHost.h"

namespace tesselgrove {

VGameMenuButton::VGameMenuButton(const std::shared_ptr<VGameHost>& host)
    : _gear(std::make_shared<lib::Image>(host->gridTexture("button_menu"))) {
    addChild(_gear);
}

}  // namespace tesselgrove
