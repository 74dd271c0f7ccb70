/*
 * Exercises a named store that keeps its data in memory and writes it to disk, by comparing the
 * promises it returns and the lines it logs with what the file holds at chosen virtual times. Each
 * test gets an emptied storage folder and its own virtual loop from the fixture, so a delayed save
 * happens when the test advances that loop. A delayed save is followed through in a fixed order:
 * change the data, call save, advance the loop to the write, settle, then look at the promise.
 * Disk contents are decoded straight from the file, not asked of the store under test.
 */
#include "lib/utils/LocalData.h"

#include "StoreFixture.h"
#include "support/ValueEquality.h"

namespace {

using storetest::StoreFixture;
namespace fs = std::filesystem;

class LocalDataTest : public StoreFixture {};

TEST_F(LocalDataTest, StartsWithADeepCopyOfTheRuntimeStore) {
    {
        // The inner scope drops this handle before LocalData is created, so the test itself holds
        // no reference to the runtime store's data from here on.
        auto kv = rt::KeyValueStore::open("sound");
        ASSERT_TRUE(kv);
        kv->data().set("music", rt::Value::object({{"muted", true}}));
        kv->data().set("volumes", rt::Value::array({0.5, 1}));
        ASSERT_TRUE(kv->flush().ok);
    }
    auto store = lib::LocalData::create("sound");
    EXPECT_EQ(store->data().toJSON(), R"({"music":{"muted":true},"volumes":[0.5,1]})");
    // get gives a handle to the nested object, so this changes the store's data in memory. Without
    // a save, even a change this deep must not reach the file.
    store->data().get("music").set("muted", false);
    EXPECT_EQ(storeOnDisk("sound"), R"({"music":{"muted":true},"volumes":[0.5,1]})");

    lib::Promise loaded = store->load();
    settle();
    ASSERT_TRUE(loaded.resolved());
    // load hands back the live data object itself, unsaved change included, rather than a new read
    // of the file.
    EXPECT_TRUE(loaded.completionValue().strictEquals(store->data()));
}

TEST_F(LocalDataTest, SavesWithinTenMillisecondsShareOneWrite) {
    auto store = lib::LocalData::create("rating");
    store->data().set("n", 1);
    lib::Promise first = store->save();
    loop.advance(5);
    store->data().set("n", 2);
    lib::Promise second = store->save();
    lib::Promise third = store->save();
    // These compare promises, not results: all callers in one burst get the same promise and so
    // share the outcome of its single write.
    EXPECT_TRUE(first == second && second == third);

    // 5 + 4 = 9 ms since the first save, one short of the delay, so there is no file yet. When the
    // write comes it takes the data as it is then: n is 2, though the first save was called while
    // n was 1.
    loop.advance(4);
    EXPECT_EQ(storeOnDisk("rating"), "none");
    EXPECT_FALSE(first.completed());
    loop.advance(1);  // 10 ms after the first call, not extended by the later ones
    EXPECT_EQ(storeOnDisk("rating"), R"({"n":2})");
    settle();
    ASSERT_TRUE(first.resolved());
    EXPECT_EQ(first.completionValue(), rt::Value(true));

    // The burst is over: the next save starts a new write.
    store->data().set("n", 3);
    lib::Promise next = store->save();
    EXPECT_FALSE(next == first);
    loop.advance(10);
    EXPECT_EQ(storeOnDisk("rating"), R"({"n":3})");
}

TEST_F(LocalDataTest, ImmediateSaveSettlesThePendingOneAndCancelsItsTimer) {
    auto store = lib::LocalData::create("AdsAPI");
    store->data().set("shown", 1);
    lib::Promise pending = store->save();
    lib::Promise now = store->save(false);
    // No loop step lies between the call and this check: save(false) writes before it returns, and
    // its promise is already resolved.
    EXPECT_TRUE(now.resolved());
    EXPECT_EQ(storeOnDisk("AdsAPI"), R"({"shown":1})");
    settle();
    EXPECT_TRUE(pending.resolved());

    store->data().set("shown", 2);
    // The new value is left unsaved and time runs far past 10 ms. A timer left over from the first
    // save would write shown as 2 here.
    loop.advance(50);
    EXPECT_EQ(storeOnDisk("AdsAPI"), R"({"shown":1})");
}

TEST_F(LocalDataTest, ClearWhilePendingWritesTheEmptiedData) {
    auto store = lib::LocalData::create("videos");
    store->data().set("watched", 4);
    ASSERT_TRUE(store->save(false).resolved());
    // Keeps the old data object alive, so the identity check below can tell replacing the data
    // from emptying it in place.
    rt::Value kept = store->data();
    store->data().set("watched", 5);
    lib::Promise pending = store->save();
    // clear removes the file at once but does not call off the pending save. That save writes the
    // data as it stands when its timer fires, so the file comes back holding an empty object and
    // not watched as 5.
    store->clear();
    EXPECT_EQ(storeOnDisk("videos"), "none");
    EXPECT_EQ(store->data().size(), 0u);
    EXPECT_FALSE(kept.strictEquals(store->data()));
    loop.advance(10);
    settle();
    EXPECT_TRUE(pending.resolved());
    EXPECT_EQ(storeOnDisk("videos"), "{}");
}

TEST_F(LocalDataTest, FailedWritesAreReportedAndRetriedByTheNextSave) {
    // A regular file where the stores' folder should be: every store write fails.
    writeRaw(root / std::string(rt::KeyValueStore::FOLDER), "not a folder");
    auto store = lib::LocalData::create("payments");
    store->data().set("receipt", "r1");

    lib::Promise later = store->save();
    loop.advance(10);
    settle();
    ASSERT_TRUE(later.rejected());
    EXPECT_NE(later.completionValue().toString().find("cannot"), std::string::npos)
        << later.completionValue().toString();
    EXPECT_TRUE(logged("save: failed")) << allLines();

    lib::Promise now = store->save(false);
    EXPECT_TRUE(now.rejected());
    // A failed write leaves the data in memory untouched, which is what lets a later save still
    // deliver the receipt.
    EXPECT_EQ(store->data().toJSON(), R"({"receipt":"r1"})");

    // Once the blocking file is gone the same store object can write; it need not be created
    // again.
    fs::remove(root / std::string(rt::KeyValueStore::FOLDER));
    EXPECT_TRUE(store->save(false).resolved());
    EXPECT_EQ(storeOnDisk("payments"), R"({"receipt":"r1"})");
}

TEST_F(LocalDataTest, AStoreThatCannotBeOpenedWorksInMemory) {
    const std::string name = "cb_../../escape";  // from remote data
    // Creation does not fail for a name that cannot be opened: the caller gets a usable object
    // with empty data, and the log names the store.
    auto store = lib::LocalData::create(name);
    EXPECT_TRUE(logged("init: could not load the store")) << allLines();
    EXPECT_TRUE(logged(name));
    EXPECT_EQ(store->data().size(), 0u);

    store->data().set("k", 1);
    lib::Promise later = store->save();
    loop.advance(10);
    settle();
    // Data can still be set, but with no store behind it both the delayed and the immediate save
    // reject, so a caller is not told that something was written.
    EXPECT_TRUE(later.rejected());
    EXPECT_TRUE(store->save(false).rejected());
    EXPECT_TRUE(logged("save: failed"));
    store->clear();
    EXPECT_TRUE(logged("clear: failed"));
    EXPECT_FALSE(fs::exists(base / "escape.amf"));
    EXPECT_FALSE(fs::exists(base / "escape"));
}

TEST_F(LocalDataTest, ACorruptStoreFileIsKeptAsideAndSavingGoesOn) {
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"garbage", std::string("\x0a\x0b\x01\x05zz", 6)},
        {"an object holding itself", std::string("\x0a\x0b\x01\x03k\x0a\x01\x09self\x0a\x02\x01\x01", 16)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // logged searches all lines gathered so far, so a match left from the previous case would
        // hide a missing message in this one.
        lines.clear();
        // The clock is pinned because the name given to the set-aside file contains the time, down
        // to the millisecond.
        loop.setWallTime(1767225600000.0);  // 2026-01-01T00:00:00Z
        const fs::path aside = root / "stores/config2.corrupt-20260101T000000000Z.amf";
        // Both cases run at the same pinned time and so share this name. Removing the first case's
        // copy ensures that the check below reads what this case set aside.
        fs::remove(aside);
        writeRaw(storeFile("config2"), c.bytes);
        auto store = lib::LocalData::create("config2");
        EXPECT_TRUE(logged("init: could not load the store")) << allLines();
        EXPECT_TRUE(logged("corrupt store config2")) << allLines();
        EXPECT_EQ(store->data().size(), 0u);
        EXPECT_EQ(readRaw(aside), c.bytes) << allLines();

        // Unlike a store that could not be opened at all, this one is backed by disk again once
        // the bad file has been moved: the save resolves and a new file takes the old name.
        store->data().set("k", 1);
        lib::Promise later = store->save();
        loop.advance(10);
        settle();
        EXPECT_TRUE(later.resolved());
        EXPECT_EQ(storeOnDisk("config2"), R"({"k":1})");
        EXPECT_FALSE(logged("save: failed")) << allLines();
    }
}

}  // namespace
