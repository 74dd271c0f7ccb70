/*
 * Checks boosters, booster sets and booster packs on their own, without a player record behind
 * them. A set owns one booster for each of its seven types and hands out the same objects through
 * its fields, getBooster and all(). Saving and loading go through the JSON mapping, which writes
 * into those existing objects, so pointers and listeners held elsewhere stay valid. The unlock
 * rule uses the level it is given and turns to a callback only when there is none.
 */
#include <gtest/gtest.h>

#include "lib/utils/JSONUtils.h"
#include "tesselgrove/model/Booster.h"
#include "tesselgrove/model/BoosterPack.h"
#include "tesselgrove/model/BoosterSet.h"
#include "tesselgrove/model/levels/Level.h"

namespace tesselgrove {
namespace {

TEST(Booster, WithoutArgumentsHasNoTypeAndNoUnits) {
    Booster b;
    EXPECT_FALSE(b.type.has_value());
    EXPECT_EQ(b.quantity(), 0u);
    EXPECT_FALSE(b.available());
    EXPECT_FALSE(b.selected);
    Booster some("fork", 3);
    EXPECT_EQ(some.quantity(), 3u);
    EXPECT_TRUE(some.available());
}

TEST(Booster, BeforeAndDuringByType) {
    struct Case {
        const char* type;
        bool before;
        bool during;
    };
    // The two answers are independent of each other: bomb and duo may be used both before and
    // during a level, and defuse in neither.
    const Case cases[] = {{"bomb", true, true},  {"fork", false, true},   {"knife", false, true},
                          {"moves", false, true}, {"duo", true, true},    {"defuse", false, false},
                          {"sieve", false, true}};
    for (const auto& c : cases) {
        Booster b(c.type);
        EXPECT_EQ(b.before(), c.before) << c.type;
        EXPECT_EQ(b.during(), c.during) << c.type;
    }
}

TEST(Booster, SerialisesTypeQuantityAndSelection) {
    auto b = std::make_shared<Booster>("duo", 4);
    b->selected = true;
    // Comparing the text fixes the order of the fields as well as their names.
    EXPECT_EQ(lib::JSONUtils::toJSON(rt::Value(b)).toJSON(), R"({"type":"duo","quantity":4,"selected":true})");
}

TEST(BoosterSet, GetBoosterByType) {
    BoosterSet set;
    EXPECT_EQ(set.getBooster("sieve"), set.sieve);
    // Names that are not booster types give null, as does an empty one, so callers can pass a type
    // without checking it first.
    EXPECT_EQ(set.getBooster("bucks"), nullptr);
    EXPECT_EQ(set.getBooster("player"), nullptr);
    EXPECT_EQ(set.getBooster(""), nullptr);
    for (auto type : Booster::TYPES) {
        auto b = set.getBooster(type);
        ASSERT_NE(b, nullptr) << type;
        EXPECT_EQ(*b->type, type);
    }
}

TEST(BoosterSet, AllInFieldOrderAndAlwaysTheSameList) {
    BoosterSet set;
    const auto& all = set.all();
    ASSERT_EQ(all.size(), 7u);
    const char* order[] = {"moves", "bomb", "fork", "knife", "duo", "defuse", "sieve"};
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(*all[i]->type, order[i]);
    // The list is returned by reference and is not built anew, so its address stays the same
    // between calls.
    EXPECT_EQ(&set.all(), &all);
    EXPECT_EQ(all[6], set.sieve);
}

// Every booster, bought or used while offline, survives a save and a load: the record is read
// back into the existing set, whose boosters and listeners stay.
TEST(BoosterSet, RoundTripsAllSevenThroughTheJSONMapping) {
    auto saved = std::make_shared<BoosterSet>();
    std::uint32_t units = 1;
    for (const auto& b : saved->all()) {
        // Quantities 1 to 7 differ for each booster, so two that were swapped while loading would
        // be noticed. Selection follows before(), which gives true for bomb and duo and false for
        // the rest, so both values are carried through.
        b->setQuantity(units++);
        b->selected = b->before();
    }
    rt::Value json = lib::JSONUtils::toJSON(rt::Value(saved));
    EXPECT_EQ(json.asObject().keys(),
              (std::vector<std::string>{"moves", "bomb", "fork", "knife", "duo", "defuse", "sieve"}));

    // Through the stored text, as the local record keeps it.
    std::optional<rt::Value> stored = rt::Value::parseJSON(json.toJSON());
    ASSERT_TRUE(stored);
    auto loaded = std::make_shared<BoosterSet>();
    // Holds the pointer from before the load, to prove later that the object was filled in and not
    // replaced.
    auto sieve = loaded->sieve;
    int changes = 0;
    sieve->signalQuantityChanged.add([&] { ++changes; });
    lib::JSONUtils::fromJSON(loaded, *stored);

    for (std::size_t i = 0; i < 7; ++i) {
        const auto& was = saved->all()[i];
        const auto& now = loaded->all()[i];
        EXPECT_EQ(now->quantity(), was->quantity()) << *was->type;
        EXPECT_EQ(now->selected, was->selected) << *was->type;
        EXPECT_EQ(now->type, was->type);
    }
    EXPECT_EQ(loaded->sieve, sieve);
    EXPECT_EQ(loaded->getBooster("sieve"), sieve);
    // Dispatching by hand shows that the listener added before the load is still attached. The
    // total of 1 also shows that the load itself sent no signal, although it changed the quantity.
    sieve->signalQuantityChanged.dispatch();
    EXPECT_EQ(changes, 1);
}

// Loading touches only the boosters that the record names, so an older or partial record does not
// reset the others to zero.
TEST(BoosterSet, ARecordWithoutSomeBoostersLeavesThemAlone) {
    BoosterSet before;
    auto set = std::make_shared<BoosterSet>();
    set->duo->setQuantity(2);
    set->duo->selected = true;
    lib::JSONUtils::fromJSON(set, rt::Value::object({{"moves", rt::Value::object({{"quantity", 6}})}}));
    EXPECT_EQ(set->moves->quantity(), 6u);
    EXPECT_EQ(set->duo->quantity(), 2u);
    EXPECT_TRUE(set->duo->selected);
}

// The level has to lie beyond the unlock level: with fork at 12, level 12 is still locked and 13
// is open. The entry for knife is text and is compared as a number, so 20 is locked and 21 is
// open.
TEST(BoosterSet, IsUnlockedByLevelAfterTheUnlockLevel) {
    BoosterSet set;
    const rt::Value boosterLevels = rt::Value::object({{"fork", 12}, {"knife", "20"}});
    Level at12(12), at13(13), first(1), at20(20), at21(21);
    EXPECT_FALSE(set.isUnlocked(*set.fork, &at12, boosterLevels));
    EXPECT_TRUE(set.isUnlocked(*set.fork, &at13, boosterLevels));
    EXPECT_FALSE(set.isUnlocked(*set.knife, &at20, boosterLevels));
    EXPECT_TRUE(set.isUnlocked(*set.knife, &at21, boosterLevels));
    // A type without an entry is always unlocked, as with no map at all.
    EXPECT_TRUE(set.isUnlocked(*set.sieve, &first, boosterLevels));
    EXPECT_TRUE(set.isUnlocked(*set.fork, &first, rt::Value()));
}

// Without a level the decision belongs to the callback, and with no callback set the booster
// counts as unlocked.
TEST(BoosterSet, IsUnlockedWithoutLevelAsksThePlayer) {
    BoosterSet set;
    const rt::Value boosterLevels = rt::Value::object({{"fork", 12}});
    EXPECT_TRUE(set.isUnlocked(*set.fork, nullptr, boosterLevels));
    std::vector<std::string> asked;
    set.playerIsBoosterUnlocked = [&](const Booster& b) {
        asked.push_back(*b.type);
        return false;
    };
    EXPECT_FALSE(set.isUnlocked(*set.fork, nullptr, boosterLevels));
    Level at13(13);
    EXPECT_TRUE(set.isUnlocked(*set.fork, &at13, boosterLevels));
    // The callback was asked once, for the call without a level. The call with level 13 was
    // decided by the map alone, even though the callback would have refused.
    EXPECT_EQ(asked, std::vector<std::string>{"fork"});
}

TEST(BoosterPack, KeepsItsFourFields) {
    BoosterPack pack("fork_3", "fork", 90, 3);
    EXPECT_EQ(pack.id, "fork_3");
    EXPECT_EQ(pack.type, "fork");
    EXPECT_EQ(pack.price, 90u);
    EXPECT_EQ(pack.quantity, 3u);
}

}  // namespace
}  // namespace tesselgrove
