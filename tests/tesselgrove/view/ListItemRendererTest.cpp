/*
 * Scrolls a list of 100 users and checks that a row reused for another user does not show a
 * picture that was requested for the earlier one. FriendRow turns its list item into the avatar's
 * user id, the avatar asks for a picture on the loop, and the test decides when that picture
 * arrives. Validation lays out the rows and the loop then sends the requests, so both have to run
 * before pending pictures are looked up.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "runtime/ui/List.h"
#include "runtime/ui/ListCollection.h"
#include "tesselgrove/view/ui/VFacebookAvatar.h"
#include "tesselgrove/view/ui/VFacebookListItemRenderer.h"

using tesselgrove::VFacebookAvatar;
using tesselgrove::VFacebookListItemRenderer;

namespace {

// A ranking-like row: the item is the user id.
class FriendRow : public VFacebookListItemRenderer {
public:
    FriendRow() : VFacebookListItemRenderer(0) {}

protected:
    // A nullish item clears the user, so a row without data keeps no earlier id.
    void commitData() override { _avatar->setUser(data().isNullish() ? std::nullopt : std::optional(data().toString())); }
};

struct ListItemRendererTest : widgettest::WidgetFixture {
    std::shared_ptr<rt::List> list = std::make_shared<rt::List>();

    void SetUp() override {
        WidgetFixture::SetUp();
        std::vector<rt::Value> ids;
        for (int i = 0; i < 100; ++i) ids.emplace_back("u" + std::to_string(i));
        list->setDataProvider(std::make_shared<rt::ListCollection>(std::move(ids)));
        list->setItemRendererType<FriendRow>();
        list->setSize(200, 160);
        stage->addChild(list);
        list->validate();
    }
    // The index must have a row at the moment, since rows exist only around the visible part.
    const VFacebookAvatar& avatarOf(int index) {
        auto* row = dynamic_cast<VFacebookListItemRenderer*>(list->itemRendererAt(index));
        EXPECT_NE(row, nullptr);
        return *row->avatar();
    }
};

TEST_F(ListItemRendererTest, RowsCarryAnAvatarAndRecycledRowsDropTheirEarlierUsersPictures) {
    const VFacebookAvatar& first = avatarOf(0);
    EXPECT_DOUBLE_EQ(first.layoutWidth(), 80);
    EXPECT_DOUBLE_EQ(first.picture()->x(), 40);
    EXPECT_EQ(first.userId(), "u0");
    EXPECT_EQ(list->itemRendererAt(0)->labelField(), nullptr);  // the avatar replaces the kit's label

    loop.advance(0);  // the visible rows ask for their pictures
    // The slashes keep ids such as u10 from matching. The pointers reach into the folder's vector
    // for this uri, so they hold only until the same uri is loaded again.
    const auto earlier = facebook->pictures->matching("/u0/picture");
    ASSERT_EQ(earlier.size(), 1u);

    list->setVerticalScrollPosition(50 * list->itemHeight());
    list->validate();
    loop.advance(0);
    earlier[0]->resolve(widgettest::bitmap(50, 50));  // u0's picture, late
    loop.runUntilIdle();
    bool recycled = false;
    for (int i = 45; i < 56; ++i) {
        if (!list->itemRendererAt(i)) continue;
        SCOPED_TRACE(i);
        const VFacebookAvatar& avatar = avatarOf(i);
        // The same avatar object under a new index is the proof of reuse. Without it the late
        // picture would test nothing.
        recycled = recycled || &avatar == &first;
        EXPECT_EQ(avatar.userId(), "u" + std::to_string(i));
        // The default is 100 wide and u0's late picture 50, so the width tells which one is shown.
        EXPECT_EQ(avatar.picture()->texture()->width(), 100);  // still the default picture
    }
    EXPECT_TRUE(recycled);  // u0's row shows another user now
    // The current user's picture must still get through, so ignoring late ones has not blocked the
    // avatar.
    for (auto* pending : facebook->pictures->matching("/u50/picture")) pending->resolve(widgettest::bitmap(50, 50));
    loop.runUntilIdle();
    EXPECT_EQ(avatarOf(50).picture()->texture()->width(), 50);
}

}  // namespace
