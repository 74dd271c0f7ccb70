// An icon beside a text label: "left" puts the icon first, "right" puts it after the text.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "lib/ui/Container.h"

namespace lib {

class Image;
class Text;

class IconLabel : public Container {
public:
    IconLabel() = default;

    void addLabel(std::shared_ptr<Text> label);
    void addIcon(std::shared_ptr<rt::DisplayObject> icon);
    const std::shared_ptr<Text>& label() const { return label_; }
    const std::shared_ptr<rt::DisplayObject>& icon() const { return icon_; }
    // The icon when it is a toolkit image, else none.
    Image* iconImage() const;

    // None without a label.
    std::optional<std::string> text() const;
    // Ignored without a label; a right-aligned icon then follows an auto-sized label.
    void setText(const std::string& text);
    // Where the drawn text ends; 0 without a label.
    double textRight() const;
    const std::string& hAlign() const { return hAlign_; }
    // Only "left" and "right" are taken.
    void setHAlign(const std::string& align);

    // With an auto-sizing label: icon width + gap + label width, else the logical width.
    double w() const override;
    void setW(double value) override;
    void setH(double value) override;

    int gap = 0;

private:
    std::shared_ptr<rt::DisplayObject> icon_;
    std::shared_ptr<Text> label_;
    std::string hAlign_ = "left";
    void layoutH();
};

}  // namespace lib
