// The base of list rows that carry a friend's avatar: the row's set-up makes the avatar (64
// points, padding 8, no transition, the renderer's delay); subclasses place it and give it the
// user of the row's item as its data changes.
#pragma once

#include <memory>

#include "runtime/ui/DefaultListItemRenderer.h"

namespace tesselgrove {

class VFacebookAvatar;

class VFacebookListItemRenderer : public rt::DefaultListItemRenderer {
public:
    explicit VFacebookListItemRenderer(unsigned delay = 500);
    ~VFacebookListItemRenderer() override;

    const std::shared_ptr<VFacebookAvatar>& avatar() const { return _avatar; }

protected:
    // Takes the place of the kit's own set-up of the row.
    void initialize() override;

    std::shared_ptr<VFacebookAvatar> _avatar;
    unsigned _delay;
};

}  // namespace tesselgrove
