// Styles the kit's controls under a root: when a control is added under the root (directly or
// inside an added subtree), the initializer for its kind runs on it once. An initializer
// registered for one of the control's style names takes the place of the kind's default one.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "runtime/Signal.h"
#include "runtime/display/DisplayObjectContainer.h"

namespace rt {

class Control;

class Theme {
public:
    using Initializer = std::function<void(Control&)>;

    explicit Theme(const std::shared_ptr<DisplayObjectContainer>& root);
    virtual ~Theme();
    Theme(const Theme&) = delete;
    Theme& operator=(const Theme&) = delete;

    // The initializer of a kind (Control::kind()), or of the kind under one style name.
    void setInitializer(const std::string& kind, Initializer fn, const std::string& styleName = "");
    bool hasInitializer(const std::string& kind, const std::string& styleName = "") const;

    // Runs the matching initializer on every control of the subtree not styled yet (also what
    // an addition under the root does). Returns how many were styled.
    int apply(DisplayObject& subtree);

private:
    std::weak_ptr<DisplayObjectContainer> root_;
    SlotId addedSlot_ = 0;
    std::map<std::pair<std::string, std::string>, Initializer> initializers_;
    bool style(Control& control);
};

}  // namespace rt
