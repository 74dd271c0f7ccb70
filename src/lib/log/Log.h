// Named loggers writing into one in-memory trace for the whole process.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/Value.h"

namespace rt {
class Loop;
}

namespace lib {

// A named logger. Loggers are made by using_ / usingClass, returned as std::shared_ptr<Log>, and
// kept in the registry for the life of the process (until resetForTests), so the usual form is a
// class-level constant: `static const auto log = lib::Log::usingClass("lib.utils::Queue");`.
//
// Every line that passes the gates is appended to the one trace buffer, which keeps its date line
// and, past MAX_TRACE_SIZE bytes, drops its oldest lines. A line reads: the time
// column, the level's tag, the name column (a blank and the name fitted to logNameLength), then a
// blank and the text of each argument (plain records as compact JSON).
//
// The class-level writing operations work on the default logger: `Log::instance()->info(...)`.
class Log {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr std::size_t MAX_TRACE_SIZE = 1024 * 1024;
    static constexpr unsigned LOG_LEVEL_ALL = 0;
    static constexpr unsigned LOG_LEVEL_DEBUG = 1;
    static constexpr unsigned LOG_LEVEL_INFO = 2;
    static constexpr unsigned LOG_LEVEL_WARN = 3;
    static constexpr unsigned LOG_LEVEL_ERROR = 4;
    static constexpr unsigned LOG_LEVEL_FATAL = 5;
    static constexpr unsigned LOG_LEVEL_TELEMETRY = 6;
    // The tag written after the time column, by level.
    static constexpr std::array<std::string_view, 7> LOG_NAMES = {"  ", " d", "  ", " !", " ERROR ", " FATAL ",
                                                                  " T"};

    using TimeFormatter = std::function<std::string(double msSinceStart)>;
    using LogListener = std::function<void(const std::string& line)>;
    using ErrorListener = std::function<void(const rt::Value& thrown)>;

    // Minutes within the hour and seconds, two digits each: "12:34".
    static std::string formatTime(double msSinceStart);

    // The minimum level of every logger.
    static inline unsigned globalLogLevel = LOG_LEVEL_INFO;
    // The width of the name column; read when a logger is made.
    static inline unsigned logNameLength = 15;
    static inline TimeFormatter timeFormatter = &Log::formatTime;
    // Gets each written line, without its newline.
    static inline LogListener logListener;
    // Gets the thrown value of each uncaught error, after it is logged and errorMessage is set.
    static inline ErrorListener errorListener;

    // The logger for a name; the first call for a name decides its level and flag.
    static std::shared_ptr<Log> using_(std::string_view name, unsigned level = 0, bool traceEnabled = true);
    static std::shared_ptr<Log> using_(const char* name, unsigned level = 0, bool traceEnabled = true) {
        return using_(std::string_view(name), level, traceEnabled);
    }
    static std::shared_ptr<Log> using_(const std::string& name, unsigned level = 0, bool traceEnabled = true) {
        return using_(std::string_view(name), level, traceEnabled);
    }
    // The logger named after the text form of any value.
    static std::shared_ptr<Log> using_(const rt::Value& scope, unsigned level = 0, bool traceEnabled = true);
    // The logger for a class given as "package.path::ClassName" (or "ClassName" outside any package).
    // It is named after the class's own name, so it is shared with a text of that name.
    static std::shared_ptr<Log> usingClass(std::string_view qualifiedName, unsigned level = 0,
                                           bool traceEnabled = true);
    // The same for a registered class.
    static std::shared_ptr<Log> using_(const rt::ClassInfo& clas, unsigned level = 0, bool traceEnabled = true);

    // "a.b::C" -> {"a.b", "C"}; "C" and "::C" -> {"", "C"}.
    static std::pair<std::string, std::string> splitClass(std::string_view qualifiedName);

