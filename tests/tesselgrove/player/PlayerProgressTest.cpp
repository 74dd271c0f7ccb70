// Levels, episodes, requirements, boosters, friends and restaurant clients of the player record.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "runtime/Random.h"
#include "tesselgrove/model/Booster.h"
#include "tesselgrove/model/BoosterSet.h"
#include "tesselgrove/model/Friend.h"
#include "tesselgrove/model/levels/LevelSet.h"

namespace tesselgrove::test {
namespace {

// Turns a missing level into 0. The levels here have ids from 1 up, so a failed lookup shows as a
// plain number mismatch instead of a null dereference.
std::uint32_t idOf(const std::shared_ptr<Level>& l) {
    return l ? l->id : 0;
}

// Level ids are one-based over the main levels, while ids from EVENT_LEVEL_ID_START upwards count
// into levelsEvent from zero. With 20 main and 3 event levels, 20 and 10002 are the last ids that
// find anything. 0, -1, 21 and 10003 fall just outside a range and must give null.
TEST_F(PlayerTest, LevelAndEpisodeLookups) {
    addLevels(20);
    for (std::uint32_t i = 0; i < 3; ++i) {
        player->levelsEvent.push_back(std::make_shared<Level>(Player::EVENT_LEVEL_ID_START + i));
        player->episodesEvent.push_back(std::make_shared<Episode>());
    }
    addEpisode(1, 11);
    addEpisode(11, 21);

    EXPECT_EQ(player->getLevel(0), nullptr);
    EXPECT_EQ(player->getLevel(-1), nullptr);
    EXPECT_EQ(idOf(player->getLevel(1)), 1u);
    EXPECT_EQ(idOf(player->getLevel(20)), 20u);
    EXPECT_EQ(player->getLevel(21), nullptr);
    EXPECT_EQ(idOf(player->getLevel(10000)), 10000u);
    EXPECT_EQ(idOf(player->getLevel(10002)), 10002u);
    EXPECT_EQ(player->getLevel(10003), nullptr);

    // Episode ids are zero-based, unlike level ids, so 0 is a real episode here. The event
    // episodes were made without ids, so 10000 finds the first of them by its place in the list.
    EXPECT_EQ(player->getEpisode(0), player->episodes[0]);
    EXPECT_EQ(player->getEpisode(1), player->episodes[1]);
    EXPECT_EQ(player->getEpisode(2), nullptr);
    EXPECT_EQ(player->getEpisode(10000), player->episodesEvent[0]);
    EXPECT_EQ(player->getEpisode(10003), nullptr);
    EXPECT_TRUE(player->isLastEpisode(*player->episodes[1]));
    EXPECT_FALSE(player->isLastEpisode(*player->episodes[0]));

    // An event level's episode is found after the main ones.
    player->episodesEvent[1]->minLevel = 10001;
    // maxLevel is exclusive, so this episode holds 10001 and 10002. Level 10000 exists but lies
    // below minLevel, and it must give null rather than the nearest episode.
    player->episodesEvent[1]->maxLevel = 10003;
    EXPECT_EQ(player->getEpisodeFromLevel(*player->getLevel(12)), player->episodes[1]);
    EXPECT_EQ(player->getEpisodeFromLevel(*player->getLevel(10002)), player->episodesEvent[1]);
    EXPECT_EQ(player->getEpisodeFromLevel(*player->getLevel(10000)), nullptr);
}

// The walk starts at the first level and returns the last one in an unbroken run of scored levels.
// With levels 1 to 4 scored it returns 4, not the next one to play. When nothing is scored it
// falls back to level 1, so null means that there are no levels at all.
TEST_F(PlayerTest, HighestLevel) {
    EXPECT_EQ(player->highestLevel(), nullptr);
    addLevels(6);
    EXPECT_EQ(idOf(player->highestLevel()), 1u);
    for (int i = 0; i < 4; ++i) player->levels[i]->highestScore = 100;
    EXPECT_EQ(idOf(player->highestLevel()), 4u);
    player->levels[2]->highestScore = 0;  // a gap ends the walk
    EXPECT_EQ(idOf(player->highestLevel()), 2u);
    for (auto& l : player->levels) l->highestScore = 100;
    EXPECT_EQ(idOf(player->highestLevel()), 6u);
}

// The current episode comes from episodeId cut down to two limits, one from the config and one
// from the settings. The highest episode is worked out from the episode states instead and takes
// no notice of episodeId.
TEST_F(PlayerTest, CurrentAndHighestEpisode) {
    for (int i = 0; i < 8; ++i) addEpisode(i * 10 + 1, i * 10 + 11);
    player->episodeId = 5;
    EXPECT_EQ(player->currentEpisode()->id, 5u);
    player->settings.config.set("episodes", rt::Value::object({{"maxEpisodeId", 3}}));
    EXPECT_EQ(player->currentEpisode()->id, 3u);
    // The config limit of 3 is still set here, so the result of 2 shows that the smaller limit
    // wins.
    player->settings.EPISODES_MAX_ID = 2;
    EXPECT_EQ(player->currentEpisode()->id, 2u);
    player->episodeId = 30;
    player->settings.EPISODES_MAX_ID = 75;
    // With the config limit gone, only 75 remains and 30 passes uncut. Just eight episodes exist,
    // so the result is null, not the last episode.
    player->settings.config.set("episodes", rt::Value::object());
    EXPECT_EQ(player->currentEpisode(), nullptr);

    EXPECT_EQ(player->highestEpisode()->id, 7u);  // nothing owned: the last
    // A complete episode followed by an owned one gives the owned one, id 1, and the later
    // episodes in their initial state are not considered.
    player->episodes[0]->state = Episode::STATE_COMPLETE;
    player->episodes[1]->state = Episode::STATE_OWNED;
    EXPECT_EQ(player->highestEpisode()->id, 1u);
    for (auto& e : player->episodes) e->state = Episode::STATE_OWNED;
    EXPECT_EQ(player->highestEpisode()->id, 7u);
}

// Unlike highestLevel, this gives the level to play next, which is the first one in the episode's
// set without a score. With 6 and 7 scored it is 8. A null episode is accepted and gives null.
TEST_F(PlayerTest, LevelToPlayInAnEpisode) {
    addLevels(12);
    auto episode = addEpisode(6, 11);
    EXPECT_EQ(player->getEpisodeHighestLevel(nullptr), nullptr);
    EXPECT_EQ(idOf(player->getEpisodeHighestLevel(episode)), 6u);
    EXPECT_EQ(episode->levelSet, episode->mainLevelSet());
    for (std::uint32_t id = 6; id <= 7; ++id) player->levels[id - 1]->highestScore = 100;
    EXPECT_EQ(idOf(player->getEpisodeHighestLevel(episode)), 8u);
    for (std::uint32_t id = 6; id <= 10; ++id) player->levels[id - 1]->highestScore = 100;
    EXPECT_EQ(idOf(player->getEpisodeHighestLevel(episode)), 10u);  // capped at the last level

    // Ids without a level are skipped.
    auto beyond = addEpisode(11, 16);
    // Level 11 needs a score so that the walk moves on to id 40, which has no level. Stopping
    // there would give null, while skipping it reaches the unscored level 12.
    player->levels[10]->highestScore = 100;
    beyond->levelSet = std::make_shared<LevelSet>();
    beyond->levelSet->levelIds = {11, 40, 12};
    EXPECT_EQ(idOf(player->getEpisodeHighestLevel(beyond)), 12u);
}

// Stars follow from the score: here 1000 earns one, 2000 and 2500 earn two and 3000 earns three.
// The total ends at the first level without a score, so the points of levels 5 to 10 add nothing
// to the 6 stars. The averages below take in unscored levels too.
TEST_F(PlayerTest, LevelsOfEpisodeAndStars) {
    addLevels(12, 0);
    const std::uint32_t scores[] = {2500, 1000, 3000, 0, 3000, 2000, 2000, 2000, 2000, 2000};
    for (std::size_t i = 0; i < std::size(scores); ++i) player->levels[i]->highestScore = scores[i];
    EXPECT_EQ(player->getTotalStars(), 2u + 1 + 3);  // stops at level 4

    auto first = addEpisode(1, 6);
    auto last = addEpisode(9, 20);  // runs past the known levels
    std::vector<std::uint32_t> ids;
    for (auto& l : player->getLevelsOfEpisode(*last)) ids.push_back(l->id);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{9, 10, 11, 12}));
    EXPECT_EQ(player->getLevelsOfEpisode(*first).size(), 5u);

