/*
 * Checks folders that fetch assets from a server and keep them in storage. A load may first ask
 * for a version table, then downloads the file, writes it to storage and decodes it from there.
 * The last two tests put such a folder behind storage and package in a chain, where the server is
 * the last resort. ServedFiles counts requests, which shows when a download was shared, repeated
 * or avoided.
 */
#include <memory>

#include "LoadingFixture.h"
#include "ServedFiles.h"
#include "lib/loading/ApplicationFolder.h"
#include "lib/loading/AssetChain.h"
#include "lib/loading/OnlineFolder.h"
#include "lib/loading/StorageFolder.h"
#include "support/ValueEquality.h"

namespace lib::test {

using OnlineFolderTest = LoadingFixture;

TEST_F(OnlineFolderTest, DownloadsWritesToStorageAndDecodesFromThere) {
    ServedFiles server;
    server.serve("/SD/cfg/a.json", R"({"v":1})");
    // Without a rest url there is no version step, so the file is requested under its plain name;
    // the trace checked at the end confirms the skip.
    auto online = std::make_shared<OnlineFolder>(std::nullopt, server.url("/SD/"));
    auto p = online->load("cfg/a.json");
    pump(p);
    EXPECT_EQ(p.completionValue(), rt::Value::parseJSON(R"({"v":1})").value());
    // The storage path gets the prefix "assets/", while the "/SD/" of the server address does not
    // appear in it.
    EXPECT_EQ(readStorage("assets/cfg/a.json"), R"({"v":1})");
    EXPECT_TRUE(traceHas("loadVersions: no rest url defined"));
}

TEST_F(OnlineFolderTest, OverlappingLoadsShareTheDownloadTheWriteAndTheReadBack) {
    ServedFiles server;
    // The 20 ms delay keeps the first download open while the second load is made.
    server.serve("/a.txt", "text", 200, 20);
    auto online = std::make_shared<OnlineFolder>(std::nullopt, server.url("/"));
    auto a = online->load("a.txt");
    auto b = online->load("a.txt");
    // Equal promises mean that the second call joined the first load instead of starting its own.
    EXPECT_TRUE(a == b);
    pump(a);
    EXPECT_EQ(b.completionValue(), rt::Value("text"));
    EXPECT_EQ(server.hits("/a.txt"), 1);
}

TEST_F(OnlineFolderTest, TheVersionStepNamesTheDownloadAndAFailedStepIsAskedAgain) {
    ServedFiles server;
    server.serve("/api/action/versions", "{broken");
    // The table is requested below the rest url, at "/api/action/versions", and the files below a
    // separate address.
    auto online = std::make_shared<OnlineFolder>(std::string(server.url("/api")), server.url("/files/"));
    auto failed = online->load("a.txt");
    pump(failed);
    EXPECT_EQ(code(failed), Err::LOAD_FILE_FAILED);
    EXPECT_TRUE(traceHas("loadVersions: failed"));

    // Replaces the broken reply but keeps the request count, so the later total of 2 includes the
    // failed try. Version 3 for "assets/a.txt" turns the download name into "a_3.txt".
    server.serve("/api/action/versions", R"({"assets/a.txt":3})");
    server.serve("/files/a_3.txt", "third");
    auto p = online->load("a.txt");
    pump(p);
    EXPECT_EQ(p.completionValue(), rt::Value("third"));
    // The stored copy carries no version in its name.
    EXPECT_EQ(readStorage("assets/a.txt"), "third");
    auto again = online->load("a.txt");
    pump(again);
    // Asked once more after the failure, then never again.
    EXPECT_EQ(server.hits("/api/action/versions"), 2);
    // The folder alone doesn't look in storage first: both successful loads downloaded the file.
    // Avoiding that is the chain's task.
    EXPECT_EQ(server.hits("/files/a_3.txt"), 2);
}

// The target prefix climbs out of the storage root. The download itself works, but the load must
// fail, and nothing may appear beside the root.
TEST_F(OnlineFolderTest, ADownloadThatCannotBeStoredFails) {
    ServedFiles server;
    server.serve("/a.txt", "x");
    auto online = std::make_shared<OnlineFolder>(std::nullopt, server.url("/"), "../outside/");
    auto p = online->load("a.txt");
    pump(p);
    EXPECT_EQ(code(p), Err::LOAD_FILE_FAILED);
    EXPECT_FALSE(std::filesystem::exists(base / "outside"));
}

TEST_F(OnlineFolderTest, DisposeRejectsOpenLoadsAndTheFolderStaysUsable) {
    ServedFiles server;
    server.serve("/a.txt", "x", 200, 100);
    auto online = std::make_shared<OnlineFolder>(std::nullopt, server.url("/"));
    auto p = online->load("a.txt");
    // Takes the download past the queue's 10 ms admission delay, so that dispose() meets an open
    // load.
    loop.advance(20);
    online->dispose();
    // The reason is the bare text and not an Err object, hence the strict comparison with a plain
    // value.
    EXPECT_TRUE(p.completionValue().strictEquals(rt::Value(Err::CANCELLED)));
    // The same uri is loaded again, which must start anew and not return the promise that was
    // rejected.
    auto q = online->load("a.txt");
    pump(q);
    EXPECT_EQ(q.completionValue(), rt::Value("x"));
}

TEST_F(OnlineFolderTest, TheChainTriesStorageThenPackageThenTheServerWithTheCallersUri) {
    ServedFiles server;
    // The file lies in both roots with different texts, so the result tells which one was asked
    // first.
    putStorage("assets/SD/s.txt", "from storage");
    putPackage("assets/SD/s.txt", "package copy");
    putPackage("assets/SD/p.txt", "from package");
    server.serve("/SD/o_2.txt", "from server");
    // Maps "o.txt" to "o_2.txt" and leaves other names alone. The server holds just the mapped
    // name, so the load of "o.txt" can succeed only if the mapping is applied to the download.
    auto formatUri = [](AssetFolder&, const std::string& uri) { return uri == "o.txt" ? "o_2.txt" : uri; };
    auto chain = AssetChain::create(server.url("/"), "SD/", formatUri);
    auto s = chain->load("s.txt");
    auto p = chain->load("p.txt");
    auto o = chain->load("o.txt");
    auto missing = chain->load("none.txt");
    pump(s);
    pump(p);
    pump(o);
    pump(missing);
    EXPECT_EQ(s.completionValue(), rt::Value("from storage"));
    EXPECT_EQ(p.completionValue(), rt::Value("from package"));
    EXPECT_EQ(o.completionValue(), rt::Value("from server"));
    // The server's 404 fails the download.
    EXPECT_EQ(code(missing), Err::LOAD_FILE_FAILED);

    // Without the server the chain ends with "load.fileMissing" for the caller's uri.
    auto package = std::make_shared<ApplicationFolder>("assets/SD/");
    // Storage passes on to the package folder what it lacks. With no folder after that, the error
    // is "missing" and not "failed", and it carries the uri without the folder prefix.
    auto storage = std::make_shared<StorageFolder>("assets/SD/", package);
    auto none = storage->load("none.txt");
    flush();
    EXPECT_EQ(code(none), Err::LOAD_FILE_MISSING);
    EXPECT_EQ(errData(none), rt::Value("none.txt"));
}

TEST_F(OnlineFolderTest, TheChainDownloadsAFileOnceAndThenServesItOffline) {
    auto server = std::make_unique<ServedFiles>();
    server->serve("/SD/atlas.xml", "<atlas/>");
    auto chain = AssetChain::create(server->url("/"), "SD/", nullptr);
    auto first = chain->load("atlas.xml");
    pump(first);
    ASSERT_TRUE(first.resolved()) << code(first);
    EXPECT_EQ(server->hits("/SD/atlas.xml"), 1);
    EXPECT_TRUE(inStorage("assets/SD/atlas.xml"));
    // Destroys the server, so a further request to it cannot be answered.
    server.reset();  // offline

    // A new chain has no memory of the first load, and its address has no test server behind it.
    // The second load can therefore be answered from the stored file alone.
    auto chainAfterRestart = AssetChain::create("http://127.0.0.1:1/", "SD/", nullptr);
    auto second = chainAfterRestart->load("atlas.xml");
    pump(second);
    EXPECT_TRUE(second.resolved()) << code(second);
}

}  // namespace lib::test
