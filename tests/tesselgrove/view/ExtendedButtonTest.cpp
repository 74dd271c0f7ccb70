/*
 * Drives a two-state picture button with simulated touches on a test stage and checks its look,
 * its text and when it fires. make() builds a button from 100 by 50 faces, adds it to the stage
 * and counts the triggered events that bubble up there. Touches are given in stage coordinates, so
 * a press reaches the button only after make() has put it on the stage. The last test needs no
 * stage, because it checks a constructor that throws.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "lib/ui/ButtonFixture.h"
#include "runtime/display/MouseCursor.h"
#include "tesselgrove/view/ui/ExtendedButton.h"
#include "tesselgrove/view/ui/TextField.h"

using tesselgrove::ExtendedButton;

namespace {

struct ExtendedButtonTest : uitest::StageFixture {
    std::shared_ptr<rt::Texture> up = uitest::face(100, 50, 0xFF4CAF50, 0xFF2E7D32);
    std::shared_ptr<rt::Texture> down = uitest::face(100, 50, 0xFF388E3C, 0xFF1B5E20);
    std::shared_ptr<ExtendedButton> button;
    int triggered = 0;

    // Each call adds another button and another counting listener to the same stage. A test that
    // calls it twice has to clear both in between, or one release would count twice.
    void make(std::shared_ptr<rt::Texture> downState = nullptr) {
        button = std::make_shared<ExtendedButton>(up, "", std::move(downState));
        stage->addChild(button);
        // The event bubbles: the stage hears it.
        stage->addEventListener(rt::Event::TRIGGERED, [this](rt::Event&) { ++triggered; });
    }
};

TEST_F(ExtendedButtonTest, PressShrinksAboutTheCentreWithoutDownTextureAndReleaseTriggers) {
    make();
    touch(rt::TouchPhase::Began, 50, 25);
    EXPECT_TRUE(button->isDown());
    // The contents shrink to 90 by 45 and move by half of what they lost, (100 - 90) / 2 = 5 and
    // (50 - 45) / 2 = 2.5, so the centre stays at 50, 25.
    EXPECT_DOUBLE_EQ(button->contents()->scaleX(), 0.9);
    EXPECT_DOUBLE_EQ(button->contents()->x(), 5);
    EXPECT_DOUBLE_EQ(button->contents()->y(), 2.5);
    EXPECT_EQ(button->image()->texture(), up);
    EXPECT_EQ(rt::MouseCursor::current(), rt::CursorShape::Hand);
    touch(rt::TouchPhase::Ended, 50, 25);
    EXPECT_EQ(triggered, 1);
    EXPECT_FALSE(button->isDown());
    EXPECT_DOUBLE_EQ(button->contents()->scaleX(), 1);
    EXPECT_DOUBLE_EQ(button->contents()->x(), 0);
}

TEST_F(ExtendedButtonTest, DownTextureSwapsTheFaceAndNothingScales) {
    make(down);
    // Giving a down texture turns the shrinking off: the swapped face is the feedback, and the
    // scale stays 1 through the press.
    EXPECT_DOUBLE_EQ(button->scaleWhenDown, 1);
    touch(rt::TouchPhase::Began, 50, 25);
    EXPECT_EQ(button->image()->texture(), down);
    EXPECT_DOUBLE_EQ(button->contents()->scaleX(), 1);
    touch(rt::TouchPhase::Ended, 50, 25);
    EXPECT_EQ(button->image()->texture(), up);
    EXPECT_EQ(triggered, 1);
}

TEST_F(ExtendedButtonTest, DragBeyondFiftyPointsOutsideThePressedBoundsEndsThePress) {
    // Pressed, the contents span x 5..95 on the stage.
    struct Case {
        double beyond;
        bool stillDown;
        int triggers;
    };
    // The limit itself still counts as inside: 95 + 50 = 145 keeps the press, 95 + 51 = 146 ends
    // it.
    for (const Case c : {Case{50, true, 1}, Case{51, false, 0}}) {
        SCOPED_TRACE(c.beyond);
        make();
        triggered = 0;
        touch(rt::TouchPhase::Began, 50, 25);
        touch(rt::TouchPhase::Moved, 95 + c.beyond, 25);
        EXPECT_EQ(button->isDown(), c.stillDown);
        touch(rt::TouchPhase::Moved, 50, 25);  // coming back never presses again
        EXPECT_EQ(button->isDown(), c.stillDown);
        touch(rt::TouchPhase::Ended, 50, 25);
        EXPECT_EQ(triggered, c.triggers);
        // The stage outlives the loop pass, so the old button and its listener go before the next
        // make().
        stage->removeChildren(0, -1, true);
        stage->removeEventListeners(rt::Event::TRIGGERED);
    }
}

TEST_F(ExtendedButtonTest, DisablingDimsEndsAPressAndIgnoresTouches) {
    make();
    touch(rt::TouchPhase::Began, 50, 25);
    // Set ahead of setEnabled(false), so that the call dims to 0.4 and not to the default.
    button->alphaWhenDisabled = 0.4;
    button->setEnabled(false);
    EXPECT_DOUBLE_EQ(button->contents()->alpha(), 0.4);
    EXPECT_FALSE(button->isDown());
    EXPECT_DOUBLE_EQ(button->contents()->scaleX(), 1);
    // This release belongs to the press that disabling ended, and the tap after it is a whole new
    // press. Neither may trigger.
    touch(rt::TouchPhase::Ended, 50, 25);
    tap(50, 25);
    EXPECT_EQ(triggered, 0);
    EXPECT_EQ(rt::MouseCursor::current(), rt::CursorShape::Arrow);
    button->setEnabled(true);
    EXPECT_DOUBLE_EQ(button->contents()->alpha(), 1);
    tap(50, 25);
    EXPECT_EQ(triggered, 1);
}

TEST_F(ExtendedButtonTest, TextFieldComesAndGoesWithTheText) {
    make();
    EXPECT_EQ(button->text(), "");
    EXPECT_EQ(button->fontName(), "Verdana");
    EXPECT_EQ(button->fontSize(), 12);
    // No field exists until the first text that is not empty.
    EXPECT_EQ(button->textField(), nullptr);

    button->setText("Play");
    ASSERT_NE(button->textField(), nullptr);
    EXPECT_EQ(button->textField()->parent(), button->contents().get());
    EXPECT_FALSE(button->textField()->touchable());
    EXPECT_DOUBLE_EQ(button->textField()->boxWidth(), 100);
    EXPECT_DOUBLE_EQ(button->textField()->boxHeight(), 50);

    button->setText("");
    // An empty text takes the field off the contents but keeps the object, so textField() is not
    // null here and the next text puts the field back.
    EXPECT_EQ(button->textField()->parent(), nullptr);
    EXPECT_EQ(button->text(), "");
    button->setText("Again");
    EXPECT_EQ(button->textField()->parent(), button->contents().get());

    // The bounds move and size the text inside the button, replacing the full 100 by 50 face as
    // its box.
    button->setTextBounds(rt::Rectangle(10, 5, 80, 30));
    EXPECT_DOUBLE_EQ(button->textField()->x(), 10);
    EXPECT_DOUBLE_EQ(button->textField()->boxWidth(), 80);
    button->setFontBold(true);
    EXPECT_TRUE(button->fontBold());
}

TEST_F(ExtendedButtonTest, FaceTexturesChangeWhenTheirStateShows) {
    make(down);
    const auto other = uitest::face(100, 50, 0xFFFFFFFF, 0xFF000000);
    button->setDownState(other);
    EXPECT_EQ(button->image()->texture(), up);  // not down: the new down face waits
    touch(rt::TouchPhase::Began, 50, 25);
    EXPECT_EQ(button->image()->texture(), other);
    button->setUpState(down);
    EXPECT_EQ(button->image()->texture(), other);  // down: the new up face waits
    touch(rt::TouchPhase::Ended, 50, 25);
    EXPECT_EQ(button->image()->texture(), down);
}

TEST(ExtendedButtonConstruction, RefusesAMissingUpTexture) {
    try {
        ExtendedButton b(nullptr);
        // Reached only if the constructor does not throw. An exception of another type passes the
        // catch and fails the test as well.
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Texture cannot be null");
    }
}

}  // namespace
