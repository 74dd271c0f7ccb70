/*
 * Checks time reading, duration and date formatting, and day counting against fixed inputs. The
 * clock tests build a virtual loop whose wall time and loop time can be moved apart, which shows
 * when a reading is reused and when the clock is read again. The formatting tests walk tables of
 * inputs and expected texts and build no loop. Calendar tests share a fixture that switches the
 * process time zone, so expected local dates do not depend on the machine's own zone. The
 * day-count test combines both, with one loop per row supplying today.
 */
#include "lib/utils/TimeUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Loop.h"

namespace {

using lib::TimeUtils;
// Milliseconds, held as doubles: 29 * D is 2505600000, more than a 32-bit int can hold.
constexpr double S = 1000, M = 60 * S, H = 60 * M, D = 24 * H;

// A reading holds for one whole loop millisecond. Neither the jump to 5000000 nor half a
// millisecond of loop time changes it; the second half completes the millisecond, and the clock,
// by then one further on, gives 5000001.
TEST(TimeUtilsNow, ReadsTheWallClockAtMostOncePerLoopMillisecond) {
    rt::VirtualLoop loop(1000000);
    EXPECT_EQ(TimeUtils::now(), 1000000);
    loop.setWallTime(5000000);  // the device clock moves within the same millisecond
    EXPECT_EQ(TimeUtils::now(), 1000000);
    loop.advance(0.5);
    EXPECT_EQ(TimeUtils::now(), 1000000);
    loop.advance(0.5);
    EXPECT_EQ(TimeUtils::now(), 5000001);
}

TEST(TimeUtilsNow, EachNewLoopReadsItsOwnClockFirst) {
    std::optional<rt::VirtualLoop> loop;
    loop.emplace(1000);
    EXPECT_EQ(TimeUtils::now(), 1000);
    // A reading remembered by loop address and millisecond alone would still look current after
    // this and give 1000 below.
    loop.reset();
    loop.emplace(2000);  // very likely the same address, at the same loop millisecond
    EXPECT_EQ(TimeUtils::now(), 2000);
    EXPECT_EQ(TimeUtils::now2(), 2000);
}

TEST(TimeUtilsNow, Now2AdvancesTheSharedReadingByLoopTime) {
    rt::VirtualLoop loop(1000000);
    EXPECT_EQ(TimeUtils::now(), 1000000);
    // The jump stays invisible to now2, which adds 250 to the first reading instead of taking the
    // clock's 9000250.
    loop.setWallTime(9000000);
    loop.advance(250);
    EXPECT_EQ(TimeUtils::now2(), 1000250);  // anchored on the last reading
    EXPECT_EQ(TimeUtils::now(), 9000250);   // a new millisecond: reads the clock, moves the anchor
    loop.advance(10);
    EXPECT_EQ(TimeUtils::now2(), 9000260);
}

struct TimeCase {
    double duration;
    std::string format;
    std::string expected;
};

// Capital H and M count the whole duration, small h and m what is left within the day or hour:
// 1:02:05 is 62 under {M} but 02 under {m}, and 26 hours are 26 under {H} but 02 under {h}. A
// minus sign is written once, in front, and negative zero gets none. An unknown name gives no
// text, and a missing closing brace is tolerated.
TEST(TimeUtilsTemplates, FormatsDurations) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const auto& c : std::vector<TimeCase>{
             {0, "{H}:{m}:{s}", "0:00:00"},
             {65 * S, "{H}:{m}:{s}", "0:01:05"},
             {-65 * S, "{H}:{m}:{s}", "-0:01:05"},
             {26 * H, "{H}:{m}:{s}", "26:00:00"},
             {H + 2 * M + 5 * S, "{m}:{s}", "02:05"},
             {H + 2 * M + 5 * S, "{M}:{s}", "62:05"},
             {2 * H + 5 * M, "{h}h{m}m", "02h05m"},
             {26 * H + 5 * M, "{h}h {m}min {s}s", "02h 05min 00s"},
             {5 * D, "{d}d {h}:{m}:{s}", "05d 00:00:00"},
             {29 * D + 23 * H + 59 * M + 59 * S, "{d}d {h}:{m}:{s}", "29d 23:59:59"},
             {123 * D, "{d}", "123"},
             {5007, "{s}.{ms}", "05.007"},
             {5070, "{cs}", "07"},
             {5420, "{cs}", "42"},
             {5.5, "{ms}", "005"},
             {45, "{ms}", "045"},
             {1500, "{x}", ""},
             {1500, "a{}b", "ab"},
             {2 * M, "{m", "02"},
             {2 * M, "{{m}}", "02}"},
             {2 * M, "m: {m} }", "m: 02 }"},
             {2 * M, "trailing {", "trailing "},
             {nan, "{H}:{m}:{s}", "NaN:NaN:NaN"},
             {-0.0, "{H}:{m}:{s}", "0:00:00"},
         }) {
        EXPECT_EQ(TimeUtils::time(c.duration, c.format), c.expected) << c.format << " of " << c.duration;
        // A formatter prepared in advance must agree with the direct call on every row, malformed
        // templates and NaN included.
        EXPECT_EQ(TimeUtils::createTimeFormatter(c.format)(c.duration), c.expected) << c.format;
    }
    EXPECT_EQ(TimeUtils::time(65 * S), "0:01:05");
}

