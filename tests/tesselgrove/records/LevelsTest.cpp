/*
 * Checks a level's stars, objective type, texts, friend ranking and score saving, and the way a
 * level set walks through its ids. The level tests change the LevelData a level points to and ask
 * again, because the answers must follow the current definition. The ranking tests hand in a
 * lookup that turns player ids into friend objects, which lets them compare friends by pointer.
 * The level set tests call setCurrentLevelId and then check that the flags, the index and the
 * answers derived from them agree.
 */
#include <gtest/gtest.h>

#include <map>

#include "lib/localization/Lang.h"
#include "lib/utils/JSONUtils.h"
#include "tesselgrove/model/Friend.h"
#include "tesselgrove/model/levels/Level.h"
#include "tesselgrove/model/levels/LevelData.h"
#include "tesselgrove/model/levels/LevelSet.h"

namespace tesselgrove {
namespace {

// A new level already has a LevelData object, so the scores can be put straight into it.
std::shared_ptr<Level> withScores(std::vector<std::uint32_t> scores) {
    auto level = std::make_shared<Level>(1);
    level->levelData->scores = std::move(scores);
    return level;
}

TEST(Level, StarsByScore) {
    struct Case {
        std::vector<std::uint32_t> scores;
        double score;
        std::uint32_t stars;
    };
    // The count starts at one star, even for a score of 0, and climbs through the second and then
    // the third threshold. A threshold is reached when the score equals it: with 1000, 2000 and
    // 3000, a score of 1999 gives one star, 2000 gives two and 3000 gives three.
    const Case cases[] = {
        {{1000, 2000, 3000}, 0, 1},    {{1000, 2000, 3000}, 1999, 1}, {{1000, 2000, 3000}, 2000, 2},
        {{1000, 2000, 3000}, 3000, 3}, {{1000, 2000, 3000}, 5000, 3},
        // The third threshold below the second: the count stops at the second.
        {{1000, 3000, 2000}, 2500, 1}, {{1000, 3000, 2000}, 3000, 3},
        // The second below the first: the first is never looked at.
        {{2000, 1000, 3000}, 1500, 2},
        // Missing thresholds are never reached.
        {{}, 99999, 1},                {{1000, 2000}, 99999, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withScores(c.scores)->getStarsByScore(c.score), c.stars) << "score " << c.score << " of " << c.scores.size();
    }
}

TEST(Level, MinAndMaxScore) {
    auto level = withScores({1000, 2000, 3000});
    EXPECT_EQ(level->minScore(), 1000u);
    EXPECT_EQ(level->maxScore(), 3000u);
    // Without thresholds both ends are 0; the empty list must not be read.
    auto empty = withScores({});
    EXPECT_EQ(empty->minScore(), 0u);
    EXPECT_EQ(empty->maxScore(), 0u);
}

// A full board whose centre cell carries `ice` layers.
void iceCells(LevelData& d, std::uint32_t ice) {
    // The board is 9 by 9, so cell 40 is column 4 of row 4 (4 x 9 + 4), the centre.
    for (int i = 0; i < 81; ++i) {
        d.gridCells.push_back(std::make_shared<GridCell>());
        d.gridCells.back()->ice = i == 40 ? ice : 0;
    }
}

TEST(Level, ObjectiveType) {
    struct Case {
        const char* name;
        void (*set)(LevelData&);
        std::string_view type;
    };
    // Drops and picks count by being present, whatever they hold: an empty drops object makes a
    // drop level, and a pick count of -1 still joins the flames to make a mixed one. Iced cells
    // and ice cubes share one type, and a board whose cells carry no ice leaves the level a score
    // level.
    const Case cases[] = {
        {"nothing", [](LevelData&) {}, Level::TYPE_SCORE},
        {"empty drops", [](LevelData& d) { d.drops = rt::Value::object(); }, Level::TYPE_DROP},
        {"picks", [](LevelData& d) { d.picks = rt::Value::object({{"red", 10}}); }, Level::TYPE_PICK},
        {"flames", [](LevelData& d) { d.flames = 4; }, Level::TYPE_FLAMES},
        {"bubbles", [](LevelData& d) { d.bubbles = 2; }, Level::TYPE_BUBBLES},
        {"iced cell", [](LevelData& d) { iceCells(d, 2); }, Level::TYPE_CELLS},
        {"ice cubes", [](LevelData& d) { d.iceCubes = 3; }, Level::TYPE_CELLS},
        {"cells without ice", [](LevelData& d) { iceCells(d, 0); }, Level::TYPE_SCORE},
        {"picks and flames",
         [](LevelData& d) {
             d.picks = rt::Value::object({{"red", -1}});
             d.flames = 1;
         },
         Level::TYPE_MIXED},
    };
    for (const auto& c : cases) {
        // Each case gets a new level, so no objective carries over from the case before.
        Level level(3);
        c.set(*level.levelData);
        EXPECT_EQ(level.type(), c.type) << c.name;
        EXPECT_EQ(level.objectiveType(), c.type) << c.name;
        EXPECT_EQ(level.isScoreObjective(), c.type == Level::TYPE_SCORE) << c.name;
    }

    // The answer follows the definition edited after a first answer.
    Level edited(4);
    EXPECT_TRUE(edited.isScoreObjective());
    edited.levelData->flames = 2;
    EXPECT_EQ(edited.objectiveType(), Level::TYPE_FLAMES);
    EXPECT_FALSE(edited.isScoreObjective());
    edited.levelData->picks = rt::Value::object({{"red", 1}});
    EXPECT_EQ(edited.type(), Level::TYPE_MIXED);
    // Swapping in a whole new definition has to count as much as editing a field, so no answer may
    // be held over from the old object.
    edited.levelData = std::make_shared<LevelData>();
    EXPECT_TRUE(edited.isScoreObjective());
}

TEST(Level, TitleImageAndInstructions) {
    lib::Lang lang("en", rt::Value::object({
                             {"general.level", "Level"},
                             {"level.mission.cake-2", "Strawberry cake"},
                             {"level.type.flames.instructions", "Put out {flames} flames in {moves} moves"},
                             {"level.type.score.instructions", "Score {score} in {moves} moves"},
                             {"level.type.pick.instructions", "Collect the ingredients"},
                         }));
    Level level(7);
    level.levelData->mission = "cake-2";
    level.levelData->scores = {1500, 3000, 4500};
    level.levelData->moves = 20;
    // The title is looked up under the full mission text, while the image name drops the dash and
    // what follows. "cake-2" therefore uses the picture "cake".
    EXPECT_EQ(level.title(lang), "Strawberry cake");
    EXPECT_EQ(level.imageName(), "cake");
    // The {score} placeholder takes the lowest threshold, 1500, which is the score for the first
    // star.
    EXPECT_EQ(level.instructions(lang), "Score 1500 in 20 moves");
    level.levelData->flames = 6;
    EXPECT_EQ(level.instructions(lang), "Put out 6 flames in 20 moves");
    // The flames go back to 0 before the picks are set. With both present the level would be
    // mixed, and the table above has no instructions for that type.
    level.levelData->flames = 0;
    level.levelData->picks = rt::Value::object({{"red", 5}});
    EXPECT_EQ(level.instructions(lang), "Collect the ingredients");

    level.levelData->mission = "muffin";
    // The table has no title for "muffin", so the general word and the level id are used.
    EXPECT_EQ(level.title(lang), "Level 7");
    EXPECT_EQ(level.imageName(), "muffin");
}

TEST(Level, SerialisedForm) {
    auto level = std::make_shared<Level>(12);
    level->highestScore = 4200;
    level->ranking = rt::Value::object({{"55", 100}});
    level->rankingDate = 1.5e12;
    // The date is written out as a whole number without an exponent, and the level's definition
    // does not appear in the form.
    EXPECT_EQ(lib::JSONUtils::toJSON(rt::Value(level)).toJSON(),
              R"({"id":12,"highestScore":4200,"ranking":{"55":100},"rankingDate":1500000000000})");
}

// The player's friends, made on first request as the player record does.
struct Friends {
    std::map<std::string, std::shared_ptr<Friend>> byId;
    // The returned function holds a pointer to this struct, so the struct has to outlive it.
    Level::FriendLookup lookup() {
        return [this](const std::string& id) {
            // The map inserts a null pointer for a new id, which is filled at once. Later lookups
            // of the id give the same friend, and the tests rely on that when they compare
            // pointers.
            auto& f = byId[id];
            if (!f) f = std::make_shared<Friend>(rt::Value::object({{"uid", id}}));
            return f;
        };
    }
};

TEST(Level, FriendRankingSortsAndSkipsZeroScores) {
    Friends friends;
    Level level(4);
    // A level that has no ranking yet gives an empty list.
    EXPECT_TRUE(level.getFriendRanking("me", friends.lookup()).empty());
    // Of the six entries four remain: the zero and the text that is no number drop out, while the
    // text "950" counts as 950. At 500 points "e" comes before "me", although it is listed later.
    level.ranking =
        rt::Value::object({{"a", 300}, {"b", "950"}, {"me", 500}, {"c", 0}, {"d", "none"}, {"e", 500}});
    auto ranking = level.getFriendRanking("me", friends.lookup());
    ASSERT_EQ(ranking.size(), 4u);
    const char* order[] = {"b", "e", "me", "a"};
    const std::int64_t scores[] = {950, 500, 500, 300};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ranking[i].friend_->id, order[i]);
        EXPECT_EQ(ranking[i].score, scores[i]);
        // Positions count from 1, while getCurrentRanking below counts from 0: the player has
        // position 3 here and the ranking 2 there.
        EXPECT_EQ(ranking[i].position, i + 1);
        EXPECT_EQ(ranking[i].player, i == 2);
    }
    EXPECT_EQ(ranking[0].friend_, friends.byId["b"]);
    EXPECT_EQ(level.getCurrentRanking("me", friends.lookup()), 2u);
    // A player without a score gets the place after the last one, which is the number of ranked
    // entries.
    EXPECT_EQ(level.getCurrentRanking("stranger", friends.lookup()), 4u);
}