    EXPECT_EQ(player->getAverageStarsForEpisode(*first), 0);  // not complete
    first->state = Episode::STATE_COMPLETE;
    // Level 4 has no score, which still earns one star.
    EXPECT_DOUBLE_EQ(player->getAverageStarsForEpisode(*first), (2.0 + 1 + 3 + 1 + 3) / 5);
    last->state = Episode::STATE_COMPLETE;
    // Levels 9 and 10 earn two stars each, and 11 and 12 have no score and count one each, which
    // gives 6 / 4 = 1.5. The divisor is the number of levels found, not the 11 ids that the range
    // 9 to 20 spans.
    EXPECT_DOUBLE_EQ(player->getAverageStarsForEpisode(*last), (2.0 + 2 + 1 + 1) / 4);
    // A complete episode that covers no known level gives 0, so the average must not divide by the
    // empty count.
    auto empty = addEpisode(30, 40, Episode::STATE_COMPLETE);
    EXPECT_EQ(player->getAverageStarsForEpisode(*empty), 0);

    LevelSet set;
    set.levelIds = {1, 3, 99, 0};
    // Ids 99 and 0 match no level and are left out of both the sum and the divisor: (2 + 3) / 2 =
    // 2.5.
    EXPECT_DOUBLE_EQ(player->getAverageStarsForLevelSet(set), 2.5);
    set.levelIds = {99};
    EXPECT_EQ(player->getAverageStarsForLevelSet(set), 0);
}