// Calendar cases run in the zone CTest sets (Europe/Paris); the guard makes sure of it.
class TimeUtilsCalendar : public ::testing::Test {
protected:
    void SetUp() override { zone("Europe/Paris"); }
    void TearDown() override {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    void zone(const char* tz) {
        // Copied into a string because the setenv below may invalidate the pointer getenv
        // returned.
        if (!saved_ && std::getenv("TZ")) saved_ = std::getenv("TZ");
        setenv("TZ", tz, 1);
        tzset();
    }
    // Months count from 1 here and from 0 in rt::localTime, so March is passed on as 2.
    static double local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
        return rt::localTime(y, mo - 1, d, h, mi, s, ms);
    }

private:
    std::optional<std::string> saved_;
};

// The row "d d" gives "05 d" because only the first occurrence of a letter is replaced. The
// 12-hour h shows 12, not 0, at a quarter past midnight, and u is milliseconds padded to three
// digits, 42 as 042.
TEST_F(TimeUtilsCalendar, DateLetters) {
    struct Case {
        double when;
        std::string format, expected;
    };
    for (const auto& c : std::vector<Case>{
             {local(2024, 3, 5, 9, 7), "d/m/Y H:i", "05/03/2024 09:07"},
             {local(2024, 3, 5, 9, 7), "j.n.y", "5.3.24"},
             {local(2024, 3, 5, 21, 30), "h:i a", "09:30 pm"},
             {local(2024, 3, 5, 21, 30), "h:i A", "09:30 PM"},
             {local(2024, 3, 5, 0, 15), "h", "12"},
             {local(2024, 3, 5, 11, 15), "h a", "11 am"},
             {local(2024, 3, 5, 12, 15), "h a", "12 pm"},
             {local(2024, 3, 5), "d d", "05 d"},
             {local(2024, 3, 5, 9, 7, 3, 42), "H:i:s.u", "09:07:03.042"},
             {local(2024, 12, 31, 23, 59), "Y-m-d", "2024-12-31"},
             {local(2024, 3, 31, 3, 30), "d/m H:i", "31/03 03:30"},   // just after the clocks went forward
             {local(2024, 10, 27, 12, 0), "d/m H:i", "27/10 12:00"},  // the day the clocks go back
         }) {
        EXPECT_EQ(TimeUtils::date(c.when, c.format), c.expected) << c.format;
    }
    double noonUtc = 1709640000000.0;  // 2024-03-05T12:00:00Z
    EXPECT_EQ(TimeUtils::date(noonUtc), "05/03/2024 13:00");
    // The instant stays the same while the zone changes: on that date Paris is one hour ahead of
    // UTC and New York five behind. An offset kept from the first call would still give 13:00.
    zone("America/New_York");
    EXPECT_EQ(TimeUtils::date(noonUtc), "05/03/2024 07:00");
}

// Hours appear only when hours or days are not zero, and milliseconds only when asked for and not
// zero. A unit switched off is dropped, not carried into the next: 25 hours without days read
// 01:00:00.
TEST(TimeUtilsClock, Table) {
    struct Case {
        double time;
        bool ms, s, m, h, d;
        std::string expected;
    };
    const bool T = true, F = false;
    for (const auto& c : std::vector<Case>{
             {65 * S, F, T, T, T, T, "01:05"},
             {H + 2 * M + 5 * S, F, T, T, T, T, "01:02:05"},
             {500, F, T, T, T, T, "00:00"},
             {500, T, T, T, T, T, "00:00.500"},
             {D + H + M + 1001, T, T, T, T, T, "1d 01:01:01.001"},
             {-65 * S, F, T, T, T, T, "-01:05"},
             {25 * H, F, T, T, T, F, "01:00:00"},
             {25 * H, F, T, T, T, T, "1d 01:00:00"},
             {D, F, T, T, T, T, "1d 00:00:00"},
             {3 * D + 5 * S, F, F, F, F, T, "3d "},
             {65 * S, F, F, T, T, T, "01"},
             {65 * S, F, T, F, T, T, "05"},
             {2 * S, T, T, T, T, T, "00:02"},
         }) {
        EXPECT_EQ(TimeUtils::clock(c.time, c.ms, c.s, c.m, c.h, c.d), c.expected) << c.time;
    }
}

// Counts calendar dates, not elapsed time: 23:00 to 00:01 is one day. Midnight to midnight on 31
// March is 23 hours, so dividing by 24 hours and rounding down would give 0 where 1 is expected.
TEST_F(TimeUtilsCalendar, DeltaDaysAcrossDaylightSavingChanges) {
    struct Case {
        double today, other;
        int expected;
    };
    for (const auto& c : std::vector<Case>{
             {local(2024, 3, 5, 9), local(2024, 3, 5, 23, 59), 0},
             {local(2024, 3, 5, 23), local(2024, 3, 5, 0, 1), 0},
             {local(2024, 3, 5, 23), local(2024, 3, 6, 0, 1), 1},
             {local(2024, 3, 5, 0, 1), local(2024, 3, 4, 23, 59), -1},
             // 31 March 2024 lasts 23 hours in this zone, 27 October 25.
             {local(2024, 3, 31, 10), local(2024, 4, 1, 8), 1},
             {local(2024, 4, 1, 8), local(2024, 3, 31, 10), -1},
             {local(2024, 3, 30, 12), local(2024, 4, 2, 12), 3},
             {local(2024, 10, 27, 10), local(2024, 10, 28, 1), 1},
             {local(2024, 10, 28, 1), local(2024, 10, 27, 23), -1},
             {local(2024, 1, 1), local(2024, 12, 31, 23), 365},
         }) {
        rt::VirtualLoop loop(c.today);
        EXPECT_EQ(TimeUtils::getDeltaDays(c.other), c.expected) << TimeUtils::date(c.other);
    }
}

}  // namespace
