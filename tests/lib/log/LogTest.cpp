/*
 * Checks the text, gating, lookup and error handling of the class-level log. A fixture clears the
 * log's shared state around each test and owns a virtual clock, so the times in the expected lines
 * are exact. Tests obtain loggers by name or class, write through them, and then read back either
 * the line given to the listener or the in-memory trace. Restrictions, the trace, the listener and
 * the remembered error message belong to the class rather than to one logger, so the order of
 * calls inside a test matters. The last tests throw from timers to follow an uncaught error into
 * the trace, the error message and the callback.
 */
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lib/Err.h"
#include "lib/log/Log.h"
#include "runtime/ClassInfo.h"
#include "runtime/Loop.h"

using lib::Log;

namespace {

// Fresh class-level state and a virtual clock for each test.
class LogTest : public ::testing::Test {
protected:
    // The log's state is static and outlives the fixture, so it is cleared on both sides: before,
    // against what earlier tests left, and after, so that rules and listeners set here do not
    // reach later tests.
    LogTest() { Log::resetForTests(); }
    ~LogTest() override { Log::resetForTests(); }

    // The trace without its opening date line.
    std::vector<std::string> lines() const {
        // Splits the trace on newlines, starting after the first one. The trace must end with a
        // newline, because the next start is taken from the newline just found. A logged text that
        // itself contains a newline comes back as two entries.
        std::vector<std::string> out;
        const std::string& t = Log::traces();
        std::size_t start = t.find('\n') + 1;
        while (start < t.size()) {
            std::size_t end = t.find('\n', start);
            out.push_back(t.substr(start, end - start));
            start = end + 1;
        }
        return out;
    }

