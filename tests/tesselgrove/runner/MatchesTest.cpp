// What each shape leaves behind, the kill waits by die type, one hit per step, removal values.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "lib/utils/MathPseudoRandom.h"
#include "support/headless/RunnerFixture.h"
#include "tesselgrove/model/ModelFixtures.h"
#include "tesselgrove/model/GridCell.h"
#include "tesselgrove/model/TimeSet.h"
#include "tesselgrove/model/moves/MoveSlide.h"

namespace {

using namespace headless;
using tesselgrove::CGridRunner;
using tesselgrove::Gem;

std::vector<std::string> specials(const tesselgrove::Grid& grid) {
    std::vector<std::string> out;
    for (const auto& g : grid.specialGems()) out.push_back(SignalRecorder::describe(*g));
    std::sort(out.begin(), out.end());
    return out;
}

struct Slide {
    std::int32_t x = -1, y = -1;
    std::uint32_t axis = 0;
    double distance = 1;
};

struct ShapeCase {
    const char* name;
    std::vector<Put> reds;
    std::optional<Slide> slide;  // none: the shape stands at the start and resolves as a cascade
    std::vector<std::string> left;
    std::uint32_t redsDestroyed;
};

class ShapeTest : public RunnerFixture, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeTest, LeavesItsSpecialWhereTheRulesPutIt) {
    const ShapeCase& c = GetParam();
    auto rows = background();
    for (const auto& p : c.reds) rows[static_cast<std::size_t>(p.y)][static_cast<std::size_t>(p.x)] = p.c;
    build({rows});
    play();
    if (c.slide) {
        ASSERT_TRUE(runner->hasTurn());
        ASSERT_TRUE(runner->slide(c.slide->x, c.slide->y, c.slide->axis, c.slide->distance));
        settle();
        EXPECT_EQ(game->movesPlayed, 1u);
    }
    EXPECT_TRUE(runner->hasTurn());
    EXPECT_EQ(specials(grid()), c.left) << pictureText(grid());
    EXPECT_EQ(game->pickedByType["red"], c.redsDestroyed);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTest,
    ::testing::Values(
        ShapeCase{"LineOf3", {{3, 4, 'r'}, {4, 4, 'r'}, {5, 4, 'r'}}, std::nullopt, {}, 3},
        ShapeCase{"LineOf3BySwap", {{3, 4, 'r'}, {4, 4, 'r'}, {5, 3, 'r'}}, Slide{5, 3, 1, 1}, {}, 3},
        // Third from the left.
        ShapeCase{"LineOf4ByCascade", {{2, 4, 'r'}, {3, 4, 'r'}, {4, 4, 'r'}, {5, 4, 'r'}}, std::nullopt,
                  {"red+col@4,4"}, 4},
        // On the swapped gem, which the cascade rule would not choose.
        ShapeCase{"LineOf4BySwap", {{2, 4, 'r'}, {4, 4, 'r'}, {5, 4, 'r'}, {3, 3, 'r'}}, Slide{3, 3, 1, 1},
                  {"red+col@3,4"}, 4},
        // Second from the top, then it falls onto the freed cells below it.
        ShapeCase{"VerticalLineOf4ByCascade", {{4, 2, 'r'}, {4, 3, 'r'}, {4, 4, 'r'}, {4, 5, 'r'}}, std::nullopt,
                  {"red+row@4,5"}, 4},
        ShapeCase{"VerticalLineOf4BySwap", {{4, 2, 'r'}, {4, 3, 'r'}, {4, 5, 'r'}, {3, 4, 'r'}}, Slide{3, 4, 0, 1},
                  {"red+row@4,5"}, 4},
        ShapeCase{"LineOf5", {{2, 4, 'r'}, {3, 4, 'r'}, {4, 4, 'r'}, {5, 4, 'r'}, {6, 4, 'r'}}, std::nullopt,
                  {"bomb@4,4"}, 5},
        ShapeCase{"LineOf5BySwap", {{2, 4, 'r'}, {3, 4, 'r'}, {5, 4, 'r'}, {6, 4, 'r'}, {4, 5, 'r'}},
                  Slide{4, 5, 1, -1}, {"bomb@4,4"}, 5},
        ShapeCase{"L", {{2, 4, 'r'}, {3, 4, 'r'}, {4, 4, 'r'}, {4, 5, 'r'}, {4, 6, 'r'}}, std::nullopt,
                  {"red+zone@4,6"}, 5},
        ShapeCase{"T", {{2, 4, 'r'}, {3, 4, 'r'}, {4, 4, 'r'}, {3, 5, 'r'}, {3, 6, 'r'}}, std::nullopt,
                  {"red+zone@3,6"}, 5},
        ShapeCase{"Cross", {{3, 4, 'r'}, {4, 4, 'r'}, {5, 4, 'r'}, {4, 3, 'r'}, {4, 5, 'r'}}, std::nullopt,
                  {"red+zone@4,5"}, 5},
        // The square's power goes to the only other red gem.
        ShapeCase{"Square", {{3, 4, 'r'}, {4, 4, 'r'}, {3, 5, 'r'}, {4, 5, 'r'}, {7, 1, 'r'}}, std::nullopt,
                  {"red+row@7,1"}, 4},
        ShapeCase{"SquareWithoutAnotherGem", {{3, 4, 'r'}, {4, 4, 'r'}, {3, 5, 'r'}, {4, 5, 'r'}}, std::nullopt,
                  {}, 4},
        ShapeCase{"TwoByThree",
                  {{3, 4, 'r'}, {4, 4, 'r'}, {5, 4, 'r'}, {3, 5, 'r'}, {4, 5, 'r'}, {5, 5, 'r'}},
                  std::nullopt, {}, 6}),
    [](const auto& info) { return std::string(info.param.name); });

