/*
 * Keeps the text as UTF-8 in text_ and lets the setters and key handlers change state and call
 * invalidate(), leaving all layout to draw(). That method copies the text, caret state and sizes
 * down into the editor and the prompt field, so neither child has to be kept in step elsewhere.
 * Focus goes the long way round: the input asks FocusManager for it, and focused_ is written in
 * focusChanged().
 */
#include "runtime/ui/TextInput.h"

#include <algorithm>

#include "runtime/display/TouchEvent.h"
#include "runtime/text/TextField.h"
#include "runtime/text/Utf8.h"
#include "runtime/ui/FocusManager.h"
#include "runtime/ui/TextFieldTextEditor.h"

namespace rt {

namespace {

// One dot per code point.
std::string masked(const std::string& text) {
    // Counts code points rather than bytes, so a four-byte emoji gives one dot, not four.
    std::string out;
    for (std::size_t n = decodeUtf8(text).size(); n > 0; --n) appendUtf8(out, U'\u2022');
    return out;
}

}  // namespace

TextInput::TextInput() {
    on<TouchEvent>(Event::TOUCH, [this](TouchEvent& e) { onTouch(e); });
    addEventListener(Event::REMOVED_FROM_STAGE, [this](Event&) { clearFocus(); });
}

TextInput::~TextInput() {
    // Lets go of the keyboard (and the stage's touches) when it goes while focused.
    if (focused_) FocusManager::clearFocus();
}

void TextInput::dispose() {
    // Focus is given up first, while the control is still whole.
    clearFocus();
    Control::dispose();
}

void TextInput::setText(const std::string& text) {
    // Equal text returns without a change event, so a listener that writes the same text back does
    // not loop. maxChars_ is not applied here: it limits typing alone.
    if (text == text_) return;
    text_ = text;
    textChanged();
}

void TextInput::setPrompt(const std::string& prompt) {
    prompt_ = prompt;
    invalidate();
}

void TextInput::setDisplayAsPassword(bool on) {
    password_ = on;
    invalidate();
}

void TextInput::setEditable(bool on) {
    editable_ = on;
    if (!on) clearFocus();
    invalidate();
}

void TextInput::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    if (!enabled) clearFocus();
}

void TextInput::setBackgroundSkin(std::shared_ptr<DisplayObject> skin) {
    // When styleChange() refuses, the current skin stays in place.
    if (!styleChange("backgroundSkin")) return;
    if (background_) background_->removeFromParent();
    background_ = std::move(skin);
    // The skin's natural size is measured here, before draw() stretches it. With no skin both stay
    // 0 and draw() falls back to its own minimum size.
    backgroundW_ = backgroundH_ = 0;
    if (background_) {
        background_->setTouchable(false);
        if (auto* c = dynamic_cast<Control*>(background_.get())) {
            backgroundW_ = c->actualWidth();
            backgroundH_ = c->actualHeight();
        } else {
            // The scale is reset so that the size read next is the unscaled one. draw() divides by
            // it: a skin 50 wide in an input 100 wide gets a scale of 2.
            background_->setScale(1);
            backgroundW_ = background_->width();
            backgroundH_ = background_->height();
        }
        addChildAt(background_, 0);
    }
    invalidate();
}

void TextInput::setTextEditorFactory(EditorFactory f) {
    if (!styleChange("textEditorFactory")) return;
    editorFactory_ = std::move(f);
    // Before initialize() the factory is only stored, and initialize() uses it; afterwards the
    // editor is replaced at once.
    if (isInitialized()) makeEditor();
}

void TextInput::makeEditor() {
    if (editor_) editor_->removeFromParent(true);
    editor_ = editorFactory_ ? editorFactory_() : nullptr;
    // An unset factory, or one that returns null, ends here, so editor_ is set once makeEditor()
    // has run.
    if (!editor_) editor_ = std::make_shared<TextFieldTextEditor>();
    addChild(editor_);
    invalidate();
}

void TextInput::initialize() {
    makeEditor();
    promptField_ = std::make_shared<TextField>(1, 1);
    promptField_->setHAlign(HAlign::Left);
    promptField_->setVAlign(VAlign::Center);
    promptField_->setTouchable(false);
    addChild(promptField_);
}

