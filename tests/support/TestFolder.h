#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace testsupport {

// A folder of the running test's own under the system's temporary folder: prefix, process and test name.
// A parameterised test's name holds a "/"; it becomes "_", so the folder is one level and removing it
// leaves nothing behind.
inline std::filesystem::path testFolder(std::string_view prefix) {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
        if (c == '/') c = '_';
    return std::filesystem::temp_directory_path() /
           (std::string(prefix) + "-" + std::to_string(::getpid()) + "-" + name);
}

}  // namespace testsupport
