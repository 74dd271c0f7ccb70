/*
 * Drives text inputs by taps, by FocusManager's static calls, by SDL events and by direct calls.
 * The manager passes text and keys to the one input that has the focus. Text and the change and
 * enter counts are read at once, while the caret, the prompt and the displayed text are read after
 * validate.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>

#include "UiFixture.h"
#include "runtime/text/TextField.h"
#include "runtime/ui/FocusManager.h"
#include "runtime/ui/TextFieldTextEditor.h"
#include "runtime/ui/TextInput.h"

namespace {

using rt::FocusManager;
using rt::TextInput;

struct TextInputTest : uitest::UiFixture {
    TextInputTest() {
        // The input covers x 10 to 210 and y 10 to 48, which the taps at 50, 20 rely on.
        input->setSize(200, 38);
        input->setPosition(10, 10);
        stage->addChild(input);
        input->changed.add([this] { ++changes; });
        input->entered.add([this] { ++enters; });
        input->validate();
    }
    // The focus is static and would outlast the test; it is cleared here while the input still
    // exists, as members are destroyed after this body.
    ~TextInputTest() override { FocusManager::clearFocus(); }
    std::string shown() const { return input->textEditor()->displayText(); }
    std::shared_ptr<TextInput> input = std::make_shared<TextInput>();
    int changes = 0, enters = 0;
};

TEST_F(TextInputTest, TakesTypedTextWhileFocusedUpToMaxChars) {
    FocusManager::typeText("lost");  // nothing focused
    EXPECT_EQ(input->text(), "");
    tap(50, 20);
    ASSERT_TRUE(input->hasFocus());
    EXPECT_EQ(FocusManager::focus(), input.get());

    input->setMaxChars(5);
    FocusManager::typeText("Gr\xC3\xBC\xC3\x9F");  // "Grüß": 4 code points, 6 bytes
    FocusManager::typeText("e\n!x");                // a line break is dropped; one more fits
    EXPECT_EQ(input->text(), "Gr\xC3\xBC\xC3\x9F" "e");
    // Each call removes a whole code point: first the e, then both bytes of the ß.
    FocusManager::deleteBackward();
    FocusManager::deleteBackward();
    EXPECT_EQ(input->text(), "Gr\xC3\xBC");
    FocusManager::pressEnter();
    // Two typed pieces and two deletions; neither the unfocused text nor Enter counts as a change.
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(enters, 1);

    input->setDisplayAsPassword(true);
    input->validate();
    EXPECT_EQ(shown(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");  // one dot per character

    // Not editable: typing changes nothing.
    input->setEditable(false);
    EXPECT_FALSE(input->hasFocus());
    // Called on the input itself, since without focus the manager would not reach it.
    input->typeText("x");
    EXPECT_EQ(input->text(), "Gr\xC3\xBC");
}

TEST_F(TextInputTest, FocusMovesWithTapsAndLeavesWithTheStage) {
    auto other = std::make_shared<TextInput>();
    other->setSize(200, 38);
    other->setPosition(10, 100);
    stage->addChild(other);
    tap(50, 20);
    EXPECT_TRUE(input->hasFocus());
    tap(50, 110);
    EXPECT_FALSE(input->hasFocus());
    EXPECT_TRUE(other->hasFocus());
    input->validate();
    EXPECT_FALSE(input->textEditor()->showsCaret());
    other->validate();
    EXPECT_TRUE(other->textEditor()->showsCaret());

    tap(300, 300);  // anywhere else
    EXPECT_EQ(FocusManager::focus(), nullptr);

    input->setFocus();
    // The fixture still owns the input, so it is leaving the stage that drops the focus, not
    // destruction.
    input->removeFromParent();
    EXPECT_FALSE(input->hasFocus());
    EXPECT_EQ(FocusManager::focus(), nullptr);
}

TEST_F(TextInputTest, TheFocusedInputTakesSdlTextAndKeys) {
    input->setFocus();
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "ab");
    FocusManager::handleSdlEvent(&e);
    // SDL_Event is a union, so it is zeroed again lest the text bytes be read as key fields.
    e = SDL_Event{};
    e.type = SDL_KEYDOWN;
    // Backspace turns "ab" into "a" and both Enter keys count. The key-down of a letter adds
    // nothing, as letters arrive by SDL_TEXTINPUT.
    for (SDL_Keycode key : {SDLK_BACKSPACE, SDLK_RETURN, SDLK_KP_ENTER, SDLK_a}) {
        e.key.keysym.sym = key;
        FocusManager::handleSdlEvent(&e);
    }
    EXPECT_EQ(input->text(), "a");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(enters, 2);
}

TEST_F(TextInputTest, PromptShowsWhileEmptyAndTheEditorIsMadeWhenSetUp) {
    input->setPrompt("Code");
    input->validate();
    EXPECT_TRUE(input->promptField()->visible());
    input->setText("AB12");
    EXPECT_EQ(changes, 1);
    input->validate();
    EXPECT_FALSE(input->promptField()->visible());
    EXPECT_EQ(shown(), "AB12");

    // The factory runs when the input sets itself up, so it reads the format of that moment.
    std::string font = "Before";
    auto late = std::make_shared<TextInput>();
    // Captured by reference, so the later "After" is seen; font is declared before late and
    // outlives it.
    late->setTextEditorFactory([&font] {
        auto editor = std::make_shared<rt::TextFieldTextEditor>();
        editor->setTextFormat({font, 38, 0, true, true});
        return editor;
    });
    font = "After";
    late->validate();
    EXPECT_EQ(late->textEditor()->textFormat().font, "After");
    // No size was set, so the height follows the editor's format: 38 * 1.25 = 47.5.
    EXPECT_EQ(late->actualHeight(), 38 * 1.25);
}

}  // namespace
