/*
 * Reads the clock and turns times into text. Both clock functions share one stored reading: now()
 * renews it whenever the loop's millisecond changes, while now2() keeps it and adds the loop time
 * passed since. Durations are written either through a format that is parsed once into pieces and
 * cached, or by clock() with its fixed layout; calendar texts and day differences go through the
 * local date instead.
 */
#include "lib/utils/TimeUtils.h"

#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "lib/utils/StringUtils.h"
#include "runtime/Loop.h"

namespace lib {

namespace {

// The last wall-clock reading and the loop millisecond it was taken at. A reading belongs to one
// loop: `alive` expires with that loop (a no-op frame listener of the loop holds its token), so a
// new loop, even one built at the same address, always reads its own clock first.
struct Reading {
    std::int32_t nowTimer = 0;
    double nowValue = std::numeric_limits<double>::quiet_NaN();
    const rt::Loop* loop = nullptr;
    std::weak_ptr<void> alive;

    bool belongsTo(const rt::Loop& l) const { return loop == &l && !alive.expired(); }
};

Reading& reading() {
    static Reading r;
    return r;
}

std::int32_t loopMilliseconds(const rt::Loop& loop) {
    // The step through 64 bits keeps the conversion from double defined for large loop times. The
    // count leaves the 32-bit range after about 24.8 days and continues from the negative end, so
    // callers must expect it to drop.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(std::floor(loop.now())));
}

void readWallClock(rt::Loop& loop, std::int32_t t) {
    Reading& r = reading();
    if (!r.belongsTo(loop)) {
        auto token = std::make_shared<int>(0);
        // Added only when the loop changes, so further readings on the same loop add no listeners.
        // The lambda's copy of the token is the one that stays after this function returns.
        loop.addFrameListener([token](double) {});
        r.loop = &loop;
        r.alive = token;
    }
    r.nowTimer = t;
    r.nowValue = loop.wallTime();
}

// Pads to two characters and leaves wider numbers whole: 7 gives 07, 123 gives 123.
std::string leadZero(double n) {
    return (n < 10 ? "0" : "") + rt::numberToString(n);
}

enum class Part { Days, Hours, HoursAll, Minutes, MinutesAll, Seconds, CentiSeconds, Milliseconds };

// Expects t in milliseconds and not negative; the formatter takes the sign off first. The plain
// parts are remainders within the next larger unit, the All parts are totals. For 1 day, 2 h, 3
// min and 4 s, Hours gives 02 and HoursAll 26, Minutes gives 03 and MinutesAll 1563.
std::string getPart(Part part, double t) {
    switch (part) {
        case Part::Days:
            return leadZero(std::floor(t / TimeUtils::DAY));
        case Part::Hours:
            return leadZero(std::floor(std::fmod(t, TimeUtils::DAY) / TimeUtils::HOUR));
        case Part::HoursAll:
            return rt::numberToString(std::floor(t / TimeUtils::HOUR));
        case Part::Minutes:
            return leadZero(std::floor(std::fmod(t, TimeUtils::HOUR) / TimeUtils::MINUTE));
        case Part::MinutesAll:
            return leadZero(std::floor(t / TimeUtils::MINUTE));
        case Part::Seconds:
            return leadZero(std::floor(std::fmod(t, TimeUtils::MINUTE) / TimeUtils::SECOND));
        case Part::CentiSeconds:
            return leadZero(std::floor(std::fmod(t, 1000) * 0.1));
        case Part::Milliseconds: {
            double ms = std::floor(std::fmod(t, 1000));
            return (ms < 10 ? "00" : ms < 100 ? "0" : "") + rt::numberToString(ms);
        }
    }
    return "";
}

const std::unordered_map<std::string_view, Part>& tokens() {
    // The keys view string literals, which live as long as the program, so a slice of a format can
    // be looked up without a copy.
    static const std::unordered_map<std::string_view, Part> table = {
        {"d", Part::Days},       {"h", Part::Hours},   {"H", Part::HoursAll},      {"m", Part::Minutes},
        {"M", Part::MinutesAll}, {"s", Part::Seconds}, {"cs", Part::CentiSeconds}, {"ms", Part::Milliseconds},
    };
    return table;
}

// A piece is a literal text or a part.
struct Piece {
    std::string literal;
    bool isPart = false;
    Part part = Part::Days;
};

double localMidnight(double time) {
    rt::LocalDate d = rt::localDate(time);
    return rt::localTime(d.year, d.month, d.day);
}

}  // namespace

double TimeUtils::now() {
    rt::Loop& loop = rt::Loop::current();
    Reading& r = reading();
    std::int32_t t = loopMilliseconds(loop);
    // Within one loop millisecond every call returns the same value, so times compared in the same
    // step do not drift apart.
    if (t != r.nowTimer || std::isnan(r.nowValue) || !r.belongsTo(loop)) readWallClock(loop, t);
    return r.nowValue;
}

double TimeUtils::now2() {
    rt::Loop& loop = rt::Loop::current();
    Reading& r = reading();
    std::int32_t t = loopMilliseconds(loop);
    // A new reading is taken only when there is no usable one or the loop count went backwards.
    // Otherwise the result advances with the loop and ignores changes of the wall clock, until a
    // call to now() renews the shared reading.
    if (std::isnan(r.nowValue) || r.nowValue == 0 || t < r.nowTimer || !r.belongsTo(loop))
        readWallClock(loop, t);
    return r.nowValue + t - r.nowTimer;
}

std::string TimeUtils::time(double time, std::string_view format) {
    // Holds one parsed formatter per distinct format until the program ends.
    static std::unordered_map<std::string, Formatter> formatters;
    auto found = formatters.find(std::string(format));
    if (found == formatters.end()) {
        found = formatters.emplace(std::string(format), createTimeFormatter(format)).first;
    }
    return found->second(time);
}

// Splits the format into literals and parts, so "{h}:{m}" becomes Hours, ":" and Minutes. An
// unknown name yields nothing, and a brace that is never closed takes the rest of the format as
// its name.
TimeUtils::Formatter TimeUtils::createTimeFormatter(std::string_view format) {
    std::vector<Piece> pieces;
    std::string literal;
    bool marked = false;
    for (std::size_t i = 0; i < format.size();) {
        char c = format[i];
        // The brace only sets the mark; the name is read on the next pass. A repeated opening
        // brace therefore counts as one.
        if (c == '{') {
            marked = true;
            ++i;
            continue;
        }
        if (!marked) {
            literal += c;
            ++i;
            continue;
        }
        marked = false;
        if (!literal.empty()) pieces.push_back({std::move(literal)});
        // A moved-from string has unspecified content, so it is emptied before new text is
        // collected.
        literal.clear();
        std::size_t close = format.find('}', i);
        std::string_view name =
            format.substr(i, close == std::string_view::npos ? std::string_view::npos : close - i);
        i = close == std::string_view::npos ? format.size() : close + 1;
        if (auto token = tokens().find(name); token != tokens().end())
            pieces.push_back({"", true, token->second});
    }
    if (!literal.empty()) pieces.push_back({std::move(literal)});
    return [pieces = std::move(pieces)](double duration) {
        std::string out;
        // The minus goes before the whole text, literals included: -1500 with "in {s}" gives "-in
        // 01".
        if (duration < 0) {
            out += '-';
            duration = -duration;
        }
        for (const auto& piece : pieces) out += piece.isPart ? getPart(piece.part, duration) : piece.literal;
        return out;
    };
}

std::string TimeUtils::date(double timestamp, std::string_view format) {
    rt::LocalDate d = rt::localDate(timestamp);
    std::string year = rt::numberToString(d.year);
    // Months count from 0 in the local date, hence the + 1. For the 12-hour form, hour 0 gives 11
    // % 12 + 1 = 12 and hour 13 gives 24 % 12 + 1 = 1.
    const std::pair<char, std::string> values[] = {
        {'d', leadZero(d.day)},
        {'j', rt::numberToString(d.day)},
        {'m', leadZero(d.month + 1)},
        {'n', rt::numberToString(d.month + 1)},
        {'Y', year},
        {'y', year.size() > 2 ? year.substr(2) : ""},
        {'a', d.hours < 12 ? "am" : "pm"},
        {'A', d.hours < 12 ? "AM" : "PM"},
        {'h', leadZero((d.hours + 11) % 12 + 1)},
        {'H', leadZero(d.hours)},
        {'i', leadZero(d.minutes)},
        {'s', leadZero(d.seconds)},
        {'u', StringUtils::addZeros(d.milliseconds, 3)},
    };
    std::string text(format);
    // Replaces the first occurrence of each letter, in table order. The order matters: 'm' is
    // handled before 'a' puts in "am" or "pm", whose m would otherwise be taken for the month.
    for (const auto& [letter, value] : values) {
        if (std::size_t at = text.find(letter); at != std::string::npos) text.replace(at, 1, value);
    }
    return text;
}

// Builds the text from the smallest unit to the largest. With every unit on, -3725040 gives
// "05.040", then "02:05.040", then "01:02:05.040", and the minus is put in front last.
std::string TimeUtils::clock(double time, bool millisecondsOn, bool secondsOn, bool minutesOn, bool hoursOn,
                             bool daysOn) {
    bool negative = time < 0;
    time = std::fabs(time);
    double milliseconds = std::fmod(std::floor(time), 1000);
    double seconds = std::floor(time / 1000);
    double minutes = std::floor(seconds / 60);
    double hours = std::floor(minutes / 60);
    double days = std::floor(hours / 24);
    // The remainders are taken only now, because each larger unit above was derived from the full
    // total of the smaller one.
    seconds = std::fmod(seconds, 60);
    minutes = std::fmod(minutes, 60);
    hours = std::fmod(hours, 24);

    std::string text;
    if (millisecondsOn) {
        text = leadZero(seconds);
        if (milliseconds > 0) text += "." + StringUtils::addZeros(milliseconds, 3);
    } else if (secondsOn) {
        text = leadZero(seconds);
    }
    auto prepend = [&text](const std::string& unit) { text = text.empty() ? unit : unit + ":" + text; };
    if (minutesOn) prepend(leadZero(minutes));
    // Zero hours still appear once there are days, so a day and five minutes reads "1d 00:05:00".
    if (hoursOn && (hours > 0 || days > 0)) prepend(leadZero(hours));
    if (daysOn && days > 0) text = rt::numberToString(days) + "d " + text;
    return negative ? "-" + text : text;
}

// Counts calendar days, not spans of 24 hours: from 23:50 to 00:10 the next day is 1. Past days
// give negative numbers.
std::int32_t TimeUtils::getDeltaDays(double time) {
    // Rounded, not cut: a day across a daylight-saving change lasts 23 or 25 hours.
    double days = std::round((localMidnight(time) - localMidnight(now())) / DAY);
    return static_cast<std::int32_t>(days);
}

}  // namespace lib
