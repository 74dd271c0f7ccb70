/*
 * Shows text with a caret after its end. The setters only store the format, the text and the caret
 * flag and invalidate; draw passes them to the text field and places the caret by the bounds of
 * the text.
 */
#include "runtime/ui/TextFieldTextEditor.h"

#include <algorithm>

#include "runtime/display/Quad.h"
#include "runtime/text/TextField.h"

namespace rt {

TextFieldTextEditor::TextFieldTextEditor() {
    setTouchable(false);
    field_ = std::make_shared<TextField>(1, 1);
    field_->setHAlign(HAlign::Left);
    field_->setVAlign(VAlign::Center);
    addChild(field_);
    caret_ = std::make_shared<Quad>(2, 1);
    caret_->setVisible(false);
    addChild(caret_);
}

void TextFieldTextEditor::setTextFormat(TextFormat format) {
    format_ = std::move(format);
    invalidate();
}

void TextFieldTextEditor::setDisplayText(const std::string& text) {
    text_ = text;
    invalidate();
}

void TextFieldTextEditor::setShowsCaret(bool on) {
    caretShown_ = on;
    invalidate();
}

void TextFieldTextEditor::draw() {
    field_->setFontName(format_.font);
    field_->setFontSize(format_.size);
    field_->setColor(format_.color);
    field_->setBold(format_.bold);
    field_->setText(text_);
    setActualSize(100, format_.size > 0 ? format_.size * 1.25 : 20);
    const double w = actualWidth(), h = actualHeight();
    field_->setWidth(std::max(1.0, w));
    field_->setHeight(std::max(1.0, h));
    caret_->setVisible(caretShown_);
    if (!caretShown_) return;
    // The bounds are read only after the text, font and size are set, since the caret's place
    // follows from them.
    const Rectangle b = field_->textBounds();
    const double lineH = format_.size > 0 ? std::min(h, format_.size) : h;
    caret_->setColor(format_.color);
    caret_->setHeight(lineH);
    // Text that ends at 60 puts the caret at 61; in a width of 100 it goes no further than 98, so
    // its 2 points stay inside.
    caret_->setPosition(text_.empty() ? 0 : std::min(w - 2, b.right() + 1), (h - lineH) / 2);
}

}  // namespace rt
