// A rule that switches loggers on or off by name, class or package.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lib {

class Log;

class LogRestriction {
public:
    // A rule from its text: "package.path::ClassName" for a class, "package.path.*" for a package
    // and those below it, anything else for a logger name.
    LogRestriction(bool inclusive, std::string_view rule);

    // Whether the rule is about this logger. Class and package rules never concern a logger made
    // for a name.
    bool concerns(const Log& logger) const;

    // True for a rule added by only, false for one added by except.
    bool inclusive;
    // Exactly one of these is set.
    std::optional<std::string> name;
    std::optional<std::string> clas;
    std::optional<std::string> pack;
};

}  // namespace lib
