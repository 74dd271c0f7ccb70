/*
 * Keeps a registry of named loggers and one text trace that they share, both in a single State.
 * Asking for a logger returns the one registered under that name or creates it with the current
 * rules applied; adding rules re-evaluates the registered loggers. log builds a line, appends it
 * to the trace, trims the trace when it is too long and then calls the listener. An uncaught error
 * is logged, kept as the error message and passed to the error listener, in that order.
 */
#include "lib/log/Log.h"

#include <cmath>
#include <cstdio>

#include "lib/log/LogRestriction.h"
#include "runtime/ClassInfo.h"
#include "runtime/Loop.h"

namespace lib {

namespace {

#ifdef NDEBUG
constexpr bool kDebugRuntime = false;
#else
constexpr bool kDebugRuntime = true;
#endif

struct State {
    std::string trace;
    bool started = false;
    std::optional<std::string> errorMessage;
    std::map<std::string, std::shared_ptr<Log>, std::less<>> loggers;
    std::vector<LogRestriction> restrictions;
    std::shared_ptr<Log> instance;
};

State& state() {
    // Built on the first call, so loggers can be requested while static objects of other files are
    // still being initialised.
    static State s;
    return s;
}

// Without a current loop the clock reads 0, so logging works before a loop exists.
double now() { return rt::Loop::hasCurrent() ? rt::Loop::current().now() : 0; }

// The trace opens with the local date and time of its first use.
State& started() {
    State& s = state();
    if (!s.started) {
        s.started = true;
        double wall = rt::Loop::hasCurrent() ? rt::Loop::current().wallTime() : 0;
        rt::LocalDate d = rt::localDate(wall);
        char buf[32];
        // The month counts from 0, hence the + 1.
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d\n", d.year, d.month + 1, d.day, d.hours,
                      d.minutes, d.seconds);
        s.trace = buf;
    }
    return s;
}

// Pads or shortens to width, plus one leading space. At width 15 "URLVersionManager" has head 7
// and tail 15 - 2 - 7 = 6, giving "URLVers..anager".
std::string fitName(const std::string& name, std::size_t width) {
    if (name.empty()) return "";
    std::string fitted = name;
    if (fitted.size() < width) {
        fitted.append(width - fitted.size(), ' ');
    } else if (fitted.size() > width) {
        // Below 3 there is no room for the dots and a letter, and at 0 or 1 the unsigned
        // subtractions would wrap.
        if (width < 3) {
            fitted.resize(width);
        } else {
            std::size_t head = (width - 1) / 2;
            std::size_t tail = width - 2 - head;
            fitted = name.substr(0, head) + ".." + name.substr(name.size() - tail);
        }
    }
    return " " + fitted;
}

void applyRules(Log& logger) {
    bool enabled = true;
    for (const LogRestriction& r : state().restrictions) {
        bool concerns = r.concerns(logger);
        // A logger stays enabled only if every inclusive rule concerns it and no exclusive rule
        // does; the order of the rules does not matter.
        if (r.inclusive ? !concerns : concerns) enabled = false;
    }
    logger.enabled = enabled;
}

void addRules(bool inclusive, const std::vector<std::string>& rules) {
    State& s = state();
    for (const std::string& rule : rules) s.restrictions.emplace_back(inclusive, rule);
    // Evaluates the whole list again, old rules included, for loggers handed out earlier.
    for (auto& [name, logger] : s.loggers) applyRules(*logger);
}

void handleUncaught(const rt::Value& thrown) {
    std::string text;
    // Describing the thrown value may itself throw; the report then goes on with a general text.
    try {
        auto error = thrown.as<rt::Error>();
        text = error ? error->stack() : "Unknown error: " + thrown.toString();
    } catch (...) {
        text = "Unknown error";
    }
    Log::instance()->error("Uncaught " + text);
    state().errorMessage = text;
    if (Log::errorListener) Log::errorListener(thrown);
}

}  // namespace

std::string Log::formatTime(double msSinceStart) {
    // Negative times count as 0 and the minutes wrap each hour: 3725000 ms leaves 125000 ms after
    // the full hour and gives "02:05".
    auto ms = static_cast<long long>(std::floor(msSinceStart));
    if (ms < 0) ms = 0;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", ms % 3600000 / 60000, ms % 60000 / 1000);
    return buf;
}

// nameColumn_ is built from name_, so name_ must be declared before it. The column is fixed here:
// a later change of logNameLength affects only new loggers. A build with NDEBUG turns traceEnabled
// off whatever the argument.
Log::Log(Key, std::string name, std::optional<std::string> clas, std::vector<std::string> packages,
         unsigned level, bool traceEnabled)
    : enabled(true),
      logLevel(level),
      traceEnabled(traceEnabled && kDebugRuntime),
      name_(std::move(name)),
      nameColumn_(fitName(name_, logNameLength)),
      class_(std::move(clas)),
      packages_(std::move(packages)) {}

std::pair<std::string, std::string> Log::splitClass(std::string_view qualifiedName) {
    auto sep = qualifiedName.rfind("::");
    if (sep == std::string_view::npos) return {"", std::string(qualifiedName)};
    return {std::string(qualifiedName.substr(0, sep)), std::string(qualifiedName.substr(sep + 2))};
}

