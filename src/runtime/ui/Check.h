// A check box: a toggle whose icon follows its state and selection, with an optional label to
// the icon's right. A tap toggles the selection; each change of the selection dispatches
// "change" and `changed`.
#pragma once

#include <memory>
#include <string>

#include "runtime/ui/Button.h"

namespace rt {

class Image;
class Texture;
class TextField;

class Check : public Button {
public:
    // The icon for each state and selection; a missing one falls back to the up icon of the
    // same selection, then to the default icon.
    struct Icons {
        std::shared_ptr<Texture> defaultIcon, selectedIcon;
        std::shared_ptr<Texture> downIcon, selectedDownIcon;
        std::shared_ptr<Texture> disabledIcon, selectedDisabledIcon;
    };

    Check();
    const char* kind() const override { return "Check"; }

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    Signal<> changed;

    const Icons& icons() const { return icons_; }
    void setIcons(Icons icons);
    // The texture the icon shows now (none without icons).
    std::shared_ptr<Texture> currentIcon() const;

    const std::string& label() const { return label_; }
    void setLabel(const std::string& text);
    // Space between the icon and the label.
    double gap() const { return gap_; }
    void setGap(double gap);
    // The label's font, size and colour.
    void setLabelFormat(const std::string& fontName, double fontSize, std::uint32_t color);
    TextField* labelField() const { return labelField_.get(); }

protected:
    void trigger() override { setSelected(!selected_); }
    void stateChanged() override { invalidate(); }
    void draw() override;

private:
    bool selected_ = false;
    Icons icons_;
    std::string label_;
    double gap_ = 10;
    std::string fontName_ = "Arial";
    double fontSize_ = 20;
    std::uint32_t color_ = 0;
    std::shared_ptr<Image> icon_;
    std::shared_ptr<TextField> labelField_;
};

}  // namespace rt
