// The persisted list through the JSON mapping, and what never reaches the log or a store.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "lib/utils/JSONUtils.h"
#include "support/ValueEquality.h"
#include "tesselgrove/model/Booster.h"
#include "tesselgrove/model/BoosterSet.h"

namespace tesselgrove::test {
namespace {

using lib::JSONUtils;

// The login text in fill spells out this same code, so the two must be changed together or the
// searches below look for something the record does not hold.
constexpr const char* kCode = "C0NNECT-8842-SECRET";
// Not part of fill: the tests that need it add it themselves. The round trip compares the whole
// login data, which could not match if it held a token that is left out of the output.
constexpr const char* kToken = "EAAB-access-token-7731";

// Checks what the JSON mapping writes and reads back for a player, and which secrets must not
// leave memory. fill gives a record distinctive values, from the largest 32-bit number to nested
// maps, so that a field lost or swapped on the way shows up.
class PlayerJsonTest : public PlayerTest {
protected:
    void fill(Player& p) {
        // The largest unsigned 32-bit value, which would come back changed if it passed through a
        // signed 32-bit number.
        p.bucks = 4294967295u;
        // The half millisecond shows whether the fraction survives the text form.
        p.lifeRecoveryDate = now() + 1234.5;
        p.boosters->moves->setQuantity(3);
        p.boosters->bomb->setQuantity(1);
        p.boosters->bomb->selected = true;
        p.boosters->fork->setQuantity(7);
        p.boosters->knife->setQuantity(2);
        p.episodeId = 12;
        p.actions.push(rt::Value::object({{"date", now() - 5}, {"type", "14-2300-2"}}));
        p.actions.push(rt::Value::object({{"date", now()}, {"type", "bfork-14"}}));
        p.connectionData = *rt::Value::parseJSON(
            R"({"memberId":"42","c":"C0NNECT-8842-SECRET","facebookId":"100","country":"FR",
                "registrationTime":1.7e12,"hh":{"start":0,"end":60,"type":"bucks"},
                "nested":{"list":[1,"two",{"three":3}],"flag":false}})");
        p.fails = 4;
        p.boostersSuggested = rt::Value::object({{"fork", 14}, {"knife", 20}});
        p.saveData = *rt::Value::parseJSON(
            R"({"__inc":9,"t-booster.fork":1,"pop-rate":2,"code-GIFT":true,"priv-tou":"3-1700000000000",
                "evcol-d-f26":20500})");
    }
};

TEST_F(PlayerJsonTest, PersistedListRoundTrips) {
    fill(*player);
    rt::Value json = JSONUtils::toJSON(rt::Value(player));
    std::vector<std::string> keys = json.asObject().keys();
    // Compared as a list, so the order of the keys is checked as well as their names. A field
    // added to the stored set has to be added here too.
    EXPECT_EQ(keys, (std::vector<std::string>{"bucks", "lifeRecoveryDate", "boosters", "episodeId", "actions",
                                              "connectionData", "fails", "boostersSuggested", "saveData"}));

    // Through text, as a store keeps it, into a fresh record.
    std::string text = json.toJSON();
    auto restored = make();
    // Taken before the restore, so that the checks below can tell an object filled in place from
    // one that was replaced.
    auto boosters = restored->boosters;
    auto fork = restored->boosters->fork;
    int heard = 0;
    fork->signalQuantityChanged.add([&] { ++heard; });
    JSONUtils::fromJSON(restored, *rt::Value::parseJSON(text));

    // Writing the restored record again must give the very same text, key order included.
    EXPECT_EQ(JSONUtils::toJSON(rt::Value(restored)).toJSON(), text);
    EXPECT_EQ(restored->bucks, 4294967295u);
    EXPECT_DOUBLE_EQ(restored->lifeRecoveryDate, player->lifeRecoveryDate);
    // The number of lives is not among the stored keys. It follows from the recovery date, which
    // lies 1234.5 ms ahead and so within a single period of 1800000 ms.
    EXPECT_EQ(restored->lives(), 4u);
    EXPECT_EQ(restored->episodeId, 12u);
    EXPECT_EQ(restored->fails, 4u);
    EXPECT_EQ(restored->actions, player->actions);
    EXPECT_EQ(restored->connectionData, player->connectionData);
    EXPECT_EQ(restored->saveData, player->saveData);
    EXPECT_EQ(restored->boostersSuggested, player->boostersSuggested);
    // The booster set and its boosters are filled in place; their listeners stay.
    EXPECT_EQ(restored->boosters, boosters);
    EXPECT_EQ(restored->boosters->fork, fork);
    EXPECT_EQ(fork->quantity(), 7u);
    EXPECT_TRUE(restored->boosters->bomb->selected);
    fork->signalQuantityChanged.dispatch();
    // One call for the one dispatch above: filling in the quantity of 7 did not notify the
    // listener by itself.
    EXPECT_EQ(heard, 1);
    // Maps are copies, not shared with the tree they came from or went to.
    EXPECT_NE(restored->saveData.identity(), player->saveData.identity());
    // Changes the tree that was written from the player. The player's own map must keep its 9.
    json.get("saveData").set("__inc", 100);
    EXPECT_EQ(player->saveData.get("__inc"), rt::Value(9));
}