    // Lives as long as the fixture, so a test that never advances it expects 00:00 in its lines.
    rt::VirtualLoop loop;
};

// One expected line: the clock reading in milliseconds, the level, the logger name and the
// arguments. The loop below reads args[0] and args[1], so each case must supply two.
struct LineCase {
    const char* what;
    double ms;
    unsigned level;
    const char* name;
    std::vector<rt::Value> args;
    std::string expected;
};

// Maps a level constant to the matching method, so the table can hold levels as data. FAIL()
// returns from the enclosing function, which gtest permits only where the return type is void.
void writeAt(Log& log, unsigned level, const rt::Value& a, const rt::Value& b) {
    switch (level) {
        case Log::LOG_LEVEL_INFO: log.info(a, b); break;
        case Log::LOG_LEVEL_WARN: log.warn(a, b); break;
        case Log::LOG_LEVEL_ERROR: log.error(a, b); break;
        case Log::LOG_LEVEL_FATAL: log.fatal(a, b); break;
        case Log::LOG_LEVEL_TELEMETRY: log.telemetry(a, b); break;
        default: FAIL() << "level " << level;
    }
}

// Pins the columns: minutes and seconds, level mark, name, arguments. 754000 ms is 754 s, so
// 12:34; 3725000 ms is 1:02:05 and the hour is dropped, giving 02:05. Names are padded to 15
// characters; the 24-letter one keeps its first 7 and last 6 around two dots, which is again 15.
TEST_F(LogTest, LinesAreWrittenColumnByColumn) {
    auto record = rt::Value::object({{"a", 1}, {"b", rt::Value::array({true, "x"})}});
    auto err = std::make_shared<lib::Err>(lib::Err::LOAD_FILE_MISSING, "http://cdn/a.png");
    const LineCase cases[] = {
        {"name of 7, info", 754000, Log::LOG_LEVEL_INFO, "CServer", {"online: delay for", 60000},
         "12:34   CServer         online: delay for 60000"},
        {"name of 15, warn", 0, Log::LOG_LEVEL_WARN, "ABCDEFGHIJKLMNO", {"a", "b"}, "00:00 ! ABCDEFGHIJKLMNO a b"},
        {"name of 24, error, 1h02m05s", 3725000, Log::LOG_LEVEL_ERROR, "ABCDEFGHIJKLMNOPQRSTUVWX", {1.5, -0.0},
         "02:05 ERROR  ABCDEFG..STUVWX 1.5 0"},
        {"fatal, seconds floor", 59999, Log::LOG_LEVEL_FATAL, "F", {false, nullptr},
         "00:59 FATAL  F               false null"},
        {"telemetry, hour wraps", 3600000, Log::LOG_LEVEL_TELEMETRY, "T", {"x", rt::Value()},
         "00:00 T T               x null"},
        {"empty name has no column", 61000, Log::LOG_LEVEL_INFO, "", {"a", "b"}, "01:01   a b"},
        {"record as JSON, array of records as text", 0, Log::LOG_LEVEL_INFO, "R",
         {record, rt::Value::array({record, record})},
         R"(00:00   R               {"a":1,"b":[true,"x"]} [object Object],[object Object])"},
        {"Err by its text form, instance in a record as a JSON string", 0, Log::LOG_LEVEL_INFO, "E",
         {err, rt::Value::object({{"e", err}})},
         "00:00   E               Err: load.fileMissing\nhttp://cdn/a.png "
         R"({"e":"Err: load.fileMissing\nhttp://cdn/a.png"})"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new clock per case starts at zero, so c.ms is the absolute time and cases do not add
        // up. 59999 ms must give 00:59, which shows that seconds are cut, not rounded.
        rt::VirtualLoop clock;  // current while the case runs
        clock.advance(c.ms);
        std::string got;
        // Captures got by reference, which is valid for this iteration only; the next one installs
        // its own listener before it writes.
        Log::logListener = [&](const std::string& line) { got = line; };
        writeAt(*Log::using_(c.name), c.level, c.args[0], c.args[1]);
        EXPECT_EQ(got, c.expected);
    }
    // The trace holds every line, each followed by a newline, after the opening date line.
    std::string expectedTrace;
    // The loggers of the different cases share one trace, in the order of writing.
    for (const LineCase& c : cases) expectedTrace += c.expected + "\n";
    const std::string& trace = Log::traces();
    // The date line is matched by shape, since its value is not fixed by the test.
    EXPECT_TRUE(std::regex_match(trace.substr(0, trace.find('\n')),
                                 std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
    EXPECT_EQ(trace.substr(trace.find('\n') + 1), expectedTrace);
}

// Debug lines are dropped even for the logger created at LOG_LEVEL_DEBUG and for the default one.
// Level3 is created at warn, so its info line is dropped and its warn line passes, while All still
// writes info.
TEST_F(LogTest, GatesDropDebugAndLinesBelowTheLoggersLevel) {
    auto all = Log::using_("All");
    auto level1 = Log::using_("Level1", Log::LOG_LEVEL_DEBUG);
    auto level3 = Log::using_("Level3", Log::LOG_LEVEL_WARN);
    all->debug("d");
    level1->debug("d");
    Log::instance()->debug("d");
    level3->info("i");
    level3->warn("w");
    all->info("i");
    EXPECT_EQ(lines(), (std::vector<std::string>{"00:00 ! Level3          w", "00:00   All             i"}));
}

// Counts its conversions to a Value, to show that a dropped line builds nothing.
struct Counted {
    // A pointer, so that copies of the object count into the same variable and the const
    // conversion below can still increment it.
    int* conversions;
    operator rt::Value() const {
        ++*conversions;
        return "counted";
    }
};

// Covers two ways to drop a line: debug, and info on an excluded logger. Neither may run the
// conversion, so costly arguments cost nothing there. The error line passes the exclusion and
// converts its argument exactly once.
TEST_F(LogTest, ArgumentsOfADroppedLineAreNotConverted) {
    int conversions = 0;
    auto log = Log::using_("Gate");
    log->debug(Counted{&conversions});
    Log::except({"Gate"});
    log->info(Counted{&conversions});
    EXPECT_EQ(conversions, 0);
    log->error(Counted{&conversions});
    EXPECT_EQ(conversions, 1);
}

// A registered class whose package and name match a qualified name used as text below, so that
// lookup by class info and by text can be compared.
class Spread : public rt::Instance {
    RT_CLASS(Spread, "lib.utils.functions")
};
RT_DEFINE_CLASS(Spread, rt::Instance) {}

// The key is the short name after "::", so lib.utils::Queue, game.model::Queue and the text Queue
// share one logger. Level and class come from the call that created it: the later LOG_LEVEL_ALL
// and the other package change nothing. Packages run from the innermost outwards, lib.utils and
// then lib.
TEST_F(LogTest, UsingGivesOneLoggerPerNameAndTheFirstCallDecides) {
    auto byClass = Log::usingClass("lib.utils::Queue", Log::LOG_LEVEL_WARN);
    auto byText = Log::using_("Queue", Log::LOG_LEVEL_ALL);
    auto otherPackage = Log::usingClass("game.model::Queue");
    EXPECT_EQ(byClass, byText);
    EXPECT_EQ(byClass, otherPackage);
    EXPECT_EQ(byText->logLevel, Log::LOG_LEVEL_WARN);
    EXPECT_EQ(byText->clas(), "lib.utils::Queue");
    EXPECT_EQ(byText->packages(), (std::vector<std::string>{"lib.utils", "lib"}));
    EXPECT_EQ(Log::using_(rt::Value(42)), Log::using_("42"));

    auto registered = Log::using_(Spread::staticClassInfo());
    EXPECT_EQ(registered, Log::usingClass("lib.utils.functions::Spread"));
    EXPECT_EQ(registered->clas(), "lib.utils.functions::Spread");
    EXPECT_EQ(registered->packages(),
              (std::vector<std::string>{"lib.utils.functions", "lib.utils", "lib"}));

    // Created by plain name, so it has no class, and a later lookup by class does not add one. A
    // class name without a package yields an empty package list.
    auto named = Log::using_("Named");
    EXPECT_EQ(Log::usingClass("x::Named"), named);
    EXPECT_FALSE(named->clas());
    EXPECT_TRUE(Log::usingClass("Plain")->packages().empty());
}

// Goes through the three rule forms: a package with a trailing star, a qualified class and a bare
// name.
TEST_F(LogTest, RestrictionsSwitchLoggersByNameClassAndPackage) {
    auto inLib = Log::usingClass("lib.utils::Queue");
    auto deeper = Log::usingClass("lib.utils.functions::Spread");
    auto outside = Log::usingClass("game::Board");
    auto named = Log::using_("utils");
    Log::only({"lib.utils.*", "game::Board"});
    EXPECT_FALSE(inLib->enabled);  // every inclusive rule must concern it
    Log::resetForTests();

    // The loggers are looked up again after the reset, so the checks below read loggers obtained
    // since then.
    inLib = Log::usingClass("lib.utils::Queue");
    outside = Log::usingClass("game::Board");
    named = Log::using_("utils");
    Log::only({"lib.utils.*"});
    deeper = Log::usingClass("lib.utils.functions::Spread");  // rules reach later loggers too
    // lib.utilsx starts with the same letters as lib.utils but is another package, so the rule
    // must compare whole package names and not a text prefix.
    auto sibling = Log::usingClass("lib.utilsx::Other");
    EXPECT_TRUE(inLib->enabled);
    EXPECT_TRUE(deeper->enabled);
    EXPECT_FALSE(sibling->enabled);
    EXPECT_FALSE(outside->enabled);
    EXPECT_FALSE(named->enabled);  // a name logger is never concerned by a package rule

    // Exclusions add to the inclusive rule already set: Queue still matches lib.utils.* but is now
    // switched off, while Spread stays on until its own name is excluded.
    Log::except({"lib.utils::Queue"});
    EXPECT_FALSE(inLib->enabled);
    EXPECT_TRUE(deeper->enabled);

    Log::except({"Spread"});
    EXPECT_FALSE(deeper->enabled);
    Log::instance()->info("default");  // no rule reaches the default logger
    EXPECT_EQ(lines(), std::vector<std::string>{"00:00   null            default"});
}

// Exclusion silences warn and info, but error, fatal and telemetry pass regardless of the enabled
// flag.
TEST_F(LogTest, AnExcludedLoggerStillWritesErrorFatalAndTelemetry) {
    auto log = Log::using_("Off");
    Log::except({"Off"});
    log->warn("w");
    log->info("i");
    log->error("e");
    log->fatal("f");
    log->telemetry("t");
    EXPECT_EQ(lines(), (std::vector<std::string>{"00:00 ERROR  Off             e",
                                                 "00:00 FATAL  Off             f",
                                                 "00:00 T Off             t"}));
}

// The second time() does not restart the interval: it began at 1000 ms and ends at 3500 ms, giving
// 2500. Ending it removes it, so a second timeEnd returns 0 and, like an unknown name, writes no
// line.
TEST_F(LogTest, IntervalsMeasureFromTheFirstStart) {
    auto log = Log::instance();
    loop.advance(1000);
    log->time("load");
    loop.advance(1000);
    log->time("load");
    loop.advance(1500);
    EXPECT_EQ(log->timeEnd("load"), 2500);
    EXPECT_EQ(log->timeEnd("load"), 0);
    EXPECT_EQ(Log::using_("Other")->timeEnd("never"), 0);
    EXPECT_EQ(lines(), std::vector<std::string>{"00:03 T null            Time: load 2500ms"});
}

// An unset message shows as null above the dashes. Setting one changes that heading but adds no
// line to the trace.
TEST_F(LogTest, LogsJoinTheErrorMessageAndTheTrace) {
    EXPECT_EQ(Log::logs(), "null\n----------------------------\n" + Log::traces());
    Log::using_("A")->info("one");
    Log::errorMessage("Failed loading: a,b");
    EXPECT_EQ(Log::logs(), "Failed loading: a,b\n----------------------------\n" + Log::traces());
    EXPECT_EQ(lines(), std::vector<std::string>{"00:00   A               one"});
}

TEST_F(LogTest, TheTraceKeepsItsDateLineAndDropsTheOldestLinesPastItsSize) {
    // Copied now, because traces() returns a reference to text that the lines below change.
    const std::string dateLine = Log::traces().substr(0, Log::traces().find('\n') + 1);
    auto log = Log::using_("A");
    const std::string filler(100, 'x');
    // Each line is longer than the filler alone, so this count writes more than three times the
    // limit and forces trimming.
    const int count = static_cast<int>(3 * Log::MAX_TRACE_SIZE / filler.size());
    for (int i = 0; i < count; ++i) log->info(i, filler);
    const std::string& trace = Log::traces();
    EXPECT_LE(trace.size(), Log::MAX_TRACE_SIZE);
    EXPECT_GE(trace.size(), Log::MAX_TRACE_SIZE / 2);
    EXPECT_EQ(trace.rfind(dateLine, 0), 0u);
    std::vector<std::string> kept = lines();
    EXPECT_EQ(kept.back(), "00:00   A               " + std::to_string(count - 1) + " " + filler);
    // The oldest line kept must start with its time column, so trimming cuts at a line boundary
    // and not in the middle of a line.
    EXPECT_EQ(kept.front().rfind("00:00   A               ", 0), 0u) << kept.front().substr(0, 40);
    EXPECT_EQ(trace.find("A               0 x"), std::string::npos);
}

// A record that contains itself has no JSON form, so that line is dropped whole. A throwing
// listener does not cost the line: it is still in the trace.
TEST_F(LogTest, AFailingLineOrListenerNeverReachesTheCaller) {
    auto cyclic = rt::Value::object();
    cyclic.set("self", cyclic);
    auto log = Log::using_("Safe");
    log->info("dropped", cyclic);
    Log::logListener = [](const std::string&) { throw std::runtime_error("listener"); };
    log->info("kept");
    EXPECT_EQ(lines(), std::vector<std::string>{"00:00   Safe            kept"});
    // Breaks the cycle so that the object no longer holds itself.
    cyclic.set("self", nullptr);
}

TEST_F(LogTest, UncaughtErrorsInTimersAreLoggedRememberedAndPassedOn) {
    std::vector<rt::Value> received;
    std::vector<std::string> messageAtCall;
    // The callback samples the remembered message while it runs, which proves that the message is
    // stored before the callback is called.
    Log::logUncaughtErrors(loop, [&](const rt::Value& thrown) {
        received.push_back(thrown);
        messageAtCall.push_back(Log::errorMessage().value_or("unset"));
    });
    auto err = std::make_shared<lib::Err>(lib::Err::LOAD_FILE_FAILED, "a.png");
    bool nextRan = false;
    loop.setTimeout(1000, [] { throw rt::Thrown("cancelled"); });
    loop.setTimeout(2000, [&] { throw rt::Thrown(err); });
    loop.setTimeout(3000, [] { throw std::runtime_error("native"); });
    // Due at the same moment as the throwing timer before it, to show that the loop goes on after
    // an uncaught error.
    loop.setTimeout(3000, [&] { nextRan = true; });
    loop.advance(3000);

    EXPECT_TRUE(nextRan);
    EXPECT_EQ(lines(), (std::vector<std::string>{"00:01 ERROR  null            Uncaught Unknown error: cancelled",
                                                 "00:02 ERROR  null            Uncaught Err: load.fileFailed",
                                                 "a.png",
                                                 "00:03 ERROR  null            Uncaught Error: native"}));
    ASSERT_EQ(received.size(), 3u);
    EXPECT_TRUE(received[0].strictEquals("cancelled"));
    EXPECT_EQ(received[1].as<lib::Err>(), err);
    EXPECT_EQ(messageAtCall, (std::vector<std::string>{"Unknown error: cancelled", "Err: load.fileFailed\na.png",
                                                       "Error: native"}));
}

// Without arguments the handler covers the fixture's loop. A thrown plain record appears in its
// text form, [object Object], unlike a record passed as a log argument, which is written as JSON.
TEST_F(LogTest, UncaughtErrorsAreRememberedWithoutAListener) {
    Log::logUncaughtErrors();
    loop.setTimeout(0, [] { throw rt::Thrown(rt::Value::object({{"code", 1}})); });
    loop.runUntilIdle();
    EXPECT_EQ(Log::errorMessage(), "Unknown error: [object Object]");
    EXPECT_EQ(lines(), std::vector<std::string>{"00:00 ERROR  null            Uncaught Unknown error: [object Object]"});
}

}  // namespace
