// A virtual loop and the log lines of one test, for the platform services.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "lib/log/Log.h"
#include "lib/promise/Promise.h"
#include "runtime/Loop.h"
#include "runtime/fs/Files.h"
#include "support/TestFolder.h"

namespace servicestest {

class ServicesFixture : public ::testing::Test {
public:
    void SetUp() override {
        lib::Log::resetForTests();
        lib::Log::globalLogLevel = lib::Log::LOG_LEVEL_DEBUG;
        lib::Log::logListener = [this](const std::string& line) { lines.push_back(line); };
        // The services' local stores live under a storage root of the test's own.
        storage = testsupport::testFolder("cw-services");
        std::filesystem::remove_all(storage);
        std::filesystem::create_directories(storage);
        rt::Files::setStorageRoot(storage.string());
    }
    void TearDown() override {
        lib::Log::resetForTests();
        std::filesystem::remove_all(storage);
    }

    // The lines holding text.
    std::vector<std::string> linesWith(const std::string& text) const {
        std::vector<std::string> found;
        for (const auto& line : lines)
            if (line.find(text) != std::string::npos) found.push_back(line);
        return found;
    }
    bool logged(const std::string& text) const { return !linesWith(text).empty(); }

    // The reason of a promise rejected by now.
    std::string rejection(const lib::Promise& p) {
        loop.runUntilIdle();
        EXPECT_TRUE(p.rejected());
        return p.completionValue().toString();
    }

    rt::VirtualLoop loop;
    std::filesystem::path storage;
    std::vector<std::string> lines;
};

}  // namespace servicestest
