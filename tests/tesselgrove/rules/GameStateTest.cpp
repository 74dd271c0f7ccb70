/*
 * Checks the rule state of a game: easing after failed attempts, move and time limits, goals and
 * their remaining counts, score and stars, the statistics record and the booster hints. A test
 * builds its game from a level record through makeGame, sets counters directly or reports events
 * with calls such as pickGem, dropGem and removeIce, and then reads the answers back. The gems
 * reported this way can be free-standing, since the goals work from counts. Goals that ask about
 * the board read the grid's count for a type, which addType and removeType adjust. Easing draws
 * from a shared random source, so its fixture resets that source after each test.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "RulesFixture.h"
#include "lib/log/Log.h"
#include "runtime/Random.h"

namespace {

using namespace rulestest;

// ---- Easing ------------------------------------------------------------------------------------

TEST(Ease, DifficultyByConsecutiveFailures) {
    struct Case {
        std::uint32_t fails, start;
        double rate, min, expected;
    };
    // Each failure past the start takes rate off a difficulty of 1, and min is the floor: 10 fails
    // from 5 at 0.05 give 1 - 5 * 0.05 = 0.75, while 40 from 0 would give -1 and stop at 0.1.
    // Three fails from 5 must stay at 1; both counts are unsigned, so a plain subtraction there
    // would wrap to a huge number.
    const Case cases[] = {{0, 0, 0.05, 0.1, 1},   {4, 0, 0.05, 0.1, 0.8},  {18, 0, 0.05, 0.1, 0.1},
                          {40, 0, 0.05, 0.1, 0.1}, {3, 5, 0.05, 0.1, 1},    {10, 5, 0.05, 0.1, 0.75},
                          {5, 5, 0.05, 0.1, 1},    {10, 0, 0.2, 0.3, 0.3}};
    for (const auto& c : cases) {
        auto game = makeGame(levelRecord(redBoard()));
        game->ease(c.fails, c.start, c.rate, c.min);
        EXPECT_NEAR(game->easeDifficulty, c.expected, 1e-12) << c.fails << " fails from " << c.start;
    }
}

TEST(Ease, LogsTheChoice) {
    lib::Log::resetForTests();
    auto game = makeGame(levelRecord(redBoard()));
    game->ease(10, 5, 0.05, 0.1);
    // The eased kind is drawn at random, so the expected line takes the index and type from the
    // game and fixes only the failures and the difficulty.
    std::string line = "ease: fails: 10 diff: 0.75 gem: " + std::to_string(game->easeIndex) + " " + *game->easeType;
    EXPECT_NE(lib::Log::traces().find(line), std::string::npos) << lib::Log::traces();
}

class EaseDraw : public ::testing::Test {
protected:
    // The seeded source is installed outside the game, so it would outlive the test and feed the
    // draws of later ones.
    void TearDown() override { rt::setRandom(nullptr); }
};

TEST_F(EaseDraw, NeverAPickKindNorAKindThatCannotBeEased) {
    // Of the five kinds, blue is a pick goal, and shoe_black and ice cannot be eased, which leaves
    // red and green for the draw.
    Value extra = Value::object({{"gemsAvailable", Value::array({"red", "shoe_black", "ice", "blue", "green"})},
                                 {"picks", Value::object({{"blue", 10}})}});
    std::set<std::string> chosen;
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
        rt::setRandom(std::make_shared<rt::SeededRandom>(seed));
        auto game = makeGame(levelRecord(redBoard(), extra));
        game->ease(4);
        ASSERT_TRUE(game->easeType);
        // Index and type have to name the same entry, because generation weights a kind by its
        // index while the log prints its text.
        EXPECT_EQ(game->level->levelData->gemsAvailable[game->easeIndex], *game->easeType);
        chosen.insert(*game->easeType);
    }
    // Equality checks both directions: no excluded kind was drawn over the 200 seeds, and neither
    // permitted kind was missed.
    EXPECT_EQ(chosen, (std::set<std::string>{"red", "green"}));
}

TEST_F(EaseDraw, WhenNoKindQualifiesEasingStaysNeutral) {
    // Every kind is ruled out here: red and blue are picks, ice and shoe_red cannot be eased.
    Value extra = Value::object({{"gemsAvailable", Value::array({"red", "ice", "shoe_red", "blue"})},
                                 {"picks", Value::object({{"red", 5}, {"blue", 5}})}});
    auto game = makeGame(levelRecord(redBoard(), extra));
    game->ease(10);
    // The choice falls back to entry 0 although red is a pick. That does no harm, because a
    // difficulty of 1 gives it the same weight as the other kinds despite the 10 failures.
    EXPECT_EQ(game->easeIndex, 0u);
    EXPECT_EQ(game->easeType, "red");
    EXPECT_EQ(game->easeDifficulty, 1);
}

// ---- Limits, goals and remaining counts --------------------------------------------------------

TEST(GameState, MovesAndTimeLimits) {
    auto game = makeGame(levelRecord(redBoard(), Value::object({{"moves", 20}, {"time", 60}})));
    // Added moves extend the limit: 20 + 5 - 22 leaves 3, and the moves are over once 25 are
    // played.
    game->movesAdded = 5;
    game->movesPlayed = 22;
    EXPECT_EQ(game->movesLeft(), 3);
    EXPECT_FALSE(game->areMovesOver());
    game->movesPlayed = 25;
    EXPECT_TRUE(game->areMovesOver());
    // The time limit is 60 + 2 = 62 seconds and is inclusive: 61 is still within it, 62 is over.
    game->timePassed = 61;
    game->timeAdded = 2;
    EXPECT_FALSE(game->isTimeOver());
    game->timePassed = 62;
    EXPECT_TRUE(game->isTimeOver());

    auto open = makeGame(levelRecord(redBoard()));
    open->movesPlayed = 100;
    open->timePassed = 1e6;
    EXPECT_FALSE(open->hasMoveLimit() || open->areMovesOver() || open->hasTimeLimit() || open->isTimeOver());
    // Without a limit the moves left simply run below zero, so a negative result does not mean
    // that the moves are over; areMovesOver also takes the missing limit into account.
    EXPECT_LT(open->movesLeft(), 0);
}

TEST(GameState, AScoreLevelCompletesOnlyWhenItsMovesAreSpent) {
    auto game = makeGame(levelRecord(redBoard(), Value::object({{"moves", 10}})));
    // The score is far past what the level asks, yet with 9 of 10 moves played the level stays
    // open.
    game->setScore(5000);
    game->movesPlayed = 9;
    EXPECT_FALSE(game->levelComplete());
    game->movesPlayed = 10;
    EXPECT_TRUE(game->levelComplete());
    // With the moves spent, the score decides: 999 is one point short of the 1000 needed, which is
    // also the 1 that remainingObjectives reports.
    game->setScore(999);
    EXPECT_FALSE(game->levelComplete());
    EXPECT_EQ(game->remainingObjectives(), 1u);
}

TEST(GameState, AnObjectiveLevelCompletesWithItsGoalsWhateverTheScore) {
    auto game = makeGame(levelRecord(redBoard(), Value::object({{"moves", 10}, {"picks", Value::object({{"red", 2}})}})));
    // A goal's kind has its entry at 0 before anything is picked; at() would throw if the entry
    // appeared only with the first pick.
    EXPECT_EQ(game->pickedByType.at("red"), 0u);
    Gem red;
    red.setType("red");
    game->pickGem(red);
    EXPECT_FALSE(game->levelComplete());
    EXPECT_EQ(game->remainingObjectives(), 1u);
    game->pickGem(red);
    // No move has been played and the score is 0, so the two picks alone complete the level.
    EXPECT_TRUE(game->levelComplete());
    EXPECT_EQ(game->score(), 0);
    EXPECT_EQ(game->pickedTotal, 2u);
}

TEST(GameState, APickOfMinusOneNeedsTheKindGoneFromTheBoard) {
    Board board = redBoard();
    // Two blue gems stand on the board, and the -1 goal stays open until both are gone.
    board[0] = "bb.......";
    auto game = makeGame(levelRecord(board, Value::object({{"picks", Value::object({{"blue", -1}})}})));
    EXPECT_FALSE(game->areAllPicksComplete());
    // A -1 goal adds nothing to the remaining counts, so a remaining count of 0 is no proof of
    // completion; areAllPicksComplete has to be asked as well.
    EXPECT_EQ(game->picksRemaining(), 0u);
    EXPECT_EQ(game->remainingObjectives(), 0u);
    Gem blue;
    blue.setType("blue");
    EXPECT_TRUE(game->isObjectiveGem(blue));
    // One call takes one gem off the grid's count for the type, so the two blue gems need two
    // calls.
    game->grid->removeType("blue");
    game->grid->removeType("blue");
    EXPECT_TRUE(game->areAllPicksComplete());
}

// The goals are counted by their kinds' numbers, each looked up again when the level's text at its
// place changes, and until a gem of a kind never met before numbers it.
TEST(GameState, GoalsFollowEditsOfTheLevelAndKindsMetLater) {
    auto game = makeGame(levelRecord(redBoard(), Value::object({{"picks", Value::object({{"red", 1}})},
                                                                {"drops", Value::object({{"oldshoes", 1}})}})));
    Gem red, shoe;
    red.setType("red");
    shoe.setType("oldshoes");
    game->pickGem(red);
    game->dropGem(shoe);
    EXPECT_TRUE(game->areAllPicksComplete());
    EXPECT_TRUE(game->areAllDropsComplete());
    tesselgrove::LevelData& d = *game->level->levelData;
    // The goals are replaced in place while the game keeps its counts. The red already picked must
    // not count for blue, so a kind remembered for the old text would wrongly report the goal as
    // met.
    d.picks = Value::object({{"blue", 1}});
    d.drops = Value::object({{"oldsock1", 1}});
    EXPECT_FALSE(game->areAllPicksComplete());
    EXPECT_FALSE(game->areAllDropsComplete());
    // A kind that every gem of must go, which no gem had yet.
    const std::string late = "goal-kind-met-late";
    // With no gem of this kind on the board, the -1 goal is met from the start.
    d.picks = Value::object({{late, -1}});
    EXPECT_TRUE(game->areAllPicksComplete());
    // This gives the kind its first gem on the grid, so the same goal, already answered once as
    // met, has to open again.
    game->grid->addType(late);
    EXPECT_FALSE(game->areAllPicksComplete());
}

// A count the level check accepts is played as the check read it.
TEST(GameState, ObjectiveCountsArePlayedAsTheCheckReadsThem) {
    struct Case {
        Value count;
        std::uint32_t remaining;
    };
    // A count may be text, read as a whole number with exponent, leading blank or decimal point:
    // "1e1" is 10, where a reader of plain digits would stop at 1.
    const Case cases[] = {{Value(7), 7}, {Value("7"), 7}, {Value("1e1"), 10}, {Value(" 12"), 12}, {Value("2.0"), 2}};
    for (const Case& c : cases) {
        auto game = makeGame(levelRecord(redBoard(), Value::object({{"picks", Value::object({{"blue", c.count}})}})));
        EXPECT_EQ(game->picksRemaining(), c.remaining) << c.count.toJSON();
    }
}

TEST(GameState, RemainingObjectivesByLevelType) {
    Board board = redBoard();
    struct Case {
        const char* type;
        Value extra;
        std::uint32_t remaining;
    };
    // The cells are copied from a plain record so that one can be iced. Cells lie row by row, nine
    // to a row, so index 10 is column 1 of row 1.
    Value iceCells = levelRecord(board)["gridCells"];
    iceCells[10] = Value::object({{"ice", 2}});
    const Case cases[] = {
        {"cells", Value::object({{"gridCells", iceCells}}), 1},
        {"pick", Value::object({{"picks", Value::object({{"red", 3}, {"blue", 2}})}}), 4},
        {"drop", Value::object({{"drops", Value::object({{"oldshoes", 3}})}}), 2},
        {"flames", Value::object({{"flames", 4}}), 3},
        {"bubbles", Value::object({{"bubbles", 2}}), 1},
        {"score", Value::object(), 1000 - 250},
        {"mixed", Value::object({{"flames", 4}, {"bubbles", 2}, {"gridCells", iceCells}}), 3 + 1 + 1},
    };
    // Every level receives the same events, one of each sort, and only those matching its goals
    // may lower the result. The pick level goes from 3 + 2 to 4 by its one red, and the mixed
    // level adds 3 flames, 1 bubble and 1 for the ice.
    for (const auto& c : cases) {
        auto game = makeGame(levelRecord(board, c.extra));
        // The type is derived from the goals in the record, so a wrong one would make the count
        // below test another rule.
        ASSERT_EQ(game->level->type(), c.type);
        Gem red, shoe;
        red.setType("red");
        shoe.setType("oldshoes");
        game->pickGem(red);
        game->dropGem(shoe);
        game->extinguishGem(red);
        game->popGem(red);
        game->removeIce(*game->grid->cells[10]);
        // The fraction is cut before the score is used, so the score level still needs 1000 - 250
        // = 750.
        game->setScore(250.9);
        EXPECT_EQ(game->remainingObjectives(), c.remaining) << c.type;
    }
}

TEST(GameState, ObjectiveGems) {
    auto game = makeGame(levelRecord(redBoard(), Value::object({{"picks", Value::object({{"red", 1}})},
                                                                {"drops", Value::object({{"oldshoes", 0}})},
                                                                {"flames", 1},
                                                                {"bubbles", 1}})));
    Gem gem;
    gem.setType("red");
    EXPECT_TRUE(game->isObjectiveGem(gem));
    game->pickGem(gem);
    // The single red pick is done, so a further red gem no longer serves a goal.
    EXPECT_FALSE(game->isObjectiveGem(gem));
    gem.flames = 1;
    EXPECT_TRUE(game->isObjectiveGem(gem));
    game->extinguishGem(gem);
    // The gem still has its flame; it stops being an objective because the flames goal of 1 is
    // met.
    EXPECT_FALSE(game->isObjectiveGem(gem));
    // The flame is cleared so that only the negative gravity can make the gem count, here for the
    // open bubbles goal.
    gem.flames = 0;
    gem.gravity = -1;
    EXPECT_TRUE(game->isObjectiveGem(gem));
    Gem shoe;
    shoe.setType("oldshoes");
    EXPECT_FALSE(game->isObjectiveGem(shoe));  // a drop count of 0
}

// One reader serves a whole kill pass: each kind keeps its own goals, and the counts done are
// read at every question, so that a goal met within the pass stops counting.
TEST(GameState, AnObjectiveReaderAnswersAsTheCountsStandAtEachQuestion) {
    auto game = makeGame(levelRecord(redBoard(), Value::object({{"picks", Value::object({{"red", 2}, {"blue", -1}})},
                                                                {"drops", Value::object({{"oldshoes", 1}})}})));
    Gem red, blue, green, shoe;
    red.setType("red");
    blue.setType("blue");
    green.setType("green");
    shoe.setType("oldshoes");
    struct Step {
        const char* done;
        std::array<bool, 4> objective;  // red, blue, green, shoe
    };
    // Blue stays an objective throughout, since its goal of -1 is not used up by counting, and
    // green has no goal. Red stops after its second pick, the shoe after its only drop.
    const Step steps[] = {{"nothing", {true, true, false, true}},
                          {"a red picked", {true, true, false, true}},
                          {"two reds picked", {false, true, false, true}},
                          {"a shoe dropped", {false, true, false, false}}};
    // The reader is made before the first event, so an answer kept from an earlier step would show
    // up in a later one.
    Game::ObjectiveReader reader(*game);
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        if (i == 1 || i == 2) game->pickGem(red);
        if (i == 3) game->dropGem(shoe);
        const Gem* gems[] = {&red, &blue, &green, &shoe};
        for (std::size_t g = 0; g < 4; ++g) {
            EXPECT_EQ(reader.objective(*gems[g]), steps[i].objective[g]) << steps[i].done << ", gem " << g;
            // The game's own answer is checked beside the reader's, as the two must agree at each
            // step.
            EXPECT_EQ(game->isObjectiveGem(*gems[g]), steps[i].objective[g]) << steps[i].done << ", gem " << g;
        }
    }
}

// More kinds in a pass than the reader keeps: those past its room are looked up at every question.
TEST(GameState, AnObjectiveReaderOfManyKinds) {
    // The only goal belongs to the last of the twelve kinds asked about, so it is met once the
    // reader's room is used up.
    auto game = makeGame(levelRecord(redBoard(), Value::object({{"picks", Value::object({{"k11", 1}})}})));
    std::vector<std::unique_ptr<Gem>> gems;
    for (int k = 0; k < 12; ++k) {
        gems.push_back(std::make_unique<Gem>());
        gems.back()->setType("k" + std::to_string(k));
    }
    Game::ObjectiveReader reader(*game);
    // The second round asks again about kinds already seen, so both the kept goals and those
    // looked up anew must repeat their answers.
    for (int round = 0; round < 2; ++round)
        for (int k = 0; k < 12; ++k) EXPECT_EQ(reader.objective(*gems[static_cast<std::size_t>(k)]), k == 11) << k;
}

TEST(GameState, Stars) {
    auto game = makeGame(levelRecord(redBoard()));
    // A threshold is reached by equality: 1000 gives the first star and 3000 the third, while 999
    // and 2999 fall one point short.
    for (auto [score, stars] : {std::pair{0, 0u}, {999, 0u}, {1000, 1u}, {2999, 2u}, {3000, 3u}, {99999, 3u}}) {
        game->setScore(score);
        EXPECT_EQ(game->stars(), stars) << score;
    }
    // The thresholds are edited in the running game and are out of order: 150 reaches 100 and 50
    // but not 200, which gives two stars.
    game->level->levelData->scores = {100, 50, 200};
    game->setScore(150);
    EXPECT_EQ(game->stars(), 2u);
}

// Through a hold the score answers after each addition as it would without one (cut, wrapped and
// held at SCORE_MAX alike), an inner hold's end changes nothing, and the outer one's keeps the last.
TEST(GameState, AHeldScoreAnswersAsTheScoreItself) {
    // The runs start from 100 and aim at the places where adding up unrounded sums would differ.
    // In the first the score goes 120, 122, 124, 124, since the fraction is cut at each step; a
    // plain running sum would end at 125.75. The others cross zero, pass SCORE_MAX, add a NaN, and
    // leave the range of a signed 32-bit integer.
    const std::vector<std::vector<double>> runs = {
        {20, 2.5, 2.5, 0.75},
        {-3.5, 1.25, 40},
        {Game::SCORE_MAX - 30, 20, 20, -5},
        {std::numeric_limits<double>::quiet_NaN(), 7, 7},
        {-4294967298.9, 3, 3},
        {0, 0, 0},
    };
    for (const auto& run : runs) {
        auto plain = makeGame(levelRecord(redBoard()));
        auto held = makeGame(levelRecord(redBoard()));
        plain->setScore(100);
        held->setScore(100);
        {
            // The hold lasts to the end of this block, so the comparisons inside read a held score
            // and the one after the block reads what the hold left behind.
            Game::ScoreHold hold(*held);
            for (std::size_t i = 0; i < run.size(); ++i) {
                plain->setScore(plain->score() + run[i]);
                if (i == 1) {
                    // The inner hold ends before the comparison below, so the score must still be
                    // right under the outer hold alone.
                    Game::ScoreHold inner(*held);
                    held->setScore(held->score() + run[i]);
                } else {
                    held->setScore(held->score() + run[i]);
                }
                EXPECT_EQ(held->score(), plain->score()) << run[0] << " step " << i;
            }
        }
        EXPECT_EQ(held->score(), plain->score()) << run[0];
        // Adding one more point shows that the kept score carries on normally. The run near
        // SCORE_MAX ends with -5 and so leaves room for this point, which the limit would
        // otherwise swallow.
        held->setScore(held->score() + 1);
        EXPECT_EQ(held->score(), plain->score() + 1) << run[0] << " after the hold";
    }
}

TEST(GameState, MultipliersAreKeptInOrder) {
    auto game = makeGame(levelRecord(redBoard()));
    auto chain = game->addMultiplier(0);
    // Time and moves default to -1 when they are not given.
    EXPECT_EQ(chain->time, -1);
    EXPECT_EQ(chain->moves, -1);
    game->addMultiplier(2, 5, 3);
    ASSERT_EQ(game->multipliers.size(), 2u);
    // The returned pointer is the stored entry itself, so changing it below changes the points of
    // the game.
    EXPECT_EQ(game->multipliers[0], chain);
    Gem red;
    red.setType("red");
    // The multipliers are multiplied together: 0 * 2 wipes out the points, where a sum would leave
    // some. With 3 * 2 the result is 120, that is 20 for the gem times 6.
    EXPECT_EQ(game->getGemPoints(red), 0);
    chain->multiplier = 3;
    EXPECT_EQ(game->getGemPoints(red), 120);
}

// ---- Statistics --------------------------------------------------------------------------------

TEST(Stats, TheLastMoveRecordIsWrittenOnceAndTheFinalScoreAfterIt) {
    Value record = levelRecord(redBoard(), Value::object({{"moves", 20},
                                                          {"picks", Value::object({{"red", 10}, {"blue", -1}})},
                                                          {"drops", Value::object({{"oldshoes", 3}})},
                                                          {"flames", 4},
                                                          {"bubbles", 2}}));
    // Both lists are indexed as nine times the row plus the column, while the statistics name the
    // column first: this cell becomes ice_2_3.
    record["gridCells"][9 * 3 + 2] = Value::object({{"ice", 2}});
    record["gems"][9 * 4 + 4] = Value::object({{"gridX", 4}, {"gridY", 4}, {"type", "box_2"}, {"lives", 2}});
    auto game = makeGame(record);
    game->movesAdded = 5;
    game->movesPlayed = 22;
    game->failureReason = "moves";
    game->timePassed = 12.5;
    game->setScore(1234.7);
    Gem red, shoe;
    red.setType("red");
    shoe.setType("oldshoes");
    // Twelve picks against a goal of 10 make the record show -2, so an overshoot is kept and not
    // cut off at 0.
    for (int i = 0; i < 12; ++i) game->pickGem(red);
    game->dropGem(shoe);
    game->extinguishGem(red);

    game->saveLastMoveStats();
    // The texts are compared whole, so the order of the keys counts too. moves_remaining is 20 -
    // 22 = -2 and leaves out the 5 added moves, which have their own key. The -1 goal for blue is
    // written as it stands, and the score is cut to 1234.
    const std::string expected =
        R"({"id":7,"success":0,"failureReason":"moves","moves":22,"moves_added":5,"moves_remaining":-2,)"
        R"("time":12.5,"time_added":0,"score_net":1234,"picks_red":-2,"picks_blue":-1,"drops_oldshoes":2,)"
        R"("flames":3,"bubbles":2,"gem_4_4":2,"ice_2_3":2})";
    EXPECT_EQ(game->stats.toJSON(), expected);

    // The state changes before the second save, so an overwritten record would show 30 moves and a
    // score of 5000.
    game->movesPlayed = 30;
    game->setScore(5000);
    game->saveLastMoveStats();
    EXPECT_EQ(game->stats.toJSON(), expected);
    game->saveFinalStats();
    // The closing brace is cut off to append one key. Its value is the whole final score of 5000,
    // not the gain over the 1234 recorded earlier.
    EXPECT_EQ(game->stats.toJSON(), expected.substr(0, expected.size() - 1) + R"(,"score_bonus":5000})");
}

// ---- Booster suggestions -----------------------------------------------------------------------

Value suggestions(const Value& triples) { return Value::object({{"boosterSuggestObjectives", triples}}); }

// The triple's first number bounds the moves left: with 20 moves, 17 played leave 3 and pass the
// bound of 5, while 14 played leave 6 and fail. The second number bounds the picks remaining, and
// with 10 there the last count that passes is 20. With no picks remaining the knife is not
// suggested.
TEST(Suggestions, KnifeByPicksRemaining) {
    Value config = suggestions(Value::object({{"knife", Value::array({5, 10, 0})}}));
    struct Case {
        std::uint32_t movesPlayed;
        int picks;
        bool knife;
    };
    for (const Case& c : {Case{17, 15, true}, Case{17, 20, true}, Case{17, 21, false}, Case{14, 15, false},
                          Case{17, 0, false}}) {
        Value extra = Value::object({{"moves", 20}, {"picks", Value::object({{"red", c.picks}})}});
        auto game = makeGame(levelRecord(redBoard(), extra), nullptr, config);
        game->movesPlayed = c.movesPlayed;
        EXPECT_EQ(game->shouldHighlightKnife(), c.knife) << c.movesPlayed << " played, " << c.picks << " picks";
        EXPECT_FALSE(game->shouldHighlightFork());
        EXPECT_FALSE(game->shouldHighlightSieve());
    }
    // Few moves and open picks are not enough: without a configured triple nothing is suggested.
    auto unconfigured = makeGame(levelRecord(redBoard(), Value::object({{"moves", 3}, {"picks", Value::object({{"red", 5}})}})));
    EXPECT_FALSE(unconfigured->shouldHighlightKnife());
}

TEST(Suggestions, ATripleBeyondTheIntegerRangeIsClamped) {
    // A moves bound of 1e300 leaves every move count under it; -1e300 and infinity none.
    for (const auto& [bound, knife] : {std::pair{Value(1e300), true}, std::pair{Value(-1e300), false},
                                       std::pair{Value(std::numeric_limits<double>::infinity()), false},
                                       std::pair{Value("2e1"), true}, std::pair{Value("19"), false}}) {
        // No move is played, so 20 are left. The bound is inclusive and may be text: "2e1" is 20
        // and just passes, "19" does not. Infinity is not treated like a very large bound and
        // suggests nothing.
        Value config = suggestions(Value::object({{"knife", Value::array({bound, 10, 0})}}));
        auto game = makeGame(levelRecord(redBoard(), Value::object({{"moves", 20}, {"picks", Value::object({{"red", 5}})}})),
                             nullptr, config);
        EXPECT_EQ(game->shouldHighlightKnife(), knife) << bound.toJSON();
    }
}

TEST(Suggestions, TheForkComesFirstAndSilencesTheOthers) {
    Value iceCells = levelRecord(redBoard())["gridCells"];
    iceCells[0] = Value::object({{"ice", 2}});
    Value config = suggestions(Value::object({{"fork", Value::array({5, 3, 0})},
                                              {"knife", Value::array({5, 10, 0})},
                                              {"sieve", Value::array({5, 1, 1})}}));
    auto game = makeGame(levelRecord(redBoard(), Value::object({{"moves", 5},
                                                                {"gridCells", iceCells},
                                                                {"picks", Value::object({{"red", 5}})}})),
                         nullptr, config);
    // With 5 moves left all three triples pass their moves bound, so the order of the boosters
    // decides, and only one is highlighted at a time.
    EXPECT_TRUE(game->shouldHighlightFork());
    EXPECT_FALSE(game->shouldHighlightKnife());
    EXPECT_FALSE(game->shouldHighlightSieve());
    // The cell holds ice 2 and each call takes one off, so two calls clear it.
    game->removeIce(*game->grid->cells[0]);
    game->removeIce(*game->grid->cells[0]);
    EXPECT_FALSE(game->shouldHighlightFork());  // 5 picks remaining is above 3
    EXPECT_TRUE(game->shouldHighlightSieve());
    // The knife's own numbers are met, with 5 moves left and 5 picks; it stays off because the
    // sieve comes before it.
    EXPECT_FALSE(game->shouldHighlightKnife());
}

TEST(Suggestions, SieveByTheGemsLeftOfASieveableKind) {
    struct Case {
        const char* kind;
        int onBoard;
        int a, b;
        bool sieve;
    };
    // Five picks are left in each case, and either threshold alone is enough: picks left reaching
    // a, or gems on the board reaching b. The 99 shuts one way off so that the other is tested.
    // The last two kinds would pass both thresholds of 1 and fail by their kind alone.
    const Case cases[] = {
        {"blue", 5, 99, 5, true},        // 5 left, at least 5 on the board
        {"blue", 4, 99, 5, false},       // too few on the board
        {"blue", 4, 5, 99, true},        // 5 left reaches a
        {"shoe_red", 9, 1, 1, false},    // not sieveable in this game
        {"machine_2", 9, 1, 1, false},   // not sieveable in this game
    };
    for (const auto& c : cases) {
        Board board = redBoard();
        auto game = makeGame(levelRecord(board, Value::object({{"moves", 3},
                                                               {"picks", Value::object({{c.kind, 5}})}})),
                             nullptr, suggestions(Value::object({{"sieve", Value::array({3, c.a, c.b})}})));
        // Only the grid's count for the kind is raised, which is what the suggestion reads; no gem
        // has to be placed.
        for (int i = 0; i < c.onBoard; ++i) game->grid->addType(c.kind);
        EXPECT_EQ(game->shouldHighlightSieve(), c.sieve) << c.kind << " " << c.onBoard;
    }
}

}  // namespace
