#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "support/TestFolder.h"

namespace {

namespace fs = std::filesystem;

// Each tool, given one bad source, fails naming the file and the reason, and leaves no output
// behind (not even the output of an earlier good run).
class CommandLineTest : public testing::Test {
protected:
    fs::path dir = testsupport::testFolder("content-tools");
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    std::string file(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    // Runs the command; returns its exit status and what it wrote to its error stream.
    int run(const std::string& command, std::string& errors) {
        std::string log = (dir / "stderr.txt").string();
        // The tools' libraries keep caches for the life of the process; the leak checker of a
        // sanitizer build would report them.
        int status = std::system(("ASAN_OPTIONS=detect_leaks=0 " + command + " 2>" + log).c_str());
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        errors = text.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string good = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"><circle cx="10" cy="10" r="8" fill="#E53935"/></svg>)";
};

TEST_F(CommandLineTest, AtlasRefusesABadPicture) {
    std::string a = file("gem_red.svg", good), b = file("gem_blue.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\"");
    std::string out = (dir / "grid").string(), errors;
    ASSERT_EQ(run(std::string(ATLAS_TOOL) + " -o " + out + " " + a, errors), 0) << errors;
    ASSERT_TRUE(fs::exists(out + ".png") && fs::exists(out + ".xml"));
    EXPECT_EQ(run(std::string(ATLAS_TOOL) + " -o " + out + " " + a + " " + b, errors), 1);
    EXPECT_NE(errors.find("atlas: " + b + ": "), std::string::npos) << errors;
    EXPECT_NE(errors.find("not written: 1 bad picture"), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(out + ".png"));
    EXPECT_FALSE(fs::exists(out + ".xml"));
}

TEST_F(CommandLineTest, BitmapFontRefusesABadRecipe) {
    std::string recipe = file("GridScore.json", R"({"size": 60, "fill": "gold"})"), errors;
    EXPECT_EQ(run(std::string(BMFONT_TOOL) + " --face " DEJAVU_SANS_BOLD " --recipe " + recipe + " -o " + dir.string(), errors), 1);
    EXPECT_NE(errors.find(recipe + ": fill: a colour is"), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(dir / "GridScore.png"));
    EXPECT_FALSE(fs::exists(dir / "GridScore.xml"));
}

TEST_F(CommandLineTest, SynthRefusesABadRecipe) {
    std::string recipe = file("pop.json", R"({"length": 0.2, "layers": [{"wave": "sine", "notes": "C5/1 Q5/1"}]})"), errors;
    std::string wav = (dir / "pop.wav").string();
    std::ofstream(wav) << "stale";
    EXPECT_EQ(run(std::string(SYNTH_TOOL) + " " + recipe + " " + wav, errors), 1);
    EXPECT_NE(errors.find(recipe + ": layers[0].notes: \"Q5\" is not a note"), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(wav));
}

}  // namespace
