// A toolkit button whose face is a horizontally stretched three-slice image, with a bold label
// in the main font and an optional icon to its left. The button's state shows as its opacity.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "lib/ui/Button.h"
#include "runtime/display/Image.h"
#include "runtime/display/TextureSmoothing.h"
#include "runtime/text/TextLayout.h"
#include "runtime/ui/Scale3Textures.h"

namespace lib {
class Scale3Image;
}

namespace tesselgrove {

class TextField;

class VButton : public lib::Button {
public:
    // The smoothing has no effect.
    explicit VButton(std::shared_ptr<rt::Scale3Textures> textures,
                     rt::TextureSmoothing smoothing = rt::TextureSmoothing::Bilinear, double fontSize = 48);
    ~VButton() override;

    // Lays out face, icon and label for the layout size.
    void resizeLayout();
    // Takes the image as the icon after the label and aligns the label (left when none is
    // given); callers lay out afterwards.
    void addImage(std::shared_ptr<rt::Image> icon, std::optional<rt::HAlign> align = std::nullopt);

    const std::shared_ptr<rt::Image>& image() const { return _image; }
    const std::shared_ptr<TextField>& textField() const { return _text; }
    const std::shared_ptr<lib::Scale3Image>& back() const { return _back; }

    // The face's width; writing sizes the button and the face and lays out.
    double layoutWidth() const;
    void setLayoutWidth(double value);
    double layoutHeight() const;

    // The set of a style, "popup_button_<style>" in the asset helper's scale3Textures; throws
    // std::invalid_argument for one that is not registered.
    static std::shared_ptr<rt::Scale3Textures> styleTextures(const std::string& style);
    // BUTTON_FONT_COLOR of the style, 0 (black) when it has none.
    static std::uint32_t styleColor(const std::string& style);

    unsigned labelMinWidth = 100;
    unsigned labelMaxWidth = 500;
    rt::HAlign textAlign = rt::HAlign::Center;

protected:
    // 0.8 of the layout width, the font size high, "    " in the main font, bold, scaled down
    // to fit, vertically centred and untouchable.
    std::shared_ptr<TextField> createLabel(double fontSize = 48, std::uint32_t color = 0) const;

    std::shared_ptr<lib::Scale3Image> _back;
    std::shared_ptr<rt::Image> _image;
    std::shared_ptr<TextField> _text;
};

}  // namespace tesselgrove
