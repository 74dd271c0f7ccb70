// A temporary storage root, a virtual loop and the log lines of one test.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "lib/log/Log.h"
#include "lib/promise/Promise.h"
#include "runtime/Loop.h"
#include "runtime/amf/Amf3Reader.h"
#include "runtime/amf/Amf3Writer.h"
#include "runtime/fs/Files.h"
#include "runtime/fs/KeyValueStore.h"
#include "support/TestFolder.h"

namespace storetest {

namespace fs = std::filesystem;

class StoreFixture : public ::testing::Test {
public:
    void SetUp() override {
        lib::Log::resetForTests();
        lib::Log::logListener = [this](const std::string& line) { lines.push_back(line); };
        base = testsupport::testFolder("cw-stores");
        fs::remove_all(base);
        root = base / "storage";
        fs::create_directories(root);
        rt::Files::setStorageRoot(root.string());
    }
    void TearDown() override {
        lib::Log::resetForTests();
        fs::remove_all(base);
    }

    fs::path storeFile(const std::string& name) const { return root / rt::KeyValueStore::fileOf(name); }

    std::string readRaw(const fs::path& p) const {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void writeRaw(const fs::path& p, const std::string& bytes) const {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // The one AMF3 value of a file, or nullopt when it is missing or unreadable.
    std::optional<rt::Value> readAmf(const fs::path& p) const {
        if (!fs::exists(p)) return std::nullopt;
        std::string raw = readRaw(p);
        return rt::Amf3Reader::decode(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size());
    }
    void writeAmf(const fs::path& p, const rt::Value& v) const {
        auto bytes = rt::Amf3Writer::encode(v);
        ASSERT_TRUE(bytes);
        writeRaw(p, std::string(bytes->begin(), bytes->end()));
    }
    // What the runtime store of `name` holds on disk, as JSON ("none" without a file).
    std::string storeOnDisk(const std::string& name) const {
        auto v = readAmf(storeFile(name));
        return v ? v->toJSON() : "none";
    }

    bool logged(const std::string& text) const {
        for (const auto& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::string allLines() const {
        std::string all;
        for (const auto& line : lines) all += line + "\n";
        return all;
    }

    // Runs what is due now (ticks, 0 ms timers, promise callbacks).
    void settle() { loop.runUntilIdle(); }

    rt::VirtualLoop loop;
    fs::path base;
    fs::path root;
    std::vector<std::string> lines;
};

}  // namespace storetest
