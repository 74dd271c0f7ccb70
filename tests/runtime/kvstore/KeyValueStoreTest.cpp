/*
 * Checks rt::KeyValueStore through whole life cycles: open a name, change the tree in data(),
 * flush it to a file, drop the handle and open again. Handles to one name share one store while it
 * is open, so a test that wants to see the file's content must first release its handles. Damaged
 * or unsuitable files are planted directly on disk, and the store must set them aside and start
 * empty. Where the name of such a kept file matters, a VirtualLoop holds the clock still.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/Loop.h"
#include "runtime/amf/Amf3Writer.h"
#include "runtime/fs/Files.h"
#include "runtime/fs/KeyValueStore.h"
#include "support/TestFolder.h"

namespace fs = std::filesystem;

namespace {

class KeyValueStoreTest : public ::testing::Test {
protected:
    // The storage folder is not created here, which lets a test prove that a refused name leaves
    // no trace on disk.
    void SetUp() override {
        base = testsupport::testFolder("cw-kv");
        fs::remove_all(base);
        rt::Files::setStorageRoot((base / "storage").string());
    }
    void TearDown() override { fs::remove_all(base); }

    // The store reports its file relative to the storage root; this makes it a full path for
    // direct access.
    fs::path fileOf(const std::string& name) const {
        return base / "storage" / rt::KeyValueStore::fileOf(name);
    }
    // Creates the parent folders itself, since no store may have been flushed yet.
    void writeRaw(const std::string& name, const std::string& bytes) const {
        fs::create_directories(fileOf(name).parent_path());
        std::ofstream(fileOf(name), std::ios::binary) << bytes;
    }
    // A missing file reads as an empty string, not as an error.
    std::string readRaw(const std::string& name) const {
        std::ifstream in(fileOf(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path base;
};

}  // namespace

TEST_F(KeyValueStoreTest, ContentSurvivesReopening) {
    rt::Value tree = rt::Value::object({{"player", rt::Value::object({{"bucks", 12.5}, {"name", "Ann"}})},
                                        {"levels", rt::Value::array({1, 2, nullptr, true})},
                                        {"when", rt::Value::date(1767225600000.0)},
                                        {"raw", rt::Value::bytes({0, 1, 255})}});
    {
        // The scope closes the first store. Were it still open, the second open would hand back
        // the same object and nothing would be read from disk.
        std::string why;
        auto store = rt::KeyValueStore::open("cb_1.2", &why);
        ASSERT_TRUE(store) << why;
        EXPECT_EQ(store->data().size(), 0u);
        for (const auto& [key, value] : tree.asObject()) store->data().set(key, value);
        ASSERT_TRUE(store->flush().ok);
    }
    auto again = rt::KeyValueStore::open("cb_1.2");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->data().toJSON(), tree.toJSON());
    // JSON has no type for dates or raw bytes, so these two are also checked by type and value.
    ASSERT_TRUE(again->data().get("when").isDate());
    EXPECT_EQ(again->data().get("when").asDate().ms, 1767225600000.0);
    EXPECT_EQ(again->data().get("raw").asBytes(), (rt::Bytes{0, 1, 255}));
}

TEST_F(KeyValueStoreTest, OneNameIsOneStoreWhileOpen) {
    auto a = rt::KeyValueStore::open("sound");
    auto b = rt::KeyValueStore::open("sound");
    auto other = rt::KeyValueStore::open("rating");
    ASSERT_TRUE(a && b && other);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, other);
    a->data().set("muted", true);
    // Both handles must go: either one alone would keep the store, and its unwritten change,
    // alive.
    a.reset();
    b.reset();
    // Closed without a flush: the unwritten change is gone.
    EXPECT_FALSE(rt::KeyValueStore::open("sound")->data().has("muted"));
}

TEST_F(KeyValueStoreTest, NamesThatAreNotOneSafeSegmentAreRefused) {
    for (const char* name :
         {"", ".", "..", "../x", "a/b", "/etc/passwd", "cb_../../x", "a b", "a\\b", "%2e%2e"}) {
        std::string why;
        EXPECT_FALSE(rt::KeyValueStore::open(name, &why)) << name;
        // The reason must name the store name as the culprit, so a refusal for some other cause
        // does not pass.
        EXPECT_NE(why.find("bad store name"), std::string::npos) << name << ": " << why;
    }
    std::string why;
    EXPECT_FALSE(rt::KeyValueStore::open(std::string(300, 'a'), &why));
    EXPECT_NE(why.find("too long"), std::string::npos) << why;
    // Refusal comes before any disk access: not even the storage root has been made.
    EXPECT_FALSE(fs::exists(base / "storage"));
}

TEST_F(KeyValueStoreTest, CorruptFilesAreMovedAsideAndTheStoreStartsEmpty) {
    rt::VirtualLoop loop;  // 2026-01-01T00:00:00Z
    const fs::path aside = base / "storage/stores/privacy.corrupt-20260101T000000000Z.amf";
    // Well-formed data whose top value is a number, to show that decoding without error is not
    // enough for a store.
    auto objectless = rt::Amf3Writer::encode(rt::Value(42));
    ASSERT_TRUE(objectless);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"garbage", std::string("\x0a\x0b\x01\x05zz", 6)},
        {"truncated", std::string("\x0a\x0b\x01\x03", 4)},
        {"not an object", std::string(objectless->begin(), objectless->end())},
        {"an object holding itself", std::string("\x0a\x0b\x01\x03k\x0a\x01\x09self\x0a\x02\x01\x01", 16)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The clock stands still, so each round would use the same name for the file set aside;
        // wiping storage keeps the rounds apart.
        fs::remove_all(base / "storage");
        writeRaw("privacy", c.bytes);
        std::string why;
        auto store = rt::KeyValueStore::open("privacy", &why);
        // Opening succeeds although a reason is given: here the text is a notice about the lost
        // content, not a failure.
        ASSERT_TRUE(store);
        EXPECT_EQ(store->data().size(), 0u);
        EXPECT_NE(why.find("corrupt store privacy"), std::string::npos) << why;
        EXPECT_NE(why.find("kept as stores/privacy.corrupt-20260101T000000000Z.amf"), std::string::npos) << why;
        EXPECT_FALSE(fs::exists(fileOf("privacy")));
        std::ifstream kept(aside, std::ios::binary);
        // The damaged bytes must survive unchanged under the new name.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), c.bytes);

        // The replacement store has to be fully usable, so it is written, closed and read back.
        store->data().set("saved", true);
        EXPECT_TRUE(store->flush().ok);
        store.reset();
        EXPECT_TRUE(rt::KeyValueStore::open("privacy")->data().get("saved").asBool());
    }
}

TEST_F(KeyValueStoreTest, WhatIsNoStoreFileIsMovedAsideUnread) {
    rt::VirtualLoop loop;
    const fs::path aside = base / "storage/stores/privacy.corrupt-20260101T000000000Z.amf";
    fs::create_directories(fileOf("privacy").parent_path());

    // A pipe would block a plain open for ever; a file past the cap is not read at all.
    ASSERT_EQ(::mkfifo(fileOf("privacy").c_str(), 0600), 0);
    std::string why;
    auto store = rt::KeyValueStore::open("privacy", &why);
    ASSERT_TRUE(store);
    EXPECT_NE(why.find("not a file"), std::string::npos) << why;
    // Looks at the file type only; opening the pipe to check it would block.
    EXPECT_TRUE(fs::is_fifo(aside));
    // Released so that the next open examines the new file instead of returning this store.
    store.reset();

    // Time has not moved, so the second file set aside will need this very name.
    fs::remove(aside);
    { std::ofstream(fileOf("privacy"), std::ios::binary) << "x"; }
    // One byte past the cap is the smallest size that must be refused. Growing the file leaves a
    // hole, so hardly any disk space is used.
    fs::resize_file(fileOf("privacy"), rt::KeyValueStore::MAX_FILE_SIZE + 1);  // sparse
    store = rt::KeyValueStore::open("privacy", &why);
    ASSERT_TRUE(store);
    EXPECT_NE(why.find("file too large"), std::string::npos) << why;
    EXPECT_EQ(fs::file_size(aside), rt::KeyValueStore::MAX_FILE_SIZE + 1);
    EXPECT_TRUE(store->flush().ok);
}

TEST_F(KeyValueStoreTest, FailedFlushIsReportedAndLeavesThePreviousFile) {
    auto store = rt::KeyValueStore::open("videos");
    ASSERT_TRUE(store);
    store->data().set("count", 1);
    ASSERT_TRUE(store->flush().ok);
    std::string before = readRaw("videos");

    // A folder where the temporary file would go makes the write fail, even for root.
    store->data().set("count", 2);
    // This must match the temporary name the writer picks, process id included. If that scheme
    // changes, the flush succeeds and the test fails at the first check after it.
    fs::path blocker = fileOf("videos").parent_path() / (".videos.amf.tmp" + std::to_string(::getpid()));
    fs::create_directories(blocker);
    rt::FileResult r = store->flush();
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(readRaw("videos"), before);
    // The failed flush must not roll back memory: the value stays 2 while the file still holds 1,
    // so a later flush can write it.
    EXPECT_EQ(store->data().get("count").asNumber(), 2);

    fs::remove_all(blocker);
    EXPECT_TRUE(store->flush().ok);
    store.reset();
    EXPECT_EQ(rt::KeyValueStore::open("videos")->data().get("count").asNumber(), 2);
}

TEST_F(KeyValueStoreTest, ClearEmptiesAndDeletesTheFile) {
    auto store = rt::KeyValueStore::open("AdsAPI");
    ASSERT_TRUE(store);
    store->data().set("shown", 3);
    ASSERT_TRUE(store->flush().ok);
    ASSERT_TRUE(fs::exists(fileOf("AdsAPI")));
    EXPECT_TRUE(store->clear().ok);
    EXPECT_EQ(store->data().size(), 0u);
    EXPECT_FALSE(fs::exists(fileOf("AdsAPI")));
    EXPECT_TRUE(store->clear().ok);  // nothing left to delete
}