    // Add inclusive / exclusive rules, then apply all rules to every registered logger. Each rule
    // is a class ("package.path::ClassName"), a package with what lies below it ("package.path.*")
    // or a logger name.
    static void only(const std::vector<std::string>& rules);
    static void except(const std::vector<std::string>& rules);

    // The default logger ("null"); no rule switches it off.
    static const std::shared_ptr<Log>& instance();

    // The error message, "\n", 28 dashes, "\n", then the trace. An unset message reads "null".
    static std::string logs();
    static const std::string& traces();

    // The last error message; unset until the uncaught-error hook or a caller sets it.
    static const std::optional<std::string>& errorMessage();
    static void errorMessage(std::string message);

    // Logs every uncaught error the loop reports: an error line on the default logger
    // ("Uncaught " and the error text), then errorMessage, then errorListener with the thrown value.
    // A given listener becomes errorListener. Each call subscribes once more.
    static void logUncaughtErrors(rt::Loop& source, ErrorListener listener = nullptr);
    // The same on the current loop.
    static void logUncaughtErrors(ErrorListener listener = nullptr);

    // Tests only: forgets the trace, the registry, the rules, the default logger, the error message,
    // the listeners and the settings above, as at process start. Subscriptions to loops stay.
    static void resetForTests();

    Log(Key, std::string name, std::optional<std::string> clas, std::vector<std::string> packages,
        unsigned level, bool traceEnabled);
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    template <class... A>
    void debug(const A&... args) noexcept {
        write(LOG_LEVEL_DEBUG, args...);
    }
    template <class... A>
    void info(const A&... args) noexcept {
        write(LOG_LEVEL_INFO, args...);
    }
    template <class... A>
    void warn(const A&... args) noexcept {
        write(LOG_LEVEL_WARN, args...);
    }
    template <class... A>
    void error(const A&... args) noexcept {
        write(LOG_LEVEL_ERROR, args...);
    }
    template <class... A>
    void fatal(const A&... args) noexcept {
        write(LOG_LEVEL_FATAL, args...);
    }
    template <class... A>
    void telemetry(const A&... args) noexcept {
        write(LOG_LEVEL_TELEMETRY, args...);
    }

    // Starts an interval; a running one keeps its first start.
    void time(std::string_view name);
    // Ends an interval with a telemetry line "Time: <name> <ms>ms" and gives the elapsed ms;
    // 0 and no line for an interval that is not running.
    double timeEnd(std::string_view name);

    // Whether a line of this level passes the gates. No rule switches off error and above.
    bool passes(unsigned level) const noexcept {
        if (level >= LOG_LEVEL_TELEMETRY) return true;
        if (level < LOG_LEVEL_ERROR && !enabled) return false;
        return level >= logLevel && level >= globalLogLevel;
    }

    const std::string& name() const { return name_; }
    // A blank and the fitted name, or empty for an empty name.
    const std::string& nameColumn() const { return nameColumn_; }
    // The class ("package.path::ClassName") the logger was made for, if any.
    const std::optional<std::string>& clas() const { return class_; }
    // The class's package and its enclosing packages, innermost first.
    const std::vector<std::string>& packages() const { return packages_; }

    // False when the rules switch the logger off; gates debug, info and warn.
    bool enabled = true;
    unsigned logLevel = LOG_LEVEL_ALL;
    // Asked for by using_ and running a debug build; nothing is echoed from it.
    bool traceEnabled = false;

protected:
    // Builds one line and appends it to the trace; a line that fails to build is dropped.
    void log(unsigned level, const rt::Args& args) noexcept;

private:
    template <class... A>
    void write(unsigned level, const A&... args) noexcept {
        if (!passes(level)) return;
        try {
            log(level, rt::Args{rt::Value(args)...});
        } catch (...) {
        }
    }

    std::string name_;
    std::string nameColumn_;
    std::optional<std::string> class_;
    std::vector<std::string> packages_;
    std::map<std::string, double, std::less<>> times_;
};

}  // namespace lib
