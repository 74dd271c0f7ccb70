// The gear button that opens the in-game menu: one picture and the toolkit's default look.
#pragma once

#include <memory>

#include "lib/ui/Button.h"

namespace lib {
class Image;
}

namespace tesselgrove {

class VGameHost;

class VGameMenuButton : public lib::Button {
public:
    explicit VGameMenuButton(const std::shared_ptr<VGameHost>& host);

    const std::shared_ptr<lib::Image>& gear() const { return _gear; }

private:
    std::shared_ptr<lib::Image> _gear;
};

}  // namespace tesselgrove
