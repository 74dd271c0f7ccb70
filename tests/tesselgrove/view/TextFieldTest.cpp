/*
 * Checks that text fields are made through a static function slot that a program can swap, for
 * instance to change the alignment of later texts. The test makes a field with the default,
 * installs a wrapper around the standard factory, makes another, and restores the slot at the end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tesselgrove/view/ui/TextField.h"

using tesselgrove::TextField;

namespace {

TEST(TextFieldTest, CreateGoesThroughTheReplaceableSlotWithTheDefaults) {
    const auto plain = TextField::create(120, 30, "Hello");
    EXPECT_EQ(plain->fontName(), "Arial");
    EXPECT_EQ(plain->fontSize(), 12);
    EXPECT_EQ(plain->text(), "Hello");
    EXPECT_DOUBLE_EQ(plain->boxWidth(), 120);
    EXPECT_FALSE(TextField::createRTL);

    std::string seenFont;
    TextField::createRTL = [&](int w, int h, const std::string& text, const std::string& font, double size,
                               std::uint32_t color, bool bold) {
        seenFont = font;
        auto field = TextField::createTextField(w, h, text, font, size, color, bold);
        field->setHAlign(rt::HAlign::Right);
        return field;
    };
    // Filling createRTL changes nothing by itself; callers go through create, so the wrapper takes
    // effect from here on.
    TextField::create = TextField::createRTL;
    const auto rtl = TextField::create(80, 20, "x", "Swagger", 30, 0x112233, true);
    EXPECT_EQ(seenFont, "Swagger");
    EXPECT_EQ(rtl->hAlign(), rt::HAlign::Right);
    EXPECT_EQ(rtl->color(), 0x112233u);
    EXPECT_TRUE(rtl->bold());
    // Texts made before the switch keep theirs.
    EXPECT_EQ(plain->hAlign(), rt::HAlign::Center);

    // The slot is static and outlives the test. Left in place, the wrapper would write to this
    // test's local seenFont on a later call.
    TextField::create = TextField::createTextField;
    EXPECT_EQ(TextField::create(10, 10)->hAlign(), rt::HAlign::Center);
}

}  // namespace
