// A virtual loop, package and storage roots in a temporary folder, and helpers to read outcomes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "lib/Err.h"
#include "lib/log/Log.h"
#include "lib/promise/Promise.h"
#include "runtime/Loop.h"
#include "runtime/fs/Files.h"
#include "support/NetPump.h"
#include "support/TestFolder.h"

namespace lib::test {

// Gives each test empty package and storage roots and a clock of its own. Loaders settle through
// the loop, so a test starts its work, then calls flush(), settle() or pump(), and then reads the
// outcome with code() or errData().
class LoadingFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Log::resetForTests();
        base = testsupport::testFolder("cw-loading");
        // Clears what an interrupted earlier run may have left, since a stale file could be served
        // in place of a missing one.
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base / "package");
        std::filesystem::create_directories(base / "storage");
        rt::Files::setPackageRoot((base / "package").string());
        rt::Files::setStorageRoot((base / "storage").string());
    }
    void TearDown() override {
        // Lets pending work end while the folder still exists; a delayed write after the removal
        // would miss its target.
        loop.runAll();
        std::filesystem::remove_all(base);
    }

    void put(const char* root, const std::string& rel, const std::string& content) {
        auto p = base / root / rel;
        std::filesystem::create_directories(p.parent_path());
        // The temporary stream closes at the end of this statement, so the content is on disk when
        // put() returns.
        std::ofstream(p, std::ios::binary) << content;
    }
    void putPackage(const std::string& rel, const std::string& content) { put("package", rel, content); }
    void putStorage(const std::string& rel, const std::string& content) { put("storage", rel, content); }
    bool inStorage(const std::string& rel) const { return std::filesystem::exists(base / "storage" / rel); }
    std::string readStorage(const std::string& rel) const {
        std::ifstream in(base / "storage" / rel, std::ios::binary);
        // A missing file reads as an empty text; use inStorage() to tell the two apart.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Runs every turn due now.
    void flush() { loop.runUntilIdle(); }
    // Runs timers until the promise settles (at most `limit` ms of virtual time).
    void settle(const Promise& p, double limit = 60000) {
        // Gives up quietly at the limit, so the caller has to check the outcome.
        for (double t = 0; !p.completed() && t < limit; t += 10) loop.advance(10);
        loop.runUntilIdle();
    }

    // Pumps the loop and the HTTP transfers until the promise settles.
    void pump(const Promise& p) {
        testsupport::pumpUntil(loop, [&] { return p.completed(); });
        loop.runUntilIdle();
    }

    // Turns the three states into one comparable text: "<pending>", "<fulfilled>", or for a
    // rejection the Err's message or the plain reason.
    static std::string code(const Promise& p) {
        if (!p.rejected()) return p.completed() ? "<fulfilled>" : "<pending>";
        const rt::Value v = p.completionValue();
        if (auto e = v.as<Err>()) return e->message;
        return v.toString();
    }
    // Gives an empty value when the outcome is no Err.
    static rt::Value errData(const Promise& p) {
        auto e = p.completionValue().as<Err>();
        return e ? e->data : rt::Value();
    }
    static bool traceHas(const std::string& text) { return Log::traces().find(text) != std::string::npos; }

    rt::VirtualLoop loop;
    std::filesystem::path base;
};

}  // namespace lib::test
