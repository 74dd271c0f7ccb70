// Large random trees survive encoding and decoding unchanged: kinds, member order, repeated and
// long texts, objects past the size where members are indexed, and shared containers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "runtime/amf/Amf3Reader.h"
#include "runtime/amf/Amf3Writer.h"

using rt::Value;

namespace {

// Makes random values that depend on the seed and the mode. With jsonOnly it leaves out what a
// JSON text cannot give back: undefined, infinity and containers held at more than one place.
class TreeMaker {
public:
    TreeMaker(std::uint64_t seed, bool jsonOnly) : rng_(seed), jsonOnly_(jsonOnly) {}

    Value tree(int depth) {
        // At depth zero only the leaf picks 0 to 5 are left, which ends the recursion. Above it,
        // four picks in ten make a container.
        const int pick = depth <= 0 ? uniform(0, 5) : uniform(0, 9);
        switch (pick) {
            case 0: return jsonOnly_ ? Value(nullptr) : Value();
            case 1: return Value(nullptr);
            case 2: return uniform(0, 1) == 1;
            case 3: return number();
            case 4:
            case 5: return text();
            case 6:
                // Falls through to a new array when nothing has been remembered yet, and three
                // times in four otherwise.
                if (!jsonOnly_ && !shared_.empty() && uniform(0, 3) == 0) return shared_[uniform(0, int(shared_.size()) - 1)];
                [[fallthrough]];
            case 7: {
                Value a = Value::array();
                for (int i = uniform(0, 12); i > 0; --i) a.push(tree(depth - 1));
                // Remembered only once it is filled, so a container can never be picked as a part
                // of itself and the trees stay free of cycles.
                remember(a);
                return a;
            }
            default: {
                Value o = Value::object();
                // Up to 40 members, past the size where members are found through an index.
                for (int i = uniform(0, uniform(0, 1) ? 6 : 40); i > 0; --i) o.set(key(), tree(depth - 1));
                remember(o);
                return o;
            }
        }
    }

private:
    std::mt19937_64 rng_;
    bool jsonOnly_;
    // Kept for the life of the maker, so a container can come back in a later call of tree() as
    // well.
    std::vector<Value> shared_;

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    void remember(const Value& v) {
        if (!jsonOnly_ && uniform(0, 7) == 0) shared_.push_back(v);
    }

    Value number() {
        switch (uniform(0, 5)) {
            case 0: return uniform(-300, 300);
            case 1: return uniform(-(1 << 28), (1 << 28) - 1);  // around the 29-bit integer range
            case 2: return std::ldexp(uniform(1, 1 << 20), uniform(-60, 60));
            // Dividing by three gives fractions that do not end in binary, so the whole mantissa
            // is in use.
            case 3: return -std::ldexp(uniform(1, 1 << 20), uniform(-60, 60)) / 3;
            case 4: return jsonOnly_ ? 0.5 : std::numeric_limits<double>::infinity();
            // Multiples of 2^32: whole numbers that are too large for the 29-bit integer form.
            default: return 4294967296.0 * uniform(1, 1000);
        }
    }

    // Two in three come from seven names, so keys repeat across objects and within one. A repeat
    // within one object sets the member again, which leaves it with fewer members than the loop
    // has turns.
    std::string key() {
        static const char* names[] = {"id", "t", "ice", "name", "moves", "a_much_longer_member_name", "x"};
        if (uniform(0, 2) > 0) return names[uniform(0, 6)];
        return "k" + std::to_string(uniform(0, 200));
    }

    Value text() {
        switch (uniform(0, 3)) {
            case 0: return std::string();
            case 1: return key();
            case 2: return std::string(std::size_t(uniform(16, 300)), char('a' + uniform(0, 25)));
            default: return "t\"\\\n\x01 \xc3\xa9" + std::to_string(uniform(0, 50));
        }
    }
};

// A shared container is counted again at each place it is found, so this is the size of the tree
// as written out without references.
std::size_t nodesOf(const Value& v) {
    std::size_t n = 1;
    if (v.isArray())
        for (const auto& e : v.asArray()) n += nodesOf(e);
    else if (v.isObject())
        for (const auto& [k, e] : v.asObject()) n += nodesOf(e);
    return n;
}

}  // namespace

TEST(RandomTrees, SurviveAmf3AndJsonRoundTrips) {
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        for (bool jsonOnly : {false, true}) {
            Value tree = Value::array();
            TreeMaker maker(seed, jsonOnly);
            while (nodesOf(tree) < 20000) tree.push(maker.tree(6));

            if (!jsonOnly) {
                std::string error;
                auto bytes = rt::Amf3Writer::encode(tree, &error);
                ASSERT_TRUE(bytes) << error;
                auto back = rt::Amf3Reader::decode(*bytes, &error);
                ASSERT_TRUE(back) << error;
                EXPECT_TRUE(back->deepEquals(tree));
                // Sharing and order come back as they were: the decoded tree encodes to the same bytes.
                EXPECT_EQ(*rt::Amf3Writer::encode(*back), *bytes);
            } else {
                const std::string text = tree.toJSON();
                std::string error;
                auto back = Value::parseJSON(text, &error);
                ASSERT_TRUE(back) << error;
                EXPECT_TRUE(back->deepEquals(tree));
                // Writing the tree again must give the same text, which also holds the member
                // order and the form of numbers to account.
                EXPECT_EQ(back->toJSON(), text);
            }
        }
    }
}
