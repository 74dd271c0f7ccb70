/*
 * Tests a data object that is kept twice on disk, in a runtime store and in an AMF file, with a
 * JSON file as a fallback for reading. A counter under "__id__" goes into the written copies and
 * decides at load() which one to take, but it must not show in data(). save() writes the file soon
 * and joins the store writes of several calls into a later one, while save(false) writes both
 * before it returns. The tests put files in place, create and load the object, then compare the
 * copies on disk as JSON text, in which "__id__" comes last.
 */
#include "lib/utils/LocalDataDisk.h"

#include "StoreFixture.h"
#include "support/ValueEquality.h"

namespace {

using storetest::StoreFixture;
namespace fs = std::filesystem;

constexpr const char* APP = "com.test.app";
constexpr const char* NAME = "cb_12";

// Adds to the fixture the paths of the two files and helpers that read and write the copies.
// Virtual time decides when reads and delayed writes take place.
class LocalDataDiskTest : public StoreFixture {
public:
    fs::path amfFile() const { return root / (std::string(APP) + "." + NAME + ".amf"); }
    fs::path jsonFile() const { return root / (std::string(APP) + "." + NAME + ".json"); }
    // Gives "none" when there is no readable file, so an absent copy can be compared like any
    // other text.
    std::string fileOnDisk() const {
        auto v = readAmf(amfFile());
        return v ? v->toJSON() : "none";
    }
    // The text must be valid JSON, because the parsed result is used without a check.
    void putStore(const std::string& json) const { writeAmf(storeFile(NAME), *rt::Value::parseJSON(json)); }

    // Reads go through the file queue, which admits waiting loads every 10 ms.
    void finishLoad() { loop.advance(50); }

