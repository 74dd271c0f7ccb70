/*
 * Tests how configuration files are picked from server, storage and package, how they are named,
 * and what survives from one run to the next. The app tests fill a package, script the server and
 * call run, which builds a service, loads and drops it, so later runs in the same test start from
 * what earlier ones left in storage. Request counts add up over a whole test and tell whether the
 * server was asked. The last tests cover the local variant, which asks for plain names, and the
 * base helpers for versioned names and flattened version tables.
 */
#include "lib/multiplatform/config/ConfigAPI.h"

#include <memory>
#include <stdexcept>

#include "../../loading/LoadingFixture.h"
#include "../../loading/ServedFiles.h"
#include "lib/multiplatform/ExternalAPI.h"
#include "lib/multiplatform/config/ConfigAPIApp.h"
#include "lib/multiplatform/config/ConfigAPILocal.h"
#include "lib/multiplatform/network/NetworkAPI.h"
#include "runtime/amf/Amf3Reader.h"
#include "runtime/amf/Amf3Writer.h"
#include "support/ValueEquality.h"

namespace lib::test {

namespace {

class FakeNetwork : public NetworkAPI {
public:
    // Public so that a test can switch between online and offline between runs; isConnected reads
    // it afresh at each call.
    bool connected = true;
    bool isConnected() const override { return connected; }
};

// The string is built from a byte range, so zero bytes inside the AMF data are kept.
std::string amf(const rt::Value& v) {
    const auto bytes = rt::Amf3Writer::encode(v);
    return std::string(bytes->begin(), bytes->end());
}

rt::Value json(const std::string& text) { return rt::Value::parseJSON(text).value(); }

}  // namespace

// Package: config.json, levels_0.amf and levels_3.amf at version 5, and the versions file
// listing itself. The server answers under /cfg/.
class ConfigAPIAppTest : public LoadingFixture {
protected:
    // Since the list names itself, the loaded result holds this table twice: as the file
    // versions_light and as the versions entry.
    static constexpr const char* PACKAGED_VERSIONS =
        R"({"config":{"config.json":5,"levels_0.amf":5,"levels_3.amf":5,"versions_light.json":5}})";

    // Tests may still overwrite package files after this, because no service exists until make is
    // called.
    void SetUp() override {
        LoadingFixture::SetUp();
        putPackage("config/versions_light.json", PACKAGED_VERSIONS);
        putPackage("config/config.json", R"({"lives":5})");
        putPackage("config/levels_0.amf", amf(json(R"({"pack":0})")));
        putPackage("config/levels_3.amf", amf(json(R"({"pack":3})")));
        network->connected = true;
        external.setNetwork(network);
    }

    std::shared_ptr<ConfigAPIApp> make(double build = 41) {
        auto config = std::make_shared<ConfigAPIApp>(build, server.url("/cfg/"));
        external.setConfig(config);
        return config;
    }
    // Loads with a new service, then drops it, as one run of the game does.
    rt::Value run(double build = 41) {
        auto config = make(build);
        auto p = config->load();
        pump(p);
        // This has to be EXPECT, as the ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(p.resolved()) << code(p);
        rt::Value out = p.completionValue();
        // Both the registered and the local reference are dropped and the loop is drained, so work
        // left from this run does not reach into the next one.
        external.setConfig(nullptr);
        config.reset();
        loop.runAll();
        return out;
    }
    // Takes only the inner table and wraps it in the config key: {"config.json":5} is served as
    // {"config":{"config.json":5}}.
    void serveVersions(const std::string& config) {
        server.serve("/cfg/versions_light.json", R"({"config":)" + config + "}");
    }
    int total() { return static_cast<int>(server.http.requests()); }

