// The shipped configuration, loaded offline from the built package by the configuration service
// as the boot does, holds every key the game reads, of the kind it reads.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "lib/multiplatform/config/ConfigAPIApp.h"
#include "runtime/Loop.h"
#include "runtime/fs/Files.h"

namespace {

// The kinds a key can be held to, one for each question isKind puts to a value. Ranges and
// contents are not part of it.
enum class Kind { Number, Text, Bool, Record, List };

// A dot in the path separates two steps, so a key with a dot in its own name cannot be given here.
struct Key {
    const char* path;
    Kind kind;
};

// Dotted paths as the game reads them.
const Key KEYS[] = {
    {"serverId", Kind::Text},
    {"restUrl", Kind::Text},
    {"paymentUrl", Kind::Text},
    {"support", Kind::Text},
    {"sharedVersion", Kind::Number},
    {"exitTime", Kind::Number},
    {"onlineTime", Kind::Number},
    {"checkRequestsTime", Kind::Number},
    {"lifeRecoveryTime", Kind::Number},
    {"defaults.bucks", Kind::Number},
    {"ease.start", Kind::Number},
    {"ease.rate", Kind::Number},
    {"ease.min", Kind::Number},
    {"boosterLevels", Kind::Record},
    {"boosterLevels2", Kind::Record},
    {"boosterLevels3", Kind::Record},
    {"boosterSuggestObjectives.fork", Kind::List},
    {"boosterSuggestObjectives.knife", Kind::List},
    {"boosterSuggestObjectives.sieve", Kind::List},
    {"boosterValues", Kind::Record},
    {"tutorial", Kind::Record},
    {"clientLevels", Kind::List},
    {"episodes.requirements", Kind::Record},
    {"episodes.requiredVersion", Kind::Record},
    {"episodes.event", Kind::List},
    {"eventMinLevel", Kind::Number},
    {"episodes.maxEpisodeId", Kind::Number},
    {"episodes.maxLevelsExtendedFixed", Kind::Number},
    {"episodes.unlockStarRate", Kind::Number},
    {"facebook.page", Kind::Text},
    {"facebook.freeEpisodeMinFriends", Kind::Number},
    {"items.prices.linux", Kind::List},
    {"items.packs", Kind::List},
    {"items.boosters", Kind::List},
    {"items.episode.price", Kind::Number},
    {"ads", Kind::Record},
    {"adsMinLevel", Kind::Number},
    {"adsSourcesExcluded", Kind::List},
    {"videoMinTime", Kind::Number},
    {"videoCooldown", Kind::Number},
    {"videoPreload", Kind::Bool},
    {"offerwallProviders.linux", Kind::List},
    {"ratingMinLevel", Kind::Number},
    {"builds.required.linux", Kind::Number},
    {"builds.recommended.linux", Kind::Number},
    {"privacy.mode", Kind::Text},
    {"privacy.buttons", Kind::Bool},
    {"privacy.deletable", Kind::Bool},
    {"privacy.both.version", Kind::Number},
    {"privacy.both.url", Kind::Text},
    {"privacy.tou.version", Kind::Number},
    {"privacy.tou.url", Kind::Text},
    {"privacy.pp.version", Kind::Number},
    {"privacy.pp.url", Kind::Text},
    {"localNotifs", Kind::List},
    {"emojis.linux", Kind::List},
    {"dailyBonus.enabled", Kind::Bool},
    {"dailyBonus.types", Kind::List},
    {"dailyBonus.bucks", Kind::Number},
    {"happyHourMinLevel", Kind::Number},
    {"eventEpisodeMinLevel", Kind::Number},
    {"premiumPacksEnabled", Kind::Bool},
    {"premiumPackPopupInterval", Kind::Number},
    {"packsNotOnStart", Kind::Bool},
    {"crosspromo.enabled", Kind::Bool},
    {"eventCollect", Kind::Record},
    {"testing.members", Kind::List},
};

bool isKind(const rt::Value& v, Kind k) {
    switch (k) {
        case Kind::Number: return v.isNumber();
        case Kind::Text: return v.isString();
        case Kind::Bool: return v.isBool();
        case Kind::Record: return v.isObject();
        case Kind::List: return v.isArray();
    }
    // Reached only by a value outside the enum. With no default in the switch, a compiler can warn
    // when a new kind is left without a case.
    return false;
}

// Follows a dotted path one object at a time: "privacy.tou.url" takes "privacy", then "tou" inside
// it, then "url". The value is passed by copy, so each step can overwrite it without touching the
// caller's.
rt::Value at(rt::Value v, const std::string& path) {
    std::size_t start = 0;
    for (;;) {
        const auto dot = path.find('.', start);
        // On the last piece dot is npos, and the length then reaches past the end, which substr
        // cuts to what is left.
        v = v.get(path.substr(start, dot - start));
        // Tested after the lookup, so the last piece is read too, and a path without dots takes a
        // single round.
        if (dot == std::string::npos) return v;
        start = dot + 1;
    }
}

class ConfigContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps two runs at the same time out of each other's folder. Ids come
        // round again, so what an earlier run left under the same name is removed first.
        storage = std::filesystem::temp_directory_path() / ("cw-config-content-" + std::to_string(::getpid()));
        std::filesystem::remove_all(storage);
        std::filesystem::create_directories(storage);
        // The roots are set by static calls and not on an object, so they must be in place before
        // load() is called: the built package to read, the empty folder for storage.
        rt::Files::setPackageRoot(PACKAGE_DIR);
        rt::Files::setStorageRoot(storage.string());
    }
    void TearDown() override {
        // Work still waiting on the loop is run while the storage folder exists; only then is the
        // folder removed.
        loop.runAll();
        std::filesystem::remove_all(storage);
    }

    // The boot's load, with no network.
    rt::Value load() {
        // Names under .invalid are reserved and do not resolve, so no server can answer and the
        // result has to come from local files.
        auto config = std::make_shared<lib::ConfigAPIApp>(41, "https://config.invalid/cb/");
        auto p = config->load();
        // Nothing completes unless the loop is moved on. The limit of 1000 steps of 10 makes a
        // load that does not finish fail the test instead of hanging it.
        for (int i = 0; i < 1000 && !p.completed(); ++i) loop.advance(10);
        // An assertion that returns cannot be used in a function with a result, so a failed load
        // is noted here and its value still goes back; the tests then stop at their own isObject
        // checks.
        EXPECT_TRUE(p.resolved()) << p.completionValue().toString();
        return p.completionValue();
    }

    // A member, so it is there before load() first needs it and is still there for the last run in
    // TearDown.
    rt::VirtualLoop loop;
    std::filesystem::path storage;
};