bool TextInput::hasFocus() const { return focused_; }
void TextInput::setFocus() { FocusManager::setFocus(this); }

void TextInput::clearFocus() {
    // FocusManager::clearFocus() names no control, so without this check the call could take the
    // focus from another input.
    if (focused_) FocusManager::clearFocus();
}

void TextInput::focusChanged(bool focused) {
    focused_ = focused;
    invalidate();
}

void TextInput::typeText(const std::string& utf8) {
    if (!editable_ || !isEnabled()) return;
    std::size_t count = decodeUtf8(text_).size();
    std::string added;
    for (char32_t cp : decodeUtf8(utf8)) {
        // With maxChars_ 5 and the text "abc", typing "a", a line break and "bc" adds "ab": the
        // break is skipped uncounted, "b" makes five, and "c" stops the loop.
        if (maxChars_ > 0 && count >= static_cast<std::size_t>(maxChars_)) break;
        // Line breaks and other controls do not belong in one line.
        if (cp < 0x20 || cp == 0x7F) continue;
        appendUtf8(added, cp);
        ++count;
    }
    if (added.empty()) return;
    text_ += added;
    textChanged();
}

void TextInput::deleteBackward() {
    if (!editable_ || !isEnabled() || text_.empty()) return;
    // Works on code points, since dropping one byte could leave a broken UTF-8 sequence. A letter
    // followed by a combining mark takes two calls.
    auto cps = decodeUtf8(text_);
    cps.pop_back();
    std::string out;
    for (char32_t cp : cps) appendUtf8(out, cp);
    text_ = std::move(out);
    textChanged();
}

void TextInput::pressEnter() {
    if (!isEnabled()) return;
    auto keep = self();
    entered.dispatch();
    dispatchEventWith(ENTER);
}

void TextInput::textChanged() {
    invalidate();
    // Holds the input alive through both dispatches, in case a listener drops the last other
    // reference to it.
    auto keep = self();
    changed.dispatch();
    dispatchEventWith(Event::CHANGE);
}

void TextInput::onTouch(TouchEvent& e) {
    if (!isEnabled() || !editable_) return;
    if (tapEnded(e)) setFocus();
}

void TextInput::draw() {
    const double editorH = editor_ ? editor_->textFormat().size * 1.25 : 0;
    // At size 12 the editor asks for 15, so with no padding and no skin the input is 15 high and
    // 100 wide.
    setActualSize(std::max(backgroundW_, 100.0), std::max(backgroundH_, editorH + paddingTop + paddingBottom));
    const double w = actualWidth(), h = actualHeight();
    if (background_) {
        background_->setPosition(0, 0);
        if (auto* c = dynamic_cast<Control*>(background_.get()))
            c->setSize(w, h);
        else {
            if (backgroundW_ > 0) background_->setScaleX(w / backgroundW_);
            if (backgroundH_ > 0) background_->setScaleY(h / backgroundH_);
        }
    }
    const double innerW = std::max(0.0, w - paddingLeft - paddingRight);
    const double innerH = std::max(0.0, h - paddingTop - paddingBottom);
    if (editor_) {
        editor_->setPosition(paddingLeft, paddingTop);
        editor_->setSize(innerW, innerH);
        editor_->setDisplayText(password_ ? masked(text_) : text_);
        editor_->setShowsCaret(focused_);
        editor_->validate();
    }
    if (promptField_) {
        // Focus plays no part: the prompt stays beside the caret until there is text.
        promptField_->setVisible(text_.empty() && !prompt_.empty());
        promptField_->setText(prompt_);
        if (editor_) {
            const TextFormat& f = editor_->textFormat();
            promptField_->setFontName(f.font);
            promptField_->setFontSize(f.size);
            promptField_->setBold(f.bold);
        }
        promptField_->setColor(promptColor);
        // Paddings can use up the whole width or height, and the field is still given at least 1
        // each way.
        promptField_->setWidth(std::max(1.0, innerW));
        promptField_->setHeight(std::max(1.0, innerH));
        promptField_->setPosition(paddingLeft, paddingTop);
    }
}

}  // namespace rt
