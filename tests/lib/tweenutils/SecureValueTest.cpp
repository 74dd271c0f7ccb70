/*
 * Tests a box that keeps one value inside a one-element holder array and can be written and read
 * as a signed integer, an unsigned integer or a number. A table of writes checks what each view
 * returns; the other tests use subclasses that reveal the holder. They check that a write leaves
 * alone a holder someone else keeps, and that the old value is released at once.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "lib/anticheat/SecureValue.h"

namespace {

struct ReadCase {
    const char* name;
    void (*write)(lib::SecureValue&);
    double number;
    std::int32_t integer;
    std::uint32_t uinteger;
};

// Setters convert before storing: setInteger(4294967298.9) cuts to 4294967298, then takes off 2^32
// and stores 2. The integer views do not wrap when reading; a number they cannot represent gives
// 0, such as -1 read as unsigned, 4294967295 read as signed, or 2.5 in either. Text is not parsed,
// so "5" reads as 0 in all three views.
const ReadCase READS[] = {
    {"integer 7", [](lib::SecureValue& v) { v.setInteger(7); }, 7, 7, 7},
    {"integer -1", [](lib::SecureValue& v) { v.setInteger(-1); }, -1, -1, 0},
    {"integer cuts and wraps", [](lib::SecureValue& v) { v.setInteger(4294967298.9); }, 2, 2, 2},
    {"integer wraps to negative", [](lib::SecureValue& v) { v.setInteger(2147483648.0); }, -2147483648.0,
     -2147483647 - 1, 0},
    {"uinteger -1 wraps", [](lib::SecureValue& v) { v.setUinteger(-1); }, 4294967295.0, 0, 4294967295u},
    {"number 2.5", [](lib::SecureValue& v) { v.setNumber(2.5); }, 2.5, 0, 0},
    {"number NaN", [](lib::SecureValue& v) { v.setNumber(NAN); }, NAN, 0, 0},
    {"value text 5", [](lib::SecureValue& v) { v.setValue("5"); }, 0, 0, 0},
    {"value null", [](lib::SecureValue& v) { v.setValue(nullptr); }, 0, 0, 0},
    {"integer just under 2^32 wraps to -1", [](lib::SecureValue& v) { v.setInteger(4294967295.5); }, -1, -1, 0},
    {"integer -0.5 cuts to 0", [](lib::SecureValue& v) { v.setInteger(-0.5); }, 0, 0, 0},
    {"integer infinity gives 0", [](lib::SecureValue& v) { v.setInteger(INFINITY); }, 0, 0, 0},
    {"uinteger 2^32 wraps to 0", [](lib::SecureValue& v) { v.setUinteger(4294967296.0); }, 0, 0, 0},
    {"uinteger NaN gives 0", [](lib::SecureValue& v) { v.setUinteger(NAN); }, 0, 0, 0},
    {"uinteger -2^32 - 1 wraps", [](lib::SecureValue& v) { v.setUinteger(-4294967297.0); }, 4294967295.0, 0,
     4294967295u},
};

class SecureValueRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SecureValueRead, ViewsReadTheStoredValue) {
    // The starting value 123 is not an expected result in any row, so a setter that stored nothing
    // would be noticed.
    lib::SecureValue v(123);
    GetParam().write(v);
    // NaN is not equal to itself, so that row cannot go through EXPECT_EQ.
    if (std::isnan(GetParam().number))
        EXPECT_TRUE(std::isnan(v.number()));
    else
        EXPECT_EQ(v.number(), GetParam().number);
    EXPECT_EQ(v.integer(), GetParam().integer);
    EXPECT_EQ(v.uinteger(), GetParam().uinteger);
}

INSTANTIATE_TEST_SUITE_P(All, SecureValueRead, ::testing::ValuesIn(READS), [](const auto& info) {
    // GoogleTest accepts only letters, digits and underscores here and needs distinct names, so
    // row texts must still differ after the replacement.
    std::string n = info.param.name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

struct Peek : lib::SecureValue {
    using SecureValue::SecureValue;
    // Gives only an identity to compare, so looking at the holder does not make the test one of
    // its owners.
    const void* holder() const { return _value.identity(); }
};

TEST(SecureValue, KeepsAnyValueItselfAndEveryWriteMakesANewHolder) {
    rt::Value o = rt::Value::object({{"a", 1}});
    Peek v(o);
    EXPECT_TRUE(v.value().strictEquals(o));  // the object itself
    const void* first = v.holder();
    v.setInteger(7);
    const void* second = v.holder();
    v.setInteger(7);  // the same value again still makes a new holder
    EXPECT_NE(second, first);
    EXPECT_NE(v.holder(), second);
    EXPECT_EQ(v.integer(), 7);
}

// Sees the holder itself, as a subclass may, and keeps it.
struct Holder : lib::SecureValue {
    using SecureValue::SecureValue;
    // The returned Value shares the holder, so a caller who stores it becomes a second owner; this
    // is what sets it apart from Peek.
    rt::Value holder() const { return _value; }
};

TEST(SecureValue, AHolderSomeoneKeepsIsNeverWrittenAgain) {
    Holder v(1);
    const rt::Value kept = v.holder();
    std::vector<const void*> seen{kept.identity()};
    for (int n = 2; n <= 5; ++n) {
        v.setInteger(n);
        const void* now = v.holder().identity();
        // Only the previous holder and the kept one are ruled out. An identity from further back
        // may turn up again, since nobody holds on to that holder.
        EXPECT_NE(now, seen.back()) << n;
        EXPECT_NE(now, kept.identity()) << n;
        seen.push_back(now);
        ASSERT_EQ(kept.asArray().size(), 1u);
        EXPECT_TRUE(kept.asArray().front().strictEquals(rt::Value(1))) << n;
        EXPECT_EQ(v.integer(), n);
    }
}

TEST(SecureValue, AWriteLetsGoOfTheOldValueAtOnce) {
    rt::Value o = rt::Value::object({{"a", 1}});
    Holder v(o);
    // One owner is the local o, the other is the box.
    EXPECT_EQ(o.holders(), 2u);
    v.setInteger(7);
    EXPECT_EQ(o.holders(), 1u);
    v.setValue(o);
    v.setInteger(8);
    // A second write after the object was stored again: neither the current holder nor an earlier
    // one the box may still have can go on owning o.
    v.setInteger(9);
    EXPECT_EQ(o.holders(), 1u);
}

TEST(SecureValue, CopiesOfABoxAreWrittenApart) {
    lib::SecureValue a(1);
    a.setInteger(2);  // a has let go of a holder
    // Copy construction here and assignment below both start from a holding 2. The writes are
    // interleaved and read only at the end, so a holder shared between two boxes would show one
    // box's number in another.
    lib::SecureValue b(a);
    lib::SecureValue c;
    c = a;
    b.setInteger(3);
    c.setInteger(4);
    a.setInteger(5);
    b.setInteger(6);
    EXPECT_EQ(a.integer(), 5);
    EXPECT_EQ(b.integer(), 6);
    EXPECT_EQ(c.integer(), 4);
}

}  // namespace