TEST_F(ConfigContentTest, EveryKeyTheGameReadsIsThereWithItsKind) {
    const rt::Value config = load().get("config");
    ASSERT_TRUE(config.isObject());
    // The check in the loop does not stop the test, so one run lists every key that is missing or
    // of the wrong kind.
    for (const auto& key : KEYS) {
        const rt::Value v = at(config, key.path);
        EXPECT_TRUE(isKind(v, key.kind)) << key.path << " is " << v.toJSON();
    }
    // A pair of clientLevels is a level id and a list of client types.
    for (const auto& pair : at(config, "clientLevels").asArray())
        EXPECT_TRUE(pair[0].isNumber() && pair[1].isArray()) << pair.toJSON();
    // The continue offer's packs.
    for (const char* id : {"moves_1", "defuse_1"}) {
        // Stays true once a pack matches, so the place of the pack in the list does not matter.
        bool found = false;
        for (const auto& pack : at(config, "items.boosters").asArray()) found = found || pack.get("id").stringOr("") == id;
        EXPECT_TRUE(found) << id;
    }
    // Documents are only opened over https.
    for (const char* doc : {"both", "tou", "pp"})
        EXPECT_EQ(at(config, std::string("privacy.") + doc + ".url").asString().rfind("https://", 0), 0u) << doc;
}

TEST_F(ConfigContentTest, TheVersionsFileListsItselfConfigAndEveryLevelFile) {
    const rt::Value out = load();
    // The keys here are file names, dot included. They are looked up directly, since at() would
    // split "config.json" into two steps.
    const rt::Value listed = out.get("versions").get("config");
    ASSERT_TRUE(listed.isObject());
    EXPECT_TRUE(listed.has("versions_light.json"));
    EXPECT_TRUE(listed.has("config.json"));
    EXPECT_TRUE(out.get("versions_light").isObject());
    int levelFiles = 0;
    // Walks the files of the package instead of a fixed list, so a new level file is covered
    // without a change here.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(PACKAGE_DIR) / "config")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("levels_", 0) != 0) continue;
        ++levelFiles;
        EXPECT_TRUE(listed.has(name)) << name;
        // A loaded file stands in the result under its name without the extension: "levels_1.json"
        // is found as "levels_1".
        EXPECT_TRUE(out.has(name.substr(0, name.rfind('.')))) << name;
    }
    // Without level files the loop would check nothing and pass, so at least one is demanded.
    EXPECT_GT(levelFiles, 0);
}

}  // namespace
