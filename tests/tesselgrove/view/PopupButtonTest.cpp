/*
 * Checks the layout, colours and pressed look of wide stretchable buttons, and compares three of
 * them with a stored picture. SetUp installs an asset helper and fills in a three-part face for
 * each of five styles, which the buttons look up by style name when they are built. The helper is
 * shared through a global, so it has to be in place before a style set is written or a button is
 * made. Most expectations are arithmetic on a 580 by 90 button with an icon fitted to a height of
 * 60.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "lib/ui/ButtonFixture.h"
#include "runtime/ui/Scale3Textures.h"
#include "lib/ui/Scale3Image.h"
#include "support/golden/GoldenImage.h"
#include "runtime/fs/Files.h"
#include "tesselgrove/TQ.h"
#include "tesselgrove/view/ui/TextField.h"
#include "tesselgrove/view/ui/VButton.h"
#include "tesselgrove/view/ui/VGreenButton.h"
#include "tesselgrove/view/ui/VPopupButton.h"
#include "tesselgrove/view/utils/AssetHelper.h"

using tesselgrove::AssetHelper;
using tesselgrove::VButton;
using tesselgrove::VGreenButton;
using tesselgrove::VPopupButton;

namespace {

// A button face 200 by 90 cut 56 / 88 / 56.
std::shared_ptr<rt::Scale3Textures> buttonSet(std::uint32_t fill, std::uint32_t rim) {
    return std::make_shared<rt::Scale3Textures>(uitest::face(200, 90, fill, rim), 56, 88);
}

// The button styles' sets live in the run's asset helper.
struct PopupButtonTest : uitest::StageFixture {
    // The process id keeps test processes that run side by side out of each other's folder, which
    // TearDown deletes whole.
    std::filesystem::path storage =
        std::filesystem::temp_directory_path() / ("cw-popup-buttons-" + std::to_string(::getpid()));

    // Returns a reference into the current helper's map, so a test can assign a new set in place.
    // The global helper must already be set.
    static std::shared_ptr<rt::Scale3Textures>& styleSet(const std::string& style) {
        return tesselgrove::TQ::assetHelper->scale3Textures["popup_button_" + style];
    }
    void SetUp() override {
        std::filesystem::create_directories(storage);
        rt::Files::setStorageRoot(storage.string());
        tesselgrove::TQ::assetHelper = std::make_shared<AssetHelper>("assets/");
        for (const char* style : {"fb", "blue", "green", "beige", "white"})
            styleSet(style) = buttonSet(0xFFF2E0C0, 0xFFA86B3C);
    }
    void TearDown() override { std::filesystem::remove_all(storage); }
};

TEST_F(PopupButtonTest, LabelAndIconPlaces) {
    struct Case {
        int iconWidth, iconHeight;  // 0: no icon
        double iconScale, labelX, labelWidth;
        rt::HAlign align;
    };
    // An icon starts at 15 and the label 10 after its end: 15 + 60 + 10 = 85, and 15 + 240 + 10 =
    // 265. The label is 340 wide at most: a 60 wide icon leaves 580 - 60 - 40 = 480, which is cut
    // to 340. Without an icon it is centred at (580 - 340) / 2 = 120.
    const Case cases[] = {
        {0, 0, 0, 120, 340, rt::HAlign::Center},
        {60, 60, 1, 85, 340, rt::HAlign::Left},
        {30, 30, 2, 85, 340, rt::HAlign::Left},
        {120, 30, 2, 265, 300, rt::HAlign::Left},  // 240 wide once 60 high: 580 - 240 - 40
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iconWidth);
        auto icon = c.iconWidth ? uitest::disc(c.iconWidth, 0xFFE53935) : nullptr;
        // Only the 120 by 30 case is not square, and it swaps the disc for a face. In the first
        // case both sizes are 0, so the icon stays null.
        if (c.iconWidth != c.iconHeight) icon = uitest::face(c.iconWidth, c.iconHeight, 0xFFE53935, 0xFF8E2420);
        auto b = std::make_shared<VPopupButton>("Play", icon);
        EXPECT_DOUBLE_EQ(b->layoutWidth(), 580);
        EXPECT_DOUBLE_EQ(b->layoutHeight(), 90);
        EXPECT_DOUBLE_EQ(b->w(), 580);
        EXPECT_DOUBLE_EQ(b->textField()->x(), c.labelX);
        EXPECT_DOUBLE_EQ(b->textField()->boxWidth(), c.labelWidth);
        EXPECT_DOUBLE_EQ(b->textField()->y(), 21);  // (90 - 48) halved
        EXPECT_EQ(b->textField()->hAlign(), c.align);
        EXPECT_EQ(b->textField()->text(), "Play");
        EXPECT_EQ(b->textField()->fontName(), AssetHelper::FONT_MAIN);
        EXPECT_TRUE(b->textField()->bold());
        if (c.iconWidth) {
            ASSERT_NE(b->image(), nullptr);
            EXPECT_DOUBLE_EQ(b->image()->scaleX(), c.iconScale);
            EXPECT_DOUBLE_EQ(b->image()->x(), 15);
            // The icon is 60 high after scaling in all three icon cases, and (90 - 60) / 2 = 15.
            EXPECT_DOUBLE_EQ(b->image()->y(), 15);
            EXPECT_EQ(b->image()->smoothing(), rt::TextureSmoothing::Trilinear);
        }
    }
}

TEST_F(PopupButtonTest, LabelColourByStyleUnlessGiven) {
    // Written here so that the default style's colour is known to the test, whatever the table
    // held before.
    AssetHelper::BUTTON_FONT_COLOR["beige"] = 0x3C0424;
    EXPECT_EQ(VPopupButton("a", nullptr, std::nullopt, std::nullopt, "white").textField()->color(), 0u);
    EXPECT_EQ(VPopupButton("a").textField()->color(), 0x3C0424u);
    EXPECT_EQ(VPopupButton("a", nullptr, std::nullopt, 0x123456).textField()->color(), 0x123456u);
    // SetUp put in no face for this style, and the constructor throws instead of building a button
    // without one.
    EXPECT_THROW(VPopupButton("a", nullptr, std::nullopt, std::nullopt, "purple"), std::invalid_argument);
}

TEST_F(PopupButtonTest, FaceFollowsTheLayoutWidthAndTheLabelItsLimits) {
    VButton b(styleSet("blue"));
    b.setLayoutWidth(100);
    EXPECT_DOUBLE_EQ(b.back()->w(), 100);
    EXPECT_DOUBLE_EQ(b.textField()->boxWidth(), 100);  // 80 raised to the minimum
    EXPECT_DOUBLE_EQ(b.textField()->x(), 0);
    b.setLayoutWidth(1000);
    // The label takes four fifths of the width within 100 to 500: 800 is cut to 500, which then
    // sits at (1000 - 500) / 2 = 250.
    EXPECT_DOUBLE_EQ(b.textField()->boxWidth(), 500);
    EXPECT_DOUBLE_EQ(b.textField()->x(), 250);
    // The face scales about its centre with its corner at the origin.
    EXPECT_DOUBLE_EQ(b.back()->pivotX(), 500);
    // The pivot is half of 1000, and the position equals it, which puts the left edge at 0.
    EXPECT_DOUBLE_EQ(b.back()->x(), 500);
    EXPECT_DOUBLE_EQ(b.back()->pivotY(), 45);

    VGreenButton green("Continue");
    EXPECT_DOUBLE_EQ(green.layoutWidth(), 500);
    // Four fifths of 500 is 400, inside the limits, so x is (500 - 400) / 2 = 50.
    EXPECT_DOUBLE_EQ(green.textField()->boxWidth(), 400);
    EXPECT_DOUBLE_EQ(green.textField()->x(), 50);
    EXPECT_DOUBLE_EQ(green.textField()->fontSize(), 60);
    EXPECT_EQ(green.textField()->color(), AssetHelper::BUTTON_FONT_COLOR["green"]);
}

TEST_F(PopupButtonTest, ImageMaxHeightRescalesTheIconOnly) {
    VPopupButton b("Shop", uitest::disc(60, 0xFFF2C94C));
    b.setImageMaxHeight(30);
    // The 60 high disc halves to 30 and centres at (90 - 30) / 2 = 30. The label keeps the 85 it
    // got from the full-size icon.
    EXPECT_DOUBLE_EQ(b.image()->scaleX(), 0.5);
    EXPECT_DOUBLE_EQ(b.image()->y(), 30);
    EXPECT_DOUBLE_EQ(b.textField()->x(), 85);
}

TEST_F(PopupButtonTest, PressedButtonShowsTheToolkitOpacity) {
    auto b = std::make_shared<VPopupButton>("Play");
    stage->addChild(b);
    // The middle of the 580 by 90 button, which must be on the stage to be hit.
    touch(rt::TouchPhase::Began, 290, 45);
    EXPECT_DOUBLE_EQ(b->alpha(), 0.6);
    touch(rt::TouchPhase::Ended, 290, 45);
    EXPECT_DOUBLE_EQ(b->alpha(), 1);
}

TEST_F(PopupButtonTest, Picture) {
    // Replaced before the buttons are made, so that they are built from these sets.
    styleSet("green") = buttonSet(0xFF4CAF50, 0xFF2E7D32);
    styleSet("blue") = buttonSet(0xFF2F80ED, 0xFF1C4E8A);
    // A stage of its own, sized to the content: 20 + 580 + 20 across, and three 90 high buttons
    // with 15 above, between and below, which is 330. The 500 wide green one is centred at x 60.
    rt::Stage picture(620, 330, 0xFFF4DC);
    auto plain = std::make_shared<VPopupButton>("Options");
    plain->setPosition(20, 15);
    auto withIcon = std::make_shared<VPopupButton>("Get more", uitest::disc(60, 0xFFF2C94C));
    withIcon->setPosition(20, 120);
    auto green = std::make_shared<VGreenButton>("Play");
    green->setPosition(60, 225);
    // A braced list needs one element type, and self() brings the two button classes to a common
    // pointer.
    for (const auto& b : {plain->self(), withIcon->self(), green->self()}) picture.addChild(b);
    EXPECT_TRUE(testsupport::matchesGolden(testsupport::snapshot(picture), testsupport::goldenPath(__FILE__, "popup_buttons")));
}

}  // namespace