// The square's receiver and direction come from the system's random source.
TEST_F(RunnerFixture, SquarePowerGoesToARandomOtherNormalGemOfItsType) {
    std::map<std::string, int> seen;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        rt::setRandom(std::make_shared<rt::SeededRandom>(seed));
        build({backgroundWith({{3, 4, 'r'}, {4, 4, 'r'}, {3, 5, 'r'}, {4, 5, 'r'}, {7, 1, 'r'}, {0, 8, 'r'}})});
        play();
        auto left = specials(grid());
        ASSERT_EQ(left.size(), 1u);
        ++seen[left[0]];
        recorder.reset();
        runner.reset();
    }
    EXPECT_GE(seen.size(), 3u) << "both receivers and both directions should occur";
    for (const auto& [what, n] : seen)
        EXPECT_TRUE(what.find("@7,1") != std::string::npos || what.find("@0,8") != std::string::npos) << what;
}

// A gem standing above the board (a generated one, before it falls) lines up with the gems below
// it; once it is gone, a later search no longer sees it.
TEST_F(RunnerFixture, AGemAboveTheBoardCountsInALineUntilItIsGone) {
    build({backgroundWith({{4, 0, 'r'}, {4, 1, 'r'}})});
    play();
    ASSERT_TRUE(runner->hasTurn());
    grunner().resetGrid();
    ASSERT_EQ(grunner().findTriggeredGems(), 0u);

    auto above = std::make_shared<Gem>();
    above->setType("red");
    above->setGame(game);
    above->gridX = 4;
    above->gridY = -1;
    grid().addGem(above);
    grunner().resetGrid();
    EXPECT_EQ(grunner().findTriggeredGems(), 2u) << "the two reds on the board, below the one above it";
    EXPECT_EQ(grid().getGem(4, 0)->triggeredN, 1u);

    for (const bool removed : {false, true}) {
        if (removed)
            grid().removeGem(above);
        else
            grid().place(above, 0, -2);
        grunner().resetGrid();
        EXPECT_EQ(grunner().findTriggeredGems(), 0u) << (removed ? "removed" : "moved away");
        EXPECT_EQ(grid().getGem(4, 0)->triggeredN, 0u);
    }
}

// On dense boards of three kinds, with lines, crossings and squares everywhere, the search's count
// is the number of gems it leaves triggered, a gem marked before the search included; a line's ends
// see it up to two places away.
TEST_F(RunnerFixture, TheSearchCountsEveryGemItLeavesTriggered) {
    build({background()});
    play();
    ASSERT_TRUE(game->ENABLE_4_SQUARE);
    static const char* kinds[] = {"red", "blue", "green"};
    std::uint64_t state = 1;
    const auto draw = [&state](std::uint64_t n) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return (state >> 33) % n;
    };
    for (int board = 0; board < 40; ++board) {
        for (const auto& g : grid().gems) g->setType(kinds[draw(3)]);
        grunner().resetGrid();
        Gem& marked = *grid().gems[draw(grid().gems.size())];
        marked.triggeredSpecial = true;
        const std::uint32_t count = grunner().findTriggeredGems();
        std::uint32_t triggered = 0;
        for (const auto& g : grid().gems) {
            triggered += g->triggered();
            EXPECT_LE(std::max({g->triggeredN, g->triggeredE, g->triggeredS, g->triggeredW}), 2u);
            EXPECT_EQ(g->triggersH, g->triggeredE + g->triggeredW);
            EXPECT_EQ(g->triggersV, g->triggeredN + g->triggeredS);
        }
        EXPECT_EQ(count, triggered) << "board " << board << pictureText(grid());
        EXPECT_TRUE(marked.triggered());
    }
}

