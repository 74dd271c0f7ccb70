/*
 * Sorts a rule's text into a class, package or name rule when it is built, then tests loggers
 * against the one field that was filled.
 */
#include "lib/log/LogRestriction.h"

#include <algorithm>

#include "lib/log/Log.h"

namespace lib {

LogRestriction::LogRestriction(bool inclusive, std::string_view rule) : inclusive(inclusive) {
    if (rule.find("::") != std::string_view::npos) {
        auto [package, className] = Log::splitClass(rule);
        clas = package.empty() ? className : package + "::" + className;
    } else if (rule.find(".*") != std::string_view::npos) {
        // Dropping the last two characters turns "a.b.*" into "a.b", which also matches a logger
        // of a.b.c::D because its packages include the enclosing ones.
        pack = std::string(rule.substr(0, rule.size() - 2));
    } else {
        name = std::string(rule);
    }
}

bool LogRestriction::concerns(const Log& logger) const {
    if (name) return logger.name() == *name;
    if (clas) return logger.clas() == clas;
    if (pack) {
        const auto& packages = logger.packages();
        return std::find(packages.begin(), packages.end(), *pack) != packages.end();
    }
    return false;
}

}  // namespace lib
