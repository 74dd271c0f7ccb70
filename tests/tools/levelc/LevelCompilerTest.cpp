/*
 * Follows level records from JSON text to an AMF file, first through LevelCompiler's functions and
 * then through the levelc program itself. Good sources are compiled, decoded with Amf3Reader and
 * compared with the parsed JSON. Bad ones must yield messages that name source and field, in a
 * fixed order, and no result. The tests that touch the disk work inside a TempDir, which is
 * deleted when it goes out of scope.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "levelc/LevelCompiler.h"
#include "runtime/Value.h"
#include "runtime/amf/Amf3Reader.h"

namespace {

namespace fs = std::filesystem;
using levelc::LevelCompiler;
using rt::Value;

// Pastes both arguments into the JSON unescaped. That lets a test pass a threshold list that is
// wrong, such as "[1, 2]", but the mission must need no escaping.
std::string recordText(const std::string& mission, const std::string& scores = "[100, 200, 300]") {
    std::string cells;
    // Mixes the three sorts of cells: generators in the top row, a null hole at index 40 and ice
    // elsewhere. With the fractions and the -1 below, the decoder has to bring back several sorts
    // of values.
    for (int i = 0; i < 81; ++i)
        cells += std::string(i ? "," : "") + (i < 9 ? "{\"generator\":1}" : i == 40 ? "null" : "{\"ice\":2}");
    return "{\"mission\":\"" + mission + "\",\"moves\":20,\"time\":90.5,\"scores\":" + scores +
           ",\"picks\":{\"red\":-1},\"gemsPlates\":0.25,\"gemsAvailable\":[\"red\",\"blue\",\"green\"],\"gridCells\":"
           "[" +
           cells +
           "],\"gems\":[{\"gridX\":0,\"gridY\":0,\"type\":\"red\",\"power\":\"zone\",\"lives\":1,"
           "\"wrappers\":2},"
           "{\"gridX\":1,\"gridY\":0}]}";
}

// The folder's name holds the process id, so test processes running side by side do not share it.
// Two of these in one process would, so a test keeps one at a time.
class TempDir {
public:
    TempDir() : path_(fs::temp_directory_path() / ("levelc_test_" + std::to_string(::getpid()))) {
        // Clears what an earlier process with the same id may have left behind.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before anyone reads it.
    std::ofstream(path) << text;
}

// A file that cannot be opened gives empty bytes and no error.
rt::Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return rt::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(LevelCompilerTest, GoodRecordsDecodeBackToTheSameTree) {
    // An AMF3 integer has 29 bits, at most 268435455 when signed. 600000000 and 700000000
    // therefore have to travel as doubles and still compare equal after decoding.
    std::vector<std::string> texts = {recordText("muffin"), recordText("cake", "[5, 600000000, 700000000]")};
    auto result = LevelCompiler::compileTexts(texts, {"a.json", "b.json"});
    // Must stop the test on failure, because the AMF result is dereferenced below.
    ASSERT_TRUE(result.ok()) << testing::PrintToString(result.errors);

    Value expected = Value::array({*Value::parseJSON(texts[0]), *Value::parseJSON(texts[1])});
    std::string error;
    auto decoded = rt::Amf3Reader::decode(*result.amf, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_TRUE(decoded->deepEquals(expected)) << decoded->toJSON() << "\n" << expected.toJSON();
    EXPECT_TRUE(result.records.deepEquals(expected));
}

// One good source among three bad ones. Each bad source gives one message, in the order of the
// sources.
TEST(LevelCompilerTest, BadRecordIsRefusedNamingSourceAndField) {
    // The third text breaks off after a colon. The fourth is built with its length, 3, since a
    // plain literal would end at the leading NUL and give an empty string.
    auto result = LevelCompiler::compileTexts(
        {recordText("muffin"), recordText("cake", "[300, 200, 400]"), "{\"mission\":",
         std::string("\0{}", 3)},
        {"levels_1/01-good.json", "levels_1/02-bad.json", "levels_1/03-cut.json", "levels_1/04-nul.json"});
    EXPECT_FALSE(result.ok());
    // One bad source is enough to withhold all records, the good one's too.
    EXPECT_TRUE(result.records.isUndefined() || result.records.isNull());
    ASSERT_EQ(result.errors.size(), 3u) << testing::PrintToString(result.errors);
    EXPECT_EQ(result.errors[0], "levels_1/02-bad.json: scores[1]: must rise: 200 follows 300");
    // Searching backwards from position 0 tests for a prefix; the parser's own words after it are
    // left open.
    EXPECT_EQ(result.errors[1].rfind("levels_1/03-cut.json: not JSON: ", 0), 0u) << result.errors[1];
    EXPECT_EQ(result.errors[2], "levels_1/04-nul.json: not JSON: a NUL byte at offset 0; a source is a JSON text");
}

// Labels are the last folder and the file name, so the messages do not depend on where the
// temporary folder lies. The third path is not written.
TEST(LevelCompilerTest, FilesAreLabelledByFolderAndName) {
    TempDir dir;
    writeText(dir / "levels_0/01-a.json", recordText("muffin"));
    writeText(dir / "levels_0/02-b.json", recordText("cake", "[1, 1, 1]"));
    auto result = LevelCompiler::compileFiles({(dir / "levels_0/01-a.json").string(),
                                               (dir / "levels_0/02-b.json").string(),
                                               (dir / "levels_0/03-gone.json").string()});
    EXPECT_FALSE(result.ok());
    // One message for the file that is gone and two for 02-b, where both the second and the third
    // threshold fail to rise.
    ASSERT_EQ(result.errors.size(), 3u) << testing::PrintToString(result.errors);
    // The unreadable file comes first although it is last in the list, and the readable ones are
    // checked all the same.
    EXPECT_EQ(result.errors[0].rfind("levels_0/03-gone.json: cannot be read", 0), 0u) << result.errors[0];
    EXPECT_EQ(result.errors[1], "levels_0/02-b.json: scores[1]: must rise: 1 follows 1");
}

TEST(LevelCompilerTest, WriteFileMakesFolderAndLeavesNoTemporary) {
    TempDir dir;
    fs::path out = dir / "package/config/levels_0.amf";
    std::string error;
    ASSERT_TRUE(LevelCompiler::writeFile(out.string(), {1, 2, 3}, &error)) << error;
    // The second write is shorter than the first, so bytes left over from {1, 2, 3} would show in
    // the comparison.
    ASSERT_TRUE(LevelCompiler::writeFile(out.string(), {9, 8}, &error)) << error;
    EXPECT_EQ(readBytes(out), (rt::Bytes{9, 8}));
    EXPECT_FALSE(fs::exists(out.string() + ".tmp"));
}

// The program the build runs: a bad source fails it with the message and removes an earlier output.
TEST(LevelCompilerTest, ProgramFailsOnBadSourceAndRemovesStaleOutput) {
    TempDir dir;
    fs::path good = dir / "levels_0/01-good.json", bad = dir / "levels_0/02-bad.json";
    fs::path out = dir / "out/levels_0.amf", log = dir / "log.txt";
    writeText(good, recordText("muffin"));
    writeText(bad, recordText("cake", "[1, 2]"));
    std::string program = LEVELC_PATH;

    std::string run = program + " -o " + out.string() + " " + good.string() + " 2>" + log.string();
    // This run has to succeed, or there would be no earlier output for the second run to remove.
    ASSERT_EQ(std::system(run.c_str()), 0);
    ASSERT_TRUE(fs::exists(out));
    auto decoded = rt::Amf3Reader::decode(readBytes(out));
    ASSERT_TRUE(decoded && decoded->isArray());
    EXPECT_EQ(decoded->size(), 1u);

    // The good source is passed again, so the failure is due to the bad one. The redirection
    // starts the log afresh, leaving just this run's messages in it.
    run = program + " -o " + out.string() + " " + good.string() + " " + bad.string() + " 2>" + log.string();
    EXPECT_NE(std::system(run.c_str()), 0);
    EXPECT_FALSE(fs::exists(out));
    std::ifstream in(log);
    // The extra parentheses keep this from being read as the declaration of a function.
    std::string message((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(message.find("levelc: levels_0/02-bad.json: scores: has 2 thresholds instead of 3"),
              std::string::npos)
        << message;
}

}  // namespace
