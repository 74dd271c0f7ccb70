/*
 * Checks how a game chooses the type, flames and droppables of each new gem, and how it draws
 * random target gems from the board. Most generation tests start from a board without gems and
 * call generateNextGem repeatedly for a free-standing generator cell. Each result depends on what
 * the game has counted so far, so the tests collect gems or add them to the grid between calls.
 * Seeded random sources make the draws repeatable, and their position shows whether a step drew at
 * all. The target tests leave a single fitting gem on the board, so that a random choice has one
 * right answer.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "RulesFixture.h"
#include "tesselgrove/model/ModelFixtures.h"

namespace {

using namespace rulestest;
using tesselgrove::GridCell;

// The cell is not part of the game's grid; generation takes the kind of generator from the cell
// handed to it.
std::shared_ptr<GridCell> generator(std::uint32_t kind) {
    auto cell = std::make_shared<GridCell>();
    cell->generator = kind;
    return cell;
}

// A board without gems, so that only generated gems count on it.
Value emptyLevel(const Value& extra) { return levelRecord(Board(9, std::string(9, ' ')), extra); }

class Generation : public ::testing::Test {
protected:
    // Generates n gems at the cell; the gem is handed to `placed`, which may put it on the board.
    template <class F>
    std::vector<std::shared_ptr<Gem>> generate(Game& game, const std::shared_ptr<GridCell>& cell, int n, F placed) {
        std::vector<std::shared_ptr<Gem>> out;
        for (int i = 0; i < n; ++i) {
            auto gem = std::make_shared<Gem>();
            game.generateNextGem(gem, cell);
            out.push_back(gem);
            // This runs before the next gem is generated, so a gem collected or added to the grid
            // here already counts for the following one.
            placed(i, gem);
        }
        return out;
    }
    std::vector<std::shared_ptr<Gem>> generate(Game& game, const std::shared_ptr<GridCell>& cell, int n) {
        return generate(game, cell, n, [](int, const std::shared_ptr<Gem>&) {});
    }
};

TEST_F(Generation, TheScriptedSequenceComesFirstAtAnyGenerator) {
    Value extra = Value::object({{"gemsGenerated", Value::array({"blue", "green", "yellow"})}});
    auto plates = makeGame(emptyLevel(extra));
    std::vector<std::string> kinds;
    // The script overrides even a plates-only generator; only the fourth gem, past the script's
    // end, follows the generator's kind.
    for (const auto& g : generate(*plates, generator(GridCell::GENERATOR_PLATES_ONLY), 4)) kinds.push_back(g->type);
    EXPECT_EQ(kinds, (std::vector<std::string>{"blue", "green", "yellow", "plate"}));
    // The counter includes gems made after the script as well as the scripted ones.
    EXPECT_EQ(plates->gemsGenerated, 4u);

    auto random = std::make_shared<lib::MathPseudoRandom>(42);
    auto drawn = makeGame(emptyLevel(extra), random);
    // The position is read after the game is set up, so the difference below measures generation
    // alone.
    auto before = random->randomSeed();
    auto gems = generate(*drawn, generator(GridCell::GENERATOR_ALL), 4);
    EXPECT_EQ(gems[2]->type, "yellow");
    EXPECT_EQ(random->randomSeed(), before + 1);  // the scripted gems drew nothing; the fourth drew its kind
    EXPECT_EQ(gems[3]->lives, 1);
    EXPECT_FALSE(gems[3]->power);
}

// Five shoes are wanted, spaced ten gems apart, with at most two on the board at a time.
Value dropLevel() {
    return Value::object({{"drops", Value::object({{"oldshoes", 5}})}, {"dropsMinGems", 10}, {"dropsSameGems", 2}});
}

// Gives the places of the shoes in the order of generation, from which the tests read the spacing.
std::vector<int> droppableIndexes(const std::vector<std::shared_ptr<Gem>>& gems) {
    std::vector<int> out;
    for (std::size_t i = 0; i < gems.size(); ++i)
        if (gems[i]->type == "oldshoes") out.push_back(static_cast<int>(i));
    return out;
}

// pickedTotal is still 0 here, and that alone holds the shoes back: 60 gems are six times the
// spacing. The other droppable tests set it to 1 first.
TEST_F(Generation, NoDroppableBeforeAnyGemWasDestroyed) {
    auto game = makeGame(emptyLevel(dropLevel()));
    EXPECT_TRUE(droppableIndexes(generate(*game, generator(GridCell::GENERATOR_ALL), 60)).empty());
}

TEST_F(Generation, DroppablesComeEveryDropsMinGemsUntilAllAreCollected) {
    auto game = makeGame(emptyLevel(dropLevel()));
    game->pickedTotal = 1;
    auto gems = generate(*game, generator(GridCell::GENERATOR_OBJECTIVES_ONLY), 80, [&](int, const auto& g) {
        // The shoe is counted as collected and is not added to the grid, so the limit of two on
        // the board does not come into play.
        if (game->isDroppableGem(*g)) game->dropGem(*g);  // collected at once
    });
    // Ten other gems come before the first shoe, at index 10, and nine between one shoe and the
    // next. After the fifth the goal is met, so the remaining gems up to 80 hold none.
    EXPECT_EQ(droppableIndexes(gems), (std::vector<int>{10, 20, 30, 40, 50}));
}

TEST_F(Generation, NeverAThirdDroppableOnABoardThatHoldsTwo) {
    auto game = makeGame(emptyLevel(dropLevel()));
    game->pickedTotal = 1;
    auto gems = generate(*game, generator(GridCell::GENERATOR_ALL), 100,
                         [&](int, const auto& g) { game->grid->addType(g->type); });
    // The shoes stay on the grid's count, so the one due at 30 is held back, and so is any later
    // one.
    EXPECT_EQ(droppableIndexes(gems), (std::vector<int>{10, 20}));
    game->grid->removeType("oldshoes");
    game->dropGem(*gems[10]);
    // The spacing was passed long ago, so as soon as one shoe has left the board the very next gem
    // is a shoe.
    EXPECT_EQ(generate(*game, generator(GridCell::GENERATOR_ALL), 1)[0]->type, "oldshoes");
}

TEST_F(Generation, APlateReplacesAChosenDroppableAndTheSpacingStartsAgain) {
    Value extra = dropLevel();
    extra.set("gemsPlates", 1);
    auto game = makeGame(emptyLevel(extra));
    game->pickedTotal = 1;
    auto gems = generate(*game, generator(GridCell::GENERATOR_ALL), 40, [&](int i, const auto& g) {
        EXPECT_TRUE(i >= 15 || g->type == "plate") << i;
        // Gems 0 to 14 are plates, since the rate of 1 leaves nothing to chance; from gem 15 on
        // there are none.
        if (i == 14) game->level->levelData->gemsPlates = 0;
        if (game->isDroppableGem(*g)) game->dropGem(*g);
    });
    // The shoe due at 10 was turned into a plate but still restarted the count, so the next ones
    // come at 20 and 30. Without the restart a shoe would appear at 15, as soon as the plates
    // stop.
    EXPECT_EQ(droppableIndexes(gems), (std::vector<int>{20, 30}));
}

TEST_F(Generation, FlamesAndDroppablesOnlyFromGeneratorsThatMayMakeThem) {
    Value extra = dropLevel();
    // A rate of 1 makes every gem that may flame do so, which lets the test check each gem instead
    // of a share.
    extra.set("flamesRate", 1);
    struct Case {
        std::uint32_t kind;
        bool droppables;
        bool flames;
    };
    for (const Case& c : {Case{GridCell::GENERATOR_ALL, true, true}, Case{GridCell::GENERATOR_NORMAL_ONLY, false, false},
                          Case{GridCell::GENERATOR_OBJECTIVES_ONLY, true, true}}) {
        auto game = makeGame(emptyLevel(extra));
        game->pickedTotal = 1;
        auto gems = generate(*game, generator(c.kind), 30, [&](int, const auto& g) {
            if (game->isDroppableGem(*g)) game->dropGem(*g);
        });
        EXPECT_EQ(!droppableIndexes(gems).empty(), c.droppables) << c.kind;
        // Shoes are left without flames even where the generator allows both, so the expected
        // flame depends on the gem as well as the generator.
        for (const auto& g : gems)
            EXPECT_EQ(g->flames == 1, c.flames && !game->isDroppableGem(*g)) << c.kind << " " << g->type;
    }
}

TEST_F(Generation, APlatesOnlyGeneratorMakesPlatesWithoutDrawing) {
    auto random = std::make_shared<lib::MathPseudoRandom>(9);
    Value extra = dropLevel();
    extra.set("gemsPlates", 0.5);
    extra.set("flamesRate", 1);
    auto game = makeGame(emptyLevel(extra), random);
    // Shoes would be due within the 20 gems, and the plate and flame rates would call for a draw,
    // but the plates-only generator passes over all of that.
    game->pickedTotal = 1;
    for (const auto& g : generate(*game, generator(GridCell::GENERATOR_PLATES_ONLY), 20)) {
        EXPECT_EQ(g->type, "plate");
        EXPECT_EQ(g->flames, 0);
    }
    // The source still stands at its starting value, so not one number was drawn.
    EXPECT_EQ(random->randomSeed(), 9);
}

// The whole seeded table is drawn once: each kind has weight 1, the eased kind its difficulty.
TEST_F(Generation, EasedWeightingOverTheWholeTable) {
    for (double difficulty : {1.0, 0.5, 0.1}) {
        auto game = makeGame(emptyLevel(Value::object()));
        // The easing is set directly, without ease(), so that the weight is tested apart from the
        // choice of the kind.
        game->easeIndex = 2;
        game->easeDifficulty = difficulty;
        std::map<std::string, int> seen;
        const int draws = static_cast<int>(lib::MathPseudoRandom::length);
        for (int i = 0; i < draws; ++i) {
            auto gem = std::make_shared<Gem>();
            ++seen[game->generateRandomGemType(gem)->type];
        }
        const auto& kinds = game->level->levelData->gemsAvailable;
        // With five kinds and a difficulty of 0.5 the weights add up to 4.5: the eased kind gets
        // 0.5 / 4.5, about 0.111 of the draws, and each other kind about 0.222.
        double total = static_cast<double>(kinds.size()) - 1 + difficulty;
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            double expected = (k == 2 ? difficulty : 1.0) / total;
            EXPECT_NEAR(seen[kinds[k]] / static_cast<double>(draws), expected, 0.004)
                << kinds[k] << " at difficulty " << difficulty;
        }
    }
}

// generateRandomGemType replaces the type alone, so a power or lives set beforehand survive the
// draw.
TEST_F(Generation, RandomTypeLeavesPowerAndLives) {
    auto game = makeGame(emptyLevel(Value::object()));
    auto gem = std::make_shared<Gem>();
    gem->setPower("row");
    gem->lives = 3;
    game->generateRandomGemType(gem);
    EXPECT_EQ(gem->power, "row");
    EXPECT_EQ(gem->lives, 3);
    EXPECT_NE(gem->type, "any");
}

TEST_F(Generation, RandomTargetsKeepToTheirKind) {
    // Plates fill the board around one special and one plain gem. The board text is indexed by row
    // first and getGem takes the column first, so board[6][1] is getGem(1, 6).
    Board board(9, std::string(9, 'P'));
    board[3][5] = 'C';  // special: no normal gem
    board[6][1] = '.';
    Value record = levelRecord(board);
    auto game = makeGame(record);
    EXPECT_EQ(game->getRandomNormalGem(), game->grid->getGem(1, 6));
    auto empowerable = game->getRandomEndGamePowerGem();
    EXPECT_EQ(empowerable, game->grid->getGem(1, 6));
    EXPECT_EQ(game->getRandomNormalGemInPlaceholderPosition(), nullptr);  // no placeholder in the definition
    EXPECT_EQ(game->getRandomNormalGemOfType("red"), game->grid->getGem(1, 6));
    // A gem already triggered drops out of the choice, and with no other candidate the result is
    // null.
    game->grid->getGem(1, 6)->triggeredSpecial = true;
    EXPECT_EQ(game->getRandomNormalGemOfType("red"), nullptr);
}

// The receiver of a type is a live, untriggered gem of that type which its own rule book calls
// normal: one red gem among plates, made unfit in each way, is never drawn.
TEST_F(Generation, ANormalGemOfATypeIsOneItsRuleBookCallsNormal) {
    auto normalBook = std::make_shared<modeltest::ScriptedRules>();
    // The two books differ only in the lock, so the last two cases show that the gem's own book
    // decides, not the game that draws.
    normalBook->answers = {{"isChainableGem", true}};
    auto lockingBook = std::make_shared<modeltest::ScriptedRules>();
    lockingBook->answers = {{"isChainableGem", true}, {"isLockedGem", true}};
    struct Case {
        const char* name;
        std::function<void(Gem&)> edit;
        bool drawn;
    };
    const Case cases[] = {
        {"normal", [](Gem&) {}, true},
        {"dead", [](Gem& g) { g.lives = 0; }, false},
        {"triggered", [](Gem& g) { g.triggersH = 2; }, false},
        {"special", [](Gem& g) { g.setPower("row"); }, false},
        {"wrapped", [](Gem& g) { g.wrappers = 1; }, false},
        {"flaming", [](Gem& g) { g.flames = 1; }, false},
        {"floating", [](Gem& g) { g.gravity = -1; }, false},
        {"ticking", [](Gem& g) { g.ticks = 2; }, false},
        {"of another type", [](Gem& g) { g.setType("blue"); }, false},
        {"of another book that calls it normal", [&](Gem& g) { g.setGame(normalBook); }, true},
        {"of another book that locks it", [&](Gem& g) { g.setGame(lockingBook); }, false},
    };
    for (const Case& c : cases) {
        Board board(9, std::string(9, 'P'));
        // The single red gem is at column 6, row 4. With no second candidate, null can only mean
        // that the edit made it unfit.
        board[4][6] = '.';
        auto game = makeGame(levelRecord(board));
        auto red = game->grid->getGem(6, 4);
        c.edit(*red);
        EXPECT_EQ(game->getRandomNormalGemOfType("red"), c.drawn ? red : nullptr) << c.name;
        // A type that no gem carries gives null, whatever state the red gem is in.
        EXPECT_EQ(game->getRandomNormalGemOfType("a type no gem had"), nullptr) << c.name;
    }
}

TEST_F(Generation, PlaceholderPicksOnlyCellsTheDefinitionLeavesToChance) {
    Board board(9, std::string(9, '.'));
    // The other 80 cells hold normal gems whose type the definition names. They would be fit by
    // their state, and only the cell defined as "any" may be picked.
    board[7][2] = ' ';
    Value record = levelRecord(board);
    record["gems"].push(Value::object({{"gridX", 2}, {"gridY", 7}, {"type", "any"}}));
    auto game = makeGame(record);
    auto placed = game->grid->getGem(2, 7);
    placed->setType("red");  // the set-up's draw for the placeholder
    EXPECT_EQ(game->getRandomNormalGemInPlaceholderPosition(), placed);
    placed->flames = 1;  // no longer normal
    EXPECT_EQ(game->getRandomNormalGemInPlaceholderPosition(), nullptr);
}

}  // namespace

namespace {

// The grid runner hands over a pooled gem that keeps the type of its last use: each way of
// generation types it as it types a fresh gem, a level without kinds to draw included.
TEST_F(Generation, AGemKeepingAnEarlierTypeIsTypedAsAFreshOne) {
    Value drops = dropLevel();
    // The spacing is shortened to 2 so that a shoe comes within the 20 gems generated below.
    drops.set("dropsMinGems", 2);
    struct Case {
        const char* name;
        Value extra;
        std::uint32_t generator;
        bool kinds;
        const char* among;  // a type the way gives
    };
    const Case cases[] = {
        {"scripted", Value::object({{"gemsGenerated", Value::array({"blue", "red"})}}), GridCell::GENERATOR_ALL, true,
         "blue"},
        {"plates", Value::object({{"gemsPlates", 0.5}}), GridCell::GENERATOR_NORMAL_ONLY, true, "plate"},
        {"plates only", Value::object(), GridCell::GENERATOR_PLATES_ONLY, true, "plate"},
        {"drops", drops, GridCell::GENERATOR_OBJECTIVES_ONLY, true, "oldshoes"},
        {"drawn", Value::object(), GridCell::GENERATOR_ALL, true, "red"},
        {"no kinds", Value::object(), GridCell::GENERATOR_ALL, false, "any"},
    };
    for (const Case& c : cases) {
        // Both games start from the same seed and the same level, so any difference between them
        // comes from the type the used gem kept.
        auto fresh = makeGame(emptyLevel(c.extra), std::make_shared<lib::MathPseudoRandom>(3));
        auto reused = makeGame(emptyLevel(c.extra), std::make_shared<lib::MathPseudoRandom>(3));
        for (auto* game : {fresh.get(), reused.get()}) {
            // Without a gem destroyed no shoe would be generated, and the drops case would not
            // reach its branch.
            game->pickedTotal = 1;
            // With no kinds to draw the fresh gem ends as "any", and a reused one must not keep
            // its earlier type instead.
            if (!c.kinds) game->level->levelData->gemsAvailable.clear();
        }
        const auto cell = generator(c.generator);
        // These include types that the ways themselves give, where a change could be skipped as
        // needless, and a text too long for the usual inline storage of a string. Over 20 gems
        // each is used four times.
        const std::string earlier[] = {"red", "oldshoes", "plate", "a type text longer than a short one", "any"};
        std::set<std::string> types;
        for (int i = 0; i < 20; ++i) {
            auto made = std::make_shared<Gem>();
            auto used = std::make_shared<Gem>();
            used->setType(earlier[static_cast<std::size_t>(i) % std::size(earlier)]);
            used->resetButType();
            fresh->generateNextGem(made, cell);
            reused->generateNextGem(used, cell);
            EXPECT_EQ(used->type, made->type) << c.name << " " << i;
            // The kind number is held beside the text and must change with it; a matching text
            // with an old number would mislead whatever counts by kind.
            EXPECT_EQ(used->kind(), made->kind()) << c.name << " " << i;
            types.insert(made->type);
        }
        // This proves that the case reached the way it names; otherwise two games making the same
        // unrelated gems would pass.
        EXPECT_EQ(types.count(c.among), 1u) << c.name;
    }
}

TEST_F(Generation, DrawnGemsFollowTheAvailableKindsWhenTheyAreEditedBetweenDraws) {
    auto game = makeGame(emptyLevel(Value::object()), std::make_shared<lib::MathPseudoRandom>(7));
    // This is a reference into the running game's level, so the edits below reach the game without
    // any call that announces them.
    auto& available = game->level->levelData->gemsAvailable;
    auto kindsOf = [&](int n) {
        std::set<std::string> seen;
        for (const auto& g : generate(*game, generator(GridCell::GENERATOR_ALL), n)) {
            // The number must belong to the drawn text even after the list was edited, so a number
            // remembered for an entry's old text would fail here.
            EXPECT_EQ(g->kind(), Gem::kindOf(g->type)) << g->type;
            seen.insert(g->type);
        }
        return seen;
    };
    EXPECT_EQ(kindsOf(60), (std::set<std::string>{"red", "blue", "green", "yellow", "purple"}));
    available[1] = "teal";  // the same length, another text in the place of one
    EXPECT_EQ(kindsOf(60), (std::set<std::string>{"red", "teal", "green", "yellow", "purple"}));
    // The list shrinks from five entries to two, so the draw has to follow its new length as well
    // as its texts.
    available = {"navy", "red"};
    EXPECT_EQ(kindsOf(30), (std::set<std::string>{"navy", "red"}));
}

}  // namespace
