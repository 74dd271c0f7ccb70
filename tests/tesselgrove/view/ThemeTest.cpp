/*
 * Checks the look that a theme gives to toolkit widgets placed under its root. SetUp puts the root
 * on the stage and attaches the theme to it, and each test then adds a plain widget and reads back
 * what was set. Parts that a widget builds late, such as scroll bars and a text editor, are read
 * only after validate(). The check icons come from the fixture's atlas.
 */
#include <gtest/gtest.h>

#include <memory>

#include "WidgetFixture.h"
#include "runtime/display/Quad.h"
#include "runtime/ui/Check.h"
#include "runtime/ui/List.h"
#include "runtime/ui/SimpleScrollBar.h"
#include "runtime/ui/TextFieldTextEditor.h"
#include "runtime/ui/TextInput.h"
#include "tesselgrove/view/ui/TesselgroveTheme.h"

using tesselgrove::AssetHelper;
using tesselgrove::TesselgroveTheme;

namespace {

struct ThemeTest : widgettest::WidgetFixture {
    std::shared_ptr<rt::Sprite> root = std::make_shared<rt::Sprite>();
    // Declared after root, so it is destroyed before this fixture lets go of the root.
    std::unique_ptr<TesselgroveTheme> theme;

    void SetUp() override {
        WidgetFixture::SetUp();
        stage->addChild(root);
        // Made before a test adds its widget, so the theme is already attached when the widget
        // arrives. The base SetUp has to come first, as it supplies the asset helper.
        theme = std::make_unique<TesselgroveTheme>(root);
    }
};

TEST_F(ThemeTest, CheckIconsFollowStateAndSelection) {
    auto check = std::make_shared<rt::Check>();
    root->addChild(check);
    const auto checked = helper->getAltasTexture("main", "check_checked");
    const auto unchecked = helper->getAltasTexture("main", "check_unchecked");
    // If both names gave the same texture, the comparisons below could not tell a swapped icon
    // from a right one.
    ASSERT_NE(checked, unchecked);
    const rt::Check::Icons& icons = check->icons();
    EXPECT_EQ(icons.defaultIcon, unchecked);
    EXPECT_EQ(icons.selectedIcon, checked);
    // Pressed, a check shows what a release gives; disabled, what it holds.
    EXPECT_EQ(icons.downIcon, checked);
    EXPECT_EQ(icons.selectedDownIcon, unchecked);
    EXPECT_EQ(icons.disabledIcon, unchecked);
    EXPECT_EQ(icons.selectedDisabledIcon, checked);
    EXPECT_EQ(check->gap(), 0);
    EXPECT_EQ(check->minTouchWidth(), 40);
    EXPECT_EQ(check->minTouchHeight(), 40);
}

TEST_F(ThemeTest, ListsScrollByTouchAndFixedBlueBars) {
    auto list = std::make_shared<rt::List>();
    list->setSize(200, 300);
    root->addChild(list);
    // The bars are looked for among the list's children, so the list has to build them first.
    list->validate();
    EXPECT_EQ(list->interactionMode(), rt::List::InteractionMode::TouchAndScrollBars);
    EXPECT_EQ(list->scrollBarDisplayMode(), rt::List::ScrollBarDisplayMode::Fixed);
    for (int i = 0; i < list->numChildren(); ++i) {
        auto* bar = dynamic_cast<rt::SimpleScrollBar*>(list->getChildAt(i));
        if (!bar) continue;
        bar->validate();
        const bool horizontal = bar->direction() == rt::SimpleScrollBar::Direction::Horizontal;
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        EXPECT_TRUE(bar->hasStyleName(horizontal ? rt::List::HORIZONTAL_SCROLL_BAR_STYLE_NAME
                                                 : rt::List::VERTICAL_SCROLL_BAR_STYLE_NAME));
        // Both bars keep 4 at the right and bottom. The third 4 goes to the start of the bar's own
        // direction, left for a horizontal bar and top for a vertical one.
        EXPECT_EQ(bar->paddingTop, horizontal ? 0 : 4);
        EXPECT_EQ(bar->paddingLeft, horizontal ? 4 : 0);
        EXPECT_EQ(bar->paddingRight, 4);
        EXPECT_EQ(bar->paddingBottom, 4);
        ASSERT_NE(bar->thumb(), nullptr);
        auto* skin = dynamic_cast<rt::Quad*>(bar->thumb()->defaultSkin().get());
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->color(), 0x244277u);
        EXPECT_DOUBLE_EQ(skin->alpha(), 0.5);
    }
}

TEST_F(ThemeTest, TextInputsUseTheMainFontAsItIsWhenTheirEditorIsMade) {
    // Changed after SetUp made the theme, so a font name copied at construction would fail the
    // check below.
    AssetHelper::FONT_MAIN = "DejaVu Serif";
    auto input = std::make_shared<rt::TextInput>();
    root->addChild(input);
    // The editor is made during validation, which is why the font is set before this and the
    // format read after it.
    input->validate();
    EXPECT_EQ(input->explicitHeight(), 38);
    ASSERT_NE(input->textEditor(), nullptr);
    const rt::TextFormat& format = input->textEditor()->textFormat();
    EXPECT_EQ(format.font, "DejaVu Serif");
    EXPECT_EQ(format.size, 38);
    EXPECT_EQ(format.color, 0u);
    EXPECT_TRUE(format.bold);
    EXPECT_TRUE(format.embedFonts);
}

}  // namespace
