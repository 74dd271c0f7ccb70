#include "tesselgrove/view/utils/AssetHelper.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "lib/Err.h"
#include "lib/loading/BitmapData.h"
#include "lib/log/Log.h"
#include "lib/promise/Deferred.h"
#include "runtime/Loop.h"
#include "runtime/display/Texture.h"

namespace tesselgrove::test {

namespace {

// Records each uri asked for and hands out a pending load.
class ScriptedFolder : public lib::AssetFolder {
public:
    std::map<std::string, std::vector<lib::Deferred>> loads;
    lib::Promise load(const std::string& uri, const Ext&) override {
        loads[uri].emplace_back();
        return loads[uri].back().promise();
    }
};

}  // namespace

TEST(AssetHelperTest, DefinitionGivesScaleAndFolderOrStopsConstruction) {
    struct Case {
        const char* definition;
        double scale;
    } cases[] = {{"LD", 0.5}, {"SD", 1}, {"HD", 2}};
    for (const auto& c : cases) {
        AssetHelper helper("assets/", c.definition);
        EXPECT_EQ(helper.scale(), c.scale) << c.definition;
        EXPECT_EQ(helper.folder->path, std::string("assets/") + c.definition + "/");
    }
    try {
        AssetHelper helper("assets/", "XD");
        FAIL() << "constructed";
    } catch (const rt::Thrown& thrown) {
        EXPECT_EQ(thrown.value.as<lib::Err>()->message, "unknown asset definition: XD");
    }
}

TEST(AssetHelperTest, FormatUriStampsVersionsByFolderPrefix) {
    lib::Log::resetForTests();
    AssetHelper helper("assets/", "SD");
    lib::AssetFolder& definitionFolder = *helper.folder;
    EXPECT_EQ(helper.formatUri(definitionFolder, "main.png"), "main.png");  // no table yet

    helper.versions(rt::Value::object({
        {"assets", rt::Value::object({
                       {"SD", rt::Value::object({{"main.png", 12}, {"a.b.xml", 7}, {"zero.png", 0}, {"nodot", 3}})},
                       {"sounds", rt::Value::object({{"pop.mp3", 5}})},
                       {"lang", rt::Value::object({{"en.json", 9}})},
                   })},
    }));
    struct Case {
        const lib::AssetFolder* folder;
        const char* uri;
        const char* expected;
    } cases[] = {
        {&definitionFolder, "main.png", "main_12.png"},
        {&definitionFolder, "a.b.xml", "a.b_7.xml"},
        {&definitionFolder, "zero.png", "zero.png"},
        {&definitionFolder, "nodot", "nodot"},
        {&definitionFolder, "pop.mp3", "pop.mp3"},
        {helper.soundsFolder().get(), "pop.mp3", "pop_5.mp3"},
        {helper.soundsFolder().get(), "main.png", "main.png"},
        {helper.anyFolder().get(), "main.png", "main_12.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(helper.formatUri(*c.folder, c.uri), c.expected) << c.uri;
    EXPECT_EQ(helper.getVersion(definitionFolder, "SD/main.png"), 12);
    EXPECT_EQ(helper.getVersion(definitionFolder, "main.png"), 0);

    // The formatter handed to folders outlives the helper's table changes.
    auto formatter = helper.uriFormatter();
    EXPECT_EQ(formatter(definitionFolder, "a.b.xml"), "a.b_7.xml");
}

TEST(AssetHelperTest, TexturesLoadAsPngAtTheDefinitionsScale) {
    rt::VirtualLoop loop;
    AssetHelper helper("assets/", "LD");
    auto folder = std::make_shared<ScriptedFolder>();
    helper.folder = folder;
    lib::Promise p = helper.loadTexture("bg", 3, "atf", true);
    ASSERT_EQ(folder->loads.count("bg.png"), 1u);
    folder->loads["bg.png"][0].resolve(rt::Value(std::make_shared<lib::BitmapData>(4, 2, rt::Bytes(32, 255))));
    loop.runUntilIdle();
    ASSERT_TRUE(p.resolved());
    auto texture = helper.getTexture("bg");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 8);
    EXPECT_EQ(texture->height(), 4);

    helper.loadAtlas("main", 2, "atf");
    EXPECT_EQ(folder->loads.count("main.png"), 1u);
    EXPECT_EQ(folder->loads.count("main.xml"), 1u);
    loop.runAll();
}

TEST(AssetHelperTest, CharactersLoadOnceAndAgainAfterAFailure) {
    rt::VirtualLoop loop;
    AssetHelper helper("assets/", "SD");
    auto folder = std::make_shared<ScriptedFolder>();
    helper.folder = folder;
    lib::Promise first = helper.loadCharactersJSON();
    EXPECT_EQ(helper.loadCharactersJSON(), first);
    folder->loads["characters.json"][0].reject(rt::Value(std::make_shared<lib::Err>(lib::Err::LOAD_FILE_MISSING)));
    loop.runUntilIdle();
    EXPECT_TRUE(first.rejected());
    EXPECT_TRUE(helper.characterConfig().isUndefined());

    lib::Promise second = helper.loadCharactersJSON();
    ASSERT_EQ(folder->loads["characters.json"].size(), 2u);
    folder->loads["characters.json"][1].resolve(rt::Value::object({{"chef", 1}}));
    loop.runUntilIdle();
    ASSERT_TRUE(second.resolved());
    lib::Promise third = helper.loadCharactersJSON();
    loop.runUntilIdle();
    EXPECT_TRUE(third.completionValue().strictEquals(second.completionValue()));
    EXPECT_EQ(folder->loads["characters.json"].size(), 2u);
}

TEST(AssetHelperTest, ProcessXmlHalvesOnlyForHd) {
    auto xml = lib::XmlDocument::parse("<font><info size=\"25\"/></font>");
    AssetHelper hd("assets/", "HD");
    AssetHelper sd("assets/", "SD");
    EXPECT_EQ(hd.processXML("f", xml)->document.select_node("//info").node().attribute("size").as_string(),
              std::string("12"));
    EXPECT_EQ(sd.processXML("f", xml), xml);
}

}  // namespace tesselgrove::test
