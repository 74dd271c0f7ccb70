/*
 * Plays gem effects, swap combinations, scoring, respawning and transformation on boards drawn as
 * nine strings, under two rule books: the engine's Game, and this game's own class, which makeGame
 * builds by default. Firing a gem leaves marks on the others, such as triggeredSpecial and
 * triggeredBy, and the tests read those. Killing is a separate step, which they imitate by setting
 * lives to 0 before they ask for a respawn. Random choices are checked by a second generator with
 * the same seed, drawing in the order of the gem list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RulesFixture.h"

namespace {

using namespace rulestest;

// One firing and the board it must leave. In the expected picture * is the firing gem, x a struck
// one, a dot a gem left alone and a blank a cell without a gem.
struct GeometryCase {
    const char* name;
    bool thisGame;
    Board board;
    int x, y;  // the firing gem
    Board expected;
};

class EffectGeometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(EffectGeometry, MarksExactlyTheStruckGems) {
    const auto& c = GetParam();
    // Both kinds of game end up behind a pointer to Game, so one test body serves the two rule
    // books.
    std::shared_ptr<Game> game = c.thisGame ? std::static_pointer_cast<Game>(makeGame(levelRecord(c.board)))
                                            : std::static_pointer_cast<Game>(makeGame<Game>(levelRecord(c.board)));
    game->applyGemEffect(game->grid->getGem(c.x, c.y));
    // The whole board is compared, so one gem struck too many fails the case just as one too few
    // does.
    EXPECT_EQ(picture(marked(*game)), picture(c.expected));
}

// Cells are given as (x, y) from the top left. In the row cases the plate at x 6 is struck itself
// and shields x 7 and 8 behind it. The zones differ by rule book: from the corner (0, 0) this
// game's runs down the diagonal to (8, 8), while the engine's takes the three gems around it. The
// engine's big zone reaches two cells each way, a square of 5 by 5 of which 3 by 3 lies on the
// board in a corner.
INSTANTIATE_TEST_SUITE_P(
    Rules, EffectGeometry,
    ::testing::Values(
        // A row fired at (4, 4) stops after the plate at (6, 4); the engine passes over the fly.
        GeometryCase{"EngineRowStoppedByPlate", false,
                     {".........", ".........", ".........", ".........", ".f..RbP..", ".........", ".........",
                      ".........", "........."},
                     4, 4,
                     {".........", ".........", ".........", ".........", "x.xx*xx..", ".........", ".........",
                      ".........", "........."}},
        // In this game a fly is an ordinary gem and is struck.
        GeometryCase{"ThisGameRowStoppedByPlate", true,
                     {".........", ".........", ".........", ".........", ".f..RbP..", ".........", ".........",
                      ".........", "........."},
                     4, 4,
                     {".........", ".........", ".........", ".........", "xxxx*xx..", ".........", ".........",
                      ".........", "........."}},
        // Holes and empty cells do not stop a column; this game's droppable is passed over unmarked.
        GeometryCase{"ColumnPassesHoles", true,
                     {"...#.....", "...C.....", "... .....", ".........", "...o.....", ".........", "...P.....",
                      ".........", "........."},
                     3, 1,
                     {"... .....", "...*.....", "... .....", "...x.....", ".........", "...x.....", "...x.....",
                      ".........", "........."}},
        GeometryCase{"ThisGameZoneAtCorner", true, {"Z........", ".........", ".........", ".........",
                                                    ".........", ".........", ".........", ".........", "........."},
                     0, 0,
                     {"*........", ".x.......", "..x......", "...x.....", "....x....", ".....x...", "......x..",
                      ".......x.", "........x"}},
        GeometryCase{"ThisGameZoneDiagonalsStoppedByPlate", true,
                     {".........", ".........", ".........", "......P..", ".........", "....Z....", ".........",
                      ".........", "........."},
                     4, 5,
                     {".........", "x........", ".x.......", "..x...x..", "...x.x...", "....*....", "...x.x...",
                      "..x...x..", ".x.....x."}},
        // On the bottom row a big zone strikes the diagonals through its cell and the cell above only.
        GeometryCase{"ThisGameBigZoneOnBottomRow", true,
                     {".........", ".........", ".........", ".........", ".........", ".........", ".........",
                      ".........", "....G...."},
                     4, 8,
                     {".........", ".........", ".........", "x.......x", "xx.....xx", ".xx...xx.", "..xx.xx..",
                      "...xxx...", "...x*x..."}},
        GeometryCase{"ThisGameZoneColStrikesDiagonalsRowAndColumn", true,
                     {".........", ".........", ".........", ".........", "........V", ".........", ".........",
                      ".........", "........."},
                     8, 4,
                     {"....x...x", ".....x..x", "......x.x", ".......xx", "xxxxxxxx*", ".......xx", "......x.x",
                      ".....x..x", "....x...x"}},
        GeometryCase{"EngineZoneAtCorner", false, {"Z........", ".........", ".........", ".........", ".........",
                                                   ".........", ".........", ".........", "........."},
                     0, 0,
                     {"*x.......", "xx.......", ".........", ".........", ".........", ".........", ".........",
                      ".........", "........."}},
        // A big zone in a corner reaches the 8 gems of the 3 by 3 square on the board.
        GeometryCase{"EngineBigZoneAtCorner", false,
                     {".........", ".........", ".........", ".........", ".........", ".........", ".........",
                      ".........", "........G"},
                     8, 8,
                     {".........", ".........", ".........", ".........", ".........", ".........", "......xxx",
                      "......xxx", "......xx*"}},
        // Lines from the cells beside the gem; the one off the board is left out.
        GeometryCase{"EngineZoneColAtLeftEdge", false,
                     {".........", ".........", ".........", ".........", "V........", ".........", ".........",
                      ".........", "........."},
                     0, 4,
                     {"xx.......", "xx.......", "xx.......", "xx.......", "*x.......", "xx.......", "xx.......",
                      "xx.......", "xx......."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Effects, AMatchedGemHitsItsSideNeighboursThatAreHitByNeighbours) {
    auto game = makeGame(levelRecord({".........", ".........", ".........", "....x....", "...P.o...", "....b....",
                                      ".........", ".........", "........."}));
    auto gem = game->grid->getGem(4, 4);
    gem->setType("ring");  // this game's ring is hit by neighbours itself
    // A count of 2 stands for a matched run of three, as in deadRow below, where it is the length
    // less one.
    gem->triggersH = 2;
    game->applyGemEffect(gem);
    // The box above stays unmarked: a gem that is itself hit by neighbours does not pass its own
    // match on to them.
    EXPECT_FALSE(game->grid->getGem(4, 3)->triggeredSpecial);

    gem->setType("red");
    // The first call marked the gem as processed; clearing that lets it fire a second time, now as
    // an ordinary red gem.
    gem->effectProcessed = false;
    game->grid->getGem(3, 4)->effectProcessed = true;  // a processed plate is left alone
    game->applyGemEffect(gem);
    EXPECT_TRUE(game->grid->getGem(4, 3)->triggeredSpecial);   // box
    EXPECT_FALSE(game->grid->getGem(3, 4)->triggeredSpecial);  // processed plate
    EXPECT_FALSE(game->grid->getGem(5, 4)->triggeredSpecial);  // droppable
    EXPECT_FALSE(game->grid->getGem(4, 5)->triggeredSpecial);  // normal gem
}

// A gem standing above the board (a generated one, before it falls) is a side neighbour too.
TEST(Effects, AMatchedGemOnTheTopRowHitsANeighbourAboveTheBoard) {
    auto game = makeGame(levelRecord(redBoard()));
    auto gem = game->grid->getGem(4, 0);
    gem->triggersH = 2;
    game->applyGemEffect(gem);
    // On a board of plain red gems nothing is hit by neighbours, and a gem on row 0 must cope with
    // having no cell above it.
    for (const auto& g : game->grid->gems) EXPECT_FALSE(g->triggeredSpecial);

    auto above = std::make_shared<Gem>();
    above->setType("box_2");
    above->lives = 2;
    above->setGame(game);
    above->gridX = 4;
    // Row -1 is off the board, so a search limited to rows 0 to 8 would not find this box.
    above->gridY = -1;
    game->grid->addGem(above);
    gem->effectProcessed = false;
    game->applyGemEffect(gem);
    EXPECT_TRUE(above->triggeredSpecial);
}

// ---- Combinations of two swapped specials ------------------------------------------------------

struct ComboCase {
    const char* name;
    bool thisGame;
    const char* targetPower;
    const char* swappedPower;
    // True puts the swapped gem to the right of the target at (5, 4), false puts it below at (4,
    // 5).
    bool sideways;
    const char* targetAfter;  // "" for none
    const char* swappedAfter;
};

class Combos : public ::testing::TestWithParam<ComboCase> {};

TEST_P(Combos, PowersAfterTheSwap) {
    const auto& c = GetParam();
    Value record = levelRecord(redBoard());
    std::shared_ptr<Game> game = c.thisGame ? std::static_pointer_cast<Game>(makeGame(record))
                                            : std::static_pointer_cast<Game>(makeGame<Game>(record));
    auto target = game->grid->getGem(4, 4);
    auto swapped = game->grid->getGem(c.sideways ? 5 : 4, c.sideways ? 4 : 5);
    target->setPower(c.targetPower);
    swapped->setPower(c.swappedPower);
    int changes = 0;
    // The listeners are added after the powers are set, so the counter sees the changes made by
    // the combination alone.
    target->signalTypeChanged.add([&] { ++changes; });
    swapped->signalTypeChanged.add([&] { ++changes; });
    game->applySpecialCombo(target, swapped);
    // The power is optional; value_or turns an absent one into the empty text that the table uses.
    EXPECT_EQ(target->power.value_or(""), c.targetAfter);
    EXPECT_EQ(swapped->power.value_or(""), c.swappedAfter);
    EXPECT_TRUE(target->triggeredSpecial && swapped->triggeredSpecial);
    // Two signals are expected in every case, even where a gem ends with the power it had before,
    // such as the swapped row in "LinesSideways".
    EXPECT_EQ(changes, 2);
}

// Two equal lines end as one col and one row, and the direction of the swap decides which gem gets
// which. A line and a zone merge on the target, whichever of the two held the line, and the
// swapped gem loses its power. For two zones the rule books part: the engine makes both big, this
// game makes the target big and empties the other.
INSTANTIATE_TEST_SUITE_P(Rules, Combos,
                         ::testing::Values(ComboCase{"LinesSideways", false, "row", "row", true, "col", "row"},
                                           ComboCase{"LinesVertical", false, "col", "col", false, "row", "col"},
                                           ComboCase{"ColOntoZone", false, "col", "zone", true, "zone_col", ""},
                                           ComboCase{"ZoneOntoRow", false, "zone", "row", false, "zone_row", ""},
                                           ComboCase{"EngineTwoZones", false, "zone", "zone", true, "zone_big",
                                                     "zone_big"},
                                           ComboCase{"ThisGameTwoZones", true, "zone", "zone", true, "zone_big", ""},
                                           ComboCase{"ThisGameColOntoZone", true, "col", "zone", false, "zone_col",
                                                     ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Effects, TwoSwappedBombsStrikeEveryGemButDroppablesAndEachScores2000) {
    auto game = makeGame(levelRecord({"B........", "B........", ".........", "....o....", ".........", ".........",
                                      ".........", ".........", "........b"}));
    // addMultiplier returns the new entry, so its factor can be changed afterwards. It becomes 3
    // here, which turns 2000 points into 6000.
    game->addMultiplier(0)->multiplier = 3;
    auto a = game->grid->getGem(0, 0), b = game->grid->getGem(0, 1);
    // The links go both ways, so each bomb can find its partner when its own effect or points are
    // worked out.
    a->swapped = b;
    b->swapped = a;
    game->applySpecialCombo(a, b);
    for (const auto& g : game->grid->gems) {
        bool droppable = g->type == "oldshoes";
        EXPECT_EQ(g->triggeredSpecial, !droppable) << g->gridX << "," << g->gridY;
        if (!droppable) {
            // The first bomb is credited with every strike, including those on itself and on its
            // partner. triggeredBy is a weak pointer, so it must be locked to be compared.
            EXPECT_EQ(g->triggeredBy.lock(), a);
        }
    }
    game->applyGemEffect(a);
    game->applyGemEffect(b);
    // A bomb alone is worth 500 points, as the next test shows, so 6000 proves that the value for
    // a pair of bombs was used.
    EXPECT_EQ(game->getGemPoints(*a), 6000);
    EXPECT_EQ(game->getGemPoints(*b), 6000);
}

// A power decides the points before the kind; a power text outside the powers gives the base.
TEST(Effects, PointsByPowerAndKindTimesEveryMultiplier) {
    auto game = makeGame(levelRecord(redBoard()));
    struct Case {
        const char* type;
        const char* power;
        double points;
    };
    // A bomb with a zone scores 200, the zone's points, and not its own 500. With the unknown
    // power "sparkle" it falls to 20, because the text still comes before the kind. Names must
    // match in full and in case, so "Row" and "bombs" give the base as well.
    const Case cases[] = {{"red", "", 20},         {"red", "col", 100},      {"red", "row", 100},
                          {"red", "zone", 200},    {"red", "zone_big", 300}, {"red", "zone_col", 400},
                          {"red", "zone_row", 400}, {"bomb", "", 500},       {"plate", "", 20},
                          {"bomb", "zone", 200},   {"bomb", "row", 100},     {"bomb", "sparkle", 20},
                          {"red", "sparkle", 20},  {"red", "Row", 20},       {"bombs", "", 20}};
    // The factors multiply instead of adding up: 2 x 1.5 = 3, so a zone worth 200 gives 600.
    game->addMultiplier(2);
    game->addMultiplier(1.5);
    for (const auto& c : cases) {
        // The gem is never placed on the board; its type and power are enough to work out the
        // points.
        Gem gem;
        gem.setType(c.type);
        // An empty text in the table means no power at all, so the field is left unset instead of
        // being set to an empty text.
        if (*c.power) gem.setPower(c.power);
        EXPECT_EQ(game->getGemPoints(gem), c.points * 3) << c.type << " " << c.power;
    }
}

// ---- Colour bombs ------------------------------------------------------------------------------

TEST(Effects, EngineBombWithAPoweredPartnerGivesEveryGemOfItsKindALineDrawnPerGem) {
    auto random = std::make_shared<lib::MathPseudoRandom>(123);
    auto game = makeGame<Game>(levelRecord({"B.bb.....", "bbbbbbbbb", ".bb......", "bbbbbbbbb", "bbbbbbbbb",
                                            "bbbbbbbbb", "bbbbbbbbb", "bbbbbbbbb", "bbbbbbbbb"}),
                               random);
    auto bomb = game->grid->getGem(0, 0), partner = game->grid->getGem(1, 0);
    // The partner is a red gem too, so its own col is replaced by a draw like that of the others.
    partner->setPower("col");
    bomb->swapped = partner;
    lib::MathPseudoRandom replay(123);
    int transformed = 0, reds = 0;
    std::string expected, got;
    for (const auto& g : game->grid->gems) {
        if (g->type != "red") continue;
        ++reds;
        // One draw is made per red gem in list order, 0 for col and 1 for row. A draw in any other
        // order, or for a gem of another kind, would shift the rest of the sequence.
        expected += replay.pseudoRandomInt(0, 1) == 0 ? 'c' : 'r';
        g->signalTypeTransformed.add([&](std::shared_ptr<Gem> from) {
            // The signal carries the gem that was transformed from; a gem changed by a bomb
            // reports none.
            EXPECT_EQ(from, nullptr);
            ++transformed;
        });
    }
    game->applyGemEffect(bomb);
    for (const auto& g : game->grid->gems) {
        if (g->type == "red") {
            got += g->power == "col" ? 'c' : (g->power == "row" ? 'r' : '?');
            EXPECT_TRUE(g->triggeredSpecial);
            EXPECT_EQ(g->triggeredBy.lock(), bomb);
        } else if (g != bomb) {
            EXPECT_FALSE(g->triggeredSpecial);
        }
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(transformed, reds);
    // Six red gems stand on row 0, the partner among them, and seven on row 2.
    EXPECT_EQ(reds, 13);
}

TEST(Effects, ThisGamesBombCarriesItsPartnersPowerBackToEveryStruckGem) {
    auto random = std::make_shared<lib::MathPseudoRandom>(77);
    auto game = makeGame(levelRecord({"BC.......", "bbbbbbbbb", "..bbbbb..", "bbbbbbbbb", "bbbbbbbbb", "bbbbbbbbb",
                                      "bbbbbbbbb", "bbbbbbbbb", "bbbbbbbbb"}),
                         random);
    auto bomb = game->grid->getGem(0, 0), partner = game->grid->getGem(1, 0);
    bomb->swapped = partner;
    partner->swapped = bomb;
    int partnerTransformed = 0;
    partner->signalTypeTransformed.add([&](std::shared_ptr<Gem>) { ++partnerTransformed; });
    game->applyGemEffect(bomb);
    // The bomb takes over the partner's power and kind, and the partner becomes a plain gem.
    // Unlike the engine, nothing is given to the struck gems yet; the power waits on the bomb
    // until they respawn.
    EXPECT_EQ(bomb->comboPower, "col");
    EXPECT_EQ(bomb->comboType, "red");
    EXPECT_FALSE(partner->power);
    EXPECT_EQ(partnerTransformed, 1);

    // The kill: the struck gems die as plain gems, then come back with a line drawn per gem.
    std::vector<std::shared_ptr<Gem>> struck;
    for (const auto& g : game->grid->gems)
        if (g->triggeredSpecial) {
            EXPECT_EQ(g->type, "red");
            EXPECT_FALSE(g->power);
            // At this stage the points are those of a plain gem, 20; the line's 100 come once the
            // gem is back.
            EXPECT_EQ(game->getGemPoints(*g), 20);
            g->lives = 0;
            struck.push_back(g);
        }
    ASSERT_EQ(struck.size(), 12u);  // the partner and the other red gems of rows 0 and 2
    // The replay begins at the game's starting seed, so the effect above must not have drawn
    // anything. The first draw belongs to the first respawned gem.
    lib::MathPseudoRandom replay(77);
    for (const auto& g : struck) {
        ASSERT_TRUE(game->canRespawnGemAsPower(*g, true));
        int x = g->gridX, y = g->gridY;
        game->respawnGem(g, true, false);
        // The partner's power was col, yet each gem may come back as either line, since the
        // direction is drawn anew.
        EXPECT_EQ(g->power, replay.pseudoRandomInt(0, 1) == 0 ? "col" : "row");
        EXPECT_EQ(g->type, "red");
        EXPECT_EQ(g->lives, 1);
        EXPECT_TRUE(g->triggerNext);
        EXPECT_EQ(std::make_pair(g->gridX, g->gridY), std::make_pair(x, y));
        // The gem returns to the cell it died in. Its original position is set to the same cell,
        // so the two pairs agree.
        EXPECT_EQ(std::make_pair(g->gridOriginalX, g->gridOriginalY), std::make_pair(x, y));
        EXPECT_GE(game->getGemPoints(*g), 100);
    }
}

TEST(Effects, ABombWithoutPartnerStrikesTheKindOfARandomNormalGemAndNothingComesBack) {
    // The eight red gems of row 0 are the only normal gems here, so the random pick must give red
    // wherever it lands.
    auto game = makeGame(levelRecord({"B........", "PPPPPPPPP", "PPPPPPPPP", "PPPPPPPPP", "PPPPPPPPP", "PPPPPPPPP",
                                      "PPPPPPPPP", "PPPPPPPPP", "PPPPPPPPP"}));
    auto bomb = game->grid->getGem(0, 0);
    game->applyGemEffect(bomb);
    EXPECT_EQ(bomb->comboType, "red");
    EXPECT_FALSE(bomb->comboPower);
    for (int x = 1; x < 9; ++x) {
        auto g = game->grid->getGem(x, 0);
        EXPECT_TRUE(g->triggeredSpecial);
        g->lives = 0;
        // With no partner there is no power to carry back, so a struck gem stays dead.
        EXPECT_FALSE(game->canRespawnGemAsPower(*g, false));
    }
    // Plates are not of the chosen kind and are left alone, even right below the bomb.
    EXPECT_FALSE(game->grid->getGem(0, 1)->triggeredSpecial);
}

TEST(Effects, ABombFindingNoNormalGemStrikesNothing) {
    for (bool thisGame : {false, true}) {
        // The board holds one bomb and 80 plates, none of which counts as a normal gem.
        Board board(9, std::string(9, 'P'));
        board[0][0] = 'B';
        std::shared_ptr<Game> game = thisGame ? std::static_pointer_cast<Game>(makeGame(levelRecord(board)))
                                              : std::static_pointer_cast<Game>(makeGame<Game>(levelRecord(board)));
        auto before = game->pseudoRandom->randomSeed();
        EXPECT_EQ(game->getRandomNormalGem(), nullptr);
        // The seed moves 1000 steps, two for each probe, counted modulo 5000. Adding 5000 before
        // the subtraction covers a seed that has wrapped: from 4500 to 500 the sum is (500 + 5000
        // - 4500) % 5000 = 1000.
        EXPECT_EQ((game->pseudoRandom->randomSeed() + 5000 - before) % 5000, 1000 % 5000);  // 500 probes
        game->applyGemEffect(game->grid->getGem(0, 0));
        for (const auto& g : game->grid->gems) EXPECT_FALSE(g->triggeredSpecial);
    }
}

// A power text outside the game's powers has no effect, also on a bomb (which is then no colour
// bomb), in both rule books.
TEST(Effects, APowerOutsideThePowersStrikesNothing) {
    for (bool thisGame : {false, true})
        for (const char c : {'R', 'B'}) {
            Board board = redBoard();
            board[4][4] = c;
            std::shared_ptr<Game> game = thisGame ? std::static_pointer_cast<Game>(makeGame(levelRecord(board)))
                                                  : std::static_pointer_cast<Game>(makeGame<Game>(levelRecord(board)));
            auto gem = game->grid->getGem(4, 4);
            // This replaces the row power that the gem drawn as R starts with, and gives the bomb
            // a power where it had none.
            gem->setPower(std::string("sideways"));
            game->applyGemEffect(gem);
            // The gem still counts as processed although it struck nothing, and the bomb has not
            // picked a kind.
            EXPECT_TRUE(gem->effectProcessed);
            EXPECT_FALSE(gem->comboType);
            for (const auto& g : game->grid->gems)
                EXPECT_FALSE(g->triggeredSpecial) << (thisGame ? "this game " : "engine ") << c << " hit "
                                                  << g->gridX << "," << g->gridY;
        }
}

// ---- Special gems from matches -----------------------------------------------------------------

// A horizontal run of `length` dead red gems from x0 on row 4, with the chain counts the match
// search records.
void deadRow(Game& game, int x0, int length) {
    // The counts to either side stop at 2. A run of four has 0, 1, 2, 2 dead gems to the west and
    // 2, 2, 1, 0 to the east, with triggersH at 3 throughout.
    for (int i = 0; i < length; ++i) {
        auto g = game.grid->getGem(x0 + i, 4);
        g->lives = 0;
        g->triggeredW = static_cast<std::uint32_t>(std::min(i, 2));
        g->triggeredE = static_cast<std::uint32_t>(std::min(length - 1 - i, 2));
        g->triggersH = static_cast<std::uint32_t>(length - 1);
    }
}

TEST(Respawn, ACascadeLineOfFourGivesColToTheThirdFromTheLeft) {
    auto game = makeGame(levelRecord(redBoard()));
    deadRow(*game, 2, 4);
    std::string candidates;
    for (int x = 2; x < 6; ++x) candidates += game->canRespawnGemAsPower(*game->grid->getGem(x, 4)) ? '1' : '0';
    // The one candidate is the gem at x 4, which has two gems to its west and one to its east, so
    // a line of four yields a single special.
    EXPECT_EQ(candidates, "0010");
    auto special = game->grid->getGem(4, 4);
    game->respawnGem(special, false, false);
    EXPECT_EQ(special->power, "col");
    EXPECT_EQ(special->lives, 1);
    // The other three gems point to the special they merged into.
    for (int x : {2, 3, 5}) EXPECT_EQ(game->grid->getGem(x, 4)->transformedWith.lock(), special) << x;
    // Once the special has been made, its neighbour in the run must not become a second one.
    EXPECT_FALSE(game->canRespawnGemAsPower(*game->grid->getGem(3, 4)));
}

TEST(Respawn, ThePlayersLineGivesThePowerToTheSwappedGem) {
    auto game = makeGame(levelRecord(redBoard()));
    deadRow(*game, 2, 4);
    auto swapped = game->grid->getGem(3, 4);
    // The link to a swap partner marks the gem as the one the player moved. It wins over the third
    // gem from the left, which would be chosen in a cascade.
    swapped->swapped = game->grid->getGem(3, 3);
    EXPECT_TRUE(game->canRespawnGemAsPower(*swapped, true));
    EXPECT_FALSE(game->canRespawnGemAsPower(*game->grid->getGem(4, 4), true));
}

TEST(Respawn, ALineOfFiveGivesABombAtItsMiddle) {
    for (bool playerMove : {false, true}) {
        auto game = makeGame(levelRecord(redBoard()));
        deadRow(*game, 2, 5);
        // In the player's case the moved gem is the middle one, so both rounds expect the same
        // place for the bomb.
        if (playerMove) game->grid->getGem(4, 4)->swapped = game->grid->getGem(4, 3);
        std::string candidates;
        for (int x = 2; x < 7; ++x)
            candidates += game->canRespawnGemAsBomb(*game->grid->getGem(x, 4), playerMove) ? '1' : '0';
        // The middle gem is the one with two dead gems on each side.
        EXPECT_EQ(candidates, "00100") << playerMove;
        auto middle = game->grid->getGem(4, 4);
        // The last argument asks for a bomb; the line and zone tests pass false there and get a
        // power instead.
        game->respawnGem(middle, playerMove, true);
        EXPECT_EQ(middle->type, "bomb");
        EXPECT_FALSE(middle->power);
        for (int x : {2, 3, 5, 6}) EXPECT_EQ(game->grid->getGem(x, 4)->transformedWith.lock(), middle) << x;
    }
}

// An L of red gems meeting at (4, 4); a live red gem stands two cells north, past a blue one.
TEST(Respawn, AnLGivesAZoneThatAbsorbsOnlyTheMatchedGems) {
    auto game = makeGame(levelRecord({"bbbbbbbbb", "bbbbbbbbb", "bbbb.bbbb", "bbbbbbbbb", "bbbb...bb", "bbbb.bbbb",
                                      "bbbb.bbbb", "bbbbbbbbb", "bbbbbbbbb"}));
    // Three gems across and three down share the corner, so five die. The red gem at (4, 2) stays
    // alive.
    for (auto [x, y] : {std::pair{4, 4}, {5, 4}, {6, 4}, {4, 5}, {4, 6}}) game->grid->getGem(x, y)->lives = 0;
    auto corner = game->grid->getGem(4, 4);
    // Counts of 2 in both directions say that the corner belongs to a run of three each way, which
    // gives a zone instead of a line.
    corner->triggersH = corner->triggersV = 2;
    ASSERT_TRUE(game->canRespawnGemAsPower(*corner));
    game->respawnGem(corner, false, false);
    EXPECT_EQ(corner->power, "zone");
    // The blue gem at (4, 3) breaks the line, so the live red gem beyond it must not be absorbed,
    // although its kind matches.
    EXPECT_TRUE(game->grid->getGem(4, 2)->transformedWith.expired());
    for (auto [x, y] : {std::pair{5, 4}, {6, 4}, {4, 5}, {4, 6}})
        EXPECT_EQ(game->grid->getGem(x, y)->transformedWith.lock(), corner) << x << "," << y;
}

TEST(Respawn, ACrossingGivesAZoneAndNoSpecialNextToABomb) {
    auto game = makeGame(levelRecord(redBoard()));
    auto g = game->grid->getGem(4, 4);
    g->lives = 0;
    g->triggersH = g->triggersV = 2;
    EXPECT_TRUE(game->canRespawnGemAsPower(*g));
    g->swapped = game->grid->getGem(4, 3);
    game->grid->getGem(4, 3)->setType("bomb");
    // The gem has the same counts as before; the bomb as swap partner is enough to refuse the
    // special. Once the link is cleared, the zone is made after all.
    EXPECT_FALSE(game->canRespawnGemAsPower(*g));
    g->swapped.reset();
    game->respawnGem(g, false, false);
    EXPECT_EQ(g->power, "zone");
}

// ---- Transformation ----------------------------------------------------------------------------

TEST(Transform, BoxesWrappersPendingPowersAndMachines) {
    auto engine = makeGame<Game>(levelRecord(redBoard()));
    auto game = makeGame(levelRecord(redBoard()));
    // Builds a gem as it stands after a hit: the lives passed in are those left, and
    // triggeredSpecial is already set.
    auto hit = [](const char* type, int lives, int wrappers = 0) {
        auto g = std::make_shared<Gem>();
        g->setType(type);
        g->lives = lives;
        g->wrappers = wrappers;
        g->triggeredSpecial = true;
        return g;
    };
    // The loop holds const pointers because canTransformGem is a const question. The const_cast is
    // needed for tranformGem, which changes the gem, and is valid since neither game was created
    // const.
    for (const auto* rules : {static_cast<Game*>(engine.get()), static_cast<Game*>(game.get())}) {
        auto box = hit("box_3", 2);
        ASSERT_TRUE(rules->canTransformGem(*box));
        // A box with lives left steps down one stage, from box_3 to box_2. With no lives left it
        // is not transformed, and neither is box_99, although it has a life.
        EXPECT_EQ(const_cast<Game*>(rules)->tranformGem(box)->type, "box_2");
        EXPECT_FALSE(rules->canTransformGem(*hit("box_1", 0)));
        EXPECT_FALSE(rules->canTransformGem(*hit("box_99", 1)));
        auto wrapped = hit("red", 1, 2);
        ASSERT_TRUE(rules->canTransformGem(*wrapped));
        const_cast<Game*>(rules)->tranformGem(wrapped);
        // A hit on a wrapped gem removes one wrapper and leaves its life untouched.
        EXPECT_EQ(wrapped->wrappers, 1);
        EXPECT_EQ(wrapped->lives, 1);
    }
    // A pending power: the engine transforms the hit gem, this game leaves it to the kill pass.
    auto pending = hit("red", 0);
    pending->transformPower = "row";
    EXPECT_TRUE(engine->canTransformGem(*pending));
    EXPECT_FALSE(game->canTransformGem(*pending));
    // Called directly, this game's transformation still turns the pending power into a real one;
    // canTransformGem is what holds it back during the hit.
    EXPECT_EQ(game->tranformGem(pending)->power, "row");

    auto machine = hit("machine_2", 3);
    std::vector<std::string> stages;
    while (true) {
        // A life is taken before each question. From 3 lives the machine becomes machine_1 at 2
        // and machine at 1; at 0 it can no longer be transformed, which ends the loop and leaves
        // it dead.
        --machine->lives;
        if (!game->canTransformGem(*machine)) break;
        stages.push_back(game->tranformGem(machine)->type);
    }
    EXPECT_EQ(stages, (std::vector<std::string>{"machine_1", "machine"}));
    EXPECT_TRUE(game->isDeadGem(*machine));
    // Machines belong to this game's rules: the engine refuses one even with two lives left.
    EXPECT_FALSE(engine->canTransformGem(*hit("machine_2", 2)));
}

}  // namespace
