/*
 * Checks how the asset chain chooses between package, storage and server by comparing version
 * numbers. Three tables take part: one shipped in the package, one kept in storage, and a remote
 * one passed to setVersions(). The highest version decides where a file comes from, and the
 * storage table then follows. A changed table is written with a delay after a download, so the
 * tests advance the virtual clock to just before and just after the write.
 */
#include <memory>

#include "LoadingFixture.h"
#include "ServedFiles.h"
#include "lib/loading/AssetChain.h"
#include "lib/loading/VersionedFolder.h"
#include "support/ValueEquality.h"

namespace lib::test {

namespace {

// The same relative path is used in both roots. The package table is a tree of folders, while the
// stored one has flat keys such as "assets/SD/a.txt".
const char* kVersions = "config/versions_light.json";

}  // namespace

// Tests put their files and tables in place first, then call setVersions(), then load. An order
// with setVersions() first would have the tables read before they exist.
class VersionedFolderTest : public LoadingFixture {
protected:
    void SetUp() override {
        // The base class sets the package and storage roots, which must be in place before the
        // chain is created.
        LoadingFixture::SetUp();
        chain = AssetChain::create(server.url("/"), "SD/", nullptr);
    }
    // The remote table as the configuration gives it (a tree), keyed under the chain's path.
    void setVersions(int remote) {
        rt::Value tree = rt::Value::object();
        // 0 stands for no remote table and leaves the tree empty. With 7 the tree is
        // {"assets":{"SD":{"a.txt":7}}}.
        if (remote)
            tree =
                rt::Value::parseJSON(R"({"assets":{"SD":{"a.txt":)" + std::to_string(remote) + "}}}").value();
        // The second argument is the path under which the chain's files lie in the tree, so
        // versions are asked for as "a.txt".
        chain->setVersions(tree, std::string("assets/SD/"));
    }
    std::string storedVersionsFile() { return inStorage(kVersions) ? readStorage(kVersions) : "<none>"; }

