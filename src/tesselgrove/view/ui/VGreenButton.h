// The popups' main button: the "green" style, 500 wide, with a label of font size 60.
#pragma once

#include <string>

#include "tesselgrove/view/ui/VButton.h"

namespace tesselgrove {

class VGreenButton : public VButton {
public:
    explicit VGreenButton(const std::string& text);
};

}  // namespace tesselgrove