    // Loads from whatever is on disk at that point. Files a test relies on must be written before
    // this call.
    std::shared_ptr<lib::LocalDataDisk> loaded() {
        auto store = lib::LocalDataDisk::create(NAME, APP);
        lib::Promise p = store->load();
        finishLoad();
        EXPECT_TRUE(p.resolved());
        return store;
    }
};

// The corrupt AMF file of the cases below.
const std::string GARBAGE("\x0a\x0b\x01\x05zz", 6);

// One starting state on disk and what load() and the next save have to make of it.
struct Reconcile {
    const char* what;
    const char* store;  // runtime store content as JSON, or null for none
    const char* amf;    // AMF file content as JSON, or null
    const char* json;   // JSON file text, or null
    bool corruptAmf;    // the AMF file holds garbage instead
    const char* data;   // the data after load
    bool fromFile;      // "load: backing up from file"
    bool failure;       // "load: failed or file does not exist"
    // One more than the counter of the copy that was taken, or 1 when that copy had none.
    int nextCounter;    // what the next save writes
};

// The file wins if there is no store or if both have counters and the file's is higher: 4 against
// 3 takes the file and the next save writes 5, while 4 against 6 or 5 against 5 keeps the store. A
// store without a counter is kept even against a file at 9. The JSON file is read when the AMF
// file is absent, not when it is corrupt, so its 99 has no effect there.
const Reconcile RECONCILE[] = {
    {"new installation", nullptr, nullptr, nullptr, false, "{}", false, true, 1},
    {"store wiped, file holds 7", nullptr, R"({"a":1,"__id__":7})", nullptr, false, R"({"a":1})", true, false,
     8},
    {"equal counters", R"({"a":"store","__id__":5})", R"({"a":"file","__id__":5})", nullptr, false,
     R"({"a":"store"})", false, false, 6},
    {"store without counter", R"({"a":"old"})", R"({"a":"file","__id__":9})", nullptr, false,
     R"({"a":"old"})", false, false, 1},
    {"newer store", R"({"a":"store","__id__":6})", R"({"a":"file","__id__":4})", nullptr, false,
     R"({"a":"store"})", false, false, 7},
    {"newer file", R"({"a":"store","__id__":3})", R"({"a":"file","b":[1],"__id__":4})", nullptr, false,
     R"({"a":"file","b":[1]})", true, false, 5},
    {"JSON fallback", nullptr, nullptr, R"({"a":2,"__id__":3})", false, R"({"a":2})", true, false, 4},
    {"JSON fallback without counter", nullptr, nullptr, R"({"a":2})", false, R"({"a":2})", true, false, 1},
    {"corrupt JSON file", nullptr, nullptr, "{oops", false, "{}", false, true, 1},
    {"corrupt AMF file, store wins", R"({"a":"store","__id__":2})", nullptr, nullptr, true,
     R"({"a":"store"})", false, true, 3},
    {"corrupt AMF file, JSON not tried", nullptr, nullptr, R"({"a":"json","__id__":99})", true, "{}", false,
     true, 1},
    {"AMF file without an object", R"({"a":"store","__id__":2})", "42", nullptr, false, R"({"a":"store"})",
     false, true, 3},
};

TEST_F(LocalDataDiskTest, LoadTakesTheNewerCopy) {
    for (const auto& c : RECONCILE) {
        SCOPED_TRACE(c.what);
        // Each row starts from an empty folder and an empty log, otherwise copies or messages of
        // the row before would decide the result.
        fs::remove_all(root);
        fs::create_directories(root);
        lines.clear();
        if (c.store) putStore(c.store);
        if (c.amf) writeAmf(amfFile(), *rt::Value::parseJSON(c.amf));
        if (c.corruptAmf) writeRaw(amfFile(), GARBAGE);
        if (c.json) writeRaw(jsonFile(), c.json);

        auto store = lib::LocalDataDisk::create(NAME, APP);
        EXPECT_FALSE(store->data().has("__id__"));
        // Keeps the object that data() gave before loading, to see below whether load() exchanges
        // it.
        rt::Value before = store->data();
        lib::Promise p = store->load();
        finishLoad();
        ASSERT_TRUE(p.resolved());
        // The promise hands over the very object that data() returns, not a copy of it.
        EXPECT_TRUE(p.completionValue().strictEquals(store->data()));
        EXPECT_EQ(store->data().toJSON(), c.data);
        EXPECT_EQ(logged("load: backing up from file"), c.fromFile) << allLines();
        EXPECT_EQ(logged("load: failed or file does not exist"), c.failure) << allLines();
        if (c.fromFile) {
            // The store is rewritten at once with the file's content and counter.
            EXPECT_FALSE(before.strictEquals(store->data()));
            rt::Value expected = store->data().clone();
            // The rewritten store carries the file's own counter, one below the next: 8 - 1 = 7
            // for the wiped store, and 0 for a JSON file that had none.
            expected.set("__id__", c.nextCounter - 1);
            EXPECT_EQ(storeOnDisk(NAME), expected.toJSON());
        } else if (c.store) {
            // When the store is kept, loading does not write to it. The expected text is parsed
            // and written again so that both sides have the same format.
            EXPECT_EQ(storeOnDisk(NAME), rt::Value::parseJSON(c.store)->toJSON());
        }
        if (c.corruptAmf) {
            // A corrupt file is left as it is by load(); the save below is what replaces it.
            EXPECT_EQ(readRaw(amfFile()), GARBAGE);
        }

        // Completes without the loop moving, so both copies can be read straight away.
        ASSERT_TRUE(store->save(false).resolved());
        rt::Value written = store->data().clone();
        written.set("__id__", c.nextCounter);
        EXPECT_EQ(fileOnDisk(), written.toJSON());
        EXPECT_EQ(storeOnDisk(NAME), written.toJSON());
        // The counter is added for writing and must be out of the data again afterwards.
        EXPECT_FALSE(store->data().has("__id__"));
        store.reset();
    }
}

// The file is written once per call with counters 1, 2 and 3. The store write is put off until 10
// ms of loop time pass, and one write then serves the three calls.
TEST_F(LocalDataDiskTest, ThreeSavesGiveThreeFileWritesAndOneStoreWrite) {
    auto store = loaded();
    std::vector<lib::Promise> saves;
    for (int i = 1; i <= 3; ++i) {
        store->data().set("step", i);
        saves.push_back(store->save());
        // The file copy is taken at the call: later changes do not reach it.
        store->data().set("step", -1);
        settle();
        EXPECT_EQ(fileOnDisk(), rt::Value::object({{"step", i}, {"__id__", i}}).toJSON());
        // The loop has not advanced, so the store does not exist yet and the promise of this save
        // is still open.
        EXPECT_EQ(storeOnDisk(NAME), "none");
        EXPECT_FALSE(store->data().has("__id__"));
        EXPECT_FALSE(saves.back().completed());
        // Undoes the change made after the call, so the data holds the right step again when the
        // delayed store write comes.
        store->data().set("step", i);
    }
    loop.advance(10);
    settle();
    EXPECT_EQ(storeOnDisk(NAME), R"({"step":3,"__id__":3})");
    // The joined store write completes the three promises together, each with true.
    for (const auto& s : saves) {
        ASSERT_TRUE(s.resolved());
        EXPECT_EQ(s.completionValue(), rt::Value(true));
    }
}

TEST_F(LocalDataDiskTest, EveryWrittenCopyCarriesTheLatestCounter) {
    auto store = loaded();
    store->data().set("k", "v");
    // Empty until the callback has run, which the ASSERT further down confirms.
    std::optional<lib::Promise> second;
    // Collects whether "__id__" was visible in the data around a save made from inside a callback.
    bool sawCounter = false;
    lib::Promise first = store->save();
    first.then([&] {
        sawCounter |= store->data().has("__id__");
        // Requested while the first save's callbacks run and after its store write.
        second = store->save();
        sawCounter |= store->data().has("__id__");
    });
    lib::Promise extra = store->save();  // joins the first store write
    loop.advance(10);
    settle();
    // The first two saves took counters 1 and 2 and shared one store write, which carries the
    // later number.
    EXPECT_EQ(storeOnDisk(NAME), R"({"k":"v","__id__":2})");
    ASSERT_TRUE(second);
    // The save from the callback took 3. Its file is written already, while its store write waits
    // for the next 10 ms.
    EXPECT_EQ(fileOnDisk(), R"({"k":"v","__id__":3})");
    loop.advance(10);
    settle();
    EXPECT_TRUE(second->resolved() && extra.resolved());
    EXPECT_EQ(storeOnDisk(NAME), R"({"k":"v","__id__":3})");
    EXPECT_FALSE(sawCounter);
    EXPECT_FALSE(store->data().has("__id__"));
}

// Blocks one of the two copies at a time. The save is then rejected although the other copy is
// written, and the counter goes up for failed attempts too.
TEST_F(LocalDataDiskTest, AFailedWriteIsReportedAndThePreviousCopyStays) {
    struct Case {
        const char* what;
        bool fileFails;  // else the store write fails
        const char* logLine;
        const char* reason;  // in the rejection
    } cases[] = {
        {"file write", true, "save: file write failed", "load.fileFailed"},
        {"store write", false, "save: failed", "cannot write"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root);
        fs::create_directories(root);
        lines.clear();
        auto store = loaded();
        store->data().set("gold", 10);
        // Leaves gold 10 with counter 1 in both copies, as the previous state to compare with.
        ASSERT_TRUE(store->save(false).resolved());
        const std::string previousFile = readRaw(amfFile());
        const std::string previousStore = readRaw(storeFile(NAME));

        // A folder where the file layer puts the temporary file of that copy: the write fails
        // (also for root, whom a read-only folder would not stop) and the copy stays as it was.
        fs::path target = c.fileFails ? amfFile() : storeFile(NAME);
        // The name has to match the temporary file of this process exactly, including the process
        // id, or nothing would be blocked.
        fs::path blocker =
            target.parent_path() / ("." + target.filename().string() + ".tmp" + std::to_string(::getpid()));
        fs::create_directories(blocker);

        store->data().set("gold", 20);
        lib::Promise later = store->save();
        loop.advance(10);
        settle();
        // Both forms of saving are tried against the blocked copy: this delayed one takes counter
        // 2 and the immediate one below takes 3.
        ASSERT_TRUE(later.rejected());
        EXPECT_NE(later.completionValue().toString().find(c.reason), std::string::npos)
            << later.completionValue().toString();
        lib::Promise now = store->save(false);
        EXPECT_TRUE(now.rejected());
        EXPECT_TRUE(logged(c.logLine)) << allLines();
        // The copy that is not blocked holds the new data with the counter of the second failed
        // attempt.
        const char* written = R"({"gold":20,"__id__":3})";
        if (c.fileFails) {
            EXPECT_EQ(readRaw(amfFile()), previousFile);
            EXPECT_EQ(storeOnDisk(NAME), written);
        } else {
            EXPECT_EQ(readRaw(storeFile(NAME)), previousStore);
            EXPECT_EQ(fileOnDisk(), written);
        }
        // A failed write does not roll the data back; the change stays in memory for the next
        // save.
        EXPECT_EQ(store->data().toJSON(), R"({"gold":20})");

        // Once writes work again the counter goes on, and the next run takes it back.
        fs::remove_all(blocker);
        // This save takes counter 4 and brings both copies level again. The reopened object reads
        // 4 and writes 5 next.
        EXPECT_TRUE(store->save(false).resolved());
        store.reset();
        auto reopened = loaded();
        EXPECT_EQ(reopened->data().toJSON(), R"({"gold":20})");
        ASSERT_TRUE(reopened->save(false).resolved());
        EXPECT_EQ(fileOnDisk(), R"({"gold":20,"__id__":5})");
    }
}

// A store that cannot be read counts as missing, so the file's copy is taken and written back to
// the store with its counter 7. The next save goes on with 8.
TEST_F(LocalDataDiskTest, ACorruptStoreIsTakenBackFromTheFileAndSavedAgain) {
    writeAmf(amfFile(), *rt::Value::parseJSON(R"({"gold":4,"__id__":7})"));
    writeRaw(storeFile(NAME), GARBAGE);
    auto store = loaded();
    EXPECT_TRUE(logged("corrupt store")) << allLines();
    EXPECT_EQ(store->data().toJSON(), R"({"gold":4})");
    EXPECT_EQ(storeOnDisk(NAME), R"({"gold":4,"__id__":7})");
    ASSERT_TRUE(store->save(false).resolved());
    EXPECT_EQ(storeOnDisk(NAME), R"({"gold":4,"__id__":8})");
}

TEST_F(LocalDataDiskTest, ClearDeletesBothFilesAndTheCounterGoesOn) {
    auto store = loaded();
    store->data().set("x", 1);
    ASSERT_TRUE(store->save(false).resolved());
    ASSERT_TRUE(store->save(false).resolved());
    writeRaw(jsonFile(), R"({"x":0})");
    // Two saves have brought the counter to 2. Clearing removes the files but not the counter in
    // memory, so the save that follows writes 3 with no other data.
    store->clear();
    EXPECT_FALSE(fs::exists(amfFile()));
    EXPECT_FALSE(fs::exists(jsonFile()));
    EXPECT_EQ(storeOnDisk(NAME), "none");
    EXPECT_EQ(store->data().size(), 0u);
    ASSERT_TRUE(store->save(false).resolved());
    EXPECT_EQ(fileOnDisk(), R"({"__id__":3})");

    // A deletion that fails is logged and skips the JSON file.
    fs::remove(amfFile());
    // A folder that is not empty stands in the file's place, and removing a single path fails on
    // it.
    fs::create_directories(amfFile() / "inside");
    writeRaw(jsonFile(), R"({"x":0})");
    store->clear();
    EXPECT_TRUE(logged("clear: failed")) << allLines();
    // The failure ends the deletion before the JSON file's turn, but the data in memory is emptied
    // all the same.
    EXPECT_TRUE(fs::exists(jsonFile()));
    EXPECT_EQ(store->data().size(), 0u);
}

// A name with path separators finds no store and cannot be saved. Loading still resolves, so a
// caller goes on with data in memory, and both forms of save are rejected.
TEST_F(LocalDataDiskTest, NamesFromRemoteDataStayInTheirFolder) {
    for (const char* name : {"cb_../../escape", "cb_..\\..\\escape", "cb_/../../../escape"}) {
        SCOPED_TRACE(name);
        lines.clear();
        auto store = lib::LocalDataDisk::create(name, APP);
        lib::Promise p = store->load();
        finishLoad();
        EXPECT_TRUE(p.resolved());
        EXPECT_TRUE(logged("init: could not load the store")) << allLines();
        store->data().set("k", 1);
        lib::Promise saved = store->save(false);
        EXPECT_TRUE(saved.rejected());
        lib::Promise later = store->save();
        loop.advance(10);
        settle();
        EXPECT_TRUE(later.rejected());
        // Clearing must also get by with such a name, without an exception that would end the
        // test.
        store->clear();
    }
    // Joined to the file prefix, the first name would lead to "escape.amf" in root itself and the
    // third to two folders above root. The check therefore covers several levels, after the three
    // names have been used.
    for (const fs::path& dir : {base, base.parent_path(), root})
        for (const char* f : {"escape.amf", "escape.json", "escape"})
            EXPECT_FALSE(fs::exists(dir / f)) << dir / f;
}

}  // namespace
