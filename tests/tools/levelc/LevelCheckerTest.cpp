/*
 * Runs LevelChecker::check on single level records held in memory and compares the problems it
 * returns. Each table case starts from a fresh valid record, changes it through a function and
 * hands it to the checker. The good cases must give no problem, while the bad ones must give a
 * problem whose field equals, and whose reason contains, the expected text. The last test spoils
 * one record in several ways and pins the whole list of fields, order included.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "levelc/LevelChecker.h"
#include "runtime/Value.h"

namespace {

using levelc::LevelChecker;
using rt::Value;

// A small record that keeps every rule: a row of generators, a hole at (8, 8), three placed gems.
Value validRecord() {
    // Cells are stored row by row, so index i is column i % 9 and row i / 9: 0 to 8 are the top
    // row, 40 is (4, 4), 72 is (0, 8) and 80 is (8, 8).
    Value cells = Value::array();
    for (int i = 0; i < 81; ++i)
        cells.push(i == 80 ? Value::null() : i < 9 ? Value::object({{"generator", 1}}) : Value::object());
    // The cases below count on this content. A pushed gem becomes gems[3], a pushed colour
    // gemsAvailable[3], and the red gem at (1, 0) serves the doubled and column cases. The lives
    // of box_2 must stay 2 to agree with its kind, and three colours are the least the checker
    // accepts.
    return Value::object({
        {"mission", "muffin"},
        {"moves", 20},
        {"scores", Value::array({100, 200, 300})},
        {"gemsAvailable", Value::array({"red", "blue", "green"})},
        {"gridCells", cells},
        {"gems",
         Value::array({Value::object({{"gridX", 0}, {"gridY", 0}}),
                       Value::object({{"gridX", 1}, {"gridY", 0}, {"type", "red"}}),
                       Value::object({{"gridX", 2}, {"gridY", 0}, {"type", "box_2"}, {"lives", 2}})})},
    });
}

// Sets no field beyond place and kind, so a kind that needs more, such as a bush with its
// bushType, has to be built by hand. The place is not checked, which lets a case put a gem at (9,
// 0).
Value gem(int x, int y, const std::string& type) {
    return Value::object({{"gridX", x}, {"gridY", y}, {"type", type}});
}

// Gives one indented line per problem, for the failure messages of the tests.
std::string describe(const std::vector<LevelChecker::Problem>& problems) {
    std::string out;
    for (const auto& p : problems) out += "  " + p.field + ": " + p.reason + "\n";
    return out;
}

// The name becomes the last part of the test's name, so it must be unique in its table and hold
// just letters, digits and underscores.
struct GoodCase {
    const char* name;
    // Changes the record in place; an empty body leaves the valid record as it is.
    std::function<void(Value&)> alter;
};

class LevelCheckerGoodTest : public testing::TestWithParam<GoodCase> {};

// The record is built anew for each case, so no case sees the changes of another.
TEST_P(LevelCheckerGoodTest, Accepted) {
    Value record = validRecord();
    GetParam().alter(record);
    auto problems = LevelChecker::check(record);
    EXPECT_TRUE(problems.empty()) << describe(problems);
}

// Every entry must leave a record without a single problem, so a change that needs a second one to
// be valid makes both.
const GoodCase GOOD_CASES[] = {
    {"as_it_is", [](Value&) {}},
    {"kinds_the_level_names",
     [](Value& r) {
         // Neither pearl nor crown is among the three available colours. Pearl is named by
         // gemsGenerated and crown by picks, and that must be enough for both to be placed.
         r.set("gemsGenerated", Value::array({"pearl"}));
         r.set("picks", Value::object({{"crown", 2}}));
         r["gems"].push(gem(4, 4, "pearl"));
         r["gems"].push(gem(5, 4, "crown"));
     }},
    // Placeholders are re-drawn by the set-up, and boxes or bombs take part in no line.
    {"placeholders_and_unmatchable_kinds_in_lines",
     [](Value& r) {
         // Three gems without a type, side by side in row 3, must not be taken for a row of one
         // kind.
         for (int x = 0; x < 3; ++x) r["gems"].push(Value::object({{"gridX", x}, {"gridY", 3}}));
         // The same shape with a kind that cannot be matched; box_99 also goes without a lives
         // field here.
         for (int x = 0; x < 3; ++x) r["gems"].push(gem(x, 5, "box_99"));
         // The column counterpart: three bombs in column 0, rows 6 to 8.
         for (int y = 6; y < 9; ++y) r["gems"].push(gem(0, y, "bomb"));
     }},
    {"every_field_in_range",
     [](Value& r) {
         // A time may have a fraction, unlike flames, where the bad cases refuse 2.5.
         r.set("time", 90.5);
         r.set("gemsPlates", 0.1);
         r.set("flamesRate", 1);
         r.set("flames", 3);
         r.set("bubbles", 2);
         r.set("iceCubes", 4);
         // The lowest values of the two neighbouring fields differ: 0 is accepted here, while
         // dropsSameGems starts at 1 and is refused at 0.
         r.set("dropsMinGems", 0);
         r.set("dropsSameGems", 1);
         r.set("difficulty", 2.5);
         // Drops need at least one drop cell, so this line is valid just together with the next,
         // which marks cell 72 at (0, 8).
         r.set("drops", Value::object({{"oldsock1", 2}}));
         r["gridCells"][72].set("drop", true);
         // A portal needs both pX and pY. Cell 40 lies at (4, 4) and its source at (4, 2), which
         // is on the board, no hole and not the cell itself.
         r["gridCells"][40].set("pX", 4);
         r["gridCells"][40].set("pY", 2);
         // A bush must name the colour it spreads, and other kinds may not carry bushType.
         r["gems"].push(Value::object(
             {{"gridX", 6}, {"gridY", 6}, {"type", "bush"}, {"bushType", "green"}, {"lives", 3}}));
         // A gem without a type may still carry all of these fields at once. Gravity -1 is fine
         // here, though a box with it is refused.
         r["gems"].push(Value::object({{"gridX", 7},
                                       {"gridY", 7},
                                       {"ticks", 1},
                                       {"lives", 9},
                                       {"flames", 1},
                                       {"gravity", -1},
                                       {"wrappers", 2},
                                       {"power", "zone_big"}}));
     }},
};

// The function passed last names each case after its entry; without it the tests would be
// numbered, and adding an entry in the middle would shift the names.
INSTANTIATE_TEST_SUITE_P(Cases, LevelCheckerGoodTest, testing::ValuesIn(GOOD_CASES),
                         [](const testing::TestParamInfo<GoodCase>& info) {
                             return std::string(info.param.name);
                         });

// The spoiling function should break one rule, so that the expected problem can be traced to it.
struct BadCase {
    const char* name;
    std::function<void(Value&)> spoil;
    // The whole path of the problem, compared for equality: a spoilt key of cell 4 is
    // "gridCells[4].portal", while a fault of the cell as a whole is "gridCells[4]".
    const char* field;
    const char* reason;  // a part of the reason
};

class LevelCheckerBadTest : public testing::TestWithParam<BadCase> {};

// Field and reason must match within the same problem. Further problems are allowed, since one
// change may break a second rule as well.
TEST_P(LevelCheckerBadTest, RefusedWithFieldAndReason) {
    Value record = validRecord();
    GetParam().spoil(record);
    auto problems = LevelChecker::check(record);
    // Stops the case here with the record's JSON, because a search through an empty list would
    // tell less.
    ASSERT_FALSE(problems.empty()) << "accepted: " << record.toJSON();
    bool found = false;
    for (const auto& p : problems)
        found =
            found || (p.field == GetParam().field && p.reason.find(GetParam().reason) != std::string::npos);
    EXPECT_TRUE(found) << "wanted " << GetParam().field << ": ..." << GetParam().reason << "...\ngot:\n"
                       << describe(problems);
}

// Returns a reference into the record, so that a push or an assignment through it changes the
// record under test. The same holds for cells below.
Value& gems(Value& r) {
    return r["gems"];
}
Value& cells(Value& r) {
    return r["gridCells"];
}

// The indices follow from validRecord: cell 4 is a generator in the top row, cell 40 an empty
// record at (4, 4), gems[1] the red gem, gems[2] the box, and gems[3] whatever a case pushes.
// Reasons are kept to the telling part of the message.
const BadCase BAD_CASES[] = {
    {"not_an_object", [](Value& r) { r = Value::array(); }, "record", "is an object"},
    {"unknown_key", [](Value& r) { r.set("gridcells", Value::array()); }, "gridcells", "not a field"},
    {"no_mission", [](Value& r) { r.asObject().erase("mission"); }, "mission", "missing"},
    {"empty_mission", [](Value& r) { r.set("mission", ""); }, "mission", "non-empty text"},
    {"cells_80", [](Value& r) { cells(r).asArray().pop_back(); }, "gridCells", "80 entries instead of 81"},
    {"cells_missing", [](Value& r) { r.asObject().erase("gridCells"); }, "gridCells", "missing"},
    {"cell_not_record", [](Value& r) { cells(r)[4] = 3; }, "gridCells[4]", "cell record or null"},
    {"cell_unknown_key", [](Value& r) { cells(r)[4].set("portal", 1); }, "gridCells[4].portal",
     "not a field"},
    {"cell_generator_5", [](Value& r) { cells(r)[4].set("generator", 5); }, "gridCells[4].generator",
     "0 to 4"},
    {"cell_convey_text", [](Value& r) { cells(r)[4].set("convey", "1"); }, "gridCells[4].convey", "a number"},
    {"cell_drop_text", [](Value& r) { cells(r)[4].set("drop", "true"); }, "gridCells[4].drop",
     "true or false"},
    {"portal_half", [](Value& r) { cells(r)[40].set("pX", 3); }, "gridCells[40]", "only one of pX and pY"},
    {"portal_far_below",
     [](Value& r) {
         // The row fits a 32-bit int, but nine times it does not. The problem must still be
         // reported as off the board, with the number unchanged in the message.
         cells(r)[40].set("pX", 4);
         cells(r)[40].set("pY", 2000000000);
     },
     "gridCells[40]", "from (4, 2000000000), off the board"},
    {"portal_from_hole",
     [](Value& r) {
         // (8, 8) is the null cell of validRecord: on the board, yet with nothing there to come
         // from.
         cells(r)[40].set("pX", 8);
         cells(r)[40].set("pY", 8);
     },
     "gridCells[40]", "from the hole at (8, 8)"},
    {"portal_from_itself",
     [](Value& r) {
         // Index 40 is row 4, column 4, so the source equals the cell that holds it.
         cells(r)[40].set("pX", 4);
         cells(r)[40].set("pY", 4);
     },
     "gridCells[40]", "from itself"},
    {"gem_on_hole", [](Value& r) { gems(r).push(gem(8, 8, "red")); }, "gems[3]", "hole at (8, 8)"},
    {"gem_off_board", [](Value& r) { gems(r).push(gem(9, 0, "red")); }, "gems[3].gridX", "0 to 8"},
    {"gem_without_row",
     [](Value& r) {
         // The missing coordinate is reported under its own name and not as a fault of the whole
         // gem.
         gems(r).push(Value::object({{"gridX", 4}}));
     },
     "gems[3].gridY", "missing"},
    {"gems_doubled", [](Value& r) { gems(r).push(gem(1, 0, "blue")); }, "gems[3]", "like gems[1]"},
    {"gem_null", [](Value& r) { gems(r).push(nullptr); }, "gems[3]", "gem record"},
    {"gem_unknown_key", [](Value& r) { gems(r)[1].set("colour", "red"); }, "gems[1].colour", "not a field"},
    {"unknown_kind", [](Value& r) { gems(r)[1].set("type", "rainbow"); }, "gems[1].type",
     "\"rainbow\" is no kind"},
    {"unknown_power", [](Value& r) { gems(r)[1].set("power", "diag"); }, "gems[1].power", "one of row"},
    {"power_on_box", [](Value& r) { gems(r)[2].set("power", "row"); }, "gems[2].power",
     "cannot carry a power"},
    {"no_lives", [](Value& r) { gems(r)[1].set("lives", 0); }, "gems[1].lives", "1 to"},
    {"box_stage_and_lives", [](Value& r) { gems(r)[2].set("lives", 1); }, "gems[2].lives", "lives 2, not 1"},
    {"machine_stage_and_lives", [](Value& r) { gems(r).push(gem(5, 5, "machine_2")); }, "gems[3].lives",
     "3 hits left"},
    {"floating_box", [](Value& r) { gems(r)[2].set("gravity", -1); }, "gems[2].gravity", "cannot float"},
    {"gravity_1", [](Value& r) { gems(r)[1].set("gravity", 1); }, "gems[1].gravity", "-1 to 0"},
    {"bush_without_type", [](Value& r) { gems(r).push(gem(5, 5, "bush")); }, "gems[3].bushType",
     "colour it spreads"},
    {"bush_type_elsewhere", [](Value& r) { gems(r)[1].set("bushType", "blue"); }, "gems[1].bushType",
     "only a bush"},
    {"fixed_row_of_three",
     [](Value& r) {
         // Blue at (2, 4), (3, 4) and (4, 4), well away from the gems already in row 0.
         gems(r).push(gem(2, 4, "blue"));
         gems(r).push(gem(3, 4, "blue"));
         gems(r).push(gem(4, 4, "blue"));
     },
     "gems", "row of three"},
    {"fixed_column_of_three",
     [](Value& r) {
         // Two gems suffice, because validRecord already has red at (1, 0); with rows 1 and 2 the
         // column is three long.
         gems(r).push(gem(1, 1, "red"));
         gems(r).push(gem(1, 2, "red"));
     },
     "gems", "column of three"},
    {"fixed_square",
     [](Value& r) {
         // Two by two cells of one kind, with no three in a line, so the square rule has to fire
         // by itself.
         gems(r).push(gem(5, 5, "green"));
         gems(r).push(gem(6, 5, "green"));
         gems(r).push(gem(5, 6, "green"));
         gems(r).push(gem(6, 6, "green"));
     },
     "gems", "square"},
    {"scores_two", [](Value& r) { r["scores"].asArray().pop_back(); }, "scores", "2 thresholds instead of 3"},
    {"scores_four", [](Value& r) { r["scores"].push(400); }, "scores", "4 thresholds instead of 3"},
    {"scores_falling", [](Value& r) { r["scores"][2] = 150; }, "scores[2]", "must rise: 150 follows 200"},
    {"scores_equal", [](Value& r) { r["scores"][1] = 100; }, "scores[1]", "must rise"},
    {"scores_text", [](Value& r) { r["scores"][0] = "100"; }, "scores[0]", "a number"},
    {"scores_missing", [](Value& r) { r.asObject().erase("scores"); }, "scores", "missing"},
    {"colours_empty", [](Value& r) { r.set("gemsAvailable", Value::array()); }, "gemsAvailable", "is empty"},
    {"colours_missing", [](Value& r) { r.asObject().erase("gemsAvailable"); }, "gemsAvailable", "is empty"},
    {"colour_any", [](Value& r) { r["gemsAvailable"].push("any"); }, "gemsAvailable[3]",
     "other than \"any\""},
    {"colour_twice", [](Value& r) { r["gemsAvailable"].push("red"); }, "gemsAvailable[3]", "listed twice"},
    {"colours_two", [](Value& r) { r["gemsAvailable"].asArray().pop_back(); }, "gemsAvailable",
     "has 2 colours that match; at least 3"},
    {"colours_one_five_times",
     [](Value& r) { r.set("gemsAvailable", Value::array({"red", "red", "red", "red", "red"})); }, "gemsAvailable",
     "has 1 colours"},
    {"colour_bomb", [](Value& r) { r["gemsAvailable"].push("bomb"); }, "gemsAvailable[3]", "cannot be matched"},
    {"colour_plate", [](Value& r) { r["gemsAvailable"].push("plate"); }, "gemsAvailable[3]",
     "cannot be matched"},
    {"colours_all_picked",
     [](Value& r) {
         // At least one available colour must be no pick kind, or be "ice". Picking red and blue
         // would leave green free; green with -1 counts as picked too, so none is left.
         r.set("picks", Value::object({{"red", 5}, {"blue", 5}, {"green", -1}}));
     },
     "gemsAvailable", "neither a pick kind nor \"ice\""},
    {"generated_any",
     [](Value& r) {
         // "any" names no kind that could be generated; the problem points at its place, entry 1,
         // and not at the whole list.
         r.set("gemsGenerated", Value::array({"red", "any"}));
     },
     "gemsGenerated[1]", "name a kind"},
    {"picks_zero",
     [](Value& r) {
         // Counts start at 1, with -1 standing for every gem, so 0 lies between the two and is
         // refused.
         r.set("picks", Value::object({{"red", 0}}));
     },
     "picks.red", "-1 for every gem"},
    {"picks_list", [](Value& r) { r.set("picks", Value::array({"red"})); }, "picks",
     "object of kind to count"},
    {"picks_empty", [](Value& r) { r.set("picks", Value::object()); }, "picks", "is empty"},
    {"drops_not_droppable",
     [](Value& r) {
         // The drop cell is there to satisfy the other rule for drops, leaving the kind as the
         // thing that is wrong.
         r.set("drops", Value::object({{"fly", 2}}));
         cells(r)[4].set("drop", true);
     },
     "drops.fly", "not a droppable kind"},
    {"drops_without_drop_cell",
     [](Value& r) {
         // No cell of validRecord has drop set, so the wanted drops would have nowhere to leave
         // the board.
         r.set("drops", Value::object({{"oldshoes", 2}}));
     },
     "drops", "no cell is a drop cell"},
    {"moves_zero", [](Value& r) { r.set("moves", 0); }, "moves", "-1 (no limit)"},
    {"moves_text", [](Value& r) { r.set("moves", "20"); }, "moves", "a number"},
    {"time_negative", [](Value& r) { r.set("time", -5); }, "time", "-1 (no limit)"},
    {"plates_chance", [](Value& r) { r.set("gemsPlates", 1.5); }, "gemsPlates", "0 to 1"},
    {"flames_rate_text", [](Value& r) { r.set("flamesRate", "0.1"); }, "flamesRate", "a number"},
    {"flames_fraction", [](Value& r) { r.set("flames", 2.5); }, "flames", "whole number"},
    {"drops_same_zero", [](Value& r) { r.set("dropsSameGems", 0); }, "dropsSameGems", "1 to"},
};

// The names come out as Cases/LevelCheckerBadTest.RefusedWithFieldAndReason/picks_zero, which is
// handy for a test filter.
INSTANTIATE_TEST_SUITE_P(Cases, LevelCheckerBadTest, testing::ValuesIn(BAD_CASES),
                         [](const testing::TestParamInfo<BadCase>& info) {
                             return std::string(info.param.name);
                         });

// The faults are made in the order moves, scores, gems, but the checker reports gems first and
// moves last. The comparison is exact, so a changed order, a repeated problem or an additional one
// fails the test.
TEST(LevelCheckerTest, ReportsEveryProblemOfARecord) {
    Value record = validRecord();
    record.set("moves", 0);
    record["scores"][2] = 10;
    gems(record)[1].set("type", "rainbow");
    auto problems = LevelChecker::check(record);
    std::vector<std::string> fields;
    for (const auto& p : problems) fields.push_back(p.field);
    // The parentheses around the expected list are needed: the preprocessor would otherwise split
    // the macro's arguments at the commas inside the braces.
    EXPECT_EQ(fields, (std::vector<std::string>{"gems[1].type", "scores[2]", "moves"})) << describe(problems);
}

}  // namespace