    // Declared before the chain, so the server is there when SetUp() asks for its address and is
    // destroyed after the chain.
    ServedFiles server;
    std::shared_ptr<VersionedFolder> chain;
};

TEST_F(VersionedFolderTest, WithoutVersionsEveryLoadIsTheStorageFoldersLoad) {
    putStorage("assets/SD/a.txt", "stored");
    auto p = chain->load("a.txt");
    pump(p);
    EXPECT_EQ(p.completionValue(), rt::Value("stored"));
    // The stored copy answers without a request to the server.
    EXPECT_EQ(server.hits("/SD/a.txt"), 0);
}

// The package has version 5, storage 3, and no remote table is given. The outdated stored copy is
// deleted, so the package file is no longer hidden behind it, and the storage table is raised to 5
// in memory.
TEST_F(VersionedFolderTest, PackageNewerDropsTheStorageCopyAndServesThePackage) {
    putPackage(kVersions, R"({"assets":{"SD":{"a.txt":5}}})");
    putStorage(kVersions, R"({"assets/SD/a.txt":3})");
    putStorage("assets/SD/a.txt", "old storage");
    putPackage("assets/SD/a.txt", "package 5");
    setVersions(0);
    auto p = chain->load("a.txt");
    pump(p);
    EXPECT_EQ(p.completionValue(), rt::Value("package 5"));
    EXPECT_FALSE(inStorage("assets/SD/a.txt"));
    EXPECT_EQ(chain->storageTable().getVersion("a.txt"), 5u);
    // The raise alone schedules no write.
    loop.advance(3000);
    EXPECT_EQ(storedVersionsFile(), R"({"assets/SD/a.txt":3})");
}

// Remote 7 beats the 5 of package and storage, so "a_7.txt" is downloaded and stored under the
// plain name. The table in memory changes at once, its file later.
TEST_F(VersionedFolderTest, RemoteNewerDownloadsIntoStorageAndWritesTheTable1000msLater) {
    putPackage(kVersions, R"({"assets":{"SD":{"a.txt":5}}})");
    putStorage(kVersions, R"({"assets/SD/a.txt":5})");
    putStorage("assets/SD/a.txt", "storage 5");
    server.serve("/SD/a_7.txt", "remote 7");
    setVersions(7);
    auto p = chain->load("a.txt");
    pump(p);
    EXPECT_EQ(p.completionValue(), rt::Value("remote 7"));
    EXPECT_EQ(readStorage("assets/SD/a.txt"), "remote 7");
    EXPECT_EQ(chain->storageTable().getVersion("a.txt"), 7u);
    // 980 ms is just short of the 1000 ms delay and the 40 ms after it go past, so the two checks
    // enclose the moment of the write.
    loop.advance(980);
    EXPECT_EQ(storedVersionsFile(), R"({"assets/SD/a.txt":5})");
    loop.advance(40);
    EXPECT_EQ(storedVersionsFile(), R"({"assets/SD/a.txt":7})");

    // Now storage is current: served from storage without a download.
    auto again = chain->load("a.txt");
    pump(again);
    EXPECT_EQ(again.completionValue(), rt::Value("remote 7"));
    // Still one request after the second load: storage now has version 7 as well, so nothing is
    // newer.
    EXPECT_EQ(server.hits("/SD/a_7.txt"), 1);
}

TEST_F(VersionedFolderTest, TwoDownloads500msApartCauseOneWrite1000msAfterTheSecond) {
    server.serve("/SD/a_2.txt", "a");
    server.serve("/SD/b_4.txt", "b");
    chain->setVersions(rt::Value::parseJSON(R"({"assets":{"SD":{"a.txt":2,"b.txt":4}}})").value(),
                       std::string("assets/SD/"));
    auto a = chain->load("a.txt");
    pump(a);
    loop.advance(500);
    auto b = chain->load("b.txt");
    pump(b);
    ASSERT_TRUE(a.resolved() && b.resolved());
    // About 1490 ms after the first download but only 990 after the second. An absent file shows
    // that the second download pushed the pending write back instead of adding another.
    loop.advance(990);  // the first download's save would be due by now
    EXPECT_EQ(storedVersionsFile(), "<none>");
    loop.advance(20);
    // The one write holds both versions.
    EXPECT_EQ(storedVersionsFile(), R"({"assets/SD/a.txt":2,"assets/SD/b.txt":4})");
}

// The unreadable table gives no version for the file, which counts as 0. Remote version 1 is
// higher, so the file is fetched again although a copy lies in storage.
TEST_F(VersionedFolderTest, AnInvalidStoredTableCountsAsEmptySoTheFileIsDownloadedAgain) {
    putStorage(kVersions, "{not json");
    putStorage("assets/SD/a.txt", "stale");
    server.serve("/SD/a_1.txt", "fresh");
    setVersions(1);
    EXPECT_TRUE(traceHas("loadVersions: could not load from"));
    auto p = chain->load("a.txt");
    pump(p);
    EXPECT_EQ(p.completionValue(), rt::Value("fresh"));
    EXPECT_EQ(server.hits("/SD/a_1.txt"), 1);
}

// The server has no "a_3.txt", so the download ends in a 404. The storage table must stay at 0; a
// raised version would make the missing file look current.
TEST_F(VersionedFolderTest, AFailedDownloadChangesNoTable) {
    setVersions(3);
    auto p = chain->load("a.txt");
    pump(p);
    EXPECT_EQ(code(p), Err::LOAD_FILE_FAILED);
    EXPECT_EQ(chain->storageTable().getVersion("a.txt"), 0u);
    // Twice the write delay, so a save scheduled by mistake would have happened by now.
    loop.advance(2000);
    EXPECT_EQ(storedVersionsFile(), "<none>");
}

}  // namespace lib::test
