// Level records, rule books and level files for the model tests.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "lib/Err.h"
#include "lib/promise/Promise.h"
#include "runtime/Value.h"
#include "runtime/amf/Amf3Writer.h"
#include "tesselgrove/model/Gem.h"
#include "tesselgrove/model/games/GemRules.h"
#include "tesselgrove/model/levels/LevelData.h"

namespace modeltest {

using rt::Value;
using tesselgrove::Gem;

// The macro has to expand to a string literal, because it is joined to the folder text by literal
// concatenation. The closing slash lets loadDataFile append a bare file name.
inline const std::string DATA_DIR = COBBLEWICK_SOURCE_DIR "/tests/tesselgrove/model/data/";

// 81 empty cell records, with null at the given indexes (holes).
inline Value cellRecords(const std::set<int>& holes = {}) {
    Value cells = Value::array();
    // An index outside 0 to 80 matches no pass of the loop and is ignored, so the list has 81
    // entries whatever the set holds.
    for (int i = 0; i < 81; ++i) cells.push(holes.count(i) ? Value::null() : Value::object());
    return cells;
}

// The coordinates go in unchecked, so a test can also build a record that lies off the board.
inline Value gemRecord(int x, int y, const std::string& type = "red") {
    return Value::object({{"gridX", x}, {"gridY", y}, {"type", type}});
}

// A record that keeps every limit of the format.
inline Value validRecord() {
    // Each call builds a new tree, so a test can spoil one field without touching another test's
    // record. The gems keep clear of the holes at 0 and 8: on a board nine cells wide, (1,0) is
    // cell 1 or 9, depending on the counting order, and (4,4) is cell 40.
    return Value::object({{"mission", "pie"},
                          {"gridCells", cellRecords({0, 8})},
                          {"gems", Value::array({gemRecord(1, 0), gemRecord(4, 4, "box_2")})},
                          {"gemsAvailable", Value::array({"red", "blue", "green"})},
                          {"scores", Value::array({1000, 2000, 3000})}});
}

// A failed read is reported with the error's text but does not stop the test: the caller still
// gets a non-null LevelData, holding whatever the read left in it.
inline std::shared_ptr<tesselgrove::LevelData> readLevel(const Value& record, std::uint32_t id = 1) {
    auto data = std::make_shared<tesselgrove::LevelData>();
    auto err = data->read(record, id);
    EXPECT_EQ(err, nullptr) << (err ? err->toString() : "");
    return data;
}

// On a failed encode the test is marked as failed and empty bytes come back, so the caller can go
// on without testing an optional.
inline rt::Bytes encodeAmf(const Value& v) {
    std::string error;
    auto bytes = rt::Amf3Writer::encode(v, &error);
    EXPECT_TRUE(bytes) << error;
    return bytes ? *bytes : rt::Bytes{};
}

// An empty file gives an empty Bytes, while nullopt means that the file could not be opened.
// Binary mode and the stream buffer iterators keep all bytes as they are, including whitespace and
// line ends.
inline std::optional<rt::Bytes> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return rt::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Old content is dropped by the truncating open. The stream is flushed and closed when the
// function returns, so the file can be read back straight after the call.
inline void writeFile(const std::string& path, const rt::Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A level-file loader over the test data folder.
inline lib::Promise loadDataFile(const std::string& name) {
    auto bytes = readFile(DATA_DIR + name);
    // The rejection carries the bare name that was asked for, not the full path.
    if (!bytes) return lib::Promise::rejectedWith(Value(std::make_shared<lib::Err>(lib::Err::LOAD_FILE_MISSING, name)));
    return lib::Promise::resolvedWith(Value(std::make_shared<rt::Bytes>(std::move(*bytes))));
}

// A rule book whose every predicate gives the answer set for its name (false by default) and
// remembers which gem it was asked about.
class ScriptedRules : public tesselgrove::GemRules {
public:
    // Keys are the method names exactly as spelled in the overrides below,
    // "isTriggeredByNeighours" included. A key that matches none of them has no effect, and the
    // predicate stays false.
    std::map<std::string, bool> answers;
    // Names in call order, repeats included. It is mutable, like the two pointers below, because
    // the predicates that write it are const.
    mutable std::vector<std::string> asked;
    // Points at the caller's own gem, so tests can compare addresses, but it must not be followed
    // once that gem is gone.
    mutable const Gem* lastGem = nullptr;
    // Set by chainsWith alone. The other predicates leave the value of an earlier chainsWith call
    // in place.
    mutable const Gem* lastOther = nullptr;

    bool isSpecialGem(const Gem& g) const override { return answer("isSpecialGem", g); }
    bool isChainableGem(const Gem& g) const override { return answer("isChainableGem", g); }
    bool isDroppableGem(const Gem& g) const override { return answer("isDroppableGem", g); }
    bool isFlamingGem(const Gem& g) const override { return answer("isFlamingGem", g); }
    bool isTickingGem(const Gem& g) const override { return answer("isTickingGem", g); }
    bool isFloatingGem(const Gem& g) const override { return answer("isFloatingGem", g); }
    bool isLockedGem(const Gem& g) const override { return answer("isLockedGem", g); }
    bool isShuffleableGem(const Gem& g) const override { return answer("isShuffleableGem", g); }
    bool isWrappedGem(const Gem& g) const override { return answer("isWrappedGem", g); }
    bool isInvincibleGem(const Gem& g) const override { return answer("isInvincibleGem", g); }
    bool isEffectBlockerGem(const Gem& g) const override { return answer("isEffectBlockerGem", g); }
    bool gemCanAddIce(const Gem& g) const override { return answer("gemCanAddIce", g); }
    bool gemCanRemoveIce(const Gem& g) const override { return answer("gemCanRemoveIce", g); }
    bool isTriggeredByNeighours(const Gem& g) const override { return answer("isTriggeredByNeighours", g); }
    bool isSpreaderGem(const Gem& g) const override { return answer("isSpreaderGem", g); }
    bool isSpreaderLockGem(const Gem& g) const override { return answer("isSpreaderLockGem", g); }
    bool isDeadGem(const Gem& g) const override { return answer("isDeadGem", g); }
    bool chainsWith(const Gem& a, const Gem& b) const override {
        lastOther = &b;
        return answer("chainsWith", a);
    }
    bool triggersWithCombo(const Gem& g) const override { return answer("triggersWithCombo", g); }

private:
    bool answer(const std::string& name, const Gem& g) const {
        asked.push_back(name);
        lastGem = &g;
        // A lookup with find adds no entry for an unknown name, which operator[] would do and
        // which a const method could not call.
        auto it = answers.find(name);
        return it != answers.end() && it->second;
    }
};

// A rule book in which a gem is special when it has a power or is a bomb.
class PowerRules : public ScriptedRules {
public:
    // This override bypasses answer(), so a call leaves no trace in asked or lastGem, and an
    // "isSpecialGem" entry in answers has no effect. The other predicates stay scripted.
    bool isSpecialGem(const Gem& g) const override { return g.power.has_value() || g.type == "bomb"; }
};

}  // namespace modeltest
