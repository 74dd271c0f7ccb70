// What a text input draws its text with: a text field in the editor's format, left-aligned
// and centred vertically in the editor's box, with a caret after the text while it has focus.
#pragma once

#include <memory>
#include <string>

#include "runtime/ui/Control.h"
#include "runtime/ui/TextFormat.h"

namespace rt {

class Quad;
class TextField;

class TextFieldTextEditor : public Control {
public:
    TextFieldTextEditor();
    const char* kind() const override { return "TextFieldTextEditor"; }

    const TextFormat& textFormat() const { return format_; }
    void setTextFormat(TextFormat format);
    // The text as shown (the input masks a password before it comes here).
    const std::string& displayText() const { return text_; }
    void setDisplayText(const std::string& text);
    void setShowsCaret(bool on);
    bool showsCaret() const { return caretShown_; }

    TextField* textField() const { return field_.get(); }
    Quad* caret() const { return caret_.get(); }

protected:
    void draw() override;

private:
    TextFormat format_;
    std::string text_;
    bool caretShown_ = false;
    std::shared_ptr<TextField> field_;
    std::shared_ptr<Quad> caret_;
};

}  // namespace rt
