/*
 * Drives VFacebookAvatar through its user changes, with a hand-advanced loop in place of real time
 * and picture loads that stay pending until a test resolves them. A typical path is setUser,
 * advancing the loop past the delay so the request appears, then deliver, which resolves it and
 * runs the callbacks before the picture's texture, scale and position are checked. The order
 * matters, because deliver needs a request that has already been made.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "tesselgrove/view/ui/VFacebookAvatar.h"

using tesselgrove::VFacebookAvatar;

namespace {

struct AvatarTest : widgettest::WidgetFixture {
    // Users whose picture was asked for, in order.
    std::vector<std::string> requested() {
        std::vector<std::string> out;
        // Yields one entry per load, so a URI loaded twice appears twice. Entries are whole URIs,
        // not bare user ids, and their order is that in which the container iterates.
        for (const auto& [uri, loads] : facebook->pictures->loads)
            for (std::size_t i = 0; i < loads.size(); ++i) out.push_back(uri);
        return out;
    }
    void deliver(const std::string& id, const rt::Value& picture) {
        const auto pending = facebook->pictures->matching("/" + id + "/picture");
        // A failed ASSERT leaves only this helper, not the calling test, which carries on with its
        // own checks.
        ASSERT_EQ(pending.size(), 1u);
        pending[0]->resolve(picture);
        loop.runUntilIdle();
    }
};

TEST_F(AvatarTest, DefaultPictureIsCentredInTheLayoutSize) {
    auto made = std::make_shared<VFacebookAvatar>(64, 8);
    VFacebookAvatar& avatar = *made;
    // The margin counts on both sides: 64 + 2 * 8 = 80, with the centre at 40. The default texture
    // is 100 wide, so its scale is 64 / 100 = 0.64 and its pivot 50.
    EXPECT_DOUBLE_EQ(avatar.layoutWidth(), 80);
    EXPECT_EQ(avatar.picture()->texture()->width(), 100);
    EXPECT_DOUBLE_EQ(avatar.picture()->scaleX(), 0.64);
    EXPECT_DOUBLE_EQ(avatar.picture()->pivotX(), 50);
    EXPECT_DOUBLE_EQ(avatar.picture()->x(), 40);
    EXPECT_DOUBLE_EQ(avatar.picture()->y(), 40);

    VFacebookAvatar::IMAGE_X = VFacebookAvatar::IMAGE_Y = 4;
    avatar.addTexture(uitest::disc(88, 0xFF45619D));
    avatar.setUser(std::nullopt);
    EXPECT_DOUBLE_EQ(avatar.picture()->x(), 40);  // only from the next placement on
    // Passing through a real user makes the following nullopt a change; repeating nullopt above
    // left the picture at 40. The new placement adds the offset: 40 + 4 = 44.
    avatar.setUser("u1");
    avatar.setUser(std::nullopt);  // placed again
    EXPECT_DOUBLE_EQ(avatar.picture()->x(), 44);
    EXPECT_DOUBLE_EQ(avatar.picture()->y(), 44);
    EXPECT_EQ(avatar.getChildAt(0)->width(), 88);  // behind the picture
}

TEST_F(AvatarTest, PictureLoadsAfterTheDelayOncePerUser) {
    auto avatar = std::make_shared<VFacebookAvatar>();
    avatar->setUser("u1");
    avatar->setUser("u1");  // the same id starts no second timer
    loop.advance(499);
    EXPECT_TRUE(requested().empty());
    loop.advance(1);
    ASSERT_EQ(requested().size(), 1u);
    deliver("u1", widgettest::bitmap(50, 50));
    EXPECT_DOUBLE_EQ(avatar->picture()->texture()->width(), 50);
    // 64 / 50 = 1.28: a smaller bitmap is scaled up to the same displayed size. The centre is (64
    // + 2 * 4) / 2 = 36.
    EXPECT_DOUBLE_EQ(avatar->picture()->scaleX(), 1.28);
    EXPECT_DOUBLE_EQ(avatar->picture()->pivotX(), 25);
    EXPECT_DOUBLE_EQ(avatar->picture()->x(), 36);

    avatar->setUser(std::nullopt);  // default at once, no timer
    EXPECT_EQ(avatar->picture()->texture()->width(), 100);
    loop.advance(1000);
    EXPECT_EQ(requested().size(), 1u);
}

TEST_F(AvatarTest, ANewUserBeforeTheTimerCancelsTheFirstAndZeroDelayWaitsForTheNextTurn) {
    auto avatar = std::make_shared<VFacebookAvatar>(64, 4, false, 0);
    avatar->setUser("u1");
    avatar->setUser("u2");
    EXPECT_TRUE(requested().empty());
    loop.advance(0);
    ASSERT_EQ(requested().size(), 1u);
    EXPECT_NE(requested()[0].find("/u2/picture"), std::string::npos);
}

TEST_F(AvatarTest, APictureThatArrivesForAnEarlierUserOrAfterDisposeIsDropped) {
    for (const bool dispose : {false, true}) {
        SCOPED_TRACE(dispose ? "disposed" : "recycled");
        auto avatar = std::make_shared<VFacebookAvatar>(64, 4, false, 0);
        // The flag gives each pass its own id, "old0" then "old1", so deliver matches exactly one
        // load although both passes share the fixture.
        avatar->setUser("old" + std::to_string(dispose));
        loop.advance(0);  // requested, not yet delivered
        if (dispose)
            avatar->dispose();
        else
            avatar->setUser(std::nullopt);  // the row shows someone without a picture
        deliver("old" + std::to_string(dispose), widgettest::bitmap(50, 50));
        ASSERT_NE(avatar->picture()->texture(), nullptr);
        EXPECT_EQ(avatar->picture()->texture()->width(), 100);  // still the default picture
    }
}

TEST_F(AvatarTest, FailuresShowTheDefaultPicture) {
    auto avatar = std::make_shared<VFacebookAvatar>(64, 4, false, 0);
    avatar->setUser("u1");
    loop.advance(0);
    deliver("u1", rt::Value());  // no bitmap: the cache gives the default picture
    EXPECT_EQ(avatar->picture()->texture()->width(), 100);
    EXPECT_DOUBLE_EQ(avatar->picture()->scaleX(), 0.64);
}

TEST_F(AvatarTest, TransitionShrinksSwapsAndGrows) {
    loop.setFrameInterval(10);
    auto avatar = std::make_shared<VFacebookAvatar>(64, 4, true, 0);
    stage->addChild(avatar);
    avatar->setUser("u1");
    loop.advance(0);
    deliver("u1", widgettest::bitmap(50, 50));
    EXPECT_EQ(avatar->picture()->texture()->width(), 100);  // shrinking the default first
    loop.advance(300);
    EXPECT_EQ(avatar->picture()->texture()->width(), 50);
    // Halfway, the new texture is in place at 0.8 of its final scale, 0.8 * 1.28 = 1.024; the
    // second 300 grows it to the full 1.28.
    EXPECT_NEAR(avatar->picture()->scaleX(), 0.8 * 1.28, 1e-9);
    loop.advance(300);
    EXPECT_NEAR(avatar->picture()->scaleX(), 1.28, 1e-9);
}

}  // namespace
