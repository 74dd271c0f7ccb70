/*
 * Checks folders that fetch by url: the single retry, the sharing of open loads, disposal, and how
 * versions and formatters shape the url. A load makes a loader for each attempt and stays in the
 * open set until it settles, so a call made meanwhile shares its promise and a later one fetches
 * anew. Scripted loaders deliver exact errors without a server, while ServedFiles counts real
 * requests. Results arrive through the fixture's loop, which has to be advanced or pumped before
 * they are read.
 */
#include <memory>
#include <vector>

#include "LoadingFixture.h"
#include "ServedFiles.h"
#include "lib/loading/LoaderFolder.h"
#include "lib/loading/StorageFolder.h"
#include "lib/loading/URLVersionManager.h"
#include "support/ValueEquality.h"

namespace lib::test {

namespace {

// A loader that fails at once with a given error.
class FailingLoader : public LoaderBase {
public:
    FailingLoader(std::string url, rt::Value error) : LoaderBase(std::move(url)), error_(std::move(error)) {}
    Promise load() override {
        // Fails before the promise is handed out, so the folder has to cope with a loader that is
        // already finished when load returns.
        failure(error_);
        return promise();
    }

private:
    rt::Value error_;
};

// Counts the loaders it makes; each fails with the scripted error.
class ScriptedFolder : public LoaderFolder {
public:
    using LoaderFolder::LoaderFolder;
    rt::Value error;
    int made = 0;

protected:
    // Called once per attempt, so made counts fetches and not calls of load.
    std::shared_ptr<LoaderBase> createLoader(const std::string& url, const std::string&) override {
        ++made;
        return std::make_shared<FailingLoader>(url, error);
    }
};

rt::Value err(const char* code) {
    return rt::Value(std::make_shared<Err>(code, "x"));
}

}  // namespace

using LoaderFolderTest = LoadingFixture;

TEST_F(LoaderFolderTest, RetriesOnceExceptAfterCancelledOrMissing) {
    struct Case {
        rt::Value error;
        int fetches;
        const char* expected;
    } cases[] = {
        {err(Err::LOAD_FILE_FAILED), 2, Err::LOAD_FILE_FAILED},
        {err(Err::LOAD_FILE_TIMEOUT), 2, Err::LOAD_FILE_TIMEOUT},
        {err(Err::LOAD_FILE_INVALID_DATA), 2, Err::LOAD_FILE_INVALID_DATA},
        {rt::Value("a plain failure"), 2, Err::LOAD_FILE_FAILED},
        {err(Err::LOAD_FILE_MISSING), 1, Err::LOAD_FILE_MISSING},
        {err(Err::CANCELLED), 1, Err::CANCELLED},
    };
    // A plain value as error is retried too and reported as LOAD_FILE_FAILED. Missing and
    // cancelled end after one attempt, because trying again would not help or is not wanted.
    for (const auto& c : cases) {
        // A new folder per case starts the count of loaders at zero.
        auto folder = std::make_shared<ScriptedFolder>("http://h/");
        folder->error = c.error;
        auto p = folder->load("a.json");
        loop.advance(100);
        EXPECT_EQ(folder->made, c.fetches) << c.expected;
        EXPECT_EQ(code(p), c.expected);
        // A failed load must leave the open set, or the next call would join the old rejection.
        EXPECT_EQ(folder->openLoads(), 0u);
    }
}

TEST_F(LoaderFolderTest, OverlappingLoadsShareOneFetchAndALaterLoadFetchesAgain) {
    ServedFiles server;
    server.serve("/SD/a.json", "[1]");
    auto folder = std::make_shared<LoaderFolder>(server.url("/SD/"));
    auto a = folder->load("a.json");
    auto b = folder->load("a.json");
    EXPECT_TRUE(a == b);
    // Pumping a settles b as well, since both are one promise.
    pump(a);
    EXPECT_EQ(b.completionValue(), rt::Value::parseJSON("[1]").value());
    EXPECT_EQ(server.hits("/SD/a.json"), 1);
    auto c = folder->load("a.json");
    pump(c);
    EXPECT_TRUE(c.resolved());
    EXPECT_EQ(server.hits("/SD/a.json"), 2);
}

TEST_F(LoaderFolderTest, AFailedDownloadIsFetchedTwiceAndReportsTheLastError) {
    ServedFiles server;
    // The server answers, but with an error status. Unlike a missing file this may pass, so it is
    // fetched twice.
    server.serve("/a.txt", "no", 503);
    auto folder = std::make_shared<LoaderFolder>(server.url("/"));
    auto p = folder->load("a.txt");
    pump(p);
    EXPECT_EQ(code(p), Err::LOAD_FILE_FAILED);
    EXPECT_EQ(server.hits("/a.txt"), 2);
    EXPECT_TRUE(traceHas("load: error on first load, retrying"));
}

TEST_F(LoaderFolderTest, TheMovieExtensionIsNeverLoaded) {
    ServedFiles server;
    // The file is really served, so the refusal cannot come from its absence; zero hits show that
    // it happens before any request.
    server.serve("/m.movie", "code");
    auto folder = std::make_shared<LoaderFolder>(server.url("/"));
    auto p = folder->load("m.movie");
    // Here the uri has no extension and the one passed by the caller causes the refusal.
    auto q = folder->load("other", std::string(AssetFolder::MOVIE_EXTENSION));
    pump(p);
    pump(q);
    EXPECT_EQ(code(p), Err::LOAD_FILE_FAILED);
    EXPECT_EQ(code(q), Err::LOAD_FILE_FAILED);
    EXPECT_EQ(server.hits("/m.movie"), 0);
}

TEST_F(LoaderFolderTest, DisposeRejectsOpenLoadsWithCancelledAndTheFolderStaysUsable) {
    ServedFiles server;
    server.serve("/slow.txt", "late", 200, 100);
    server.serve("/ok.txt", "fine");
    auto folder = std::make_shared<LoaderFolder>(server.url("/"));
    auto p = folder->load("slow.txt");
    // Lets the fetch get under way, so that dispose meets an open load.
    loop.advance(20);
    folder->dispose();
    EXPECT_EQ(folder->openLoads(), 0u);
    // Checked without running the loop: dispose itself rejects the promise.
    EXPECT_TRUE(p.rejected());
    // The bare code, not an Err.
    EXPECT_TRUE(p.completionValue().strictEquals(rt::Value(Err::CANCELLED)));
    auto again = folder->load("ok.txt");
    pump(again);
    EXPECT_EQ(again.completionValue(), rt::Value("fine"));
    // A cancelled fetch is not tried again.
    EXPECT_LE(server.hits("/slow.txt"), 1);
}

TEST_F(LoaderFolderTest, DisposeReachesTheFallback) {
    ServedFiles server;
    server.serve("/slow.txt", "late", 200, 100);
    auto remote = std::make_shared<LoaderFolder>(server.url("/"));
    // The storage folder lacks the file, so the open fetch belongs to the fallback, and disposing
    // the first folder has to reach it there.
    auto local = std::make_shared<StorageFolder>("cache/", remote);
    auto p = local->load("slow.txt");
    loop.advance(20);
    local->dispose();
    // The rejection passes from the fallback's promise to the one the caller holds, which takes a
    // run of the loop.
    flush();
    EXPECT_EQ(code(p), Err::CANCELLED);
}

TEST_F(LoaderFolderTest, TheUrlCarriesTheVersionThenTheFormatters) {
    auto folder = std::make_shared<LoaderFolder>("http://cdn/SD/");
    EXPECT_EQ(folder->getUrl("main.atf"), "http://cdn/SD/main.atf");
    folder->setVersions(rt::Value::parseJSON(R"({"main.atf":7,"zero.png":0,"dir":{"f.xml":2}})").value());
    folder->setFormatUri([](AssetFolder&, const std::string& uri) { return "u/" + uri; });
    folder->setFormatUrl([](AssetFolder&, const std::string& url) { return url + "?x"; });
    // The version comes first, main_7.atf, then the uri formatter, u/main_7.atf, then the base in
    // front, and last the url formatter, which adds ?x to the whole.
    EXPECT_EQ(folder->getUrl("main.atf"), "http://cdn/SD/u/main_7.atf?x");
    // Version 0 counts as no version, just like a name the table lacks.
    EXPECT_EQ(folder->getUrl("zero.png"), "http://cdn/SD/u/zero.png?x");
    EXPECT_EQ(folder->getUrl("absent.png"), "http://cdn/SD/u/absent.png?x");
    EXPECT_EQ(folder->getUrl("dir/f.xml"), "http://cdn/SD/u/dir/f_2.xml?x");
}

TEST_F(LoaderFolderTest, SetVersionsTravelsDownTheChainToEveryUrlFolder) {
    auto remote = std::make_shared<LoaderFolder>("http://cdn/");
    auto storage = std::make_shared<StorageFolder>("assets/", remote);
    // The storage folder sits between two url folders, so the table must pass through a link that
    // does not keep it.
    auto head = std::make_shared<LoaderFolder>("", storage);
    head->setVersions(rt::Value::object({{"a.png", 3}}), std::string("p/"));
    ASSERT_TRUE(remote->versionTable());
    EXPECT_EQ(remote->versionTable()->prefix, "p/");
    EXPECT_FALSE(storage->versionTable());
    // The folder over a directory keeps no table: its names carry no version.
    EXPECT_EQ(storage->getUrl("a.png"), "assets/a.png");
}

TEST(URLVersionManagerTest, FormatURL) {
    // Nested objects follow the path: assets, then SD, then x.png leads to 12.
    URLVersionManager table(rt::Value::parseJSON(R"({"main.atf":7,"a.b.c":7,"plain":7,"zero.atf":0,
        "assets":{"SD":{"x.png":12}}})")
                                .value(),
                            std::nullopt);
    struct Case {
        const char* uri;
        const char* out;
    } cases[] = {
        {"main.atf", "main_7.atf"}, {"a.b.c", "a.b_7.c"},           {"plain", "plain"},
        {"zero.atf", "zero.atf"},   {"missing.png", "missing.png"}, {"assets/SD/x.png", "assets/SD/x_12.png"},
    };
    // The version goes before the last dot, so a.b.c becomes a.b_7.c. A name without a dot has no
    // place for it, so plain stays as it is despite its version 7.
    for (const auto& c : cases) EXPECT_EQ(table.formatURL(c.uri), c.out) << c.uri;

    // The prefix is put before a name both when reading and when writing: x.png is found as
    // assets/x.png, and y.png is stored as assets/y.png.
    URLVersionManager prefixed(rt::Value::object({{"assets/x.png", 4}}), std::string("assets/"));
    EXPECT_EQ(prefixed.getVersion("x.png"), 4u);
    prefixed.updateVersion("y.png", 9);
    EXPECT_EQ(prefixed.versions.get("assets/y.png"), rt::Value(9));
    // A table built without data answers 0 for a name instead of failing.
    EXPECT_EQ(URLVersionManager().getVersion("x.png"), 0u);
}

}  // namespace lib::test
