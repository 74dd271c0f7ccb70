/*
 * Places an icon and a text label in a row and centres each vertically. Adding a part does not
 * place it: horizontal positions come from setting the width or the alignment, vertical ones from
 * setting the height. The width used for the row is the logical one, or the sum of the parts when
 * the label sizes itself.
 */
#include "lib/ui/IconLabel.h"

#include <algorithm>
#include <cmath>

#include "lib/ui/DisplayUtils.h"
#include "lib/ui/Image.h"
#include "lib/ui/Text.h"

namespace lib {

namespace {

rt::HAlign toAlign(const std::string& a) { return a == "right" ? rt::HAlign::Right : rt::HAlign::Left; }

// Drops the fraction and lifts negatives to zero: 12.7 gives 12, -3 gives 0.
double whole(double v) { return std::max(0.0, std::trunc(v)); }

}  // namespace

void IconLabel::addLabel(std::shared_ptr<Text> label) {
    label_ = std::move(label);
    if (!label_) return;
    label_->setHAlign(toAlign(hAlign_));
    addChild(label_);
}

void IconLabel::addIcon(std::shared_ptr<rt::DisplayObject> icon) {
    icon_ = std::move(icon);
    if (icon_) addChild(icon_);
}

Image* IconLabel::iconImage() const { return dynamic_cast<Image*>(icon_.get()); }

std::optional<std::string> IconLabel::text() const {
    if (!label_) return std::nullopt;
    return label_->text();
}

void IconLabel::setText(const std::string& text) {
    if (!label_) return;
    label_->setText(text);
    // Only the icon moves, with no full layout: a label box of 40 and a gap of 4 put it at 44.
    if (icon_ && hAlign_ == "right" && label_->autoSizeH()) icon_->setX(label_->boxWidth() + gap);
}

double IconLabel::textRight() const {
    if (!label_) return 0;
    const rt::Rectangle b = label_->textBounds();
    return label_->x() + b.x + b.width;
}

void IconLabel::setHAlign(const std::string& align) {
    if (align != "left" && align != "right") return;
    hAlign_ = align;
    if (label_) label_->setHAlign(toAlign(align));
    layoutH();
}

// The gap counts only with an icon, and the fraction is cut twice: icon 20.6 plus gap 4 gives 24,
// and a label of 30.5 then makes 54, not 55.
double IconLabel::w() const {
    if (!label_ || label_->autoSize() == rt::AutoSize::None) return Container::w();
    double sum = 0;
    if (icon_) sum = whole(Container::getWidth(*icon_) + gap);
    return whole(sum + label_->boxWidth());
}

void IconLabel::setW(double value) {
    // Stored first, because the layout reads it back through w().
    Container::setW(value);
    layoutH();
}

void IconLabel::setH(double value) {
    Container::setH(value);
    // Whole pixels: a height of 40 and an icon of 15 give a y of 12.
    if (icon_) icon_->setY(DisplayUtils::half(value - Container::getHeight(*icon_)));
    if (label_) label_->setY(DisplayUtils::half(value - label_->boxHeight()));
}

void IconLabel::layoutH() {
    // Read once before the label is resized, since the result can depend on the label's own box.
    const double width = w();
    if (icon_) {
        const double iw = Container::getWidth(*icon_);
        // With width 100, icon 20 and gap 4, "right" puts the icon at 80 and the label at 0 with
        // width 76; "left" puts the icon at 0 and the label at 24, again 76 wide.
        if (hAlign_ == "right") {
            icon_->setX(width - iw);
            if (label_) label_->setX(0), label_->setWidth(icon_->x() - gap);
        } else {
            icon_->setX(0);
            if (label_) label_->setX(iw + gap), label_->setWidth(width - (iw + gap));
        }
    } else if (label_) {
        label_->setX(0);
        label_->setWidth(width);
    }
}

}  // namespace lib
