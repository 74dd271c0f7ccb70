/*
 * Checks that the values seen at the first test start are written back at a test's end and at a
 * later start, for a number and a callable alike.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "support/statics/ResetStatics.h"

namespace {

TEST(StaticsReset, PutsEverySettingBackToItsValueAtTheFirstTest) {
    int number = 1;
    std::function<std::string()> fn = [] { return std::string("start"); };
    testsupport::StaticsReset<int, std::function<std::string()>> reset(&number, &fn);
    // The hooks are called by hand with the running test's own info.
    const auto& info = *::testing::UnitTest::GetInstance()->current_test_info();
    reset.OnTestStart(info);
    number = 5;
    fn = [] { return std::string("changed"); };
    reset.OnTestEnd(info);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(fn(), "start");
    number = 7;
    reset.OnTestStart(info);  // a later test starts from the first values too
    EXPECT_EQ(number, 1);
}

}  // namespace
