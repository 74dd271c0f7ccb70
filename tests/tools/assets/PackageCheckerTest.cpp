/*
 * Holds asset packages against a manifest of the names that must be in them, and reads manifests
 * from text. One test loads the manifest in CONTENT_DIR, widens it with fixed gem names and with
 * the names found in the level files, and expects PackageChecker to report nothing for the built
 * package. The fixture writes a tiny package to a folder of its own, then spoils it in one way at
 * a time and compares the reported lines with the expected text. The parser test at the end works
 * on strings alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "assetcheck/AssetManifest.h"
#include "assetcheck/PackageChecker.h"
#include "tesselgrove/model/GameVocabulary.h"
#include "support/TestFolder.h"

namespace {

namespace fs = std::filesystem;
using assetcheck::AssetManifest;
using assetcheck::PackageChecker;
using Kind = AssetManifest::Kind;

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += "  " + l + "\n";
    return out;
}

// The names the level pack asks for: a picture of every gem kind it places, draws, picks or
// drops, and the recipe picture of every mission.
void addLevelPackNames(AssetManifest& manifest) {
    // Sets fold the many repeats across levels into one manifest entry per name. "muffin" is put
    // in at the start, so its picture is asked for even if no mission names it.
    std::set<std::string> kinds, missions{"muffin"};
    for (const auto& dir : fs::directory_iterator(fs::path(CONTENT_DIR) / "levels")) {
        if (!dir.is_directory()) continue;
        for (const auto& file : fs::directory_iterator(dir.path())) {
            std::ifstream in(file.path());
            // The last argument turns exceptions off: bad JSON gives a discarded value, and the
            // next line can then name the file. That fatal assertion returns from this helper
            // alone, which is why the helper must return void.
            nlohmann::json level = nlohmann::json::parse(in, nullptr, false);
            ASSERT_FALSE(level.is_discarded()) << file.path();
            for (const auto& gem : level.value("gems", nlohmann::json::array())) {
                // A gem may carry both fields, and each one names a kind that needs its own
                // picture.
                if (gem.contains("type")) kinds.insert(gem["type"].get<std::string>());
                if (gem.contains("bushType")) kinds.insert(gem["bushType"].get<std::string>());
            }
            for (const auto& kind : level.value("gemsAvailable", nlohmann::json::array())) kinds.insert(kind.get<std::string>());
            // Both goals are objects keyed by gem kind, so the keys are gathered and the amounts
            // are ignored.
            for (const char* goal : {"picks", "drops"})
                if (level.contains(goal))
                    for (auto it = level[goal].begin(); it != level[goal].end(); ++it) kinds.insert(it.key());
            if (level.contains("mission")) {
                std::string mission = level["mission"];
                // Only the part before the first dash names the picture: "pie-3" gives "pie".
                // Without a dash find returns npos, and substr keeps the whole name.
                missions.insert(mission.substr(0, mission.find('-')));
            }
        }
    }
    for (const auto& k : kinds) manifest.add(Kind::Region, "gem_" + k, "grid");
    for (const auto& m : missions) manifest.add(Kind::Texture, "recipes/" + m);
}

TEST(Package, HoldsEveryAssetTheGameAsksFor) {
    AssetManifest manifest;
    std::string error;
    ASSERT_TRUE(AssetManifest::load(CONTENT_DIR "/manifest.txt", manifest, &error)) << error;
    // The fixed kinds and the six colours are asked for whether or not a level places them.
    for (auto kind : tesselgrove::GameVocabulary::FIXED_KINDS) manifest.add(Kind::Region, "gem_" + std::string(kind), "grid");
    for (const char* colour : {"red", "blue", "green", "yellow", "purple", "orange"}) manifest.add(Kind::Region, std::string("gem_") + colour, "grid");
    addLevelPackNames(manifest);
    auto problems = PackageChecker(PACKAGE_DIR).check(manifest);
    EXPECT_TRUE(problems.empty()) << "missing from the package:\n" << joined(problems);
}

// A small package in a folder of its own: one atlas with two regions and a font, one texture,
// one sound.
class PackageCheckerTest : public testing::Test {
public:
    fs::path root = testsupport::testFolder("assetcheck");
    void SetUp() override {
        // A page of 256x128 holds both regions: gem_red ends at 72 in both directions, GridScore
        // at 180 across and 52 down.
        write("assets/SD/grid.png", png(256, 128));
        write("assets/SD/grid.xml",
              R"(<TextureAtlas imagePath="grid.png"><SubTexture name="gem_red" x="2" y="2" width="70" height="70"/>)"
              R"(<SubTexture name="GridScore" x="80" y="2" width="100" height="50"/></TextureAtlas>)");
        // Glyph positions count from the corner of the font's region, so this 40x50 glyph fits the
        // 100x50 region GridScore.
        write("assets/SD/fonts/GridScore.xml",
              R"(<font><info size="60"/><common lineHeight="70" base="56"/><chars><char id="65" x="0" y="0" width="40" height="50"/></chars></font>)");
        write("assets/SD/grid_background/0.png", png(720, 1280));
        write("assets/sounds/pop.mp3", "ID3-bytes");
        write("assets/SD/characters/skeleton_0.xml", "<skeleton/>");
        manifest.add(Kind::Region, "gem_red", "grid");
        manifest.add(Kind::Font, "GridScore", "grid");
        manifest.add(Kind::Texture, "grid_background/0");
        manifest.add(Kind::Sound, "pop");
        manifest.add(Kind::File, "characters/skeleton_0.xml");
    }
    void TearDown() override { fs::remove_all(root); }
    // Gives the first 24 bytes of a PNG: the signature, the head of the IHDR chunk, then width and
    // height. There is no pixel data, so it serves only a reader that stops at the size.
    static std::string png(int w, int h) {
        std::string bytes = "\x89PNG\r\n\x1a\n";
        // The length is passed because the text starts with zero bytes, where a plain C string
        // would end.
        bytes += std::string("\0\0\0\x0dIHDR", 8);
        // PNG stores numbers with the highest byte first, so 256 becomes 00 00 01 00.
        for (int v : {w, h})
            for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((v >> shift) & 0xFF);
        return bytes;
    }
    void write(const std::string& rel, const std::string& text) {
        // Making the parent folders first lets a caller name any path. An existing file is
        // replaced, which is how the cases below spoil what SetUp wrote.
        fs::create_directories((root / rel).parent_path());
        // The unnamed stream closes at the end of this statement, so the bytes are in the file
        // before a checker reads it.
        std::ofstream(root / rel, std::ios::binary) << text;
    }
    AssetManifest manifest;
};

TEST_F(PackageCheckerTest, PassesAWholePackage) {
    EXPECT_TRUE(PackageChecker(root.string()).check(manifest).empty());
}

TEST_F(PackageCheckerTest, NamesWhatIsMissingOrBroken) {
    struct Case {
        const char* what;
        // Takes the fixture as an argument, so the lambdas capture nothing; png is static and can
        // be called without an object.
        std::function<void(PackageCheckerTest&)> spoil;
        const char* problem;
        std::size_t count = 1;  // entries it spoils
    };
    // On the 64x64 page gem_red would reach 2 + 70 = 72. A page that is no PNG spoils two entries,
    // since the region and the font both stand on it. Glyph 66 would reach 90 + 40 = 130 in a
    // region 100 wide.
    Case cases[] = {
        {"a region removed", [](auto& t) { t.write("assets/SD/grid.xml", R"(<TextureAtlas imagePath="grid.png"><SubTexture name="GridScore" x="80" y="2" width="100" height="50"/></TextureAtlas>)"); },
         "region grid/gem_red: not in grid.xml"},
        {"a region off its page", [](auto& t) { t.write("assets/SD/grid.png", png(64, 64)); }, "region grid/gem_red: lies outside its page"},
        {"the page not a PNG", [](auto& t) { t.write("assets/SD/grid.png", "GIF89a"); }, "its page \"grid.png\" is missing or not a PNG", 2},
        {"a texture removed", [](auto& t) { fs::remove(t.root / "assets/SD/grid_background/0.png"); }, "texture grid_background/0: SD/grid_background/0.png is missing"},
        {"an empty sound", [](auto& t) { t.write("assets/sounds/pop.mp3", ""); }, "sound pop: sounds/pop.mp3 is missing or empty"},
        {"a file removed", [](auto& t) { fs::remove(t.root / "assets/SD/characters/skeleton_0.xml"); },
         "file characters/skeleton_0.xml: SD/characters/skeleton_0.xml is missing or empty"},
        {"a font descriptor removed", [](auto& t) { fs::remove(t.root / "assets/SD/fonts/GridScore.xml"); }, "font GridScore (atlas grid): "},
        {"a glyph outside the font's region", [](auto& t) { t.write("assets/SD/fonts/GridScore.xml", R"(<font><info size="60"/><common lineHeight="70" base="56"/><chars><char id="66" x="90" y="0" width="40" height="50"/></chars></font>)"); },
         "font GridScore (atlas grid): glyph 66 lies outside the region"},
    };
    for (const auto& c : cases) {
        // Every case starts from a whole package. The manifest is emptied before SetUp because
        // SetUp adds to it, and the entries of the last round would otherwise stay and be counted
        // again.
        TearDown();
        manifest = {};
        SetUp();
        c.spoil(*this);
        auto problems = PackageChecker(root.string()).check(manifest);
        // The exact count also catches a spoiled file that raises problems for entries it should
        // not touch.
        ASSERT_EQ(problems.size(), c.count) << c.what << ":\n" << joined(problems);
        for (const auto& p : problems) EXPECT_NE(p.find(c.problem), std::string::npos) << c.what << ": " << p;
    }
}

TEST(AssetManifest, ReadsEntriesAndRefusesBadLines) {
    AssetManifest m;
    std::string reason;
    // Seven lines give five entries: the comment line and the blank one are passed over, and the
    // comment after the pie is cut off. A region names its atlas first, a font names it last.
    ASSERT_TRUE(AssetManifest::parse("# comment\nregion grid gem_red\n\ntexture recipes/pie  # the pie\nfont GridMoves grid\nsound pop\nfile characters.json\n", m, &reason))
        << reason;
    ASSERT_EQ(m.entries.size(), 5u);
    EXPECT_EQ(m.entries[0].describe(), "region grid/gem_red");
    EXPECT_EQ(m.entries[1].describe(), "texture recipes/pie");
    EXPECT_EQ(m.entries[2].describe(), "font GridMoves (atlas grid)");
    EXPECT_EQ(m.entries[3].describe(), "sound pop");
    EXPECT_EQ(m.entries[4].describe(), "file characters.json");
    // Each bad line stands second, after a good one, so the reason must carry line number 2,
    // counted from one.
    for (const char* bad : {"region gem_red", "sound", "picture grid x", "font GridMoves", "file"}) {
        AssetManifest n;
        EXPECT_FALSE(AssetManifest::parse(std::string("sound a\n") + bad + "\n", n, &reason)) << bad;
        EXPECT_EQ(reason.rfind("2: expected", 0), 0u) << reason;
    }
}

}  // namespace
