/*
 * Hands the base theme one initializer for each kind of control, some tied to a style name. Each
 * initializer that sets anything casts the control it gets to a fixed type without a check, so the
 * type name it is registered under must match that cast. Scroll bars go one step further: their
 * initializer installs a factory that builds the thumb with its skin, and the thumb's own style
 * name is registered with an empty initializer.
 */
#include "tesselgrove/view/ui/TesselgroveTheme.h"

#include <string>

#include "runtime/display/Quad.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Check.h"
#include "runtime/ui/List.h"
#include "runtime/ui/SimpleScrollBar.h"
#include "runtime/ui/TextFieldTextEditor.h"
#include "runtime/ui/TextInput.h"
#include "tesselgrove/TQ.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace tesselgrove {

namespace {

// Gives null while there is no asset helper. The lookup is made when a check box is initialized,
// not when the theme is built, so the helper may be set in between.
std::shared_ptr<rt::Texture> mainTexture(const std::string& name) {
    return TQ::assetHelper ? TQ::assetHelper->getAltasTexture("main", name) : nullptr;
}

void initializeCheck(rt::Control& control) {
    auto& check = static_cast<rt::Check&>(control);
    const auto unchecked = mainTexture("check_unchecked");
    const auto checked = mainTexture("check_checked");
    rt::Check::Icons icons;
    icons.defaultIcon = unchecked;
    icons.selectedIcon = checked;
    // Pressing shows the state a release gives.
    icons.downIcon = checked;
    icons.selectedDownIcon = unchecked;
    // A disabled box keeps the picture of its state, so it can still be read but has no look of
    // its own.
    icons.disabledIcon = unchecked;
    icons.selectedDisabledIcon = checked;
    check.setIcons(icons);
    check.setGap(0);
    // Keeps the box easy to hit even where its picture is smaller than 40 by 40.
    check.setMinTouchWidth(40);
    check.setMinTouchHeight(40);
}

// The thumb's skin: 100 along the bar, 10 across it.
rt::Theme::Initializer scrollBar(rt::SimpleScrollBar::Direction direction) {
    // The direction is captured by value because the returned initializer outlives this call.
    return [direction](rt::Control& control) {
        auto& bar = static_cast<rt::SimpleScrollBar&>(control);
        const bool horizontal = direction == rt::SimpleScrollBar::Direction::Horizontal;
        bar.setDirection(direction);
        // Also captured by value, since the bar keeps the factory after the initializer has
        // returned. Each call builds a new button and a new quad: a display object has only one
        // parent, so bars cannot share a skin.
        bar.setThumbFactory([horizontal] {
            auto thumb = std::make_shared<rt::Button>();
            auto skin = std::make_shared<rt::Quad>(horizontal ? 100 : 10, horizontal ? 10 : 100,
                                                   TesselgroveTheme::SCROLL_BAR_COLOR);
            skin->setAlpha(0.5);
            thumb->setDefaultSkin(skin);
            return thumb;
        });
        if (horizontal)
            bar.setPadding(0, 4, 4, 4);
        else
            bar.setPadding(4, 4, 4, 0);
    };
}

void initializeList(rt::Control& control) {
    auto& list = static_cast<rt::List&>(control);
    list.setInteractionMode(rt::List::InteractionMode::TouchAndScrollBars);
    list.setScrollBarDisplayMode(rt::List::ScrollBarDisplayMode::Fixed);
}

void initializeTextInput(rt::Control& control) {
    auto& input = static_cast<rt::TextInput&>(control);
    // Only the height is fixed; the width is left to whoever places the input.
    input.setExplicitHeight(38);
    input.setTextEditorFactory([] {
        auto editor = std::make_shared<rt::TextFieldTextEditor>();
        // The main font as it is when the editor is made.
        editor->setTextFormat(rt::TextFormat{AssetHelper::FONT_MAIN, 38, 0, true, true});
        return editor;
    });
}

}  // namespace

TesselgroveTheme::TesselgroveTheme(const std::shared_ptr<rt::DisplayObjectContainer>& root) : rt::Theme(root) {
    // The thumb keeps the skin its scroll bar gives it.
    setInitializer("Button", [](rt::Control&) {}, rt::SimpleScrollBar::THUMB_STYLE_NAME);
    setInitializer("Check", initializeCheck);
    // The list's two style names tell its bars apart, so each direction gets its own initializer
    // under the same control type.
    setInitializer("SimpleScrollBar", scrollBar(rt::SimpleScrollBar::Direction::Horizontal),
                   rt::List::HORIZONTAL_SCROLL_BAR_STYLE_NAME);
    setInitializer("SimpleScrollBar", scrollBar(rt::SimpleScrollBar::Direction::Vertical),
                   rt::List::VERTICAL_SCROLL_BAR_STYLE_NAME);
    setInitializer("List", initializeList);
    setInitializer("TextInput", initializeTextInput);
}

}  // namespace tesselgrove
