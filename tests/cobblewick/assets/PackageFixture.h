// This game's asset helper over the built package: the package root, a storage root of its own
// (the store "sound"), a virtual loop, a running display for the fonts, and the log lines.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cobblewick/view/utils/AssetHelperCB.h"
#include "lib/log/Log.h"
#include "lib/promise/Promise.h"
#include "runtime/Loop.h"
#include "runtime/display/Display.h"
#include "runtime/display/NullRenderer.h"
#include "runtime/display/Stage.h"
#include "runtime/fs/Files.h"
#include "support/TestFolder.h"

namespace cobblewick::test {

class PackageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        lib::Log::resetForTests();
        lib::Log::logListener = [this](const std::string& line) { lines.push_back(line); };
        storage = testsupport::testFolder("cw-package");
        std::filesystem::remove_all(storage);
        std::filesystem::create_directories(storage);
        rt::Files::setStorageRoot(storage.string());
        rt::Files::setPackageRoot(PACKAGE_DIR);
    }
    void TearDown() override {
        loop.runAll();
        lib::Log::resetForTests();
        std::filesystem::remove_all(storage);
    }

    // Runs the loop until every promise has settled (file reads queue on 10 ms timers).
    void settle(const std::vector<lib::Promise>& promises) {
        auto open = [&] {
            for (const auto& p : promises)
                if (!p.completed()) return true;
            return false;
        };
        for (int i = 0; i < 6000 && open(); ++i) loop.advance(10);
        loop.runUntilIdle();
    }
    std::vector<std::string> linesWith(const std::string& text) const {
        std::vector<std::string> found;
        for (const auto& line : lines)
            if (line.find(text) != std::string::npos) found.push_back(line);
        return found;
    }

    rt::VirtualLoop loop;
    rt::Display display{nullptr, std::make_shared<rt::Stage>(720, 1280), std::make_unique<rt::NullRenderer>()};
    std::filesystem::path storage;
    std::vector<std::string> lines;
};

}  // namespace cobblewick::test
