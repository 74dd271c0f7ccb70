/*
 * Checks a button from touch to picture: its states, the lock that follows a click, the placement
 * of icon, label and tag, and the choice of a face with its tint. The fixture puts a button of 100
 * by 40 on a stage, taps its middle and moves a virtual loop on to see when it is enabled again. A
 * click runs the handler and may then disable the button until the returned promise settles,
 * within a minimum and a maximum time. The last test compares all four states with a stored
 * picture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ButtonFixture.h"
#include "lib/promise/Deferred.h"
#include "lib/promise/Promise.h"
#include "lib/ui/Button.h"
#include "lib/ui/ButtonBackgroundImage.h"
#include "lib/ui/IconLabel.h"
#include "lib/ui/Image.h"
#include "lib/ui/Text.h"
#include "runtime/display/MouseCursor.h"
#include "runtime/display/Quad.h"
#include "runtime/display/Sprite.h"
#include "support/golden/GoldenImage.h"

using lib::Button;
using lib::ButtonBackgroundImage;

namespace {

struct ButtonTest : uitest::StageFixture {
    std::shared_ptr<Button> button = std::make_shared<Button>();
    int clicks = 0;

    void SetUp() override {
        button->addChild(std::make_shared<rt::Quad>(100, 40));  // the hit area
        button->resize(100, 40);
        stage->addChild(button);
    }
    void tapButton() { tap(50, 20); }
    // Advances to `ms` after the start and says whether the button is enabled then.
    bool enabledAt(double ms) {
        // Time moves forward only, so calls must come in rising order.
        loop.advance(ms - loop.now());
        return button->enabled();
    }
};

TEST_F(ButtonTest, StatesFollowTouchesEnabledAndSelected) {
    touch(rt::TouchPhase::Began, 50, 20);
    EXPECT_EQ(button->state(), "down");
    EXPECT_DOUBLE_EQ(button->alpha(), 0.6);
    touch(rt::TouchPhase::Ended, 50, 20);
    EXPECT_EQ(button->state(), "up");
    EXPECT_DOUBLE_EQ(button->alpha(), 1);

    button->setEnabled(false);
    EXPECT_EQ(button->state(), "disabled");
    EXPECT_DOUBLE_EQ(button->alpha(), 0.3);
    // Selected is the state shown whether or not the button is enabled; clearing it brings
    // "disabled" back.
    button->setSelected(true);
    EXPECT_EQ(button->state(), "selected");
    touch(rt::TouchPhase::Began, 50, 20);
    EXPECT_EQ(button->state(), "selected");  // touches do nothing while disabled
    touch(rt::TouchPhase::Ended, 50, 20);
    button->setSelected(false);
    EXPECT_EQ(button->state(), "disabled");
    button->setSelected(true);
    button->setEnabled(true);
    EXPECT_EQ(button->state(), "selected");
    EXPECT_DOUBLE_EQ(button->alpha(), 0.8);
    button->setSelected(false);
    EXPECT_EQ(button->state(), "up");
}

// How the click handler answers: no promise, one settled after 100, 1200 or 800 ms (the last by
// rejection), or one left open.
enum class Handler { Nothing, Fast, Slow, Rejects, Never };

struct LockCase {
    const char* name;
    Handler handler;
    // Milliseconds after the tap, one apart, so that the end of the lock is pinned from both
    // sides.
    double stillDisabledAt, enabledAt;
};

TEST_F(ButtonTest, ClickLockLastsTheLongerOfMinimumAndPromiseButNoLongerThanMaximum) {
    const LockCase cases[] = {
        {"nothing returned", Handler::Nothing, 499, 500},
        {"promise faster than the minimum", Handler::Fast, 499, 500},
        {"slow promise", Handler::Slow, 1199, 1200},
        {"rejected promise", Handler::Rejects, 799, 800},
        {"promise that never settles", Handler::Never, 4999, 5000},
    };
    for (const LockCase& c : cases) {
        auto b = std::make_shared<Button>();
        // tapButton() and enabledAt() serve the fixture's button, so it has to be the one of this
        // case.
        button = b;
        b->addChild(std::make_shared<rt::Quad>(100, 40));
        stage->removeChildren();
        stage->addChild(b);
        const double start = loop.now();
        b->click = [&, h = c.handler]() -> rt::Value {
            ++clicks;
            lib::Deferred d;
            // Holds the deferred by value, since the timeout runs after this handler has returned.
            auto settle = [this, d, h] { h == Handler::Rejects ? d.reject("no") : d.resolve(1); };
            switch (h) {
            case Handler::Nothing: return rt::Value();
            case Handler::Fast: loop.setTimeout(100, settle); break;
            case Handler::Slow: loop.setTimeout(1200, settle); break;
            case Handler::Rejects: loop.setTimeout(800, settle); break;
            case Handler::Never: break;
            }
            return d.promise();
        };
        tapButton();
        EXPECT_EQ(b->state(), "disabled") << c.name;
        EXPECT_FALSE(enabledAt(start + c.stillDisabledAt)) << c.name;
        tapButton();  // ignored while locked
        EXPECT_TRUE(enabledAt(start + c.enabledAt)) << c.name;
        EXPECT_EQ(b->state(), "up") << c.name;
        // Outlasts the 5000 ms limit, so no timer of this case reaches into the next.
        loop.advance(6000);
    }
    // One per case, which shows that the second taps did nothing.
    EXPECT_EQ(clicks, 5);
}

TEST_F(ButtonTest, AnyWriteOfEnabledCancelsTheLock) {
    for (bool value : {false, true}) {
        button->setEnabled(true);
        button->click = [] { return rt::Value(); };
        tapButton();
        ASSERT_FALSE(button->enabled());
        loop.advance(100);
        button->setEnabled(value);  // false is the value it already has
        // If the lock were still running, its end at 500 ms would enable the button again.
        button->setEnabled(false);
        EXPECT_FALSE(enabledAt(loop.now() + 6000)) << value;
    }
    button->setEnabled(true);
    tapButton();
    button->dispose();
    // Past the 500 ms minimum: dispose() ended the lock without enabling the button.
    loop.advance(1000);
    EXPECT_FALSE(button->enabled());
}

TEST_F(ButtonTest, HandlerThatDisablesItsButtonOrReturnsNothingWithoutMinimumGetsNoLock) {
    button->click = [this] {
        button->setEnabled(false);
        return rt::Value();
    };
    tapButton();
    // The handler's own choice stands: with no lock, nothing turns the button on later.
    EXPECT_FALSE(enabledAt(5000));

    button->setEnabled(true);
    // With no minimum and no promise there is nothing to wait for, so the button stays enabled.
    button->minClickDisabledTime = 0;
    button->click = [this] {
        ++clicks;
        return rt::Value();
    };
    tapButton();
    EXPECT_TRUE(button->enabled());
    EXPECT_EQ(clicks, 1);

    // A promise still locks without a minimum, and the maximum of 5000 ms ends it.
    button->click = [] { return lib::Promise::endless().toValue(); };
    tapButton();
    EXPECT_FALSE(enabledAt(loop.now() + 4999));
    EXPECT_TRUE(enabledAt(loop.now() + 1));
}

TEST_F(ButtonTest, ThrowingHandlerMakesNoLock) {
    button->click = []() -> rt::Value { throw std::runtime_error("handler"); };
    // The exception leaves through the touch call, with the button already back in the up state.
    EXPECT_THROW(tapButton(), std::runtime_error);
    EXPECT_TRUE(button->enabled());
    EXPECT_EQ(button->state(), "up");
}

TEST_F(ButtonTest, InnerBoxAndIconPlacement) {
    auto icon = std::make_shared<rt::Quad>(20, 10);
    button->addIcon(icon);
    EXPECT_EQ(button->innerL(), 6 + 20 + 6);
    EXPECT_EQ(button->innerR(), 94);
    EXPECT_EQ(icon->x(), 6);
    EXPECT_EQ(icon->y(), 6 + 9);  // half of (28 - 10)

    button->alignRight = true;
    button->offsetY = 3;
    // The two fields above take effect at the next layout, and a new width places only x; offsetY
    // shows once the height changes.
    button->setW(120);
    EXPECT_EQ(button->innerL(), 6);
    EXPECT_EQ(button->innerR(), 120 - 6 - 20 - 6);
    EXPECT_EQ(icon->x(), 120 - 6 - 20);
    EXPECT_EQ(icon->y(), 15);  // x only
    button->setH(41);
    EXPECT_EQ(icon->y(), 6 + 9 + 3);  // half of (29 - 10), downwards

    // Takes the icon out of the layout, which frees its space at the right: 120 - 6 is 114. It is
    // then centred in the whole button, with x at half of 120 - 20.
    button->centerIcon();
    EXPECT_FALSE(button->iconInLayout);
    EXPECT_EQ(button->innerR(), 114);
    EXPECT_EQ(icon->x(), 50);
    EXPECT_EQ(icon->y(), 15 + 3);

    button->setPadding(30);
    button->setH(40);
    // 40 - 2 * 30 would be negative; the inner height stops at 1.
    EXPECT_EQ(button->innerH(), 1);
}

TEST_F(ButtonTest, ScaledButtonDragsAfterHalfTheScreenDistance) {
    button->setScale(0.5);
    button->click = [this] {
        ++clicks;
        return rt::Value();
    };
    // A lock after the first case would swallow the touch of the second.
    button->minClickDisabledTime = 0;
    // At scale 0.5 a path of 15 on screen is 30 in the button, and 16 is 32. Both end inside its
    // 50 by 20 on screen, so the lost click comes from the distance.
    const struct { double screenPath; int clicks; } cases[] = {{15, 1}, {16, 0}};
    for (const auto& c : cases) {
        clicks = 0;
        touch(rt::TouchPhase::Began, 10, 10);
        touch(rt::TouchPhase::Moved, 10 + c.screenPath, 10);
        touch(rt::TouchPhase::Ended, 10 + c.screenPath, 10);
        EXPECT_EQ(clicks, c.clicks) << c.screenPath;
    }
}

TEST_F(ButtonTest, PointerShapeAndStopPropagation) {
    auto behind = std::make_shared<rt::Sprite>();
    stage->addChild(behind);
    // As the button's parent, the sprite receives the touch events that bubble up from it.
    behind->addChild(button);
    int behindEvents = 0;
    behind->addEventListener(rt::Event::TOUCH, [&](rt::Event&) { ++behindEvents; });

    touch(rt::TouchPhase::Hover, 50, 20);
    EXPECT_EQ(rt::MouseCursor::current(), rt::CursorShape::Hand);
    EXPECT_EQ(behindEvents, 1);
    button->setEnabled(false);
    touch(rt::TouchPhase::Hover, 51, 20);
    EXPECT_EQ(rt::MouseCursor::current(), rt::CursorShape::Arrow);

    button->setEnabled(true);
    button->click = [this] {
        button->stopPropagation();
        return rt::Value();
    };
    behindEvents = 0;
    tapButton();
    EXPECT_EQ(behindEvents, 1);  // the beginning reaches it, the clicking end does not
}

TEST_F(ButtonTest, LabelAndTagInTheInnerBox) {
    EXPECT_FALSE(button->textLabel().has_value());
    button->setTextTag("ignored");
    EXPECT_FALSE(button->textTag().has_value());

    button->addLabelText("Go");
    auto tag = std::make_shared<lib::IconLabel>();
    auto count = std::make_shared<lib::Text>(10, 10, "", "Arial", 10);
    // Lets the tag's width follow its text, which the later check with a longer text relies on.
    count->setAutoSizeH(true);
    tag->addLabel(count);
    tag->resize(-1, 10);
    tag->setText("1");
    button->addTag(tag);
    auto icon = std::make_shared<rt::Quad>(20, 10);
    button->addIcon(icon);
    // The icon goes below the label although it was added after it.
    EXPECT_LT(button->getChildIndex(icon.get()), button->getChildIndex(button->label().get()));

    button->offsetY = 2;
    button->resize(200, 50);
    // 6 + 20 + 6. The label takes the rest of the inner box, as the tag takes no space from it.
    EXPECT_EQ(button->label()->x(), 32);
    EXPECT_EQ(button->label()->boxWidth(), 200 - 6 - 32);
    EXPECT_EQ(button->label()->y(), 6 + 9 + 2);  // half of (38 - 20)
    EXPECT_EQ(tag->x(), 194 - tag->w());
    EXPECT_EQ(tag->y(), 6 + 14 + 2);
    const double narrow = tag->w();
    button->setTextTag("1000");
    EXPECT_GT(tag->w(), narrow);
    // The tag is laid out again after its text changes, so its right edge stays at 194.
    EXPECT_EQ(tag->x(), 194 - tag->w());
    button->setTextLabel("Went");
    EXPECT_EQ(button->textLabel(), "Went");
}

TEST_F(ButtonTest, IconTextureChangesOnlyAnImageIcon) {
    button->addIcon(std::make_shared<rt::Quad>(5, 5));
    button->setIconTexture(uitest::disc(8, 0xFFFFFFFF));
    EXPECT_EQ(button->iconImage(), nullptr);
    EXPECT_EQ(button->iconTexture(), nullptr);

    button->addIconImage(uitest::disc(10, 0xFFFFFFFF));
    auto bigger = uitest::disc(20, 0xFFFFFFFF);
    button->setIconTexture(bigger);
    EXPECT_EQ(button->iconTexture(), bigger);
    EXPECT_EQ(button->iconImage()->width(), 20);
    // The new texture resizes the icon and centres it again: half of 28 - 20.
    EXPECT_EQ(button->icon()->y(), 6 + 4);
}

// The three flags say which optional faces exist; shown is the face picked and tint the colour
// laid over it.
struct TintCase {
    const char* requested;
    bool down, selected, disabled;
    const char* shown;
    std::uint32_t tint;
};

TEST(ButtonBackgroundImageTest, TintTable) {
    auto up = uitest::disc(4, 0xFFFFFFFF), down = uitest::disc(4, 0xFF000000), sel = uitest::disc(4, 0xFF00FF00),
         dis = uitest::disc(4, 0xFF0000FF);
    // A state with its own face is shown untinted. Selected and disabled fall back to the down
    // face, where only disabled is tinted, and without that to the up face, which is then darkened
    // with 0x555555.
    const TintCase cases[] = {
        {"up", true, true, true, "up", 0xFFFFFF},
        {"down", true, false, false, "down", 0xFFFFFF},
        {"down", false, false, false, "up", 0x555555},
        {"selected", false, true, false, "selected", 0xFFFFFF},
        {"selected", true, false, false, "down", 0xFFFFFF},
        {"selected", false, false, false, "up", 0x555555},
        {"disabled", false, false, true, "disabled", 0xFFFFFF},
        {"disabled", true, false, false, "down", 0x777777},
        {"disabled", false, false, false, "up", 0x555555},
    };
    for (const TintCase& c : cases) {
        // The constructor takes disabled before selected, the reverse of the table's flags.
        ButtonBackgroundImage face(up, c.down ? down : nullptr, c.disabled ? dis : nullptr, c.selected ? sel : nullptr);
        face.setState(c.requested);
        const std::string shown = face.texture() == up     ? "up"
                                  : face.texture() == down ? "down"
                                  : face.texture() == sel  ? "selected"
                                                           : "disabled";
        EXPECT_EQ(shown, c.shown) << c.requested << c.down << c.selected << c.disabled;
        EXPECT_EQ(face.color(), c.tint) << c.requested << c.down << c.selected << c.disabled;
    }

    ButtonBackgroundImage face(up);
    face.setState("disabled");
    face.setDisabled(dis);  // the remembered state is applied again
    EXPECT_EQ(face.texture(), dis);
    EXPECT_EQ(face.color(), 0xFFFFFFu);
    // Without its face the disabled state falls back to the up face with 0x555555, the colour the
    // clone then carries.
    face.setDisabled(nullptr);
    auto copy = std::dynamic_pointer_cast<ButtonBackgroundImage>(face.clone());
    EXPECT_EQ(copy->color(), 0x555555u);  // the source's colour, in the up state
    EXPECT_EQ(copy->state(), "up");
    EXPECT_EQ(copy->up(), up);
}

TEST(ButtonPictureTest, FourStatesWithIconLabelAndTag) {
    // Room for four buttons of 120 with gaps of 10 beside them.
    rt::Stage stage(4 * 130 + 10, 60, 0xE8DCC4);
    const char* states[] = {"up", "down", "disabled", "selected"};
    for (int i = 0; i < 4; ++i) {
        auto b = std::make_shared<Button>();
        // No disabled face: disabled shows the pressed face with the disabled tint.
        b->addBackground(std::make_shared<ButtonBackgroundImage>(uitest::face(120, 44, 0xFF4CAF50, 0xFF2E7D32),
                                                                 uitest::face(120, 44, 0xFF388E3C, 0xFF1B5E20),
                                                                 nullptr,
                                                                 uitest::face(120, 44, 0xFFFFB300, 0xFFB26A00)));
        b->addIconImage(uitest::disc(24, 0xFFFFF8E1));
        b->addLabelText("Play");
        b->label()->setColor(0xFFFFFF);
        b->label()->setHAlign(rt::HAlign::Left);
        auto tag = std::make_shared<lib::IconLabel>();
        tag->gap = 2;
        tag->addIcon(uitest::discImage(14, 0xFFE53935));
        auto count = std::make_shared<lib::Text>(10, 16, "", "DejaVu Sans", 12, 0xFFFFFF, true);
        count->setAutoSizeH(true);
        tag->addLabel(count);
        tag->setText("x3");
        tag->resize(-1, 16);  // lays the label out after the icon
        b->addTag(tag);
        b->resize(120, 44);
        b->setPosition(10 + i * 130, 8);
        // Set directly, without touches, so all four states can stand in one picture.
        b->setState(states[i]);
        stage.addChild(b);
    }
    EXPECT_TRUE(testsupport::matchesGolden(testsupport::snapshot(stage), testsupport::goldenPath(__FILE__, "button_states")));
}

}  // namespace
