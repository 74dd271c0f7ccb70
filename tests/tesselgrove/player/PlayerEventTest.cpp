// The seasonal event and its collectables.
#include <gtest/gtest.h>

#include <cmath>

#include "PlayerFixture.h"
#include "support/ValueEquality.h"

namespace tesselgrove::test {
namespace {

// Checks when a seasonal event is open to a player and how its collectables are counted, spawned
// and limited by day. The common start is ten levels with the first five completed, a running
// "fair" event, and a collect setting whose id "f26" ends the keys under which the counts are
// saved. Tests then change the settings, the login data or the clock and ask the player again.
class PlayerEventTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        addLevels(10, 5);
        // The highest level reached is 5, so this minimum is just met; a minimum of 6 would close
        // the event.
        player->settings.config.set("eventMinLevel", 5);
        player->settings.config.set(
            "eventCollect", *rt::Value::parseJSON(
                                R"({"fair":{"id":"f26","interval":1000,"maxDay":3,"total":5,"code":"G"}})"));
        // A type listed here is open to the named countries alone. "fair" is not listed, so a
        // player from FR gets it.
        player->settings.EVENT_COUNTRIES = *rt::Value::parseJSON(R"({"independenceday":["US"]})");
        setEvent(R"({"type":"fair","start":0,"end":1000,"episode":10000})");
    }
    // Replaces the whole login data, so nothing from an earlier event or country remains. The text
    // must be valid JSON, as the parse result is used unchecked.
    void setEvent(const char* json, const char* country = "FR") {
        player->connectionData =
            rt::Value::object({{"country", country}, {"event", *rt::Value::parseJSON(json)}});
    }
};