std::shared_ptr<Log> Log::using_(std::string_view name, unsigned level, bool traceEnabled) {
    State& s = state();
    auto it = s.loggers.find(name);
    // The first request decides: for a known name the level and traceEnabled given here are
    // ignored.
    if (it != s.loggers.end()) return it->second;
    auto logger = std::make_shared<Log>(Key{}, std::string(name), std::nullopt, std::vector<std::string>{}, level,
                                        traceEnabled);
    applyRules(*logger);
    s.loggers.emplace(std::string(name), logger);
    return logger;
}

std::shared_ptr<Log> Log::using_(const rt::Value& scope, unsigned level, bool traceEnabled) {
    return using_(std::string_view(scope.toString()), level, traceEnabled);
}

std::shared_ptr<Log> Log::usingClass(std::string_view qualifiedName, unsigned level, bool traceEnabled) {
    auto [package, name] = splitClass(qualifiedName);
    State& s = state();
    // The registry key is the name without its package, so usingClass("lib::Lang") and
    // using_("Lang") share one logger.
    auto it = s.loggers.find(name);
    if (it != s.loggers.end()) return it->second;
    std::vector<std::string> packages;
    // Lists the package and its parents, innermost first: "lib.loading" gives "lib.loading" and
    // "lib".
    for (std::string p = package; !p.empty();) {
        packages.push_back(p);
        auto dot = p.rfind('.');
        p = dot == std::string::npos ? "" : p.substr(0, dot);
    }
    std::string clas = package.empty() ? name : package + "::" + name;
    auto logger = std::make_shared<Log>(Key{}, name, std::move(clas), std::move(packages), level, traceEnabled);
    // Class and packages are already set at this point, so the rules judge the complete logger.
    applyRules(*logger);
    s.loggers.emplace(name, logger);
    return logger;
}

std::shared_ptr<Log> Log::using_(const rt::ClassInfo& clas, unsigned level, bool traceEnabled) {
    return usingClass(clas.qualifiedName, level, traceEnabled);
}

void Log::only(const std::vector<std::string>& rules) { addRules(true, rules); }

void Log::except(const std::vector<std::string>& rules) { addRules(false, rules); }

const std::shared_ptr<Log>& Log::instance() {
    State& s = state();
    // Kept outside the registry, so rules added by only and except do not reach it.
    if (!s.instance)
        s.instance = std::make_shared<Log>(Key{}, "null", std::nullopt, std::vector<std::string>{}, 0, true);
    return s.instance;
}

std::string Log::logs() {
    State& s = started();
    return s.errorMessage.value_or("null") + "\n----------------------------\n" + s.trace;
}

// A reference to the live trace: later log calls extend and trim it.
const std::string& Log::traces() { return started().trace; }

const std::optional<std::string>& Log::errorMessage() { return state().errorMessage; }

void Log::errorMessage(std::string message) { state().errorMessage = std::move(message); }

void Log::logUncaughtErrors(rt::Loop& source, ErrorListener listener) {
    // An empty listener leaves the one set before in place.
    if (listener) errorListener = std::move(listener);
    source.uncaughtError.add(&handleUncaught);
}

void Log::logUncaughtErrors(ErrorListener listener) { logUncaughtErrors(rt::Loop::current(), std::move(listener)); }

void Log::resetForTests() {
    // Loggers still held elsewhere live on but are no longer registered, so later rules miss them.
    state() = State{};
    globalLogLevel = LOG_LEVEL_INFO;
    logNameLength = 15;
    timeFormatter = &Log::formatTime;
    logListener = nullptr;
    errorListener = nullptr;
}

void Log::time(std::string_view name) {
    // A second call with a running name keeps the first start time.
    if (times_.find(name) == times_.end()) times_.emplace(std::string(name), now());
}

double Log::timeEnd(std::string_view name) {
    auto it = times_.find(name);
    if (it == times_.end()) return 0;
    double elapsed = now() - it->second;
    // Erasing the entry lets the name be timed afresh; an unknown name gives 0 and logs nothing.
    times_.erase(it);
    telemetry("Time: " + std::string(name) + " " + rt::numberToString(elapsed) + "ms");
    return elapsed;
}

// Exceptions end here, so a failing toString or listener does not reach the code that logs.
// Neither enabled nor logLevel is tested in this function.
void Log::log(unsigned level, const rt::Args& args) noexcept {
    try {
        std::string line = timeFormatter ? timeFormatter(now()) : formatTime(now());
        line += LOG_NAMES.at(level);
        line += nameColumn_;
        for (const rt::Value& arg : args) {
            line += ' ';
            if (arg.isPlainObject())
                line += arg.toJSON();
            else
                line += arg.isNullish() ? "null" : arg.toString();
        }
        State& s = started();
        s.trace += line;
        s.trace += '\n';
        if (s.trace.size() > MAX_TRACE_SIZE) {
            // The oldest lines go, down to three quarters, at line ends; the date line stays.
            const std::size_t from = s.trace.find('\n') + 1;
            // With a limit of 1000, a trace of 1010 and from at 20, the search starts at 20 + 1010
            // - 750 = 280; a line end right there leaves 749 characters. The trace ends in a line
            // break, so a cut is found.
            const std::size_t cut = s.trace.find('\n', from + s.trace.size() - MAX_TRACE_SIZE / 4 * 3);
            s.trace.erase(from, cut + 1 - from);
        }
        // The line is already in the trace, so a listener that reads traces sees it.
        if (logListener) {
            try {
                logListener(line);
            } catch (...) {
            }
        }
    } catch (...) {
    }
}

}  // namespace lib
