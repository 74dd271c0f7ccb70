// Levels of the promise logger list (Promise::registerLogger), not those of lib::Log.
#pragma once

namespace lib {

struct LogLevel {
    static constexpr int DEBUG = 2;
    static constexpr int INFO = 4;
    static constexpr int WARN = 6;
    static constexpr int ERROR = 8;
    static constexpr int FATAL = 1000;
};

}  // namespace lib