TEST_F(PlayerEventTest, Availability) {
    struct Case {
        const char* event;
        const char* country;
        rt::Value minLevel;
        bool available;
    };
    // No time has passed when these are asked. A start of 0 already counts as begun and an end of
    // 0 as over, so the span includes its start and excludes its end.
    const Case cases[] = {
        {R"({"type":"fair","start":0,"end":1000})", "FR", 5, true},
        {R"({"type":"fair","start":-5,"end":1})", "FR", 6, false},              // highest level 5 is below
        {R"({"type":"fair","start":0,"end":1000})", "FR", rt::Value(), false},  // no minimum: no event
        {R"({"type":"fair","start":10,"end":1000})", "FR", 5, false},
        {R"({"type":"fair","start":0,"end":0})", "FR", 5, false},
        {R"({"type":"independenceday","start":0,"end":1000})", "FR", 5, false},
        {R"({"type":"independenceday","start":0,"end":1000})", "US", 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        player->settings.config.set("eventMinLevel", c.minLevel);
        setEvent(c.event, c.country);
        EXPECT_EQ(player->eventAvailable(), c.available);
        EXPECT_EQ(player->eventType().has_value(), c.available);
    }
    // Without login data there is no event to offer.
    player->connectionData = rt::Value::null();
    EXPECT_FALSE(player->eventAvailable());
}

TEST_F(PlayerEventTest, CollectablesRunWhileAllowedAndConfigured) {
    EXPECT_EQ(player->eventType(), "fair");
    EXPECT_TRUE(player->eventCollect());
    EXPECT_TRUE(player->eventCollectInProgress());
    EXPECT_EQ(player->eventCollectiblesTotal(), 5);

    // 2 + 3 reaches the total of 5, which ends the collecting but does not claim the gift: that
    // takes its own call.
    player->eventCollectAdd(2);
    player->eventCollectAdd(3);
    EXPECT_EQ(player->eventCollectibles(), 5);
    EXPECT_FALSE(player->eventCollectInProgress());
    EXPECT_EQ(player->saveData.get("evcol-nb-f26"), rt::Value(5));
    EXPECT_FALSE(player->hasClaimedCollectiblesGift());
    player->claimCollectiblesGift();
    EXPECT_TRUE(player->hasClaimedCollectiblesGift());

    // With collectables switched off, the count reads 0 and additions are dropped, but the saved 5
    // stays as it was.
    player->settings.EVENT_COLLECTIBLES_ALLOWED = false;
    EXPECT_FALSE(player->eventCollect());
    EXPECT_EQ(player->eventCollectibles(), 0);
    player->eventCollectAdd(1);
    EXPECT_EQ(player->saveData.get("evcol-nb-f26"), rt::Value(5));

    // Switched on again first, so that the missing collect setting below can only come from
    // clearEvent, which removes the event and keeps the rest of the login data.
    player->settings.EVENT_COLLECTIBLES_ALLOWED = true;
    player->clearEvent();
    EXPECT_TRUE(player->event().isNull());
    EXPECT_FALSE(player->eventCollect());
    EXPECT_TRUE(player->connectionData.has("country"));
}

// The wait belongs to one episode: a spawn in episode 3 does not hold back episode 4, and an
// episode with no spawn so far is ready at once. With an interval of 1000 it is refused at 999 and
// ready at exactly 1000.
TEST_F(PlayerEventTest, SpawnIntervalPerEpisode) {
    EXPECT_TRUE(player->getEventCollectSpawnReady(3));
    player->hasSpawnedCollectibles(3, 2);
    EXPECT_FALSE(player->getEventCollectSpawnReady(3));
    EXPECT_TRUE(player->getEventCollectSpawnReady(4));
    loop.advance(999);
    EXPECT_FALSE(player->getEventCollectSpawnReady(3));
    loop.advance(1);
    EXPECT_TRUE(player->getEventCollectSpawnReady(3));

    // Without an interval, 30 seconds.
    player->settings.config.get("eventCollect").get("fair").asObject().erase("interval");
    // A new spawn is needed to start the wait again, since the last one is already a full interval
    // old.
    player->hasSpawnedCollectibles(3, 1);
    loop.advance(29999);
    EXPECT_FALSE(player->getEventCollectSpawnReady(3));
    loop.advance(1);
    EXPECT_TRUE(player->getEventCollectSpawnReady(3));
}

// The day number is the wall-clock date divided by one day: it turns at midnight UTC, which is
// 01:00 in Paris in March, not at local midnight.
TEST_F(PlayerEventTest, DailyLimitAcrossMidnight) {
    // Months count from 0, so 2 is March. 23:30 in Paris is 22:30 UTC on the same date.
    loop.setWallTime(rt::localTime(2026, 2, 10, 23, 30));
    const double today = std::floor(now() / Player::DAY);
    player->hasSpawnedCollectibles(1, 3);
    EXPECT_EQ(player->saveData.get("evcol-d-f26"), rt::Value(today));
    player->eventCollectAdd(1);
    player->eventCollectAdd(1);
    loop.advance(1000);
    // The limit counts what was collected, not what was spawned: three were spawned above, yet two
    // collected leave room for one more. Episode 2 has had no spawn, so its interval plays no part
    // here.
    EXPECT_TRUE(player->getEventCollectSpawnReady(2));  // two taken today, three allowed
    player->eventCollectAdd(1);
    EXPECT_FALSE(player->getEventCollectSpawnReady(2));

    loop.setWallTime(rt::localTime(2026, 2, 11, 0, 30));  // local midnight has passed
    EXPECT_EQ(std::floor(now() / Player::DAY), today);
    EXPECT_FALSE(player->getEventCollectSpawnReady(2));
    EXPECT_EQ(player->saveData.get("evcol-nbd-f26"), rt::Value(3));

    loop.setWallTime(rt::localTime(2026, 2, 11, 1, 0));  // 00:00 UTC: a new day
    // The check itself starts the new day: the saved daily count was still 3 before this call and
    // is 0 after it.
    EXPECT_TRUE(player->getEventCollectSpawnReady(2));
    EXPECT_EQ(player->saveData.get("evcol-nbd-f26"), rt::Value(0));
    player->hasSpawnedCollectibles(2, 1);
    player->eventCollectAdd(1);
    loop.advance(1000);
    EXPECT_TRUE(player->getEventCollectSpawnReady(2));
    // The overall count runs on across days, 3 + 1 = 4, while the daily one began again.
    EXPECT_EQ(player->saveData.get("evcol-nb-f26"), rt::Value(4));
}

// A missing daily maximum means no spawns at all, not an unlimited number.
TEST_F(PlayerEventTest, NoSpawnWithoutDailyMaximum) {
    // The erase works on the player's own settings, because get hands back the stored object and
    // not a copy.
    player->settings.config.get("eventCollect").get("fair").asObject().erase("maxDay");
    EXPECT_FALSE(player->getEventCollectSpawnReady(1));
}

}  // namespace
}  // namespace tesselgrove::test
