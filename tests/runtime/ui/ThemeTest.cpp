#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "UiFixture.h"
#include "runtime/display/Sprite.h"
#include "runtime/ui/Check.h"
#include "runtime/ui/List.h"
#include "runtime/ui/SimpleScrollBar.h"
#include "runtime/ui/Theme.h"

namespace {

using uitest::CountingCell;

struct ThemeTest : uitest::UiFixture {
    ThemeTest() {
        stage->addChild(root);
        theme = std::make_unique<rt::Theme>(root);
        auto count = [this](const std::string& what) { return [this, what](rt::Control&) { ++runs[what]; }; };
        theme->setInitializer("Check", count("check"));
        theme->setInitializer("List", [this](rt::Control& c) {
            ++runs["list"];
            auto& list = static_cast<rt::List&>(c);
            list.setScrollBarDisplayMode(rt::List::ScrollBarDisplayMode::Fixed);
            list.setInteractionMode(rt::List::InteractionMode::TouchAndScrollBars);
            list.setMinTouchWidth(300);
        });
        theme->setInitializer("DefaultListItemRenderer", count("cell"));
        theme->setInitializer("Button", count("thumb"), rt::SimpleScrollBar::THUMB_STYLE_NAME);
        theme->setInitializer("SimpleScrollBar", [this](rt::Control& c) {
            ++runs[c.hasStyleName(rt::List::VERTICAL_SCROLL_BAR_STYLE_NAME) ? "vbar" : "hbar"];
        });
        theme->setInitializer("SimpleScrollBar", count("vbar-styled"), rt::List::VERTICAL_SCROLL_BAR_STYLE_NAME);
    }
    std::shared_ptr<rt::Sprite> root = std::make_shared<rt::Sprite>();
    std::map<std::string, int> runs;
    std::unique_ptr<rt::Theme> theme;
};

TEST_F(ThemeTest, EachControlUnderTheRootIsStyledOnceByItsKindOrStyleNameKeepingWhatItsOwnerSet) {
    // Built away from the root, styled when the subtree arrives; moving it again changes nothing.
    auto box = std::make_shared<rt::Sprite>();
    auto check = std::make_shared<rt::Check>();
    box->addChild(check);
    EXPECT_TRUE(runs.empty());
    root->addChild(box);
    EXPECT_EQ(runs["check"], 1);
    EXPECT_TRUE(check->isThemed());
    root->addChild(check);
    stage->addChild(check);
    root->addChild(check);
    EXPECT_EQ(runs["check"], 1);

    // A check on the stage but not under the root is left alone.
    auto outside = std::make_shared<rt::Check>();
    stage->addChild(outside);
    EXPECT_FALSE(outside->isThemed());

    // A list's bars, their thumbs and its cells come later, as the list lays itself out.
    auto list = std::make_shared<rt::List>();
    list->setItemRendererType<CountingCell>();
    list->setSize(100, 100);
    list->setDataProvider(numbers(100));
    root->addChild(list);
    EXPECT_EQ(runs["list"], 1);
    list->validate();
    EXPECT_EQ(runs["hbar"], 1);
    EXPECT_EQ(runs["vbar"], 0);  // its style name's initializer instead of the kind's
    EXPECT_EQ(runs["vbar-styled"], 1);
    EXPECT_EQ(runs["thumb"], 2);
    EXPECT_EQ(runs["cell"], 5);
    list->setVerticalScrollPosition(500);  // recycled cells are not styled again
    EXPECT_EQ(runs["cell"], CountingCell::made);
    EXPECT_LE(runs["cell"], 7);

    // What the owner set before keeps the owner's value; the rest takes the theme's.
    auto strip = std::make_shared<rt::List>();
    strip->setScrollBarDisplayMode(rt::List::ScrollBarDisplayMode::None);
    strip->setMinTouchWidth(50);
    root->addChild(strip);
    EXPECT_EQ(runs["list"], 2);
    EXPECT_EQ(strip->scrollBarDisplayMode(), rt::List::ScrollBarDisplayMode::None);
    EXPECT_EQ(strip->minTouchWidth(), 50);
    EXPECT_EQ(strip->interactionMode(), rt::List::InteractionMode::TouchAndScrollBars);
    EXPECT_EQ(list->scrollBarDisplayMode(), rt::List::ScrollBarDisplayMode::Fixed);
    EXPECT_EQ(list->minTouchWidth(), 300);
    strip->setScrollBarDisplayMode(rt::List::ScrollBarDisplayMode::Float);  // the owner may change it later
    EXPECT_EQ(strip->scrollBarDisplayMode(), rt::List::ScrollBarDisplayMode::Float);

    // Gone with the theme: nothing is styled any more.
    theme.reset();
    root->addChild(std::make_shared<rt::Check>());
    EXPECT_EQ(runs["check"], 1);
    EXPECT_EQ(runs["list"], 2);
}

}  // namespace