// A gem in a hole is not looked at: it keeps no counts and is not counted, though gems of its kind
// stand on both sides of it, in its row and in its column.
TEST_F(RunnerFixture, TheSearchPassesOverAGemInAHole) {
    auto rows = backgroundWith({{4, 4, 'r'}, {5, 4, 'r'}, {7, 4, 'r'}, {6, 3, 'r'}, {6, 5, 'r'}});
    rows[4][6] = '#';
    build({rows});
    play();
    auto inHole = std::make_shared<Gem>();
    inHole->setType("red");
    inHole->setGame(game);
    inHole->gridX = 6;
    inHole->gridY = 4;
    grid().addGem(inHole);
    grunner().resetGrid();
    const std::uint32_t count = grunner().findTriggeredGems();
    const std::array<std::uint32_t, 6> none{};
    EXPECT_EQ((std::array<std::uint32_t, 6>{inHole->triggersH, inHole->triggersV, inHole->triggeredN,
                                            inHole->triggeredS, inHole->triggeredE, inHole->triggeredW}),
              none);
    EXPECT_FALSE(inHole->triggered());
    std::uint32_t triggered = 0;
    for (const auto& g : grid().gems) triggered += g->triggered();
    EXPECT_EQ(count, triggered) << pictureText(grid());
}

// Between passes, gems change kind, lose their rule book or trade places, a few at a time, so that
// most places keep the gem and kind the last pass read there: each pass counts the runs of the board
// as it stands, up to two chainable gems of the gem's kind on each side.
TEST_F(RunnerFixture, EachPassCountsTheRunsOfTheBoardAsItStands) {
    build({background()});
    play();
    static const char* kinds[] = {"red", "blue", "green"};
    std::uint64_t state = 7;
    const auto draw = [&state](std::uint64_t n) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::size_t>((state >> 33) % n);
    };
    const auto chains = [](const Gem* g, const Gem& with) { return g && g->rules() && g->type == with.type; };
    const auto run = [&](const Gem& g, std::int32_t dx, std::int32_t dy) {
        std::uint32_t n = 0;
        while (n < 2 && chains(grid().gemAt(g.gridX + (n + 1) * dx, g.gridY + (n + 1) * dy), g)) ++n;
        return n;
    };
    for (int pass = 0; pass < 60; ++pass) {
        const auto& gems = grid().gems;
        for (int change = 0; change < 4; ++change) {
            const auto& g = gems[draw(gems.size())];
            switch (draw(3)) {
                case 0: g->setType(kinds[draw(3)]); break;
                case 1:
                    if (draw(2))
                        g->setGame(std::shared_ptr<tesselgrove::GemRules>());
                    else
                        g->setGame(game);
                    break;
                default:
                    if (const auto& other = gems[draw(gems.size())]; other != g) grid().swapPlaces(g, other);
            }
        }
        grunner().resetGrid();
        grunner().findTriggeredGems();
        for (const auto& g : gems) {
            const std::array<std::uint32_t, 4> found{g->triggeredN, g->triggeredE, g->triggeredS, g->triggeredW};
            const std::array<std::uint32_t, 4> runs{run(*g, 0, -1), run(*g, 1, 0), run(*g, 0, 1), run(*g, -1, 0)};
            EXPECT_EQ(found, runs) << "pass " << pass << " at " << g->gridX << "," << g->gridY << pictureText(grid());
        }
    }
}

