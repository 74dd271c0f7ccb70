// A texture button: a face (with an optional pressed face) and an optional centred text that
// shrink about their centre while pressed. A release over the button dispatches the bubbling
// event "triggered"; a drag more than MAX_DRAG_DIST points outside the pressed bounds ends the
// press without it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/display/Image.h"
#include "runtime/display/Rectangle.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Texture.h"
#include "runtime/text/TextLayout.h"

namespace rt {
class TouchEvent;
}

namespace tesselgrove {

class TextField;

class ExtendedButton : public rt::Sprite {
public:
    static constexpr double MAX_DRAG_DIST = 50;

    // Throws std::invalid_argument "Texture cannot be null" without an up texture.
    explicit ExtendedButton(std::shared_ptr<rt::Texture> upState, const std::string& text = "",
                            std::shared_ptr<rt::Texture> downState = nullptr);
    ~ExtendedButton() override;

    const std::shared_ptr<rt::Image>& image() const { return _image; }
    const std::shared_ptr<rt::Sprite>& contents() const { return _contents; }
    // The text field once some setting needed it, else none.
    const std::shared_ptr<TextField>& textField() const { return _textField; }

    bool enabled() const { return _enabled; }
    // A change shows the contents at full or disabled opacity and ends a press.
    void setEnabled(bool value);
    bool isDown() const { return _down; }
    double scaleWhenDown = 1;
    double alphaWhenDisabled = 0.5;
    bool useHandCursor = true;

    // Without a text field: "", "Verdana", 12, 0, false, and centred alignments.
    std::string text() const;
    // "" takes the text field off the contents; any other text puts it there.
    void setText(const std::string& value);
    std::string fontName() const;
    void setFontName(const std::string& value);
    double fontSize() const;
    void setFontSize(double value);
    std::uint32_t fontColor() const;
    void setFontColor(std::uint32_t value);
    bool fontBold() const;
    void setFontBold(bool value);
    rt::VAlign textVAlign() const;
    void setTextVAlign(rt::VAlign value);
    rt::HAlign textHAlign() const;
    void setTextHAlign(rt::HAlign value);
    rt::Rectangle textBounds() const { return _textBounds; }
    void setTextBounds(const rt::Rectangle& value);

    const std::shared_ptr<rt::Texture>& upState() const { return _upState; }
    // Shown at once unless the button is down.
    void setUpState(std::shared_ptr<rt::Texture> value);
    const std::shared_ptr<rt::Texture>& downState() const { return _downState; }
    // Shown at once only while the button is down.
    void setDownState(std::shared_ptr<rt::Texture> value);

    void dispose() override;

private:
    std::shared_ptr<rt::Texture> _upState, _downState;
    std::shared_ptr<rt::Sprite> _contents;
    std::shared_ptr<rt::Image> _image;
    std::shared_ptr<TextField> _textField;
    rt::Rectangle _textBounds;
    bool _enabled = true, _down = false;

    void onTouch(const rt::TouchEvent& event);
    void showFace(const std::shared_ptr<rt::Texture>& texture);
    void resetContents();
    // Makes the text field when there is none, and fits it to the text bounds.
    TextField& createTextField();
};

}  // namespace tesselgrove