TEST(Level, SaveScoreReturnsTheFriendJustPassed) {
    Friends friends;
    Level level(4);
    level.ranking = rt::Value::object({{"a", 500}, {"b", 300}});
    auto passed = level.saveScore("me", 600, friends.lookup());
    // The score of 600 passes both friends at once; the one returned is the better of the two, who
    // now stands directly behind the player.
    EXPECT_EQ(passed, friends.byId["a"]);
    EXPECT_EQ(level.ranking.get("me").asNumber(), 600);
    EXPECT_EQ(level.getCurrentRanking("me", friends.lookup()), 0u);

    // Keeping the place, or only equalling a friend, passes nobody.
    level.ranking = rt::Value::object({{"a", 500}, {"me", 100}, {"b", 300}});
    EXPECT_EQ(level.saveScore("me", 200, friends.lookup()), nullptr);
    EXPECT_EQ(level.saveScore("me", 300, friends.lookup()), nullptr);
    EXPECT_EQ(level.saveScore("me", 301, friends.lookup()), friends.byId["b"]);
}

TEST(Level, SaveScoreWithoutRankingStartsOne) {
    Friends friends;
    Level level(4);
    // The null ranking is replaced by an object holding just this score, and with no friends in it
    // nobody can be passed.
    EXPECT_EQ(level.saveScore("me", 800, friends.lookup()), nullptr);
    EXPECT_EQ(level.ranking.toJSON(), R"({"me":800})");
}