// Fields absent from the text are left alone, such as the infinite lives and the reward date.
// Numbers given as text are converted, and "3x" gives 3 from its leading digit.
TEST_F(PlayerJsonTest, UnstoredFieldsKeepTheirValues) {
    auto restored = make();
    restored->setLivesInfiniteTime(5000);
    double daily = restored->dailyRewardDate;
    JSONUtils::fromJSON(restored, *rt::Value::parseJSON(R"({"bucks":"12","fails":"3x"})"));
    EXPECT_EQ(restored->bucks, 12u);
    EXPECT_EQ(restored->fails, 3u);
    EXPECT_TRUE(restored->livesInfinite());
    EXPECT_EQ(restored->dailyRewardDate, daily);
    EXPECT_EQ(restored->saveData.toJSON(), R"({"__inc":0})");
}

TEST_F(PlayerJsonTest, MalformedStoredMapsLoseNothing) {
    fill(*player);
    // Clones, so that a change made in place to the player's maps cannot also change the values
    // they are compared with.
    rt::Value saveData = player->saveData.clone();
    rt::Value actions = player->actions.clone();
    rt::Value suggested = player->boostersSuggested.clone();
    // The trace keeps growing, so the mark limits the search to lines written from here on.
    std::size_t mark = lib::Log::traces().size();
    // Each value has the wrong shape: a number for a map, a text for a list and a list for a map.
    // The old contents must stay, and the trace must name saveData.
    JSONUtils::fromJSON(player,
                        *rt::Value::parseJSON(R"({"saveData":7,"actions":"none","boostersSuggested":[1]})"));
    EXPECT_EQ(player->saveData, saveData);
    EXPECT_EQ(player->actions, actions);
    EXPECT_EQ(player->boostersSuggested, suggested);
    EXPECT_NE(traceSince(mark).find("saveData"), std::string::npos);
    rt::Value login = player->connectionData.clone();
    JSONUtils::fromJSON(player, *rt::Value::parseJSON(R"({"connectionData":[1,2]})"));
    EXPECT_EQ(player->connectionData, login);
}

// The token is dropped while writing, not removed from the player: the output lacks it, but the
// login data in memory still has it afterwards. The login code, by contrast, is stored.
TEST_F(PlayerJsonTest, AccessTokenIsNeverSerialised) {
    fill(*player);
    player->connectionData.set("facebookAuth", kToken);
    std::string text = JSONUtils::toJSON(rt::Value(player)).toJSON();
    EXPECT_EQ(text.find(kToken), std::string::npos);
    EXPECT_NE(text.find(kCode), std::string::npos);  // the stored login keeps its code
    EXPECT_EQ(player->connectionData.get("facebookAuth"), rt::Value(kToken));  // in memory it stays
}

TEST_F(PlayerJsonTest, SecretsStayOutOfTheTrace) {
    // With all levels on, no line is held back by the log level, so a leak at a low level would
    // show in the trace too.
    lib::Log::globalLogLevel = lib::Log::LOG_LEVEL_ALL;
    std::size_t mark = lib::Log::traces().size();

    auto p = make(rt::Value::object({{"lifeRecoveryTime", -1}}));
    fill(*p);
    p->connectionData.set("facebookAuth", kToken);
    p->lives();
    p->usedPack("starter");
    p->usedCode("GIFT");
    // Wrong shapes for both maps send the record through the refusal path, whose log lines must
    // not quote the contents.
    JSONUtils::fromJSON(p, *rt::Value::parseJSON(R"({"saveData":1,"connectionData":2})"));
    JSONUtils::fromJSON(p, JSONUtils::toJSON(rt::Value(p)));
    // Hands the record itself to the logger, so the way a player is turned into log text is
    // checked, not just the messages written by its own methods.
    lib::Log::usingClass("tesselgrove.model::Player")->info("record", rt::Value(p));

    std::string trace = traceSince(mark);
    EXPECT_NE(trace.find("usedCode"), std::string::npos);  // the lines were written
    EXPECT_EQ(trace.find(kCode), std::string::npos) << trace;
    EXPECT_EQ(trace.find(kToken), std::string::npos) << trace;
}

}  // namespace
}  // namespace tesselgrove::test