    ServedFiles server;
    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
    ExternalAPI external{nullptr};
};

// Every listed version equals the packaged one, so the single request is the one for the versions
// file itself.
TEST_F(ConfigAPIAppTest, FirstRunWithTheServerAtThePackagedVersionsMakesOneRequest) {
    serveVersions(R"({"config.json":5,"levels_0.amf":5,"levels_3.amf":5,"versions_light.json":5})");
    const rt::Value out = run();
    EXPECT_EQ(total(), 1);
    EXPECT_EQ(out.get("config"), json(R"({"lives":5})"));
    EXPECT_EQ(out.get("levels_3"), json(R"({"pack":3})"));
    EXPECT_EQ(out.get("versions_light"), json(PACKAGED_VERSIONS));
    EXPECT_EQ(out.get("versions").get("config").get("config.json"), rt::Value(5));
}

// Version 9 is above the packaged 5, so levels_3.amf is requested as levels_3_9.amf but stored
// under its plain name.
TEST_F(ConfigAPIAppTest, ARaisedFileIsFetchedUnderItsVersionedNameAndThenServedOfflineFromStorage) {
    serveVersions(R"({"config.json":5,"levels_0.amf":5,"levels_3.amf":9,"versions_light.json":5})");
    server.serve("/cfg/levels_3_9.amf", amf(json(R"({"pack":"new"})")));
    const rt::Value first = run();
    EXPECT_EQ(first.get("levels_3"), json(R"({"pack":"new"})"));
    EXPECT_EQ(server.hits("/cfg/levels_3_9.amf"), 1);
    EXPECT_EQ(total(), 2);
    const std::string stored = readStorage("config/levels_3.amf");
    EXPECT_EQ(rt::Amf3Reader::decode(rt::Bytes(stored.begin(), stored.end()))->toJSON(), R"({"pack":"new"})");

    // Online again: the copy is current, nothing but the versions file is fetched.
    run();
    // Two requests from the first run plus one for the versions file make 3; a fourth would mean
    // the stored copy was not recognised as version 9.
    EXPECT_EQ(total(), 3);

    network->connected = false;
    const rt::Value offline = run();
    EXPECT_EQ(total(), 3);
    EXPECT_EQ(offline.get("levels_3"), json(R"({"pack":"new"})"));
    // The raised version is remembered as well as the file, so the offline table says 9, not the
    // packaged 5.
    EXPECT_EQ(offline.get("versions").get("config").get("levels_3.amf"), rt::Value(9));
}

TEST_F(ConfigAPIAppTest, AFailedFetchOfANewerCopyFallsBackAndIsTriedAgainNextRun) {
    network->connected = false;
    // This offline run records build 41 before the copy is put in storage; a service made with a
    // different build would wipe the folder, as the new-build test shows.
    run();
    network->connected = true;
    putStorage("config/levels_3.amf", amf(json(R"({"pack":"stored"})")));
    serveVersions(R"({"config.json":5,"levels_0.amf":5,"levels_3.amf":9,"versions_light.json":5})");
    server.serve("/cfg/levels_3_9.amf", "", 500);
    const rt::Value out = run();
    EXPECT_EQ(out.get("levels_3"), json(R"({"pack":"stored"})"));
    // Tried twice by the folder, and the stored version not raised.
    EXPECT_EQ(server.hits("/cfg/levels_3_9.amf"), 2);
    run();
    // Two more tries in the second run give 4. Had the failed fetch raised the stored version to
    // 9, the file would count as current and the number would stay at 2.
    EXPECT_EQ(server.hits("/cfg/levels_3_9.amf"), 4);
}

TEST_F(ConfigAPIAppTest, ANewBuildWipesTheStoredCopiesAndVersions) {
    serveVersions(R"({"config.json":5,"levels_0.amf":5,"levels_3.amf":9,"versions_light.json":5})");
    server.serve("/cfg/levels_3_9.amf", amf(json(R"({"pack":"new"})")));
    run(41);
    ASSERT_TRUE(inStorage("config/levels_3.amf"));

    network->connected = false;
    // The wipe happens during construction, so the checks below run before load is called.
    auto config = make(42);
    EXPECT_FALSE(inStorage("config/levels_3.amf"));
    EXPECT_TRUE(std::filesystem::is_directory(base / "storage" / "config"));
    EXPECT_EQ(config->shared()->data().get("build"), rt::Value(42));
    // With the stored table gone, the offline load has to start again from the packaged versions
    // and files.
    EXPECT_FALSE(config->shared()->data().has("versions"));
    auto p = config->load();
    pump(p);
    EXPECT_EQ(p.completionValue().get("levels_3"), json(R"({"pack":3})"));
    EXPECT_EQ(p.completionValue().get("versions"), json(PACKAGED_VERSIONS));
}

TEST_F(ConfigAPIAppTest, AListedFileThatNoSourceYieldsRejectsTheLoad) {
    // levels_7.amf is in neither storage nor package, and the server has nothing under
    // levels_7_2.amf.
    serveVersions(R"({"config.json":5,"levels_0.amf":5,"levels_3.amf":5,"levels_7.amf":2})");
    auto config = make();
    auto p = config->load();
    pump(p);
    // The package's answer, the last source asked; the server was asked twice first.
    EXPECT_EQ(code(p), Err::LOAD_FILE_MISSING);
    EXPECT_EQ(server.hits("/cfg/levels_7_2.amf"), 2);
    // A rejected load leaves no lastDate behind in the shared data.
    EXPECT_FALSE(config->shared()->data().has("lastDate"));
}

TEST_F(ConfigAPIAppTest, AFileMissingFromStorageAndPackageIsFetchedLastUnderItsStoredVersion) {
    // The versions request fails: the stored (packaged) table decides, and the one file that
    // only the server holds is asked for under that version.
    putPackage("config/versions_light.json", R"({"config":{"config.json":5,"levels_8.amf":4}})");
    server.serve("/cfg/levels_8_4.amf", amf(json(R"({"pack":8})")));
    const rt::Value out = run();
    EXPECT_EQ(out.get("levels_8"), json(R"({"pack":8})"));
    // A failing request is made twice, so two hits stand for one failed attempt to get the table.
    EXPECT_EQ(server.hits("/cfg/versions_light.json"), 2);
    EXPECT_TRUE(inStorage("config/levels_8.amf"));
}

TEST_F(ConfigAPIAppTest, NamesThatWouldLeaveTheConfigurationFolderAreRefusedAndTheLoadGoesOn) {
    // Three names must be refused: one climbing out directly, one that becomes sub/../x.json once
    // the nested keys are joined, and one with a space. If one got through, no source would hold
    // it and the load would reject.
    serveVersions(R"({"config.json":5,"../escape.json":7,"sub":{"..":{"x.json":3}},"a b.json":2})");
    server.serve("/cfg/escape_7.json", "{}");
    const rt::Value out = run();
    EXPECT_EQ(out.get("config"), json(R"({"lives":5})"));
    EXPECT_FALSE(out.has("../escape"));
    // This is where config/../escape.json would end up.
    EXPECT_FALSE(std::filesystem::exists(base / "storage" / "escape.json"));
    // Only the versions file was requested, so none of the refused names reached the server.
    EXPECT_EQ(total(), 1);
    EXPECT_TRUE(traceHas("load: refusing the file name"));
}

TEST_F(ConfigAPIAppTest, OfflineOnAFirstRunEveryFileComesFromThePackage) {
    network->connected = false;
    const rt::Value out = run();
    EXPECT_EQ(total(), 0);
    EXPECT_EQ(out.get("levels_0"), json(R"({"pack":0})"));
    EXPECT_EQ(out.get("versions"), json(PACKAGED_VERSIONS));
}

TEST_F(ConfigAPIAppTest, AnAddressThatIsNotHttpsOrLoopbackIsNeverAsked) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://config.example/cb/", true},   {"http://127.0.0.1:8080/cfg/", true},
        {"http://localhost/cfg/", true},        {"http://[::1]:9/", true},
        {"http://config.example/cb/", false},   {"http://127.0.0.1.example/", false},
        {"http://localhost.example/", false},   {"ftp://127.0.0.1/", false},
        {"https://", false},                    {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ConfigAPIApp::isAllowedAddress(c.url), c.allowed) << c.url;