TEST(LevelSet, CurrentLevelIdWalk) {
    struct Case {
        std::uint32_t set;
        std::vector<bool> flags;
        std::uint32_t index;
        std::uint32_t completed;
        std::int64_t next;
        std::uint32_t current;
        bool complete;
    };
    // With the ids 5 to 8, moving to 7 marks 5 and 6, so the index is 2 and the next id is 8.
    // Moving to 9, past the last id, marks all four and puts the index back to 0. Moving to 3,
    // before the first, marks nothing, just like 5. On the last id the next one is -1, and the set
    // is not yet complete because 8 itself has no flag.
    const Case cases[] = {
        {7, {true, true}, 2, 2, 8, 7, false},
        {9, {true, true, true, true}, 0, 4, 6, 5, true},
        {3, {}, 0, 0, 6, 5, false},
        {5, {}, 0, 0, 6, 5, false},
        {8, {true, true, true}, 3, 3, -1, 8, false},
    };
    for (const auto& c : cases) {
        LevelSet set;
        set.levelIds = {5, 6, 7, 8};
        set.setCurrentLevelId(c.set);
        EXPECT_EQ(set.completed, c.flags) << c.set;
        EXPECT_EQ(set.currentIndex, c.index) << c.set;
        EXPECT_EQ(set.totalCompleted(), c.completed) << c.set;
        EXPECT_EQ(set.nextLevelId(), c.next) << c.set;
        EXPECT_EQ(set.currentLevelId(), c.current) << c.set;
        EXPECT_EQ(set.isComplete(), c.complete) << c.set;
    }
}

