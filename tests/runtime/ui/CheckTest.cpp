/*
 * Exercises a check box through simulated touches and direct calls: when it toggles, whom it
 * notifies, which icon it shows and how large its touch area is. The fixture gives it six distinct
 * icons and puts it on the stage at (10, 10), so its 20 x 20 icon covers 10 to 30 both ways and a
 * tap at (15, 15) hits it. The last test draws its own pair of boxes on a separate stage and
 * compares the picture with a stored image.
 */
#include <gtest/gtest.h>

#include <memory>

#include "UiFixture.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Texture.h"
#include "runtime/ui/Check.h"
#include "support/golden/GoldenImage.h"

namespace {

using rt::Check;

std::shared_ptr<rt::Texture> solid(int w, int h, std::uint32_t argb) {
    rt::Bitmap b(w, h);
    b.fill(argb);
    return rt::Texture::fromBitmap(std::move(b)).texture;
}

// A box with a border, and with a tick when `ticked`.
std::shared_ptr<rt::Texture> box(bool ticked) {
    // The picture is drawn pixel by pixel, so the golden image depends on no asset file.
    rt::Bitmap b(24, 24);
    b.fill(0xFFFFF4DC);
    for (int i = 0; i < 24; ++i)
        for (int j = 0; j < 2; ++j) {
            for (int p : {j, 23 - j}) {
                b.setPixel(i, p, 0xFFA86B3C);
                b.setPixel(p, i, 0xFFA86B3C);
            }
        }
    if (ticked)
        for (int i = 0; i < 12; ++i)
            for (int t = 0; t < 3; ++t) {
                // The short stroke falls from (5, 10) and reaches column 9 at rows 14 to 16, where
                // the long stroke begins before it rises to the right. Both are three pixels
                // thick.
                if (i < 5) b.setPixel(5 + i, 11 + i + t - 1, 0xFF4CAF50);
                b.setPixel(9 + i, 15 - i + t - 1, 0xFF4CAF50);
            }
    return rt::Texture::fromBitmap(std::move(b)).texture;
}

struct CheckTest : uitest::UiFixture {
    // The members below are already built when this body runs, so `check` and `icons` can be used
    // here.
    CheckTest() {
        check->setIcons(icons);
        check->setPosition(10, 10);
        stage->addChild(check);
        check->validate();
    }
    // Filled by position, so the order must match the fields of `Check::Icons`. Each is a texture
    // of its own, which lets the tests compare `currentIcon` by pointer.
    Check::Icons icons{solid(20, 20, 0xFF000001), solid(20, 20, 0xFF000002), solid(20, 20, 0xFF000003),
                       solid(20, 20, 0xFF000004), solid(20, 20, 0xFF000005), solid(20, 20, 0xFF000006)};
    std::shared_ptr<Check> check = std::make_shared<Check>();
};

TEST_F(CheckTest, TapsToggleAndEachChangeNotifiesOnce) {
    int changes = 0, events = 0;
    check->changed.add([&] { ++changes; });
    check->addEventListener(rt::Event::CHANGE, [&](rt::Event&) { ++events; });
    tap(15, 15);
    EXPECT_TRUE(check->isSelected());
    tap(15, 15);
    EXPECT_FALSE(check->isSelected());
    check->setSelected(false);  // no change
    check->setSelected(true);
    // Two taps and one effective `setSelected`; setting the value it already had added nothing.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(events, 3);

    // Released away from it: no toggle. Disabled: no toggle.
    touch(rt::TouchPhase::Began, 15, 15);
    touch(rt::TouchPhase::Moved, 200, 200);
    touch(rt::TouchPhase::Ended, 200, 200);
    check->setEnabled(false);
    tap(15, 15);
    EXPECT_TRUE(check->isSelected());
    EXPECT_EQ(changes, 3);
}

TEST_F(CheckTest, TheIconFollowsStateAndSelection) {
    // Down while selected shows the selected-down icon until released.
    check->setSelected(true);
    EXPECT_EQ(check->currentIcon(), icons.selectedIcon);
    touch(rt::TouchPhase::Began, 15, 15);
    EXPECT_EQ(check->currentIcon(), icons.selectedDownIcon);
    touch(rt::TouchPhase::Ended, 15, 15);
    // The release completed a tap, so the selection flipped and the plain icon is due.
    EXPECT_FALSE(check->isSelected());
    EXPECT_EQ(check->currentIcon(), icons.defaultIcon);
    touch(rt::TouchPhase::Began, 15, 15);
    EXPECT_EQ(check->currentIcon(), icons.downIcon);
    touch(rt::TouchPhase::Ended, 15, 15);
    check->setEnabled(false);
    // The second release selected it again, hence the selected variant of the disabled icon.
    EXPECT_EQ(check->currentIcon(), icons.selectedDisabledIcon);
    check->setSelected(false);
    EXPECT_EQ(check->currentIcon(), icons.disabledIcon);

    // Missing icons fall back to the up icon of the same selection, then to the default one.
    Check::Icons two;
    two.defaultIcon = icons.defaultIcon;
    two.selectedIcon = icons.selectedIcon;
    check->setIcons(two);
    // Still disabled and unselected at this point, with no icon for that state.
    EXPECT_EQ(check->currentIcon(), icons.defaultIcon);
    check->setSelected(true);
    EXPECT_EQ(check->currentIcon(), icons.selectedIcon);
    Check::Icons one;
    one.defaultIcon = icons.defaultIcon;
    check->setIcons(one);
    // Selected now, but without a selected icon, so the last fallback applies.
    EXPECT_EQ(check->currentIcon(), icons.defaultIcon);
}

TEST_F(CheckTest, TouchAreaIsAtLeastTheMinimumAroundTheIcon) {
    check->setMinTouchWidth(40);
    check->setMinTouchHeight(40);
    tap(0, 0);  // 10 left of and above the 20 x 20 icon: inside the 40 x 40 area
    EXPECT_TRUE(check->isSelected());
    // The 40 x 40 area is centred on the icon and spans 0 to 40, so this tap misses. A hit would
    // have cleared the selection.
    tap(41, 41);
    EXPECT_TRUE(check->isSelected());
}

TEST_F(CheckTest, BothStatesLookRight) {
    auto s = std::make_shared<rt::Stage>(80, 40, 0xFFF4DC);
    for (int i = 0; i < 2; ++i) {
        auto c = std::make_shared<Check>();
        Check::Icons boxes;
        boxes.defaultIcon = box(false);
        boxes.selectedIcon = box(true);
        c->setIcons(boxes);
        // The left box is clear and the right one ticked, so one picture covers both states.
        c->setSelected(i == 1);
        c->setPosition(8 + 40 * i, 8);
        s->addChild(c);
    }
    EXPECT_TRUE(testsupport::matchesGolden(testsupport::snapshot(*s), testsupport::goldenPath(__FILE__, "check_states")));
}

}  // namespace
