/*
 * Exercises folders over files, one kind writable storage and the other the read-only application
 * package. A load picks its loader by extension, joins an open load of the same name, reads a
 * corrupt file a second time and passes a missing one to the fallback. Saves either finish inside
 * the call or settle once the loop has run. The fixture supplies the file helpers and runs the
 * loop, so results of background work are read only after settle or flush.
 */
#include <memory>

#include "LoadingFixture.h"
#include "lib/loading/ApplicationFolder.h"
#include "lib/loading/FileLoaderFolder.h"
#include "lib/loading/LoaderFileBinary.h"
#include "lib/loading/StorageFolder.h"
#include "lib/loading/XmlDocument.h"
#include "runtime/amf/Amf3Writer.h"
#include "support/ValueEquality.h"

namespace lib::test {

namespace {

// Records the uris a fallback is asked for.
class RecordingFolder : public AssetFolder {
public:
    // Each entry is the uri, a bar and the extension, with a dash when the caller gave none.
    std::vector<std::string> asked;
    Promise load(const std::string& uri, const Ext& ext) override {
        asked.push_back(uri + "|" + ext.value_or("-"));
        return Promise::resolvedWith("from fallback");
    }
};

// Returns the encoded bytes as a string, the form in which putStorage takes file contents.
std::string amfOf(const rt::Value& v) {
    auto bytes = rt::Amf3Writer::encode(v);
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace

using FileLoaderFolderTest = LoadingFixture;

TEST_F(FileLoaderFolderTest, LoadsEachKindByExtension) {
    putStorage("data/a.json", R"({"a":[1,2]})");
    putStorage("data/b.amf", amfOf(rt::Value::object({{"n", 7}})));
    putStorage("data/c.txt", "plain");
    putStorage("data/d.xml", "<font><info size=\"12\"/></font>");
    // The explicit length keeps the leading zero byte; a plain literal would end there and leave
    // the file empty.
    putStorage("data/e.bin", std::string("\x00\x01\xff", 3));
    auto folder = std::make_shared<StorageFolder>("data/");
    auto json = folder->load("a.json");
    auto amf = folder->load("b.amf");
    auto text = folder->load("c.txt");
    auto xml = folder->load("d.xml");
    auto bin = folder->load("e.bin");
    // Only the last load is waited for; the assertions below require the earlier ones to be done
    // by then too.
    settle(bin);
    for (const auto& p : {json, amf, text, xml, bin}) ASSERT_TRUE(p.resolved()) << code(p);
    // A caller's extension chooses the loader.
    auto forced = folder->load("a.json", std::string("binary"));
    settle(forced);
    EXPECT_EQ(json.completionValue(), rt::Value::parseJSON(R"({"a":[1,2]})").value());
    EXPECT_EQ(amf.completionValue().get("n"), rt::Value(7));
    EXPECT_EQ(text.completionValue(), rt::Value("plain"));
    auto doc = xml.completionValue().as<XmlDocument>();
    // Stops the test here if the cast fails, since the next line dereferences the document.
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->root().child("info").attribute("size").as_int(), 12);
    EXPECT_EQ(bin.completionValue().asBytes(), rt::Bytes({0, 1, 255}));
    // Read as binary, the JSON file comes back as its 11 raw characters instead of a parsed
    // object.
    EXPECT_EQ(forced.completionValue().asBytes().size(), 11u);
}

TEST_F(FileLoaderFolderTest, MissingFileWithoutFallbackRejectsAtOnceWithTheUri) {
    auto folder = std::make_shared<StorageFolder>("sub/");
    auto p = folder->load("none.amf");
    flush();
    EXPECT_EQ(code(p), Err::LOAD_FILE_MISSING);
    // The error carries the uri as the caller gave it, without the sub/ prefix of the folder.
    EXPECT_EQ(errData(p), rt::Value("none.amf"));
    // Reading again cannot help when the file does not exist, so the retry is left out.
    EXPECT_FALSE(traceHas("retrying"));
}

TEST_F(FileLoaderFolderTest, MissingFilePassesTheCallersUriToTheFallback) {
    auto fallback = std::make_shared<RecordingFolder>();
    auto folder = std::make_shared<ApplicationFolder>("assets/SD/", fallback);
    auto p = folder->load("fonts/main.xml", std::string("xml"));
    flush();
    EXPECT_EQ(p.completionValue(), rt::Value("from fallback"));
    // The fallback gets the caller's uri and extension, not the path under assets/SD/, so that it
    // can apply a base of its own.
    EXPECT_EQ(fallback->asked, std::vector<std::string>({"fonts/main.xml|xml"}));
}

TEST_F(FileLoaderFolderTest, OverlappingLoadsShareOneReadAndALaterLoadReadsAgain) {
    putStorage("x.json", "[1]");
    auto folder = std::make_shared<StorageFolder>();
    auto a = folder->load("x.json");
    auto b = folder->load("x.json");
    EXPECT_TRUE(a == b);
    // Two calls, one open load: the second joined the first.
    EXPECT_EQ(folder->openLoads(), 1u);
    settle(a);
    // Changing the file after the first load has finished shows that nothing is cached: the new
    // call reads [2], while the old promise keeps [1].
    putStorage("x.json", "[2]");
    auto c = folder->load("x.json");
    EXPECT_FALSE(a == c);
    settle(c);
    EXPECT_EQ(a.completionValue(), rt::Value::parseJSON("[1]").value());
    EXPECT_EQ(c.completionValue(), rt::Value::parseJSON("[2]").value());
}

TEST_F(FileLoaderFolderTest, ACorruptFileIsReadTwiceThenFailsWithFileFailed) {
    // The file exists but does not parse, which is reported as a failed file, not a missing one,
    // and so is worth a second read.
    putStorage("bad.json", "{oops");
    auto folder = std::make_shared<StorageFolder>();
    auto p = folder->load("bad.json");
    settle(p);
    EXPECT_EQ(code(p), Err::LOAD_FILE_FAILED);
    EXPECT_EQ(errData(p), rt::Value("bad.json"));
    EXPECT_TRUE(traceHas("load: error on first load, retrying"));
    EXPECT_TRUE(traceHas("load: failed"));
}

TEST_F(FileLoaderFolderTest, NamesThatWouldLeaveTheFolderAreRefused) {
    auto fallback = std::make_shared<RecordingFolder>();
    auto folder = std::make_shared<StorageFolder>("assets/", fallback);
    // These climb out at once, start at the root, hold a zero byte, climb out after entering a
    // folder, and hold an empty segment. The length 8 keeps the zero byte and what follows it.
    const std::string bad[] = {"../secret.json", "/etc/passwd", std::string("a\0b.json", 8), "a/../../b.json",
                               "x//y.json"};
    for (const auto& uri : bad) {
        auto p = folder->load(uri);
        auto s = folder->save(rt::Value::object(), uri);
        flush();
        EXPECT_EQ(code(p), Err::LOAD_FILE_FAILED) << uri;
        EXPECT_EQ(code(s), Err::LOAD_FILE_FAILED) << uri;
        // load and save report through their promise; del has none and throws.
        EXPECT_THROW(folder->del(uri), rt::Thrown) << uri;
    }
    // A refused name must not be handed on the way a missing file would be.
    EXPECT_TRUE(fallback->asked.empty());
    EXPECT_FALSE(std::filesystem::exists(base / "secret.json"));
}

TEST_F(FileLoaderFolderTest, SaveWritesByExtensionAndReadsBack) {
    auto folder = std::make_shared<StorageFolder>("assets/SD/");
    rt::Value value = rt::Value::object({{"k", "v"}, {"n", 2}});
    auto json = folder->save(value, "cfg/a.json");
    // The last argument, false, asks for a synchronous save.
    auto amf = folder->save(value, "b.amf", std::nullopt, false);
    // A synchronous save is written and fulfilled before the call returns; the value is encoded
    // during the call, so a later change does not reach the file.
    EXPECT_TRUE(amf.resolved());
    EXPECT_TRUE(inStorage("assets/SD/b.amf"));
    value.set("k", "changed");
    EXPECT_FALSE(json.completed());
    flush();
    EXPECT_EQ(json.completionValue(), rt::Value(true));
    // The file holds the value from the time of the call, v and not changed, and its cfg directory
    // was created on the way.
    EXPECT_EQ(readStorage("assets/SD/cfg/a.json"), R"({"k":"v","n":2})");
    auto back = folder->load("b.amf");
    settle(back);
    EXPECT_EQ(back.completionValue().get("k"), rt::Value("v"));
}

TEST_F(FileLoaderFolderTest, SaveFailuresAreReported) {
    auto storage = std::make_shared<StorageFolder>();
    auto package = std::make_shared<ApplicationFolder>();
    // A picture cannot be saved even to writable storage, and the package takes no writes in
    // either mode.
    auto image = storage->save(rt::Value::bytes({1}), "p.png");
    auto readOnly = package->save(rt::Value::object(), "a.json");
    auto readOnlySync = package->save(rt::Value::object(), "a.json", std::nullopt, false);
    // A folder in the way of the file.
    std::filesystem::create_directories(base / "storage" / "taken.json");
    // A directory already has this name, so the write itself fails after the name and extension
    // have been accepted.
    auto blocked = storage->save(rt::Value::object(), "taken.json");
    auto blockedSync = storage->save(rt::Value::object(), "taken.json", std::nullopt, false);
    flush();
    for (const auto& p : {image, readOnly, readOnlySync, blocked, blockedSync})
        EXPECT_EQ(code(p), Err::LOAD_FILE_FAILED);
    EXPECT_TRUE(traceHas("save: write failed"));
    EXPECT_TRUE(traceHas("write error:"));
}

TEST_F(FileLoaderFolderTest, DelRemovesTheFileAndIgnoresAMissingOne) {
    putStorage("s/a.amf", "x");
    auto folder = std::make_shared<StorageFolder>("s/");
    folder->del("a.amf");
    EXPECT_FALSE(inStorage("s/a.amf"));
    EXPECT_NO_THROW(folder->del("a.amf"));
    // Deleting a missing file in storage does nothing, but deleting in the package throws.
    EXPECT_THROW(std::make_shared<ApplicationFolder>()->del("a.amf"), rt::Thrown);
}

TEST(FileLoaderFolderNames, SafeFileNamesAndExtensions) {
    struct Case {
        const char* in;
        const char* out;
    } names[] = {
        {"a%2Fb?x=1&y=2&z=3", "a2Fb_x_1_y=2&z=3"},
        {"list?a=1&b=2", "list_a_1_b=2"},
        {"http://host/p.png", "host/p.png"},
        {"https://host/a/b.json?v=2", "host/a/b.json_v_2"},
        {"http://a/https://b", "a/b"},
        {"dir\\sub\\f.txt", "dir/sub/f.txt"},
        {"plain.amf", "plain.amf"},
    };
    for (const auto& c : names) EXPECT_EQ(FileLoaderFolder::getSafeFileName(c.in), c.out) << c.in;

    struct Ext {
        const char* uri;
        std::optional<std::string> ext;
    } exts[] = {
        {"level.json?x=1", "json"}, {"photo.jpg?q=0.5", "jpg"}, {"icons/Play.PNG?size=2.5", "png"},
        {"noext", std::nullopt},    {"a.b/c", "b/c"},           {"archive.tar.GZ", "gz"},
    };
    // The query is cut off first, so the dot in q=0.5 does not count. What follows the last dot is
    // then lower-cased, even across a slash: a.b/c gives b/c.
    for (const auto& e : exts) EXPECT_EQ(AssetFolder::extensionOf(e.uri), e.ext) << e.uri;
}

}  // namespace lib::test