// A non-empty "*" entry wins over the episode's own and is returned without a look at the friend
// count. An empty one lets the own entry through. There "invite" holds only from
// freeEpisodeMinFriends friends upwards, so one friend gives no requirement and two give "invite".
// Other values, such as "stars", do not depend on friends.
TEST_F(PlayerTest, EpisodeRequirements) {
    auto episode = addEpisode(11, 21);
    // The requirement map is keyed by episode id, so the id is set to match the "4" in the table.
    episode->id = 4;
    struct Case {
        const char* requirements;
        int friendCount;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {R"({"*":"invite","4":"free"})", 0, "invite"},  // "*" stands for every episode, unchanged
        {R"({"*":"","4":"invite"})", 0, std::nullopt},  // too few friends
        {R"({"4":"invite"})", 1, std::nullopt},
        {R"({"4":"invite"})", 2, "invite"},
        {R"({"4":"stars"})", 0, "stars"},
        {R"({"5":"free"})", 0, std::nullopt},
        {R"({})", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requirements);
        player->settings.config.set(
            "episodes", rt::Value::object({{"requirements", *rt::Value::parseJSON(c.requirements)}}));
        player->settings.config.set("facebook", rt::Value::object({{"freeEpisodeMinFriends", 2}}));
        // getFriend creates a record for an id it does not know, which is how the loop below
        // builds up the count. Clearing the map first keeps a row's count independent of the rows
        // before it.
        player->friends = rt::Value::null();
        for (int i = 0; i < c.friendCount; ++i) player->getFriend("f" + std::to_string(i));
        EXPECT_EQ(player->getRequirementsForEpisode(*episode), c.expected);
    }
}

// The result is the time left in milliseconds and does not go below zero: 1000 ms past the date it
// is 0, not -1000. An episode without a date also gives 0.
TEST_F(PlayerTest, EpisodeUnlockTime) {
    auto episode = addEpisode(1, 11);
    EXPECT_EQ(player->getEpisodeUnlockTime(*episode), 0);
    episode->unlockDate = now() + 5000;
    EXPECT_EQ(player->getEpisodeUnlockTime(*episode), 5000);
    loop.advance(6000);
    EXPECT_EQ(player->getEpisodeUnlockTime(*episode), 0);
}