TEST(LevelSet, AWalkStartsFromAReset) {
    LevelSet set;
    set.levelIds = {5, 6, 7, 8};
    // This leaves four true flags. The next call has to clear them before it marks 5, which is why
    // four flags remain below where a fresh set would have one.
    set.setCurrentLevelId(9);
    set.setCurrentLevelId(6);
    EXPECT_EQ(set.completed, (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(set.currentIndex, 1u);
    EXPECT_EQ(set.totalCompleted(), 1u);
}

TEST(LevelSet, EmptyAndReset) {
    // The answers for an empty set must not read the id list: the next id is -1, the current one
    // is 0, and zero of zero levels counts as complete.
    LevelSet empty;
    EXPECT_EQ(empty.type, LevelSet::TYPE_MAINTENANCE);
    EXPECT_FALSE(empty.isMain());
    EXPECT_EQ(empty.nextLevelId(), -1);
    EXPECT_EQ(empty.currentLevelId(), 0u);
    EXPECT_TRUE(empty.isComplete());

    LevelSet set;
    set.levelIds = {1, 2, 3, 4};
    // The flags may be fewer than the ids. A reset turns them to false but keeps their number, so
    // three remain and not four.
    set.completed = {true, true, false};
    set.currentIndex = 2;
    EXPECT_EQ(set.totalCompleted(), 2u);
    set.reset();
    EXPECT_EQ(set.completed, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(set.currentIndex, 0u);
}

TEST(LevelSet, SerialisedFormRoundTrips) {
    auto set = std::make_shared<LevelSet>();
    set->type = std::string(LevelSet::TYPE_MAIN);
    set->levelIds = {16, 17, 18};
    set->setCurrentLevelId(18);
    rt::Value json = lib::JSONUtils::toJSON(rt::Value(set));
    EXPECT_EQ(json.toJSON(), R"({"type":"main","currentIndex":2,"completed":[true,true],"levelIds":[16,17,18]})");
    // The flags and the index are read back as stored, which the comparison of the two texts
    // covers together with the type and the ids.
    auto back = lib::JSONUtils::fromJSON(std::make_shared<LevelSet>(), json);
    EXPECT_EQ(lib::JSONUtils::toJSON(rt::Value(back)).toJSON(), json.toJSON());
}

}  // namespace
}  // namespace tesselgrove
