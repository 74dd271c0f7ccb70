/*
 * Checks how an episode derives its state, level sets, star requirement and title from its id and
 * level range, and what its JSON form holds. Most tests build an episode with the helper below and
 * compare the answers with values worked by hand. The states at load and at login come from the
 * next level to play, so the interesting numbers lie just before, on and past the edges of the
 * range. The random level set is checked by a second generator with the same seed, which makes the
 * number and order of draws part of the contract.
 */
#include <gtest/gtest.h>

#include "lib/localization/Lang.h"
#include "lib/utils/JSONUtils.h"
#include "lib/utils/MathPseudoRandom.h"
#include "tesselgrove/model/Episode.h"
#include "tesselgrove/model/levels/LevelSet.h"

namespace tesselgrove {
namespace {

// maxLevel is exclusive: episode(2, 31, 46) holds levels 31 to 45, which makes 15.
std::shared_ptr<Episode> episode(std::uint32_t id, std::uint32_t minLevel, std::uint32_t maxLevel) {
    auto e = std::make_shared<Episode>();
    e->id = id;
    e->minLevel = minLevel;
    e->maxLevel = maxLevel;
    return e;
}

TEST(Episode, PredicatesByState) {
    struct Case {
        std::string_view state;
        bool complete, owned, locked, unlocked, wip, upgrade;
    };
    // The predicates overlap: a complete episode is also owned, and one in progress is also
    // locked. An episode that needs an upgrade is neither locked nor unlocked, so code that asks
    // only isLocked() does not catch it.
    const Case cases[] = {
        {Episode::STATE_UPGRADE_REQUIRED, false, false, false, false, false, true},
        {Episode::STATE_WIP, false, false, true, false, true, false},
        {Episode::STATE_LOCKED, false, false, true, false, false, false},
        {Episode::STATE_UNLOCKED, false, false, false, true, false, false},
        {Episode::STATE_OWNED, false, true, false, false, false, false},
        {Episode::STATE_COMPLETE, true, true, false, false, false, false},
    };
    for (const auto& c : cases) {
        Episode e;
        e.state = std::string(c.state);
        EXPECT_EQ(e.isComplete(), c.complete) << c.state;
        EXPECT_EQ(e.isOwned(), c.owned) << c.state;
        EXPECT_EQ(e.isLocked(), c.locked) << c.state;
        EXPECT_EQ(e.isUnlocked(), c.unlocked) << c.state;
        EXPECT_EQ(e.isWIP(), c.wip) << c.state;
        EXPECT_EQ(e.requiresUpgrade(), c.upgrade) << c.state;
    }
    EXPECT_EQ(Episode().state, Episode::STATE_LOCKED);
}

TEST(Episode, MainLevelSetIsBuiltOnce) {
    auto e = episode(2, 31, 46);
    EXPECT_EQ(e->totalLevels(), 15u);
    auto set = e->mainLevelSet();
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->isMain());
    ASSERT_EQ(set->levelIds.size(), 15u);
    for (std::uint32_t i = 0; i < 15; ++i) EXPECT_EQ(set->levelIds[i], 31 + i);
    // The second call gives the same object, so a change made to the set through one pointer is
    // seen through the other.
    EXPECT_EQ(e->mainLevelSet(), set);
}

TEST(Episode, RandomLevelSetDrawsDistinctIdsFromTheSeededSource) {
    auto e = episode(2, 31, 46);
    lib::MathPseudoRandom random(77), replay(77);
    // Asking for 100 ids from a range of 15 gives the 15 there are, without repeats.
    auto all = e->createRandomLevelSet(100, random);
    EXPECT_EQ(all->type, LevelSet::TYPE_MAINTENANCE);
    ASSERT_EQ(all->levelIds.size(), 15u);
    // In draw order: the first draw of each id.
    std::vector<std::uint32_t> expected;
    // A repeated draw is dropped but still moves the seed on, so the replay has to make it too.
    // The bounds of the draw are inclusive, hence 45 and not 46.
    while (expected.size() < 15) {
        auto id = static_cast<std::uint32_t>(replay.pseudoRandomInt(31, 45));
        if (std::find(expected.begin(), expected.end(), id) == expected.end()) expected.push_back(id);
    }
    EXPECT_EQ(all->levelIds, expected);
    // Equal seeds show that drawing stops as soon as the last distinct id is found.
    EXPECT_EQ(random.randomSeed(), replay.randomSeed());

    auto few = e->createRandomLevelSet(4, random);
    EXPECT_EQ(few->levelIds.size(), 4u);
    // Unlike the main set, a random set is a new object on each of these calls.
    EXPECT_NE(few, e->createRandomLevelSet(4, random));
    // The range from 10 to 10 holds no level, so the draw has to end with an empty set instead of
    // searching for an id.
    EXPECT_TRUE(episode(3, 10, 10)->createRandomLevelSet(5, random)->levelIds.empty());
}

TEST(Episode, TitleFallsBackToThePurchaseHeadline) {
    lib::Lang lang("en", rt::Value::object({{"restaurants.2.title", "The bakery"},
                                            {"restaurants.purchase.headline", "New shop"}}));
    EXPECT_EQ(episode(2, 31, 46)->title(lang), "The bakery");
    EXPECT_EQ(episode(3, 46, 61)->title(lang), "New shop");
}

TEST(Episode, RequiredStars) {
    // The stars count over the levels before the episode, not its own: 30 levels lie before level
    // 31, and 30 x 3 x 0.5 = 45.
    EXPECT_EQ(episode(2, 31, 46)->requiredStars(0.5), 45u);
    EXPECT_EQ(episode(0, 1, 16)->requiredStars(0.5), 0u);
    // 0.35 x 10 x 3 = 10.5
    EXPECT_EQ(episode(1, 11, 21)->requiredStars(0.35), 10u);
    // With a minimum of 0 there is no level before the episode. The field is unsigned, so a plain
    // minLevel - 1 would wrap to a huge number; the answer must be 0.
    EXPECT_EQ(episode(9, 0, 0)->requiredStars(0.5), 0u);
}

TEST(Episode, StateByRequiredVersion) {
    // A null required version means work in progress. Otherwise the edge lies between 41, which
    // leaves the episode locked, and 42, which asks for an upgrade.
    EXPECT_EQ(Episode::initialState(rt::Value()), Episode::STATE_WIP);
    EXPECT_EQ(Episode::initialState(42), Episode::STATE_UPGRADE_REQUIRED);
    EXPECT_EQ(Episode::initialState(41), Episode::STATE_LOCKED);
    EXPECT_EQ(Episode::initialState(1), Episode::STATE_LOCKED);
    EXPECT_FALSE(Episode::releaseState(41).has_value());
}

// Episodes 1 and 2 over [16, 31) and [31, 46), levels 1 to 30 scored.
TEST(Episode, StatesAtLoadAndAtLogin) {
    auto first = episode(1, 16, 31), second = episode(2, 31, 46);
    // Level 31 is one past the end of the first episode and the first level of the second, the one
    // point where load and login disagree.
    const std::uint32_t next = 31;
    EXPECT_EQ(first->stateAtLoad(next), Episode::STATE_COMPLETE);
    EXPECT_EQ(second->stateAtLoad(next), Episode::STATE_UNLOCKED);
    EXPECT_EQ(first->stateAtLogin(next), Episode::STATE_COMPLETE);
    EXPECT_EQ(second->stateAtLogin(next), Episode::STATE_OWNED);
    // The optional flag decides at this edge: false holds the episode at unlocked, while true
    // gives owned, as does leaving it out.
    EXPECT_EQ(second->stateAtLogin(next, false), Episode::STATE_UNLOCKED);
    EXPECT_EQ(second->stateAtLogin(next, true), Episode::STATE_OWNED);

    struct Case {
        std::uint32_t next;
        std::string_view load, login;
    };
    // For the range from 31 to 45, level 30 lies before it, 32 and 45 inside, and 46 just past its
    // end.
    const Case cases[] = {
        {30, Episode::STATE_LOCKED, Episode::STATE_LOCKED},
        {32, Episode::STATE_OWNED, Episode::STATE_OWNED},
        {45, Episode::STATE_OWNED, Episode::STATE_OWNED},
        {46, Episode::STATE_COMPLETE, Episode::STATE_COMPLETE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(second->stateAtLoad(c.next), c.load) << c.next;
        EXPECT_EQ(second->stateAtLogin(c.next), c.login) << c.next;
    }
    // An unlock entry does not open a locked episode.
    EXPECT_EQ(second->stateAtLogin(30, false), Episode::STATE_LOCKED);
}

TEST(Episode, SerialisedForm) {
    auto e = episode(2, 31, 46);
    e->state = std::string(Episode::STATE_OWNED);
    e->levelSet = e->mainLevelSet();
    e->levelSet->levelIds = {31, 32};
    // Moving to 32 marks 31 as completed, which gives currentIndex 1 and a single true flag in the
    // text below. The level range itself is not written.
    e->levelSet->setCurrentLevelId(32);
    EXPECT_EQ(lib::JSONUtils::toJSON(rt::Value(e)).toJSON(),
              R"({"id":2,"state":"owned","levelSet":{"type":"main","currentIndex":1,"completed":[true],)"
              R"("levelIds":[31,32]}})");
}

}  // namespace
}  // namespace tesselgrove
