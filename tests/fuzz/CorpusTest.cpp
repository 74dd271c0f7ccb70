#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "FuzzTargets.h"

namespace fs = std::filesystem;

// Every file of fuzz/corpus/<target>/ through its target: the inputs that once broke a decoder
// and the seeds of the fuzzers. The sanitizer build tells a leak or a bad access.
TEST(FuzzCorpus, EveryTargetTakesItsWholeCorpus) {
    const fs::path corpus = fs::path("fuzz") / "corpus";  // ctest runs in the source folder
    ASSERT_TRUE(fs::is_directory(corpus)) << fs::absolute(corpus);
    for (const auto& entry : fuzz::TARGETS) {
        const fs::path dir = corpus / std::string(entry.name);
        ASSERT_TRUE(fs::is_directory(dir)) << dir;
        std::size_t files = 0;
        for (const auto& file : fs::directory_iterator(dir)) {
            SCOPED_TRACE(file.path().string());
            std::ifstream in(file.path(), std::ios::binary);
            std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(entry.target(bytes.data(), bytes.size()), 0);
            ++files;
        }
        EXPECT_GT(files, 0u) << dir;
    }
}
