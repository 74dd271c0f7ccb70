/*
 * Checks how a level record becomes a LevelData and what happens to gems and cells cloned from it.
 * A record starts as validRecord or as a data file, is changed in place as a Value, then goes
 * through readLevel, or through read, which gives null on success and an error on refusal. The
 * tests share no state: each builds its own records and definitions. A board is a list of 81
 * cells, nine to a row, with null for a hole. The last test goes round read and fills its
 * definition by hand, to follow the clones after their source is gone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ModelFixtures.h"
#include "lib/utils/JSONUtils.h"
#include "runtime/amf/Amf3Reader.h"
#include "support/ValueEquality.h"
#include "tesselgrove/model/Grid.h"
#include "tesselgrove/model/LevelFiles.h"

using modeltest::cellRecords;
using modeltest::DATA_DIR;
using modeltest::gemRecord;
using modeltest::readLevel;
using modeltest::validRecord;
using rt::Value;
using tesselgrove::Grid;
using tesselgrove::LevelData;

namespace {

// A file that cannot be read, or a text that does not parse, is noted as a test failure, but a
// value is still returned: EXPECT does not stop the function, so both results are tested before
// they are dereferenced.
Value jsonRecord() {
    auto text = modeltest::readFile(DATA_DIR + "level_record.json");
    EXPECT_TRUE(text);
    std::string error;
    auto v = Value::parseJSON(text ? std::string(text->begin(), text->end()) : "", &error);
    EXPECT_TRUE(v) << error;
    return v ? *v : Value();
}

// The same record as it comes out of levels_0.amf (its first record).
Value amfRecord() {
    auto bytes = modeltest::readFile(DATA_DIR + "levels_0.amf");
    EXPECT_TRUE(bytes);
    std::string error;
    auto v = rt::Amf3Reader::decode(bytes ? *bytes : rt::Bytes{}, &error);
    EXPECT_TRUE(v) << error;
    // The file holds a list of records. Its type and size are tested before the index, so an empty
    // list or another value ends in a default Value and not in an access past the end.
    return v && v->isArray() && v->size() > 0 ? (*v)[0] : Value();
}

// Two definitions are separate objects, so they are compared by the fields they serialize and not
// by their pointers.
Value jsonOf(const std::shared_ptr<LevelData>& data) { return lib::JSONUtils::toJSON(Value(data)); }

}  // namespace

TEST(LevelData, JsonAndAmf3RecordsGiveTheSameDefinition) {
    auto fromJson = readLevel(jsonRecord());
    auto fromAmf = readLevel(amfRecord());
    EXPECT_EQ(jsonOf(fromJson), jsonOf(fromAmf)) << jsonOf(fromJson).toJSON() << "\n" << jsonOf(fromAmf).toJSON();

    // Equality alone would also hold if both readers made the same mistake, so each definition is
    // checked against literal values too.
    for (const auto& d : {fromJson, fromAmf}) {
        EXPECT_EQ(d->mission, "cake-2");
        EXPECT_EQ(d->scores, (std::vector<std::uint32_t>{1000, 2500, 4000})) << "text and reals read as whole numbers";
        EXPECT_EQ(d->moves, 25);
        EXPECT_EQ(d->time, 90.5) << "the leading decimal number of the text";
        EXPECT_EQ(d->gemsPlates, 0.25);
        EXPECT_EQ(d->dropsMinGems, 8);
        EXPECT_EQ(d->dropsSameGems, 3);
        EXPECT_EQ(d->bubbles, 2u);
        EXPECT_EQ(d->difficulty, 2);
        // The entries of picks stay as the record wrote them, -1 as a number and "12" as text,
        // while the scores above are converted on reading.
        EXPECT_EQ(d->picks.toJSON(), R"({"red":-1,"blue":"12"})");
        EXPECT_TRUE(d->drops.isNull());
        EXPECT_EQ(d->ice(), 6u) << "the computed ice is not set from the record";

        // An ASSERT, because the lines below index up to 80 and a shorter list would be read past
        // its end. Place i stands at column i % 9 and row i / 9, so 31 is (4, 3) and 80 is the
        // last corner, (8, 8).
        ASSERT_EQ(d->gridCells.size(), 81u);
        EXPECT_EQ(d->gridCells[0], nullptr);
        EXPECT_EQ(d->gridCells[49], nullptr);
        EXPECT_EQ(d->gridCells[3]->generator, 1u);
        EXPECT_EQ(d->gridCells[4]->convey, 3u);
        EXPECT_TRUE(d->gridCells[21]->drop) << "the text \"true\"";
        EXPECT_FALSE(d->gridCells[22]->drop) << "any other text is false";
        EXPECT_TRUE(d->gridCells[30]->hasPortal());
        // A portal needs both pX and pY; one alone does not count.
        EXPECT_FALSE(d->gridCells[31]->hasPortal()) << "only one portal coordinate";
        EXPECT_EQ(d->gridCells[31]->conveyX(), 1);
        EXPECT_EQ(d->gridCells[80]->generator, 4u);

        ASSERT_EQ(d->gems.size(), 4u);
        EXPECT_EQ(d->gems[0]->gridX, 5);
        EXPECT_EQ(d->gems[0]->power, "row");
        EXPECT_EQ(d->gems[0]->lives, 2);
        EXPECT_EQ(d->gems[1]->wrappers, 1);
        EXPECT_EQ(d->gems[2]->ticks, 5);
        EXPECT_EQ(d->gems[2]->flames, 1);
        EXPECT_EQ(d->gems[2]->gravity, -1);
        EXPECT_EQ(d->gems[2]->bushType, "blue");
        EXPECT_EQ(d->gems[3]->type, "any") << "a gem without a type is a placeholder";
        EXPECT_EQ(d->gems[3]->lives, 1);
        EXPECT_FALSE(d->gems[3]->power);
    }
}

TEST(LevelData, DefaultsAndDefinitionQueries) {
    LevelData fresh;
    EXPECT_EQ(fresh.mission, "muffin");
    EXPECT_TRUE(fresh.gridCells.empty() && fresh.gems.empty() && fresh.gemsAvailable.empty() && fresh.scores.empty());
    EXPECT_TRUE(fresh.picks.isNull() && fresh.drops.isNull());

    auto d = readLevel(validRecord());
    EXPECT_EQ(d->moves, -1);
    EXPECT_EQ(d->time, -1);
    EXPECT_EQ(d->dropsMinGems, 10);
    EXPECT_EQ(d->dropsSameGems, 2);
    EXPECT_EQ(d->difficulty, 1);
    EXPECT_EQ(d->getGem(4, 4)->type, "box_2");
    EXPECT_EQ(d->getGem(4, 5), nullptr);
    // Null stands both for a hole and for a place off the board, as (-1, 0) below shows, so a
    // caller cannot tell the two apart from the result.
    EXPECT_EQ(d->getCell(0, 0), nullptr) << "a hole";
    EXPECT_EQ(d->getCell(1, 0), d->gridCells[1]);
    EXPECT_EQ(d->getCell(-1, 0), nullptr);

    // Clones keep their places: a hole stays null at the same index, and the other entries are new
    // objects with the same content. Changing a clone therefore leaves the definition as it was.
    auto cells = d->cloneCells();
    ASSERT_EQ(cells.size(), 81u);
    EXPECT_EQ(cells[0], nullptr);
    EXPECT_NE(cells[1], d->gridCells[1]);
    auto gems = d->cloneGems();
    ASSERT_EQ(gems.size(), 2u);
    EXPECT_NE(gems[1], d->gems[1]);
    EXPECT_EQ(gems[1]->type, "box_2");

    // Without iceCubes, ice() adds up the ice of the cells: 2 + 1 + 3 = 6. With iceCubes at 4 the
    // record's own number is used and the cells no longer count.
    Value iced = validRecord();
    iced["gridCells"][10] = Value::object({{"ice", 2}});
    iced["gridCells"][11] = Value::object({{"ice", 1}});
    iced["gridCells"][12] = Value::object({{"ice", 3}});
    EXPECT_EQ(readLevel(iced)->ice(), 6u);
    iced["iceCubes"] = 4;
    EXPECT_EQ(readLevel(iced)->ice(), 4u);

    // Read over with another level, a definition answers for its new cells.
    LevelData again;
    ASSERT_EQ(again.read(validRecord(), 3), nullptr);
    // The ice is asked for before the second read on purpose: a total remembered from the first
    // record would still give 0 afterwards, where 6 is expected. iceCubes is erased first so that
    // the sum over the cells is what gets tested.
    EXPECT_EQ(again.ice(), 0u);
    iced.asObject().erase("iceCubes");
    ASSERT_EQ(again.read(iced, 3), nullptr);
    EXPECT_EQ(again.ice(), 6u);
}

TEST(LevelData, ReadingAgainReplacesTheListsInsteadOfAppending) {
    // Lists that were appended to would hold 6 scores, 4 gems and 162 cells after the second read.
    LevelData d;
    ASSERT_EQ(d.read(validRecord(), 3), nullptr);
    ASSERT_EQ(d.read(validRecord(), 3), nullptr);
    EXPECT_EQ(d.scores.size(), 3u);
    EXPECT_EQ(d.gems.size(), 2u);
    EXPECT_EQ(d.gridCells.size(), 81u);
}

TEST(LevelData, InvalidRecordsAreRefusedWithTheLevelAndTheField) {
    // Each case spoils one valid record. The field is the exact path the error must carry, while
    // says need only occur somewhere in its reason.
    struct Case {
        const char* name;
        std::function<void(Value&)> spoil;
        const char* field;
        const char* says;  // part of the reason
    };
    // The valid record has 2 gems, 3 scores and 3 colours, so a pushed gem is reported as gems[2]
    // and a pushed colour as gemsAvailable[3]. A fault of one entry is named with its index, while
    // one of the whole list, such as its length, is named by the list alone. A case that adds a
    // gem must pick a free cell that is no hole, unless that is the fault it tests, or another
    // rule could refuse it first.
    const Case cases[] = {
        {"not an object", [](Value& r) { r = Value::array({1}); }, "record", "not an object"},
        {"80 cells", [](Value& r) { r["gridCells"].asArray().pop_back(); }, "gridCells", "80 entries instead of 81"},
        {"no cells", [](Value& r) { r.asObject().erase("gridCells"); }, "gridCells", "0 entries"},
        {"cells as a number", [](Value& r) { r["gridCells"] = 81; }, "gridCells", "not a list"},
        {"a cell that is a number", [](Value& r) { r["gridCells"][5] = 3; }, "gridCells", "gridCells[5]"},
        {"a null gem", [](Value& r) { r["gems"].push(Value::null()); }, "gems", "gems[2] is not a gem record"},
        {"a gem off the board", [](Value& r) { r["gems"].push(gemRecord(9, 3)); }, "gems[2].gridX", "0 to 8, not 9"},
        {"a gem above the board", [](Value& r) { r["gems"].push(gemRecord(3, -1)); }, "gems[2].gridY", "not -1"},
        {"a gem on a hole", [](Value& r) { r["gems"].push(gemRecord(8, 0)); }, "gems[2]", "on the hole at (8, 0)"},
        {"two gems on a cell", [](Value& r) { r["gems"].push(gemRecord(4, 4, "blue")); }, "gems[2]",
         "gems[2]: stands at (4, 4) like gems[1]"},
        {"an unknown kind", [](Value& r) { r["gems"].push(gemRecord(2, 2, "purple")); }, "gems[2].type",
         "\"purple\" is no kind"},
        {"an empty kind", [](Value& r) { r["gems"].push(gemRecord(2, 2, "")); }, "gems[2].type", "\"\" is no kind"},
        {"an unknown power", [](Value& r) { r["gems"][0]["power"] = "diagonal"; }, "gems[0].power",
         "not \"diagonal\""},
        {"an unknown bush kind", [](Value& r) { r["gems"][0]["bushType"] = "mauve"; }, "gems[0].bushType",
         "only a bush"},
        {"a box whose next stage is no kind",
         [](Value& r) {
             // Both fields are changed together, as the limit on lives depends on the type: the
             // refusal names the lives, 10 being above the 5 allowed for this box.
             r["gems"][1]["type"] = "box_3";
             r["gems"][1]["lives"] = 10;
         },
         "gems[1].lives", "at most 5 lives"},
        {"a portal from far below the board",
         [](Value& r) {
             // pX alone would be fine, so the refusal rests on pY. The value fits a signed 32-bit
             // integer, but a cell index worked out from it, 2000000000 * 9 + 4, does not, so the
             // range has to be tested before such arithmetic.
             r["gridCells"][40]["pX"] = 4;
             r["gridCells"][40]["pY"] = 2000000000;
         },
         "gridCells[40]", "off the board"},
        {"two scores", [](Value& r) { r["scores"] = Value::array({100, 200}); }, "scores", "2 thresholds"},
        {"no scores", [](Value& r) { r.asObject().erase("scores"); }, "scores", "0 thresholds"},
        {"flat scores", [](Value& r) { r["scores"] = Value::array({100, 100, 300}); }, "scores[1]",
         "must rise: 100 follows 100"},
        {"falling scores", [](Value& r) { r["scores"] = Value::array({300, 200, 100}); }, "scores[1]", "must rise"},
        {"a maximum score of 0", [](Value& r) { r["scores"] = Value::array({0, 0, 0}); }, "scores[1]", "must rise"},
        {"no colours", [](Value& r) { r["gemsAvailable"] = Value::array(); }, "gemsAvailable", "empty"},
        {"colours missing", [](Value& r) { r.asObject().erase("gemsAvailable"); }, "gemsAvailable", "empty"},
        {"a placeholder colour", [](Value& r) { r["gemsAvailable"].push("any"); }, "gemsAvailable[3]", "\"any\""},
        {"two colours", [](Value& r) { r["gemsAvailable"] = Value::array({"red", "blue"}); }, "gemsAvailable",
         "has 2 colours that match; at least 3"},
        {"one colour five times",
         [](Value& r) { r["gemsAvailable"] = Value::array({"red", "red", "red", "red", "red"}); },
         "gemsAvailable[1]", "listed twice"},
        {"a bomb as a colour", [](Value& r) { r["gemsAvailable"].push("bomb"); }, "gemsAvailable[3]",
         "cannot be matched"},
        {"picks as a list", [](Value& r) { r["picks"] = Value::array({"red"}); }, "picks", "not a keyed object"},
        {"drops as a number", [](Value& r) { r["drops"] = 2; }, "drops", "not a keyed object"},
        {"empty picks and no other goal", [](Value& r) { r["picks"] = Value::object(); }, "picks",
         "no other goal"},
        {"empty drops and no other goal", [](Value& r) { r["drops"] = Value::object(); }, "drops",
         "no other goal"},
    };
    // Record and definition are made anew for each case, so one fault cannot carry over into the
    // next. The ASSERT leaves the whole test when a record is accepted, because the lines after it
    // dereference the error; the EXPECT lines let the remaining cases run.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Value record = validRecord();
        c.spoil(record);
        LevelData d;
        auto err = d.read(record, 42);
        ASSERT_TRUE(err);
        EXPECT_EQ(err->message, lib::Err::INVALID_DATA);
        EXPECT_EQ(err->data.get("level"), Value(42));
        EXPECT_EQ(err->data.get("field"), Value(c.field));
        // A reason that is absent or no text becomes "", which fails the two checks below with a
        // readable message.
        std::string reason = err->data.get("reason").stringOr("");
        // Searching backwards from position 0 can match only at the very start, so this tests the
        // prefix and not just its presence.
        EXPECT_EQ(reason.rfind("level 42: ", 0), 0u) << reason;
        EXPECT_NE(reason.find(c.says), std::string::npos) << reason;
        EXPECT_NE(err->toString().find(c.field), std::string::npos);
    }
}

TEST(LevelData, AnEmptyGoalBesideAnotherGoalIsKept) {
    Value record = validRecord();
    // The same empty picks is refused in the table above when the level has no other goal; the 3
    // flames are what makes it acceptable here.
    record["picks"] = Value::object();
    record["flames"] = 3;
    auto d = readLevel(record);
    EXPECT_EQ(d->flames, 3u);
}

TEST(LevelData, KindsNamedByTheLevelAreKnown) {
    Value record = validRecord();
    // pearl, oldshoes and opal enter the record through picks, drops and gemsGenerated, and gems
    // of those types are then placed on the board. The types any, machine_3 and bush are accepted
    // without being named anywhere else in this record.
    record["picks"] = Value::object({{"pearl", 3}});
    record["drops"] = Value::object({{"oldshoes", 2}});
    record["gridCells"][80] = Value::object({{"drop", true}});
    record["gemsGenerated"] = Value::array({"opal"});
    // This Value refers to the same list as the record, so the six gems pushed here arrive in it:
    // 2 + 6 = 8 at the end. A deep copy would leave the record with 2.
    Value gems = record["gems"];
    gems.push(gemRecord(2, 2, "pearl"));
    gems.push(gemRecord(3, 2, "opal"));
    gems.push(gemRecord(4, 2, "oldshoes"));
    gems.push(gemRecord(5, 2, "any"));
    gems.push(gemRecord(6, 2, "machine_3"));
    Value bush = gemRecord(7, 2, "bush");
    // bushType goes with the type bush; on another gem it is refused, as the table of invalid
    // records shows.
    bush["bushType"] = "blue";
    gems.push(bush);
    auto d = readLevel(record);
    EXPECT_EQ(d->gems.size(), 8u);
}

TEST(LevelData, AnInvalidRecordNeverReachesTheBoard) {
    LevelData d;
    ASSERT_EQ(d.read(validRecord(), 7), nullptr);
    Value spoiled = validRecord();
    // The gem is the fault, while mission and moves are changed along with it to reveal a partial
    // read: if fields were stored before the checks were done, "spoiled" and 3 would remain in the
    // definition.
    spoiled["mission"] = "spoiled";
    spoiled["gems"].push(gemRecord(0, 0));  // on a hole
    spoiled["moves"] = 3;
    ASSERT_TRUE(d.read(spoiled, 7));
    EXPECT_EQ(d.mission, "pie") << "the definition keeps what it held";
    EXPECT_EQ(d.moves, -1);
    Grid grid(d);
    EXPECT_EQ(grid.gems.size(), 2u);
    for (const auto& g : grid.gems) EXPECT_TRUE(grid.getCell(g->gridX, g->gridY));

    // A definition whose first read is refused stays as constructed, without cells or gems. A Grid
    // can still be built from it and has its full 81 places.
    LevelData empty;
    ASSERT_TRUE(empty.read(spoiled, 8));
    Grid bare(empty);
    EXPECT_TRUE(bare.gems.empty());
    EXPECT_EQ(bare.cells.size(), 81u);
}

// A board's clones share their memory: each keeps every field of its record and lives, with all it
// holds, until it goes itself, whichever of the clones, the lists and the definition go first (a
// sanitizer build catches a clone whose memory went with another's).
TEST(LevelData, EachCloneOfABoardLivesUntilItGoesInAnyOrder) {
    using tesselgrove::Gem;
    using tesselgrove::GridCell;
    const auto json = [](const auto& instance) { return lib::JSONUtils::toJSON(Value(instance)).toJSON(); };
    // Each function gives the order in which n clones are released. It must name every index from
    // 0 to n - 1 exactly once, or some clones would outlive the loop unchecked.
    const std::vector<std::pair<const char*, std::function<std::vector<std::size_t>(std::size_t)>>> orders = {
        {"as made", [](std::size_t n) {
             std::vector<std::size_t> order(n);
             for (std::size_t i = 0; i < n; ++i) order[i] = i;
             return order;
         }},
        {"last first", [](std::size_t n) {
             std::vector<std::size_t> order(n);
             for (std::size_t i = 0; i < n; ++i) order[i] = n - 1 - i;
             return order;
         }},
        {"odd places first", [](std::size_t n) {
             // For n = 5 this gives 1, 3, 0, 2, 4: each clone in the first half goes while its
             // neighbours are still alive.
             std::vector<std::size_t> order;
             for (std::size_t i = 1; i < n; i += 2) order.push_back(i);
             for (std::size_t i = 0; i < n; i += 2) order.push_back(i);
             return order;
         }},
    };
    for (const auto& [name, orderOf] : orders) {
        SCOPED_TRACE(name);
        auto d = std::make_shared<LevelData>();
        // The new places are null, so the indexes skipped below (3, 13, and so on up to 73) stay
        // holes.
        d->gridCells.resize(81);
        for (std::int32_t i = 0; i < 81; ++i) {
            if (i % 10 == 3) continue;  // a hole
            auto cell = std::make_shared<GridCell>();
            cell->gridX = i % 9, cell->gridY = i / 9, cell->ice = static_cast<std::uint32_t>(i % 3);
            cell->drop = i % 4 == 0, cell->generator = i % 5 == 0 ? GridCell::GENERATOR_ALL : GridCell::GENERATOR_NONE;
            cell->convey = i % 7 == 0 ? GridCell::CONVEY_E : GridCell::CONVEY_NONE, cell->bubbles = i % 2;
            if (i == 40) cell->pX = 2, cell->pY = 3;
            d->gridCells[static_cast<std::size_t>(i)] = cell;
        }
        // All 81 places get a gem, the eight holes included. read would refuse that, but here the
        // lists are filled directly and only the cloning matters. The varied fields make a clone
        // with a neighbour's values show up.
        for (std::int32_t i = 0; i < 81; ++i) {
            auto gem = std::make_shared<Gem>();
            gem->gridX = i % 9, gem->gridY = i / 9;
            gem->setType(i % 3 == 0 ? "red" : i % 3 == 1 ? "box_2" : "blue");
            if (i % 4 == 0) gem->setPower("row");
            gem->lives = 1 + i % 2, gem->wrappers = i % 3, gem->flames = i % 2, gem->ticks = i % 5;
            gem->gravity = i == 7 ? -1 : 0;
            if (i % 6 == 0) gem->bushType = "blue";
            d->gems.push_back(gem);
        }
        // The texts are taken while the originals exist, since the clones are compared with them
        // after the definition is gone.
        std::vector<std::string> gemTexts, cellTexts;
        for (const auto& g : d->gems) gemTexts.push_back(json(g));
        for (const auto& c : d->gridCells) cellTexts.push_back(c ? json(c) : "hole");

        auto gems = d->cloneGems();
        auto cells = d->cloneCells();
        ASSERT_EQ(gems.size(), 81u);
        ASSERT_EQ(cells.size(), 81u);
        d.reset();  // the definition goes first
        // The copied pointers must be made before the lists are cleared, as they then keep the
        // clones alive in their place. From here on, resetting an entry gives up the test's last
        // hold on that clone.
        std::vector<std::shared_ptr<Gem>> gemsLeft(gems.begin(), gems.end());
        std::vector<std::shared_ptr<GridCell>> cellsLeft(cells.begin(), cells.end());
        gems.clear(), cells.clear();  // and the lists
        for (std::size_t i = 0; i < 81; ++i) {
            EXPECT_EQ(json(gemsLeft[i]), gemTexts[i]);
            // This works only if the clone is tied to its own shared ownership; otherwise
            // shared_from_this throws.
            EXPECT_EQ(gemsLeft[i]->shared_from_this(), gemsLeft[i]);
            EXPECT_EQ(cellsLeft[i] ? json(cellsLeft[i]) : "hole", cellTexts[i]);
        }
        const auto order = orderOf(81);
        for (std::size_t k = 0; k < order.size(); ++k) {
            gemsLeft[order[k]].reset();
            cellsLeft[order[k]].reset();
            // What is left still holds its fields and takes new ones.
            for (std::size_t j = k + 1; j < order.size(); ++j) {
                // Only the entries after k in the order are looked at, because the earlier ones
                // are already null. A damaged neighbour is thus noticed right after the release
                // that caused it.
                const std::size_t i = order[j];
                ASSERT_EQ(gemsLeft[i]->gridX, static_cast<std::int32_t>(i % 9));
                if (cellsLeft[i]) ASSERT_EQ(cellsLeft[i]->gridY, static_cast<std::int32_t>(i / 9));
            }
            // The clone that goes next is changed first, so its release also has to free a string
            // that it acquired after cloning. The checks above read only positions, so the new
            // type and bushType do not disturb them. After the last release there is no next one.
            if (k + 1 < order.size()) {
                const std::size_t next = order[k + 1];
                gemsLeft[next]->setType("purple");
                gemsLeft[next]->bushType = std::string(40, 'x');  // on the heap
            }
        }
    }
}