// The number for a booster is the level that must have a score before the booster opens. Fork
// needs level 3. Knife names level 99, which does not exist, so it stays locked. A value of 0 and
// a missing entry both mean open from the start.
TEST_F(PlayerTest, BoosterUnlockByLevel) {
    addLevels(5);
    player->settings.config.set("boosterLevels", rt::Value::object({{"fork", 3}, {"knife", 99}, {"duo", 0}}));
    BoosterSet& set = *player->boosters;
    rt::Value levels = player->settings.config.get("boosterLevels");
    EXPECT_FALSE(player->isBoosterUnlocked(*set.fork));
    EXPECT_FALSE(set.isUnlocked(*set.fork, nullptr, levels));  // the set asks its player
    player->levels[2]->highestScore = 10;
    EXPECT_TRUE(player->isBoosterUnlocked(*set.fork));
    EXPECT_TRUE(set.isUnlocked(*set.fork, nullptr, levels));
    EXPECT_FALSE(player->isBoosterUnlocked(*set.knife));  // no such level
    EXPECT_TRUE(player->isBoosterUnlocked(*set.duo));
    EXPECT_TRUE(player->isBoosterUnlocked(*set.bomb));  // no entry
}

TEST_F(PlayerTest, Friends) {
    EXPECT_FALSE(player->hasFriends());
    EXPECT_TRUE(player->getFriends().empty());
    // Any key but the expected one would give "?", so asking for a wrong text would show up in the
    // friend's name.
    player->settings.translate = [](std::string_view key) { return key == "general.me" ? "Me" : "?"; };
    // This makes "100" the player's own id, and getFriend gives that record the translated name
    // instead of the one it holds.
    player->connectionData = rt::Value::object({{"facebookId", "100"}});

    auto made = player->getFriend("7");
    EXPECT_EQ(made->id, "7");
    EXPECT_EQ(made->name, "");
    // The same pointer comes back, so changes made to a friend are seen by later callers.
    EXPECT_EQ(player->getFriend("7"), made);
    EXPECT_TRUE(player->hasFriends());

    auto anna = player->getFriend("8");
    anna->name = "Anna Smith";
    anna->isAppUser = true;
    anna->level = 12;
    auto bob = player->getFriend("9");
    bob->name = "BOB";
    bob->isAppUser = true;
    bob->level = 25;
    made->isAppUser = false;
    auto me = player->getFriend("100");
    EXPECT_EQ(me->name, "Me");
    me->name = "Someone";
    EXPECT_EQ(player->getFriend("100")->name, "Me");  // renamed on every call

    auto ids = [](const std::vector<std::shared_ptr<Friend>>& list) {
        std::vector<std::string> out;
        for (auto& f : list) out.push_back(f->id.value_or("-"));
        return out;
    };
    EXPECT_EQ(ids(player->getFriends()), (std::vector<std::string>{"7", "8", "9", "100"}));
    EXPECT_EQ(ids(player->getFilterFriends(true)), (std::vector<std::string>{"8", "9"}));
    // The search text matches anywhere in the name and ignores case: "b" finds "BOB" and "SMI"
    // finds "Anna Smith".
    EXPECT_EQ(ids(player->getFilterFriends(false, "b")), (std::vector<std::string>{"9"}));
    EXPECT_EQ(ids(player->getFilterFriends(true, "SMI")), (std::vector<std::string>{"8"}));

    // Of the two friends given a level, 12 lies within 11 to 21 and 25 lies past it.
    auto episode = addEpisode(11, 21);
    EXPECT_EQ(ids(player->getFriendsAtEpisode(*episode)), (std::vector<std::string>{"8"}));

    // A plain entry (as a cache may hold) becomes a friend record with its data.
    player->friends.set("5", rt::Value::object({{"name", "Cleo"}, {"is_app_user", true}}));
    // The entry carries no id of its own, so the record takes it from the key. The stored name
    // is_app_user ends up in isAppUser.
    auto cleo = player->getFriend("5");
    EXPECT_EQ(cleo->id, "5");
    EXPECT_EQ(cleo->name, "Cleo");
    EXPECT_TRUE(cleo->isAppUser);
}

// A source that always gives the same reading.
class FixedRandom : public rt::Random {
public:
    explicit FixedRandom(double v) : v_(v) {}
    double next() override { return v_; }

private:
    double v_;
};

