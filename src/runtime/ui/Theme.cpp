/*
 * Reacts to additions under the root by walking the added subtree, parent before children, and
 * handing each control to style(). That method skips controls already themed, so an initializer
 * registered later does not restyle them, and leaves controls with no match as they are.
 */
#include "runtime/ui/Theme.h"

#include "runtime/ui/Control.h"

namespace rt {

Theme::Theme(const std::shared_ptr<DisplayObjectContainer>& root) : root_(root) {
    if (!root) return;
    addedSlot_ = root->addEventListener(Event::ADDED, [this](Event& e) {
        if (auto* object = dynamic_cast<DisplayObject*>(e.target())) apply(*object);
    });
    apply(*root);
}

Theme::~Theme() {
    // The listener captures this theme, so it must come off before the theme goes. The root is
    // held weakly and may already be gone.
    if (auto root = root_.lock()) root->removeEventListener(Event::ADDED, addedSlot_);
}

void Theme::setInitializer(const std::string& kind, Initializer fn, const std::string& styleName) {
    initializers_[{kind, styleName}] = std::move(fn);
}

bool Theme::hasInitializer(const std::string& kind, const std::string& styleName) const {
    return initializers_.count({kind, styleName}) > 0;
}

int Theme::apply(DisplayObject& subtree) {
    int styled = 0;
    if (auto* control = dynamic_cast<Control*>(&subtree)) styled += style(*control) ? 1 : 0;
    if (auto* container = dynamic_cast<DisplayObjectContainer*>(&subtree)) {
        // A copy: an initializer may add or remove children.
        const auto children = container->children();
        for (const auto& child : children) styled += apply(*child);
    }
    return styled;
}

bool Theme::style(Control& control) {
    if (control.isThemed()) return false;
    const Initializer* chosen = nullptr;
    // The control's own order of names decides: with "big" and "red" and only "red" registered,
    // "red" wins. The entry under the empty name is tried last.
    for (const auto& name : control.styleNames()) {
        auto it = initializers_.find({control.kind(), name});
        if (it != initializers_.end()) {
            chosen = &it->second;
            break;
        }
    }
    if (!chosen) {
        auto it = initializers_.find({control.kind(), ""});
        if (it != initializers_.end()) chosen = &it->second;
    }
    if (!chosen) return false;
    control.applyStyle(*chosen);
    return true;
}

}  // namespace rt
