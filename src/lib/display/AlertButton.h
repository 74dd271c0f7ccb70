// A button of an Alert: a strip with a centred label; `click` runs on each click.
#pragma once

#include <functional>
#include <memory>

#include "runtime/Value.h"
#include "runtime/overlay/OverlayObject.h"
#include "runtime/overlay/OverlayTextField.h"

namespace lib {

class AlertButton : public rt::OverlayObject {
public:
    using Click = std::function<void(rt::OverlayEvent&)>;
    // `settings` may hold `color` (label colour) and `backgroundColor` (fill; 0 or none: the
    // dialog's colour).
    static std::shared_ptr<AlertButton> make(const std::string& text, Click click, rt::Value settings,
                                             const rt::OverlayTextFormat& format);

    std::shared_ptr<rt::OverlayTextField> label;
    Click click;
    rt::Value settings;

    std::uint32_t backgroundColor() const;
    void dispose();

private:
    int clickListener_ = 0;
};

}  // namespace lib
