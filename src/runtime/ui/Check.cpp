/*
 * Adds a selection, an icon and a label to the button. A tap reaches setSelected() through
 * trigger(), so taps and direct calls notify listeners the same way. Changes to the state,
 * selection or style invalidate the control, and draw() then picks the icon, measures the contents
 * and lays them out over the skin.
 */
#include "runtime/ui/Check.h"

#include <algorithm>
#include <cmath>

#include "runtime/display/Image.h"
#include "runtime/text/TextField.h"

namespace rt {

Check::Check() {
    icon_ = std::make_shared<Image>(nullptr);
    icon_->setTouchable(false);
    addChild(icon_);
}

void Check::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    invalidate();
    // The new value is already stored when listeners run, and the reference keeps the check alive
    // if one of them removes it.
    auto keep = self();
    changed.dispatch();
    dispatchEventWith(Event::CHANGE);
}

void Check::setIcons(Icons icons) {
    if (!styleChange("icons")) return;
    icons_ = std::move(icons);
    invalidate();
}

std::shared_ptr<Texture> Check::currentIcon() const {
    const State s = currentState();
    std::shared_ptr<Texture> t;
    if (selected_) {
        if (s == State::Down) t = icons_.selectedDownIcon;
        if (s == State::Disabled) t = icons_.selectedDisabledIcon;
        // A selected check held down without a selectedDownIcon shows selectedIcon, and
        // defaultIcon if that is missing too.
        if (!t) t = icons_.selectedIcon;
    } else {
        if (s == State::Down) t = icons_.downIcon;
        if (s == State::Disabled) t = icons_.disabledIcon;
    }
    return t ? t : icons_.defaultIcon;
}

void Check::setLabel(const std::string& text) {
    label_ = text;
    invalidate();
}

void Check::setGap(double gap) {
    if (!styleChange("gap")) return;
    gap_ = gap;
    invalidate();
}

void Check::setLabelFormat(const std::string& fontName, double fontSize, std::uint32_t color) {
    fontName_ = fontName;
    fontSize_ = fontSize;
    color_ = color;
    // The field is created by the first draw with a non-empty label, which uses the stored values;
    // an existing one is updated here.
    if (labelField_) {
        labelField_->setFontName(fontName);
        labelField_->setFontSize(fontSize);
        labelField_->setColor(color);
    }
    invalidate();
}

void Check::draw() {
    auto texture = currentIcon();
    icon_->setTexture(texture);
    // Without this the image would keep the size of the previous texture.
    icon_->readjustSize();
    icon_->setVisible(texture != nullptr);
    const double iconW = texture ? texture->width() : 0, iconH = texture ? texture->height() : 0;

    double labelW = 0, labelH = 0;
    if (!label_.empty() && !labelField_) {
        labelField_ = std::make_shared<TextField>(1, 1, label_, fontName_, fontSize_, color_);
        labelField_->setAutoSize(AutoSize::BothDirections);
        labelField_->setTouchable(false);
        addChild(labelField_);
    }
    if (labelField_) {
        labelField_->setText(label_);
        labelField_->setVisible(!label_.empty());
        if (!label_.empty()) {
            labelW = labelField_->boxWidth();
            labelH = labelField_->boxHeight();
        }
    }
    // The gap counts when both parts are there: icon 24, gap 10 and label 60 make 94, while the
    // label alone makes 60.
    const double contentW = iconW + (labelW > 0 && iconW > 0 ? gap_ : 0) + labelW;
    const double contentH = std::max(iconH, labelH);
    setActualSize(std::max(contentW, skinWidth()), std::max(contentH, skinHeight()));
    const double w = actualWidth(), h = actualHeight();
    layoutSkin(w, h);
    // Centred and rounded down to a whole unit: an icon 25 high in a height of 40 sits at 7.
    icon_->setPosition(0, std::floor((h - iconH) / 2));
    if (labelField_) labelField_->setPosition(iconW + (iconW > 0 ? gap_ : 0), std::floor((h - labelH) / 2));
}

}  // namespace rt