// Sets up two client groups, each a pair of a level and the client types it adds. Event clients
// are keyed by event type, and the minimum event level of 1 lets even a new player take part.
class PlayerClientsTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        addLevels(12);
        player->settings.config.set("clientLevels", *rt::Value::parseJSON(R"([[0,[1,2,3]],[12,[4,5]]])"));
        player->settings.config.set("eventMinLevel", 1);
        player->settings.EVENT_CLIENTS = *rt::Value::parseJSON(R"({"fair":[9],"duo":[7,8]})");
    }
    // The random source belongs to the whole process, so a fixed one left in place would reach the
    // tests that run afterwards.
    void TearDown() override { rt::setRandom(nullptr); }
    // Replaces all connection data, so a second call ends the earlier event. The event starts at 0
    // and ends at 1000, and these tests leave the clock alone, so it stays running.
    void startEvent(const char* type) {
        player->connectionData =
            rt::Value::object({{"event", rt::Value::object({{"type", type}, {"start", 0}, {"end", 1000}})}});
    }
};

TEST_F(PlayerClientsTest, GroupsJoinTwoLevelsEarly) {
    using V = std::vector<std::uint32_t>;
    EXPECT_EQ(player->getClientTypes(), (V{1, 2, 3}));
    // Levels 1 to 9 have no score, so highestLevel would still answer 1. The group opens because
    // level 12 - 2 = 10 itself has a score.
    player->levels[9]->highestScore = 100;  // level 10 opens the group of level 12
    EXPECT_EQ(player->getClientTypes(), (V{1, 2, 3, 4, 5}));

    // Below level 1 counts as level 1; past the last level as the last.
    player->settings.config.set("clientLevels", *rt::Value::parseJSON(R"([[2,[6]],[100,[8]]])"));
    // The group of level 2 looks at level 0, which is raised to 1, and so it waits for a score
    // there. A group of level 0, as in the fixture, is open without any score. The group of level
    // 100 looks at 98, which is cut to level 12.
    EXPECT_EQ(player->getClientTypes(), V{});
    player->levels[0]->highestScore = 100;
    EXPECT_EQ(player->getClientTypes(), (V{6}));
    player->levels[11]->highestScore = 100;
    EXPECT_EQ(player->getClientTypes(), (V{6, 8}));
}

// An event client goes in at the front and again after each three ordinary ones, so it takes
// places 0 and 4 of the result. The event's clients are used in turn: "duo" puts 7 first and then
// 8, while "fair" has only 9 to repeat.
TEST_F(PlayerClientsTest, EventClientsAreInsertedEveryFourth) {
    using V = std::vector<std::uint32_t>;
    player->levels[9]->highestScore = 100;
    startEvent("fair");
    EXPECT_EQ(player->getClientTypes(), (V{9, 1, 2, 3, 9, 4, 5}));
    startEvent("duo");
    EXPECT_EQ(player->getClientTypes(), (V{7, 1, 2, 3, 8, 4, 5}));
    startEvent("other");  // no clients for this event
    EXPECT_EQ(player->getClientTypes(), (V{1, 2, 3, 4, 5}));
    startEvent("fair");
    player->settings.config.set("clientLevels", rt::Value::array());
    EXPECT_EQ(player->getClientTypes(), V{});  // an empty list stays empty
    // Type 0 stands for no client, and the index stays at 0 instead of being drawn from an empty
    // list.
    EXPECT_EQ(player->checkNextClientType(), 0u);
    EXPECT_EQ(player->clientIndex(), 0u);
}

// The random value only chooses where the walk starts, so the fixed source must be in place before
// the cursor is first read. Checking the next client leaves the cursor alone, while
// getNextClientType returns the current type and then moves on. From index 1 that gives 2, 3, then
// 1 after the wrap, then 2.
TEST_F(PlayerClientsTest, NextClientWalksAndWraps) {
    rt::setRandom(std::make_shared<FixedRandom>(0.5));
    EXPECT_EQ(player->clientIndex(), 1u);  // floor(0.5 * 3)
    EXPECT_EQ(player->checkNextClientType(), 2u);
    std::vector<std::uint32_t> walk;
    for (int i = 0; i < 4; ++i) walk.push_back(player->getNextClientType());
    EXPECT_EQ(walk, (std::vector<std::uint32_t>{2, 3, 1, 2}));
    // The cursor is shared by every record of the process.
    auto other = make(player->settings.config);
    // The second record needs the levels to build the same client list. A cursor of its own would
    // start at index 1 and give 2, so 3 shows that it goes on from the first record's walk.
    other->levels = player->levels;
    EXPECT_EQ(other->getNextClientType(), 3u);
}

}  // namespace
}  // namespace tesselgrove::test