// Before each search, some gems of the game's already hold counts, the special or square flag, or a
// swap partner (alive or gone): the search adds the runs of the board to every gem's counts, counts
// every gem it leaves triggered, those that were before included, and triggers each colour bomb
// swapped with a matchable partner that still lives.
TEST_F(RunnerFixture, ASearchAddsToWhatTheGemsHeldBeforeIt) {
    build({background()});
    play();
    ASSERT_TRUE(game->ENABLE_4_SQUARE);
    static const char* kinds[] = {"red", "blue", "green", "bomb"};
    std::uint64_t state = 11;
    const auto draw = [&state](std::uint64_t n) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::size_t>((state >> 33) % n);
    };
    const auto run = [&](const Gem& g, std::int32_t dx, std::int32_t dy) {
        std::uint32_t n = 0;
        for (const Gem* next; n < 2 && (next = grid().gemAt(g.gridX + (n + 1) * dx, g.gridY + (n + 1) * dy)) &&
                              next->type == g.type && next->type != "bomb";)
            ++n;
        return n;
    };
    std::weak_ptr<Gem> gone;
    gone = std::make_shared<Gem>();
    ASSERT_TRUE(gone.expired());
    for (int board = 0; board < 60; ++board) {
        const auto& gems = grid().gems;
        for (const auto& g : gems) g->setType(kinds[draw(10) == 0 ? 3 : draw(3)]);
        grunner().resetGrid();
        for (const auto& g : gems) g->resetSwapped();
        for (int held = 0; held < 6; ++held) {
            Gem& g = *gems[draw(gems.size())];
            switch (draw(5)) {
                case 0:
                    // Counts of 2, which make a gem triggered and no corner of a square.
                    g.triggersH = static_cast<std::uint32_t>(2 * draw(2));
                    g.triggersV = static_cast<std::uint32_t>(2 * (1 - draw(2) * (g.triggersH != 0)));
                    break;
                case 1: g.triggeredN = 1, g.triggeredW = 2; break;
                case 2: g.triggeredSpecial = true; break;
                case 3: g.triggeredDiagonal = true; break;
                default:
                    if (draw(2))
                        g.swapped = gems[draw(gems.size())];
                    else
                        g.swapped = gone;
                    break;
            }
        }
        struct Before {
            std::array<std::uint32_t, 6> counts;
            bool bombFires;
        };
        std::vector<Before> before;
        for (const auto& g : gems) {
            const auto partner = g->swapped.lock();
            before.push_back({{g->triggeredN, g->triggeredE, g->triggeredS, g->triggeredW, g->triggersH, g->triggersV},
                              g->type == "bomb" && partner && partner->type != "bomb"});
        }
        const std::uint32_t count = grunner().findTriggeredGems();
        std::uint32_t triggered = 0;
        for (std::size_t i = 0; i < gems.size(); ++i) {
            const Gem& g = *gems[i];
            const Before& b = before[i];
            const std::array<std::uint32_t, 4> runs{run(g, 0, -1), run(g, 1, 0), run(g, 0, 1), run(g, -1, 0)};
            const std::array<std::uint32_t, 6> expected{
                b.counts[0] + runs[0], b.counts[1] + runs[1], b.counts[2] + runs[2], b.counts[3] + runs[3],
                b.counts[4] + runs[1] + runs[3], b.counts[5] + runs[0] + runs[2]};
            const std::array<std::uint32_t, 6> found{g.triggeredN, g.triggeredE, g.triggeredS, g.triggeredW,
                                                     g.triggersH, g.triggersV};
            EXPECT_EQ(found, expected) << "board " << board << " at " << g.gridX << "," << g.gridY << pictureText(grid());
            if (b.bombFires) {
                EXPECT_TRUE(g.triggeredSpecial) << "board " << board << " at " << g.gridX << "," << g.gridY;
            }
            triggered += g.triggered();
        }
        EXPECT_EQ(count, triggered) << "board " << board << pictureText(grid());
    }
}

// After a full reset the search tests no gem for what it holds while none was given anything and
// none came, went or moved since: a colour bomb given a partner after the respawn's reset, and a gem
// flagged before a reset and put on the board after it, are each found.
TEST_F(RunnerFixture, AGemThatHoldsSomethingSinceTheLastResetIsFound) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Gem>()> hold;
    };
    const Case cases[] = {
        {"a partner given",
         [&] {
             grunner().resetGrid();
             const auto bomb = grid().getGem(4, 4);
             bomb->swapped = grid().getGem(5, 4);
             return bomb;
         }},
        {"a flagged gem put on the board",
         [&] {
             const auto removed = grid().getGem(6, 6);
             grid().removeGem(removed);
             auto flagged = std::make_shared<Gem>();
             flagged->setType(removed->type);
             flagged->setGame(game);
             flagged->gridX = 6;
             flagged->gridY = 6;
             flagged->triggeredSpecial = true;
             grunner().resetGrid();
             grid().addGem(flagged);
             return flagged;
         }},
    };
    for (const Case& c : cases) {
        // A line of three at the start resolves, so that the respawn resets every gem.
        build({backgroundWith({{0, 0, 'r'}, {1, 0, 'r'}, {2, 0, 'r'}, {4, 4, '*'}})});
        play();
        ASSERT_TRUE(runner->hasTurn());
        const std::shared_ptr<Gem> held = c.hold();
        EXPECT_EQ(grunner().findTriggeredGems(), 1u) << c.name << pictureText(grid());
        EXPECT_TRUE(held->triggered()) << c.name;
        recorder.reset();
        runner.reset();
    }
}

// A rule book derived from the game's that answers the combo question itself.
class ComboCountingGame : public cobblewick::GameCB {
public:
    using GameCB::GameCB;
    bool triggersWithCombo(const Gem& gem) const override {
        ++asked;
        return GameCB::triggersWithCombo(gem);
    }
    mutable std::uint32_t asked = 0;
};

