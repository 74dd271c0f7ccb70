/*
 * Checks a generator that reads its numbers from a fixed table of 5000 entries. Its whole state is
 * a cursor, which a draw moves one place forward before reading, and which wraps at the end.
 * Seeding sets that cursor, so saving and restoring the seed replays the same draws. Integer and
 * range draws are scaled from the same entries and take one each.
 */
#include "lib/utils/MathPseudoRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>

#include "runtime/Random.h"

namespace {

using lib::MathPseudoRandom;
const auto& table = MathPseudoRandom::vector;

TEST(MathPseudoRandomTable, HoldsDistinctEvenlySpreadMultiplesOf2PowMinus31) {
    ASSERT_EQ(MathPseudoRandom::length, 5000u);
    EXPECT_EQ(table[0], 0.12365943845361471);
    EXPECT_EQ(table[1], 0.4653857215307653);
    EXPECT_EQ(table[2], 0.14815358072519302);
    EXPECT_EQ(table[4998], 0.4771863487549126);
    EXPECT_EQ(table[4999], 0.2585549005307257);

    std::set<double> distinct;
    int bins[100] = {};
    for (double v : table) {
        ASSERT_GT(v, 0);
        ASSERT_LT(v, 1);
        // Scaling by a power of two changes just the exponent, so the whole-number test is exact.
        double units = std::ldexp(v, 31);
        ASSERT_EQ(units, std::floor(units)) << v;
        distinct.insert(v);
        ++bins[static_cast<int>(v * 100)];
    }
    EXPECT_EQ(distinct.size(), 5000u);
    // 5000 entries over 100 bins of width 0.01 make 50 apiece when spread evenly.
    for (int count : bins) EXPECT_EQ(count, 50);
    EXPECT_LT(*distinct.begin(), 0.0002);
    EXPECT_GT(*distinct.rbegin(), 0.9998);
}

TEST(MathPseudoRandom, FirstDrawAfterSeedZeroIsEntryOne) {
    MathPseudoRandom fresh;
    EXPECT_EQ(fresh.randomSeed(), 0);
    // The cursor moves before the read, so entry 0 is reached after a wrap and not by seeding with
    // 0.
    EXPECT_EQ(fresh.pseudoRandom(), 0.4653857215307653);
    EXPECT_EQ(fresh.randomSeed(), 1);
    MathPseudoRandom zero(0);
    EXPECT_EQ(zero.pseudoRandom(), 0.4653857215307653);
}

TEST(MathPseudoRandom, CursorWrapsAtTheEnd) {
    MathPseudoRandom r;
    r.setRandomSeed(4999);
    EXPECT_EQ(r.randomSeed(), 4999);
    EXPECT_EQ(r.pseudoRandom(), 0.12365943845361471);
    EXPECT_EQ(r.randomSeed(), 0);
}

TEST(MathPseudoRandom, SeedsReduceByMagnitudeModuloLength) {
    struct Case {
        std::int32_t seed;
        std::int32_t cursor;
    };
    // The sign is dropped before reducing, so -3 gives 3. INT32_MIN has no positive counterpart in
    // 32 bits; its magnitude 2147483648 leaves 3648.
    for (auto c : {Case{5000, 0}, Case{-5000, 0}, Case{10000, 0}, Case{-3, 3}, Case{9999, 4999},
                   Case{4321, 4321}, Case{INT32_MIN, static_cast<std::int32_t>(2147483648ull % 5000)}}) {
        MathPseudoRandom r;
        r.setRandomSeed(c.seed);
        EXPECT_EQ(r.randomSeed(), c.cursor) << c.seed;
    }
    // Reduced as an unsigned number this seed would give 2295, so the 1 shows that it is read as
    // signed first.
    EXPECT_EQ(MathPseudoRandom(4294967295u).randomSeed(), 1);  // counts as -1
    EXPECT_EQ(MathPseudoRandom(2147483648u).randomSeed(), static_cast<std::int32_t>(2147483648ull % 5000));
}

TEST(MathPseudoRandom, SavedCursorRepeatsTheDraws) {
    MathPseudoRandom r(77);
    r.pseudoRandom();
    std::int32_t saved = r.randomSeed();
    // The two declarators are evaluated left to right, which keeps the order of draws equal to the
    // replay below.
    double a = r.pseudoRandom(), b = r.pseudoRandomNumber(10, 20);
    int c = r.pseudoRandomInt(0, 8);
    r.setRandomSeed(saved);
    EXPECT_EQ(r.pseudoRandom(), a);
    EXPECT_EQ(r.pseudoRandomNumber(10, 20), b);
    EXPECT_EQ(r.pseudoRandomInt(0, 8), c);
}

TEST(MathPseudoRandom, FullCycleReturnsEveryEntryOnce) {
    MathPseudoRandom r(1234);
    std::set<double> seen;
    for (std::uint32_t i = 0; i < MathPseudoRandom::length; ++i) seen.insert(r.pseudoRandom());
    EXPECT_EQ(seen.size(), 5000u);
    // As many draws as entries bring the cursor back to where it started.
    EXPECT_EQ(r.randomSeed(), 1234);
}

TEST(MathPseudoRandom, IntegerAndNumberDraws) {
    MathPseudoRandom r;
    r.setRandomSeed(4998);  // the next entry is 4999: 0.2585549005307257
    // Both ends are included, so the factor is 8 - 0 + 1 = 9 and 0.2585 * 9 = 2.33 is cut to 2.
    EXPECT_EQ(r.pseudoRandomInt(0, 8), 2);
    EXPECT_EQ(r.randomSeed(), 4999);
    EXPECT_EQ(r.pseudoRandomInt(3, 3), 3);   // one entry taken
    EXPECT_EQ(r.pseudoRandomInt(0, -1), 0);  // an empty range gives low
    // The empty range took an entry as well: 4999 wrapped to 0 for the first of the two draws and
    // moved to 1 for the second.
    EXPECT_EQ(r.randomSeed(), 1);
    // 0.14815358072519302 * -9 = -1.33: cut toward zero, not floored.
    EXPECT_EQ(r.pseudoRandomInt(0, -10), -1);
    r.setRandomSeed(0);
    EXPECT_EQ(r.pseudoRandomInt(), 0);  // 0.465 < 0.5
    EXPECT_EQ(r.pseudoRandomNumber(), table[2]);
    EXPECT_DOUBLE_EQ(r.pseudoRandomNumber(-1, 1), table[3] * 2 - 1);
    for (int i = 0; i < 5000; ++i) {
        int v = r.pseudoRandomInt(0, 8);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 8);
    }
}

TEST(MathPseudoRandom, RandomizeDrawsTheCursorFromTheUniformSource) {
    struct Fixed : rt::Random {
        double next() override { return 0.99999; }
    };
    rt::setRandom(std::make_shared<Fixed>());
    MathPseudoRandom r;
    r.randomize();
    // 0.99999 * 5000 = 4999.95 is cut to 4999, the last valid index.
    EXPECT_EQ(r.randomSeed(), 4999);
    rt::setRandom(nullptr);
}

}  // namespace
