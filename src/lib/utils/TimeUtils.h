// The program's one reading of the wall clock, and duration, date and clock texts.
// Clocks come from rt::Loop::current(); calendar fields are read in the local time zone (TZ).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace lib {

class TimeUtils final {
public:
    TimeUtils() = delete;

    using Formatter = std::function<std::string(double duration)>;

    static constexpr std::int32_t SECOND = 1000;
    static constexpr std::int32_t MINUTE = 60000;
    static constexpr std::int32_t HOUR = 3600000;
    static constexpr std::int32_t DAY = 86400000;
    static constexpr std::int32_t WEEK = 604800000;

    // The wall clock in ms since the epoch, read at most once per loop millisecond.
    static double now();
    // The last wall-clock reading advanced by the loop milliseconds since it was taken.
    static double now2();

    // The duration's text by a template of tokens: {d} {h} {H} {m} {M} {s} {cs} {ms}.
    static std::string time(double time, std::string_view format = "{H}:{m}:{s}");
    // Compiles a template into a function from a duration to its text.
    static Formatter createTimeFormatter(std::string_view format = "{H}:{m}:{s}");
    // The date's text: the first of each letter d j m n Y y a A h H i s u replaced by its value.
    static std::string date(double timestamp, std::string_view format = "d/m/Y H:i");
    // A clock text such as "1d 01:02:05" or "01:05.250".
    static std::string clock(double time, bool millisecondsOn = false, bool secondsOn = true,
                             bool minutesOn = true, bool hoursOn = true, bool daysOn = true);
    // Calendar days from today to the day of `time` (local midnights, daylight-saving safe).
    static std::int32_t getDeltaDays(double time);
};

}  // namespace lib
