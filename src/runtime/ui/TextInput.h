// A one-line text entry: a background, the text in an editor, and a prompt while the text is
// empty. A tap gives it the keyboard focus (FocusManager); typed text is appended up to
// `maxChars` code points, backspace removes the last one, and each change dispatches "change"
// and `changed`; the enter key dispatches "enter" and `entered`. A password shows one dot per
// character.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/Signal.h"
#include "runtime/ui/Control.h"

namespace rt {

class TextField;
class TextFieldTextEditor;
class TouchEvent;

class TextInput : public Control {
public:
    static constexpr const char* ENTER = "enter";

    TextInput();
    ~TextInput() override;
    const char* kind() const override { return "TextInput"; }

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const std::string& prompt() const { return prompt_; }
    void setPrompt(const std::string& prompt);
    // The most code points typing can make the text; 0: no limit.
    int maxChars() const { return maxChars_; }
    void setMaxChars(int n) { maxChars_ = n < 0 ? 0 : n; }
    bool displayAsPassword() const { return password_; }
    void setDisplayAsPassword(bool on);
    bool isEditable() const { return editable_; }
    void setEditable(bool on);
    void setEnabled(bool enabled) override;

    // Fills the input's size behind the text.
    void setBackgroundSkin(std::shared_ptr<DisplayObject> skin);
    const std::shared_ptr<DisplayObject>& backgroundSkin() const { return background_; }
    double paddingTop = 0, paddingRight = 4, paddingBottom = 0, paddingLeft = 4;
    std::uint32_t promptColor = 0x8C8C8C;

    // Makes the editor when the input is set up (so a format read then is current then).
    using EditorFactory = std::function<std::shared_ptr<TextFieldTextEditor>()>;
    void setTextEditorFactory(EditorFactory f);
    TextFieldTextEditor* textEditor() const { return editor_.get(); }
    TextField* promptField() const { return promptField_.get(); }

    bool hasFocus() const;
    void setFocus();
    void clearFocus();

    // Input, from the focus manager (or a test).
    void typeText(const std::string& utf8);
    void deleteBackward();
    void pressEnter();

    Signal<> changed;
    Signal<> entered;

    void dispose() override;

protected:
    void initialize() override;
    void draw() override;

private:
    friend class FocusManager;
    std::string text_, prompt_;
    int maxChars_ = 0;
    bool password_ = false, editable_ = true, focused_ = false;
    std::shared_ptr<DisplayObject> background_;
    double backgroundW_ = 0, backgroundH_ = 0;
    EditorFactory editorFactory_;
    std::shared_ptr<TextFieldTextEditor> editor_;
    std::shared_ptr<TextField> promptField_;
    void onTouch(TouchEvent& e);
    void makeEditor();
    void textChanged();
    void focusChanged(bool focused);
};

}  // namespace rt