// The game answers the combo question inline for a gem without a swap partner; a rule book that
// answers it itself is asked of every gem in every pass. Both trigger a colour bomb swapped with a
// matchable gem, and nothing else.
TEST_F(RunnerFixture, TheComboQuestionIsAnsweredByTheGemsRuleBookInEveryPass) {
    for (const bool counting : {false, true}) {
        const TestBoard board{backgroundWith({{4, 4, '*'}})};
        if (counting)
            game = std::make_shared<ComboCountingGame>(makeLevel(board), nullptr, nullptr,
                                                       std::make_shared<lib::MathPseudoRandom>(0));
        else
            game = makeGame(board);
        runner = HeadlessGameRunner::create(game);
        EXPECT_EQ(game->combosAsGame(), !counting);
        auto* asked = counting ? &static_cast<ComboCountingGame&>(*game).asked : nullptr;
        const auto bomb = grid().getGem(4, 4), partner = grid().getGem(5, 4);
        for (const bool swapped : {false, true, false}) {
            grunner().resetGrid();
            bomb->swapped = swapped ? partner : nullptr;
            partner->swapped = swapped ? bomb : nullptr;
            if (asked) *asked = 0;
            EXPECT_EQ(grunner().findTriggeredGems(), swapped ? 1u : 0u) << "counting " << counting;
            EXPECT_EQ(bomb->triggeredSpecial, swapped);
            if (asked) {
                EXPECT_EQ(*asked, 81u) << "swapped " << swapped;
            }
        }
    }
}

// ---- Kill waits -----------------------------------------------------------------------------------

struct WaitCase {
    const char* name;
    std::vector<Put> puts;
    std::optional<Slide> slide;
    // Each kill pass: its time after the first and its announced die time.
    std::vector<std::pair<double, std::string>> kills;
};

class KillWaitTest : public RunnerFixture, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(KillWaitTest, EachDieTypeWaitsItsTimes) {
    const WaitCase& c = GetParam();
    build({backgroundWith(c.puts)});
    play();
    if (c.slide) {
        recorder->clear();
        ASSERT_TRUE(runner->slide(c.slide->x, c.slide->y, c.slide->axis, c.slide->distance));
        settle();
    }
    std::vector<std::pair<double, std::string>> kills;
    double first = -1;
    // The chain of the first resolution step, up to its respawn.
    for (const auto& line : recorder->lines()) {
        if (line.find(" grid.signalGemRemoved ") != std::string::npos) break;
        if (line.find(" grid.signalKillComplete ") == std::string::npos) continue;
        double t = std::stod(line.substr(0, line.find(' ')));
        if (first < 0) first = t;
        // "... <die> <points>": the die time is the last field but one.
        auto end = line.rfind(' ');
        auto begin = line.rfind(' ', end - 1);
        kills.emplace_back(t - first, line.substr(begin + 1, end - begin - 1));
    }
    EXPECT_EQ(kills, c.kills) << recorder->text();
}

