// Identity, lives, save-data flags and offers of the player record.
#include <gtest/gtest.h>

#include <cmath>

#include "PlayerFixture.h"
#include "support/ValueEquality.h"

namespace tesselgrove::test {
namespace {

// Fixes the defaults that a record has before any server data arrives. Times are in milliseconds,
// so the first daily reward is 24 hours away.
TEST_F(PlayerTest, NewRecord) {
    EXPECT_EQ(player->lives(), 5u);
    EXPECT_TRUE(player->hasLives());
    EXPECT_EQ(player->bucks, 0u);
    EXPECT_EQ(player->memberId(), "0");
    EXPECT_EQ(player->country(), "US");
    EXPECT_EQ(player->connectionType(), std::nullopt);
    EXPECT_FALSE(player->isPayer());
    EXPECT_EQ(player->registrationTime(), 0);
    EXPECT_EQ(player->dailyRewardTime(), 86400000);
    EXPECT_TRUE(player->hh().isNull());
    EXPECT_FALSE(player->hhAvailable());
    EXPECT_TRUE(player->event().isNull());
    EXPECT_FALSE(player->eventAvailable());
    // The exact text is compared after the reads above, so a getter that stored something in the
    // save data would fail here.
    EXPECT_EQ(player->saveData.toJSON(), R"({"__inc":0})");
    // NaN marks a date that was never set. It is unequal even to itself, so an equality check
    // could not be used.
    EXPECT_TRUE(std::isnan(player->freeLifeRequestDate));
}

// The getters read the connection data on each call, so replacing it is enough to change the
// identity. An Apple id wins when a Facebook id is present too. isPayer accepts only a real true,
// so the number 1 gives false, and an empty country falls back to "US" just as a missing one does.
TEST_F(PlayerTest, IdentityFromConnectionData) {
    struct Case {
        const char* data;
        const char* memberId;
        std::optional<std::string> type;
        bool payer;
        const char* country;
        double registered;
    };
    const Case cases[] = {
        {R"({})", "0", std::nullopt, false, "US", 0},
        {R"({"memberId":"42","facebookId":"fb1","isPayer":true,"country":"FR","registrationTime":7})", "42",
         "fb", true, "FR", 7},
        {R"({"memberId":"42","facebookId":"fb1","appleSignInId":"a1","isPayer":1,"country":""})", "42",
         "apple", false, "US", 0},
        {R"({"appleSignInId":"a1","facebookId":null,"registrationTime":0})", "0", "apple", false, "US", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        player->connectionData = *rt::Value::parseJSON(c.data);
        EXPECT_EQ(player->memberId(), c.memberId);
        EXPECT_EQ(player->connectionType(), c.type);
        EXPECT_EQ(player->isPayer(), c.payer);
        EXPECT_EQ(player->country(), c.country);
        EXPECT_EQ(player->registrationTime(), c.registered);
    }
}

// Lives are not stored but worked out from the date on which all of them will be back. Each period
// begun before that date costs one life: 1.5 periods ahead means two missing, so 5 - 2 = 3, with
// the next one due in half a period. Dates in the past give the full count, and from five periods
// on the count stays at 0.
TEST_F(PlayerTest, LivesFromOneDate) {
    struct Case {
        double ahead;  // lifeRecoveryDate - now, in periods
        unsigned lives;
        double recovery;  // lifeRecoveryTime, in periods
        double next;      // nextLifeTime, in periods
    };
    // On a whole number of periods the next life time is 0 even though lives are missing, as the
    // rows for 1 and 5 show. The last row has 40 periods to go, where a plain subtraction would
    // fall below zero.
    const Case cases[] = {
        {-3, 5, 0, 0},         {0, 5, 0, 0}, {0.001, 4, 0.001, 0.001}, {1, 4, 1, 0}, {1.5, 3, 1.5, 0.5},
        {4.25, 0, 4.25, 0.25}, {5, 0, 5, 0}, {40, 0, 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ahead);
        player->lifeRecoveryDate = now() + c.ahead * kPeriod;
        EXPECT_EQ(player->lives(), c.lives);
        // A small tolerance is needed because adding a fraction of a period to a large date
        // rounds.
        EXPECT_NEAR(player->lifeRecoveryTime(), c.recovery * kPeriod, 1e-3);
        EXPECT_NEAR(player->nextLifeTime(), c.next * kPeriod, 1e-3);
        EXPECT_EQ(player->hasLives(), c.lives > 0);
    }
}

TEST_F(PlayerTest, LivesComeBackAsTheClockRuns) {
    player->lifeRecoveryDate = now() + 1.5 * kPeriod;
    EXPECT_EQ(player->lives(), 3u);
    // Stops one millisecond before the boundary, while 1 period and 1 ms are still to go and two
    // lives are missing. The next step leaves exactly one period, which costs a single life.
    loop.advance(kPeriod / 2 - 1);
    EXPECT_EQ(player->lives(), 3u);
    loop.advance(1);
    EXPECT_EQ(player->lives(), 4u);
    EXPECT_EQ(player->nextLifeTime(), 0);
    loop.advance(kPeriod);
    EXPECT_EQ(player->lives(), 5u);
    loop.advance(kPeriod);
    EXPECT_EQ(player->lives(), 5u);
}

// A date far in the past would give a huge surplus if elapsed periods were simply added, so the
// count has to be cut at LIVES_MAX. The limit is read from the settings on each call, since the
// same record follows all three values.
TEST_F(PlayerTest, LivesNeverExceedTheMaximum) {
    for (unsigned max : {1u, 3u, 5u}) {
        player->settings.LIVES_MAX = max;
        for (double ahead : {-1e15, -1.0, 0.0, 0.5}) {
            player->lifeRecoveryDate = now() + ahead * kPeriod;
            EXPECT_LE(player->lives(), max);
        }
        player->lifeRecoveryDate = now() - kPeriod;
        EXPECT_EQ(player->lives(), max);
        player->setLivesInfiniteTime(kPeriod);
        EXPECT_EQ(player->lives(), max);
        // Ends the infinite period, so that the next limit is again tested through the recovery
        // date.
        player->setLivesInfiniteTime(0);
    }
}

// Infinite lives cover the normal count without pausing it. The recovery date is left untouched,
// and time spent in the infinite period still counts towards recovery.
TEST_F(PlayerTest, InfiniteLives) {
    player->lifeRecoveryDate = now() + 10 * kPeriod;
    EXPECT_EQ(player->lives(), 0u);
    EXPECT_FALSE(player->hasLives());

    player->setLivesInfiniteTime(7200000);
    EXPECT_DOUBLE_EQ(player->livesInfiniteDate, now() + 7200000);
    EXPECT_TRUE(player->livesInfinite());
    EXPECT_EQ(player->lives(), 5u);
    EXPECT_TRUE(player->hasLives());

    loop.advance(7200000 - 1);
    EXPECT_EQ(player->livesInfiniteTime(), 1);
    EXPECT_EQ(player->lives(), 5u);
    // The end is exclusive: at the very millisecond of the date the infinite lives are over.
    loop.advance(1);
    EXPECT_FALSE(player->livesInfinite());
    EXPECT_EQ(player->livesInfiniteTime(), 0);
    // 10 periods minus the 4 that passed: 6 periods still to go.
    EXPECT_EQ(player->lives(), 0u);
    // Two more periods leave 6 - 2 = 4 to go, and 5 - 4 gives one life.
    loop.advance(2 * kPeriod);
    EXPECT_EQ(player->lives(), 1u);
}

// A period that is zero, negative, not a number, null or undefined cannot be divided by, so the
// default is used. With a date 1.5 default periods ahead, the 3 lives prove which period was
// taken.
TEST_F(PlayerTest, BrokenLifeRecoveryTimeFallsBackWithOneWarning) {
    const rt::Value broken[] = {0, -60000, "soon", rt::Value::null(), rt::Value()};
    for (const rt::Value& period : broken) {
        SCOPED_TRACE(period.toJSON());
        // The warning comes once per record, so each value gets a new one.
        auto p = make(rt::Value::object({{"lifeRecoveryTime", period}}));
        p->lifeRecoveryDate = now() + 1.5 * Player::DEFAULT_LIFE_RECOVERY_TIME;
        // Remembers where the log stands, so that only the traces of this record are searched.
        std::size_t mark = lib::Log::traces().size();
        EXPECT_EQ(p->lives(), 3u);
        EXPECT_DOUBLE_EQ(p->nextLifeTime(), 0.5 * Player::DEFAULT_LIFE_RECOVERY_TIME);
        EXPECT_EQ(p->lives(), 3u);
        std::string trace = traceSince(mark);
        std::size_t first = trace.find("lifeRecoveryTime");
        ASSERT_NE(first, std::string::npos);
        EXPECT_NE(trace.find(" ! "), std::string::npos);
        // Searches on from just behind the first mention. A second one would mean that the
        // repeated calls to lives() or nextLifeTime() warned again.
        EXPECT_EQ(trace.find("lifeRecoveryTime", first + 1), std::string::npos) << trace;
    }
    // A number written as text is a valid period and is converted, unlike "soon".
    auto p = make(rt::Value::object({{"lifeRecoveryTime", "60000"}}));
    EXPECT_EQ(p->lifePeriod(), 60000);
}

// The record keeps the date of the reward and works out the time left, which stops at 0 once the
// date has passed.
TEST_F(PlayerTest, DailyRewardTime) {
    loop.advance(1000);
    EXPECT_EQ(player->dailyRewardTime(), 86400000 - 1000);
    player->setDailyRewardTime(5000);
    EXPECT_DOUBLE_EQ(player->dailyRewardDate, now() + 5000);
    loop.advance(6000);
    EXPECT_EQ(player->dailyRewardTime(), 0);
}

// A popup may be shown while its stored count is below the limit, so a limit of 2 allows exactly
// two views. A limit of -1 removes the restriction.
TEST_F(PlayerTest, PopupCounters) {
    EXPECT_TRUE(player->canSeePopup("rate", 2));
    player->seenPopup("rate");
    EXPECT_TRUE(player->canSeePopup("rate", 2));
    player->seenPopup("rate");
    EXPECT_FALSE(player->canSeePopup("rate", 2));
    EXPECT_TRUE(player->canSeePopup("rate", 3));
    EXPECT_TRUE(player->canSeePopup("rate", -1));
    EXPECT_EQ(player->saveData.get("pop-rate"), rt::Value(2));
    // A count of 0 always allows, even with no views allowed.
    EXPECT_TRUE(player->canSeePopup("other", 0));
    player->seenPopup("other");
    EXPECT_FALSE(player->canSeePopup("other", 0));
    EXPECT_TRUE(player->canSeePopup("other", -1));
    // Counters that came back from the server as texts still count.
    player->saveData.set("pop-srv", "4");
    EXPECT_FALSE(player->canSeePopup("srv", 4));
    player->seenPopup("srv");
    // The text "4" is turned into a number before one is added, and the counter is stored as a
    // number from then on.
    EXPECT_EQ(player->saveData.get("pop-srv"), rt::Value(5));
}

TEST_F(PlayerTest, SaveDataFlags) {
    EXPECT_FALSE(player->hasSeenCrossPromo("x"));
    player->seenCrossPromo("x");
    EXPECT_TRUE(player->hasSeenCrossPromo("x"));
    // The second argument is the number of views needed, and one view is not yet two.
    EXPECT_FALSE(player->hasSeenCrossPromo("x", 2));

    EXPECT_FALSE(player->hasDoneTutorial("booster.fork"));
    player->doneTutorial("booster.fork");
    EXPECT_TRUE(player->hasDoneTutorial("booster.fork"));
    EXPECT_EQ(player->saveData.get("t-booster.fork"), rt::Value(1));

    EXPECT_FALSE(player->hasSharedEpisode("3"));
    player->sharedEpisode("3");
    EXPECT_TRUE(player->hasSharedEpisode("3"));

    // With no date stored, the time is counted from 0 and so equals the current time. Once a date
    // is set, the result is the time passed since then.
    EXPECT_EQ(player->seenEventClientTime(), now());
    player->setSeenEventClientDate(now() - 500);
    EXPECT_EQ(player->seenEventClientTime(), 500);
    EXPECT_EQ(player->unlockedEventClientIndex(), 0u);
    player->setUnlockedEventClientIndex(3);
    EXPECT_EQ(player->unlockedEventClientIndex(), 3u);

    EXPECT_FALSE(player->hasUsedPack("starter"));
    player->usedPack("starter");
    EXPECT_TRUE(player->hasUsedPack("starter"));
    EXPECT_FALSE(player->hasUsedCode("GIFT"));
    player->usedCode("GIFT");
    EXPECT_TRUE(player->hasUsedCode("GIFT"));
    EXPECT_EQ(player->saveData.get("code-GIFT"), rt::Value(true));

    // A save-data map replaced by something else is made again on the next write.
    player->saveData = rt::Value::null();
    EXPECT_FALSE(player->hasDoneTutorial("a"));
    player->doneTutorial("a");
    EXPECT_TRUE(player->hasDoneTutorial("a"));
}

// The interval has to be exceeded, not just reached: at 60000 ms the popup is still held back and
// at 60001 it may show.
TEST_F(PlayerTest, PremiumPackPopupInterval) {
    EXPECT_TRUE(player->canShowPremiumPackPopup());
    player->shownPremiumPackPopup();
    EXPECT_TRUE(player->canShowPremiumPackPopup());  // no interval configured

    // The interval is read at the time of the check, so it also applies to the showing recorded
    // before it was configured.
    player->settings.config.set("premiumPackPopupInterval", 60000);
    EXPECT_FALSE(player->canShowPremiumPackPopup());
    loop.advance(60000);
    EXPECT_FALSE(player->canShowPremiumPackPopup());
    loop.advance(1);
    EXPECT_TRUE(player->canShowPremiumPackPopup());
    player->shownPremiumPackPopup();
    EXPECT_FALSE(player->canShowPremiumPackPopup());
    player->resetPremiumPackPopup();
    EXPECT_TRUE(player->canShowPremiumPackPopup());
    // The reset stores 0 and keeps the key.
    EXPECT_EQ(player->saveData.get("premPack"), rt::Value(0));
}

// The offer runs from start up to but not including end, both measured from when the record was
// made. With an end of 3600000 it is there at 3599999 and gone at 3600000. A missing start means
// not available, yet hh() still returns the data.
TEST_F(PlayerTest, HappyHour) {
    EXPECT_EQ(player->hhType(), "gift");
    EXPECT_EQ(player->hhDuration(), 0);
    struct Case {
        const char* hh;
        double elapsed;  // ms since the record was made
        bool available;
    };
    const Case cases[] = {
        {R"({"start":0,"end":3600000,"type":"bucks"})", 0, true},
        {R"({"start":-10,"end":3600000})", 3599999, true},
        {R"({"start":0,"end":3600000})", 3600000, false},  // end shorter than the time since
        {R"({"start":5000,"end":3600000})", 0, false},     // not started
        {R"({"start":0,"end":0})", 0, false},
        {R"({"end":3600000})", 0, false},  // no start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hh);
        // Each row needs a new record, because the shared player grows older with every advance of
        // the clock.
        auto p = make();
        p->connectionData = rt::Value::object({{"hh", *rt::Value::parseJSON(c.hh)}});
        loop.advance(c.elapsed);
        EXPECT_EQ(p->hhAvailable(), c.available);
        EXPECT_FALSE(p->hh().isNull());
    }
    player->connectionData = rt::Value::object({{"hh", *rt::Value::parseJSON(R"({"end":50,"type":""})")}});
    // The clock has moved on by almost two hours in the loop, so 50 shows that the duration is the
    // plain end value and not the time left. An empty type is treated like a missing one.
    EXPECT_EQ(player->hhDuration(), 50);
    EXPECT_EQ(player->hhType(), "gift");
}

TEST_F(PlayerTest, StarterPack) {
    auto item = [](const char* packData) {
        return rt::Value::object({{"id", "starter"}, {"packData", *rt::Value::parseJSON(packData)}});
    };
    player->connectionData = rt::Value::object({{"memberId", "42"}, {"registrationTime", 1000}});

    EXPECT_FALSE(player->packAvailable());
    EXPECT_TRUE(player->isValidPack(item("{}")));
    // The lower limit is inclusive and the upper one exclusive, so a registration time of 1000
    // fits 1000 to 1001 but not a maximum of 1000.
    EXPECT_TRUE(player->isValidPack(item(R"({"minRegistrationTime":1000,"maxRegistrationTime":1001})")));
    EXPECT_FALSE(player->isValidPack(item(R"({"minRegistrationTime":1001})")));
    EXPECT_FALSE(player->isValidPack(item(R"({"maxRegistrationTime":1000})")));
    // Present keys count even without a usable value.
    EXPECT_FALSE(player->isValidPack(item(R"({"maxRegistrationTime":null})")));

    // With a code only the code's flag matters.
    player->pack = item(R"({"code":"WELCOME","maxRegistrationTime":5000})");
    player->usedPack("starter");
    EXPECT_TRUE(player->packAvailable());
    // 4000 is the maximum of 5000 less the registration time of 1000. It drops to 0 once the code
    // has been used.
    EXPECT_EQ(player->packDuration(), 4000);
    player->usedCode("WELCOME");
    EXPECT_FALSE(player->packAvailable());
    EXPECT_EQ(player->packDuration(), 0);

    // Without a code only the pack's flag matters.
    player->pack = item(R"({})");
    EXPECT_FALSE(player->packAvailable());
    // The used flag is kept under "pack-" and the id, and removing it directly makes the pack
    // available again.
    player->saveData.asObject().erase("pack-starter");
    EXPECT_TRUE(player->packAvailable());
    // Without a maximum there is no end to count to, so 0 here does not mean that the pack is
    // gone.
    EXPECT_EQ(player->packDuration(), 0);

    // A member list limits the pack to the ids in it, which are compared with the memberId "42"
    // set above.
    player->pack = item(R"({"members":["7","42"]})");
    EXPECT_TRUE(player->packAvailable());
    player->pack = item(R"({"members":["7"]})");
    EXPECT_FALSE(player->packAvailable());
}

}  // namespace
}  // namespace tesselgrove::test