    auto config = std::make_shared<ConfigAPIApp>(41, "http://config.example/cfg/");
    external.setConfig(config);
    auto p = config->load();
    pump(p);
    // The network counts as connected here, yet the load still completes, with the packaged file.
    EXPECT_EQ(p.completionValue().get("config"), json(R"({"lives":5})"));
}

// The address comes right after the build and the folder last, so "config" stands in the address
// position here; the constructor throws instead of leaving the mistake to load.
TEST_F(ConfigAPIAppTest, AURLInPlaceOfTheFolderIsAWrongArgumentOrder) {
    EXPECT_THROW(ConfigAPIApp(41, "config", "https://config.example/"), std::invalid_argument);
}

using ConfigAPILocalTest = LoadingFixture;

// Versions only say which files to load here: config.json at version 4 is requested as
// /local/config.json, without a suffix, and the table is handed back unchanged. One missing file
// fails the whole load, with LOAD_CONFIG_FAILED rather than the app variant's LOAD_FILE_MISSING.
TEST_F(ConfigAPILocalTest, LoadsEveryListedFileUnderItsPlainNameOrFailsAsAConfigFailure) {
    ServedFiles server;
    server.serve("/local/config.json", R"({"a":1})");
    server.serve("/local/levels_0.amf", amf(json(R"({"pack":0})")));
    const rt::Value versions = json(R"({"config":{"config.json":4,"levels_0.amf":2}})");
    auto local = std::make_shared<ConfigAPILocal>(server.url("/local/"), versions);
    auto p = local->load();
    pump(p);
    EXPECT_EQ(p.completionValue().get("config"), json(R"({"a":1})"));
    EXPECT_EQ(p.completionValue().get("levels_0"), json(R"({"pack":0})"));
    EXPECT_EQ(p.completionValue().get("versions"), versions);

    auto missing = std::make_shared<ConfigAPILocal>(server.url("/local/"),
                                                    json(R"({"config":{"config.json":4,"gone.json":1}})"));
    auto q = missing->load();
    pump(q);
    EXPECT_EQ(code(q), Err::LOAD_CONFIG_FAILED);
}

// The version goes before the last dot, so a.b.json becomes a.b_2.json; a name without a dot stays
// as it is, and 4.9 is cut to 4, not rounded.
TEST(ConfigAPI, VersionsAndVersionedNames) {
    struct Case {
        const char* uri;
        double version;
        const char* out;
    } cases[] = {
        {"config.json", 31278, "config_31278.json"}, {"a.b.json", 2, "a.b_2.json"},
        {"noext", 9, "noext"},                       {"levels_3.amf", 4.9, "levels_3_4.amf"},
    };
    for (const auto& c : cases) EXPECT_EQ(ConfigAPI::formatUriWithVersion(c.uri, c.version), c.out) << c.uri;

    ConfigAPI config;
    EXPECT_EQ(config.getVersions(), rt::Value::object());
    // Nested keys are joined with slashes, so a, b and c.x become a/b/c.x, while the top-level
    // number keeps its key.
    config.setVersions(json(R"({"lang":{"en.json":3},"top":1,"a":{"b":{"c.x":2}}})"));
    EXPECT_EQ(config.getVersions(), json(R"({"lang/en.json":3,"top":1,"a/b/c.x":2})"));
}

}  // namespace lib::test