INSTANTIATE_TEST_SUITE_P(
    DieTypes, KillWaitTest,
    ::testing::Values(
        // Announced 0.3 s, effects 0.04 s later, a last empty pass.
        WaitCase{"Plain", {{3, 4, 'r'}, {4, 4, 'r'}, {5, 4, 'r'}}, std::nullopt, {{0, "0.3"}, {41, "0.3"}}},
        // A dying zone: 0.4 s, effects 0.36 s later; what it struck dies plainly.
        WaitCase{"Zone", {{3, 4, 'z'}, {4, 4, 'r'}, {5, 4, 'r'}}, std::nullopt,
                 {{0, "0.4"}, {361, "0.3"}, {402, "0.3"}}},
        // A bomb swapped with a red gem goes off; the red gems it strikes die as a bomb kill.
        WaitCase{"Bomb", {{4, 4, '*'}, {5, 4, 'r'}, {1, 1, 'r'}, {7, 7, 'r'}}, Slide{4, 4, 0, 1},
                 {{0, "0.3"}, {41, "1.4"}, {1302, "0.3"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The waits of a kill pass come from the time set the game holds when the pass runs.
TEST_F(RunnerFixture, AKillPassWaitsAsTheTimeSetTheGameHoldsThen) {
    build({backgroundWith({{3, 4, 'r'}, {4, 4, 'r'}, {5, 4, 'r'}})});
    play();
    std::vector<double> dies;
    grid().signalKillComplete.add(
        [&dies](const tesselgrove::Grid::GemList&, const auto&, double die, double) { dies.push_back(die); });
    std::vector<double> firsts;
    for (double ratio : {2.0, 0.5, 2.0}) {
        game->timeSet = std::make_shared<tesselgrove::TimeSet>(ratio);
        dies.clear();
        grunner().resetGrid();
        ASSERT_FALSE(grid().gems.empty());
        grid().gems.front()->triggeredSpecial = true;
        grunner().killTriggeredGems();
        settle();
        ASSERT_FALSE(dies.empty());
        firsts.push_back(dies.front());
    }
    EXPECT_EQ(firsts, (std::vector<double>{0.8, 0.2, 0.8}));
}

// A gem left without lives but never matched goes off when an effect strikes it: in the same step
// when it comes after the striking gem in the board's list, else in the next.
TEST_F(RunnerFixture, ADeadGemAnEffectStrikesGoesOffAfterItWhereverItIsListed) {
    struct Case {
        std::int32_t zoneY;  // on the column the col power strikes
        std::size_t stepsAfter;  // the kill step of the zone's neighbours after the first
    };
    for (const Case c : {Case{1, 2}, Case{7, 1}}) {
        build({backgroundWith({{3, 4, 'r'}, {4, 4, 'r'}, {5, 4, '|'}, {5, c.zoneY, 'z'}})});
        grid().getGem(5, c.zoneY)->lives = 0;
        std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> steps;
        grid().signalKillComplete.add([&steps](const tesselgrove::Grid::GemList& gems, const auto&, double, double) {
            auto& step = steps.emplace_back();
            for (const auto& g : gems) step.emplace_back(g->gridX, g->gridY);
        });
        play();
        ASSERT_GT(steps.size(), c.stepsAfter) << c.zoneY;
        const auto& step = steps[c.stepsAfter];
        // The zone strikes both diagonals through its cell.
        for (std::int32_t x : {4, 6})
            for (std::int32_t y : {c.zoneY - 1, c.zoneY + 1})
                EXPECT_NE(std::find(step.begin(), step.end(), std::pair{x, y}), step.end())
                    << "zone at " << c.zoneY << ": " << x << "," << y;
    }
}

// A gem the match search does not look at (off the board, filed second under a cell, in a hole)
// that is triggered when the search runs goes off in the kill step after it, as the line does.
TEST_F(RunnerFixture, ATriggeredGemTheSearchDoesNotLookAtGoesOffWithTheLineItFound) {
    struct Case {
        const char* name;
        std::int32_t x, y;
        bool hole;
    };
    for (const Case c : {Case{"above the board", 6, -1, false}, Case{"under a gem's cell", 6, 6, false},
                         Case{"in a hole", 6, 6, true}}) {
        auto rows = backgroundWith({{3, 4, 'r'}, {4, 4, 'r'}, {5, 4, 'r'}});
        if (c.hole) rows[6][6] = '#';
        build({rows});
        auto extra = std::make_shared<Gem>();
        extra->setType("red");
        extra->setGame(game);
        extra->gridX = c.x;
        extra->gridY = c.y;
        extra->triggeredSpecial = true;
        grid().addGem(extra);
        std::vector<std::vector<const Gem*>> steps;
        grid().signalKillComplete.add([&steps](const tesselgrove::Grid::GemList& gems, const auto&, double, double) {
            auto& step = steps.emplace_back();
            for (const auto& g : gems) step.push_back(g.get());
        });
        play();
        ASSERT_FALSE(steps.empty()) << c.name;
        EXPECT_EQ(steps.front().size(), 4u) << c.name;
        EXPECT_NE(std::find(steps.front().begin(), steps.front().end(), extra.get()), steps.front().end()) << c.name;
    }
}

// ---- One hit per step -----------------------------------------------------------------------------

TEST_F(RunnerFixture, ABoxIsHitOncePerStepHoweverManyEffectsReachIt) {
    // The box touches two gems of the L and lies in the row of a row power that the L sets off.
    build({backgroundWith({{2, 4, 'r'}, {3, 4, 'r'}, {4, 4, 'r'}, {4, 5, 'r'}, {4, 6, 'r'}, {3, 5, 'x'}})});
    auto box = grid().getGem(3, 5);
    play();
    EXPECT_EQ(box->type, "box_2");
    EXPECT_EQ(box->lives, 2);
    std::size_t hits = 0;
    for (const auto& l : recorder->linesOf("gem.signalLivesChanged"))
        if (l.find("box") != std::string::npos) ++hits;
    EXPECT_EQ(hits, 1u) << recorder->text();
}

// A listener of the kill pass that adds a triggered gem to the list: the pass goes on to the end of
// the list as it has grown, so the new gem is killed and announced in the same pass.
TEST_F(RunnerFixture, AGemAddedDuringTheKillPassIsKilledInIt) {
    build({backgroundWith({{3, 4, 'r'}, {4, 4, 'r'}, {5, 4, 'r'}})});
    auto added = std::make_shared<Gem>();
    added->setType("red");
    added->setGame(game);
    added->gridX = 8;
    added->gridY = -1;
    grid().getGem(5, 4)->signalLivesChanged.addOnce([this, added] {
        added->triggeredSpecial = true;
        grid().addGem(added);
    });
    std::vector<std::size_t> killed;
    grid().signalKillComplete.add(
        [&killed](const tesselgrove::Grid::GemList& gems, const auto&, double, double) { killed.push_back(gems.size()); });
    play();
    EXPECT_EQ(game->pickedByType["red"], 4u) << "the three of the line and the one added";
    EXPECT_LE(added->lives, 0);
    ASSERT_FALSE(killed.empty());
    EXPECT_EQ(killed.front(), 4u);
}

// The score a listener reads during the kill pass holds the points of the gems killed before, and
// the pass announces the score it ends with.
TEST_F(RunnerFixture, TheScoreGrowsGemByGemThroughTheKillPass) {
    build({backgroundWith({{3, 4, 'r'}, {4, 4, 'r'}, {5, 4, 'r'}})});
    std::vector<std::pair<Gem*, std::int32_t>> seen;  // the gem losing its life, the score then
    for (std::int32_t x : {3, 4, 5}) {
        Gem* const gem = grid().getGem(x, 4).get();
        gem->signalLivesChanged.addOnce([this, gem, &seen] { seen.emplace_back(gem, game->score()); });
    }
    std::vector<std::int32_t> announced;
    game->signalScoreChanged.add([&announced](std::int32_t score) { announced.push_back(score); });
    play();
    ASSERT_EQ(seen.size(), 3u);
    std::int32_t expected = 0;
    for (const auto& [gem, score] : seen) {
        EXPECT_EQ(score, expected);
        EXPECT_GT(gem->points, 0u);
        expected += static_cast<std::int32_t>(gem->points);
    }
    ASSERT_FALSE(announced.empty());
    EXPECT_EQ(announced.front(), expected);
}

// A listener that takes the gem losing its life off the board, where nothing else holds it: the
// pass, which holds it, goes on with it, scores and announces it.
TEST_F(RunnerFixture, AGemTakenOffTheBoardDuringTheKillPassIsStillKilled) {
    build({backgroundWith({{3, 4, 'r'}, {4, 4, 'r'}, {5, 4, 'r'}})});
    const Gem* const taken = grid().getGem(4, 4).get();
    grid().getGem(4, 4)->signalLivesChanged.addOnce([this] { grid().removeGem(grid().getGem(4, 4)); });
    std::vector<std::uint32_t> points;  // of the taken gem, in each kill it is announced in
    grid().signalKillComplete.add([&points, taken](const tesselgrove::Grid::GemList& gems, const auto&, double, double) {
        for (const auto& g : gems)
            if (g.get() == taken) points.push_back(g->points);
    });
    play();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_GT(points.front(), 0u);
}

TEST_F(RunnerFixture, InvincibleBoxLosesNothing) {
    build({backgroundWith({{2, 4, 'r'}, {3, 4, 'r'}, {4, 4, 'r'}, {3, 5, 'X'}})});
    auto box = grid().getGem(3, 5);
    play();
    EXPECT_EQ(box->type, "box_99");
    EXPECT_EQ(box->lives, 99);
}

TEST_F(RunnerFixture, TickingGemInALineDiesAtOnce) {
    build({backgroundWith({{2, 4, 'r'}, {3, 4, 't'}, {4, 4, 'r'}})});
    auto ticking = grid().getGem(3, 4);
    play();
    EXPECT_EQ(game->pickedByType["red"], 3u);
    EXPECT_EQ(std::count(grid().gems.begin(), grid().gems.end(), ticking), 0);
}

TEST_F(RunnerFixture, IceUnderADestroyedGemLosesOneLayerAndCounts) {
    TestBoard board{backgroundWith({{2, 4, 'r'}, {3, 4, 'r'}, {4, 4, 'r'}})};
    board.cells = std::vector<std::string>(9, std::string(9, '.'));
    board.cells[4][3] = '2';
    build(board);
    play();
    EXPECT_EQ(grid().getCell(3, 4)->ice, 1u);
    EXPECT_EQ(game->iceTotal, 1u);
    ASSERT_EQ(recorder->linesOf("grid.signalObjectiveCells").size(), 1u);
    EXPECT_NE(recorder->linesOf("grid.signalObjectiveCells")[0].find("[3,4:1] 0.3"), std::string::npos);
}

// ---- Removal value -------------------------------------------------------------------------------

struct RemovalCase {
    const char* name;
    char gem;
    char cell;
    const char* picks;  // JSON, or null
    std::uint32_t score;
};

class RemovalScoreTest : public RunnerFixture, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(RemovalScoreTest, SumsTheTable) {
    const RemovalCase& c = GetParam();
    TestBoard board{backgroundWith({{4, 4, c.gem}})};
    board.cells = std::vector<std::string>(9, std::string(9, '.'));
    board.cells[4][4] = c.cell;
    if (c.picks) board.extra.set("picks", *rt::Value::parseJSON(c.picks));
    build(board);
    EXPECT_EQ(CGridRunner::getGemRemovalScore(grid().getGem(4, 4), *game), c.score);
}

INSTANTIATE_TEST_SUITE_P(
    Values, RemovalScoreTest,
    ::testing::Values(RemovalCase{"PlainOnTwoIce", 'r', '2', nullptr, 61}, RemovalCase{"Plain", 'r', '.', nullptr, 1},
                      RemovalCase{"LinePower", '|', '.', nullptr, 4}, RemovalCase{"Bomb", '*', '.', nullptr, 14},
                      RemovalCase{"Box", 'x', '.', nullptr, 21}, RemovalCase{"InvincibleBox", 'X', '.', nullptr, 0},
                      RemovalCase{"Ticking", 't', '.', nullptr, 101},
                      RemovalCase{"PickEveryGem", 'r', '.', R"({"red":-1})", 51},
                      RemovalCase{"PickNotReached", 'r', '.', R"({"red":10})", 16}),
    [](const auto& info) { return std::string(info.param.name); });

// A gem of another rule book is valued by that book's answers, not the game's.
class ForeignRulesTest : public RunnerFixture {};

TEST_F(ForeignRulesTest, AGemOfAnotherRuleBookIsValuedByItsAnswers) {
    struct Case {
        std::map<std::string, bool> answers;
        std::uint32_t score;
    };
    const std::vector<Case> cases = {
        {{{"isChainableGem", true}}, 1},
        {{}, 11},
        {{{"isChainableGem", true}, {"isInvincibleGem", true}}, 0},
        {{{"isChainableGem", true}, {"isTickingGem", true}, {"isLockedGem", true}}, 111},
        {{{"isChainableGem", true}, {"isSpecialGem", true}, {"isFloatingGem", true}}, 19},
    };
    build({background()});
    const auto gem = grid().getGem(4, 4);
    for (const Case& c : cases) {
        auto rules = std::make_shared<modeltest::ScriptedRules>();
        rules->answers = c.answers;
        gem->setGame(rules);
        EXPECT_EQ(CGridRunner::getGemRemovalScore(gem, *game), c.score) << c.score;
        EXPECT_FALSE(rules->asked.empty());
    }
}

TEST_F(ForeignRulesTest, TheKillPassTakesALifeAsAGemOfAnotherRuleBookAnswers) {
    struct Case {
        std::map<std::string, bool> answers;
        std::int32_t lives;  // of 3
    };
    const std::vector<Case> cases = {{{}, 2}, {{{"isTickingGem", true}}, 0}, {{{"isInvincibleGem", true}}, 3}};
    for (const Case& c : cases) {
        build({background()});
        play();
        settle();
        auto rules = std::make_shared<modeltest::ScriptedRules>();
        rules->answers = c.answers;
        const auto gem = grid().getGem(4, 4);
        gem->setGame(rules);
        gem->lives = 3;
        gem->triggeredSpecial = true;
        grunner().killTriggeredGems();
        EXPECT_EQ(gem->lives, c.lives) << c.lives;
        EXPECT_EQ(game->pickedTotal, 0u);
    }
}

// A listener of the lost life hands the gem to another rule book: the rest of the pass asks that
// book, which takes it for dead although the game would not.
TEST_F(ForeignRulesTest, ARuleBookGivenDuringThePassAnswersTheRestOfIt) {
    build({background()});
    play();
    settle();
    auto rules = std::make_shared<modeltest::ScriptedRules>();
    rules->answers = {{"isDeadGem", true}};
    const auto gem = grid().getGem(4, 4);
    gem->lives = 3;
    gem->triggeredSpecial = true;
    gem->signalLivesChanged.addOnce([g = gem.get(), rules] { g->setGame(rules); });
    const std::uint32_t picked = game->pickedTotal;
    grunner().killTriggeredGems();
    EXPECT_EQ(gem->lives, 2);
    EXPECT_EQ(game->pickedTotal, picked + 1) << "counted as destroyed";
    EXPECT_NE(std::find(rules->asked.begin(), rules->asked.end(), "isDeadGem"), rules->asked.end());
}

// A wrapped gem without lives that its own rule book keeps alive: the game, which takes it for dead,
// still takes its wrapper off in the pass.
TEST_F(ForeignRulesTest, TheGameUnwrapsAGemItTakesForDeadThatItsBookKeeps) {
    build({background()});
    play();
    settle();
    const auto gem = grid().getGem(4, 4);
    gem->setGame(std::make_shared<modeltest::ScriptedRules>());
    gem->lives = 0;
    gem->wrappers = 1;
    gem->triggeredSpecial = true;
    ASSERT_TRUE(game->isDeadGem(*gem));
    grunner().killTriggeredGems();
    EXPECT_EQ(gem->wrappers, 0);
    EXPECT_TRUE(gem->transformed);
}

TEST(RemovalScore, NoGemIsWorthNothing) {
    rt::VirtualLoop loop;
    auto game = makeGame({background()});
    EXPECT_EQ(CGridRunner::getGemRemovalScore(nullptr, *game), 0u);
}

}  // namespace
