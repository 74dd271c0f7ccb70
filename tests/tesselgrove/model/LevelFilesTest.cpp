/*
 * Checks how numbered level files are joined into one list, by promises through a loader or
 * directly from decoded values, and how a place in that list becomes a level id. The recipe
 * defines the content of the stored files, and the first test holds the files to it byte for byte;
 * the joins read through loadDataFile then rely on its counts and mission names. Promises run on a
 * virtual loop, which settle drives until nothing is left to do. The gap at levels_2 is part of
 * the data: it shows where a join stops.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "ModelFixtures.h"
#include "runtime/Loop.h"
#include "support/ValueEquality.h"
#include "tesselgrove/model/LevelFiles.h"

using modeltest::DATA_DIR;
using rt::Value;
using tesselgrove::LevelFiles;

namespace {

// The main files levels_0, levels_1 and levels_3 (no levels_2), and the event files levels_10000
// and levels_10001. The first main record is level_record.json; the others are named after their
// file and place.
std::vector<std::pair<std::string, Value>> recipe() {
    // The prefix and place in each mission tell where a joined record came from: the last of
    // records("main-1", 30) is "main-1-29", with scores 129, 229 and 329.
    auto records = [](const std::string& prefix, int count) {
        Value list = Value::array();
        for (int k = 0; k < count; ++k)
            list.push(Value::object(
                {{"mission", prefix + "-" + std::to_string(k)}, {"scores", Value::array({100 + k, 200 + k, 300 + k})}}));
        return list;
    };
    Value first = records("main-0", 25);
    auto text = modeltest::readFile(DATA_DIR + "level_record.json");
    EXPECT_TRUE(text);
    auto parsed = Value::parseJSON(text ? std::string(text->begin(), text->end()) : "");
    EXPECT_TRUE(parsed);
    // Replaces "main-0-0", so the first joined mission is "cake-2". The LevelData tests compare
    // this record with the JSON file, so the two must stay the same.
    first[0] = parsed ? *parsed : Value();
    return {{"levels_0.amf", first},
            {"levels_1.amf", records("main-1", 30)},
            {"levels_3.amf", records("main-3", 4)},
            {"levels_10000.amf", records("event-0", 10)},
            {"levels_10001.amf", records("event-1", 3)}};
}

// Settles a promise on the virtual loop; gives its value, or the rejection under "rejected".
Value settle(rt::VirtualLoop& loop, const lib::Promise& p) {
    // The callbacks write to this local by reference, so the loop has to run before the function
    // returns. The wrapping under "rejected" lets a caller tell a failure from a joined list.
    Value out;
    p.then([&](const Value& v) { out = v; }, [&](const Value& r) { out = Value::object({{"rejected", r}}); });
    loop.runUntilIdle();
    EXPECT_TRUE(p.completed());
    return out;
}

std::string mission(const Value& records, std::size_t k) { return records[k].get("mission").stringOr("?"); }

lib::Promise missing(const std::string& name) {
    return lib::Promise::rejectedWith(Value(std::make_shared<lib::Err>(lib::Err::LOAD_FILE_MISSING, name)));
}

}  // namespace

// Rewrites the files with COBBLEWICK_WRITE_TEST_DATA=1.
TEST(LevelFiles, TheDataFilesMatchTheirRecipe) {
    // Only the presence of the variable counts, so any value turns writing on. The write comes
    // before the read, which means such a run compares the files it has just written.
    bool write = std::getenv("COBBLEWICK_WRITE_TEST_DATA") != nullptr;
    for (const auto& [name, records] : recipe()) {
        SCOPED_TRACE(name);
        rt::Bytes bytes = modeltest::encodeAmf(records);
        if (write) modeltest::writeFile(DATA_DIR + name, bytes);
        auto stored = modeltest::readFile(DATA_DIR + name);
        ASSERT_TRUE(stored);
        EXPECT_EQ(*stored, bytes);
    }
    // The join tests need this gap; with a levels_2 present, the main list would go on beyond 55
    // records.
    EXPECT_FALSE(modeltest::readFile(DATA_DIR + "levels_2.amf"));
}

TEST(LevelFiles, MainLevelsAreJoinedUpToTheFirstMissingFile) {
    rt::VirtualLoop loop;
    // The names requested show that the join stops asking at the gap, which the size of the list
    // alone could not prove.
    std::vector<std::string> asked;
    LevelFiles::Loader loader = [&](const std::string& name) {
        asked.push_back(name);
        return modeltest::loadDataFile(name);
    };
    Value main = settle(loop, LevelFiles::joinMain(loader));
    ASSERT_TRUE(main.isArray()) << main.toJSON();
    ASSERT_EQ(main.size(), 55u) << "levels_3 is not joined after the missing levels_2";
    EXPECT_EQ(asked, (std::vector<std::string>{"levels_0.amf", "levels_1.amf", "levels_2.amf"}));
    EXPECT_EQ(mission(main, 0), "cake-2");
    EXPECT_EQ(LevelFiles::mainLevelId(0), 1u);
    // levels_0 fills places 0 to 24, so place 54 is record 54 - 25 = 29 of levels_1. The main id
    // is the place plus 1.
    EXPECT_EQ(mission(main, 24), "main-0-24");
    EXPECT_EQ(mission(main, 54), "main-1-29");
    EXPECT_EQ(LevelFiles::mainLevelId(54), 55u) << "the 30th record of levels_1 after 25 in levels_0";
}

TEST(LevelFiles, EventLevelsStartAtFile10000) {
    rt::VirtualLoop loop;
    Value events = settle(loop, LevelFiles::joinEvent(modeltest::loadDataFile));
    ASSERT_TRUE(events.isArray()) << events.toJSON();
    // 10 records from the first file and 3 from the second. Event ids count from 10000 without the
    // added 1 of the main levels, so place 10 has id 10010.
    ASSERT_EQ(events.size(), 13u);
    EXPECT_EQ(mission(events, 0), "event-0-0");
    EXPECT_EQ(mission(events, 10), "event-1-0");
    EXPECT_EQ(LevelFiles::eventLevelId(10), 10010u);
    EXPECT_EQ(LevelFiles::eventLevelId(0), 10000u);
}

TEST(LevelFiles, AFileThatCannotBeReadRejectsTheJoin) {
    rt::VirtualLoop loop;
    Value list = Value::array({Value::object({{"mission", "a"}})});
    struct Case {
        const char* name;
        std::function<lib::Promise()> second;  // what levels_1 gives
        std::string code;
    };
    // Content that does not decode, or decodes to something other than a list, gives the
    // invalid-data code, while a failed load keeps its own code. Unlike a missing file, none of
    // them may end the join quietly with the records read so far.
    const Case cases[] = {
        {"not AMF3", [] { return lib::Promise::resolvedWith(Value::bytes({0x0c, 0x7f})); }, lib::Err::LOAD_FILE_INVALID_DATA},
        {"not a list",
         [] { return lib::Promise::resolvedWith(Value::bytes(modeltest::encodeAmf(Value::object({{"a", 1}})))); },
         lib::Err::LOAD_FILE_INVALID_DATA},
        {"a failed load",
         [] { return lib::Promise::rejectedWith(Value(std::make_shared<lib::Err>(lib::Err::LOAD_FILE_FAILED, "x"))); },
         lib::Err::LOAD_FILE_FAILED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelFiles::Loader loader = [&](const std::string& name) {
            // A loader may give a decoded list as well as bytes.
            if (name == "levels_0.amf") return lib::Promise::resolvedWith(list);  // already decoded
            if (name == "levels_1.amf") return c.second();
            return missing(name);
        };
        Value out = settle(loop, LevelFiles::joinMain(loader));
        // If the join had succeeded there would be no error to find here, and the ASSERT stops
        // before it is dereferenced.
        auto err = out.get("rejected").as<lib::Err>();
        ASSERT_TRUE(err) << out.toJSON();
        EXPECT_EQ(err->message, c.code);
        if (c.code == lib::Err::LOAD_FILE_INVALID_DATA) {
            EXPECT_EQ(err->data, Value("levels_1.amf"));
        }
    }

    // A missing file given as the bare code ends the join too.
    LevelFiles::Loader bare = [&](const std::string& name) {
        return name == "levels_0.amf" ? lib::Promise::resolvedWith(list)
                                      : lib::Promise::rejectedWith(Value(lib::Err::LOAD_FILE_MISSING));
    };
    EXPECT_EQ(settle(loop, LevelFiles::joinMain(bare)).size(), 1u);
}

TEST(LevelFiles, DecodedFilesAreJoinedLikewise) {
    auto level = [](const char* m) { return Value::object({{"mission", m}}); };
    // The keys have no ".amf", although the error below names the file with it. levels_3 is left
    // out because levels_2 is absent, as with loaded files.
    Value files = Value::object({{"levels_0", Value::array({level("a"), level("b")})},
                                 {"levels_1", Value::array({level("c")})},
                                 {"levels_3", Value::array({level("x")})},
                                 {"levels_10000", Value::array({level("e")})}});
    Value main = LevelFiles::joinDecoded(files, LevelFiles::MAIN_FIRST_FILE);
    EXPECT_EQ(main.toJSON(), R"([{"mission":"a"},{"mission":"b"},{"mission":"c"}])");
    EXPECT_EQ(LevelFiles::joinDecoded(files, LevelFiles::EVENT_FIRST_FILE).toJSON(), R"([{"mission":"e"}])");

    files["levels_1"] = "oops";
    // A list that cannot be joined gives null, and the reason goes to this pointer. The calls
    // above leave the argument out, so it is optional.
    std::shared_ptr<lib::Err> error;
    EXPECT_TRUE(LevelFiles::joinDecoded(files, 0, &error).isNull());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, lib::Err::LOAD_FILE_INVALID_DATA);
    EXPECT_EQ(error->data, Value("levels_1.amf"));
}
