// The exceptions extension: the report of a native crash that ended the previous run, and the
// handler that records a crash of this run for the next start.
#pragma once

#include <optional>
#include <string>

namespace rt {

struct CrashReport {
    std::string name;    // what ended the run, e.g. "SIGSEGV"
    std::string reason;  // its cause, e.g. "SEGV_MAPERR at 0x0"
    std::string report;  // the call stack
};

class CrashRecorder {
public:
    virtual ~CrashRecorder() = default;

    // False where the platform records no crashes; nothing else is then asked.
    virtual bool isSupported() const = 0;
    // These may throw when the recorder fails.
    virtual bool hasPendingReport() = 0;
    // The pending report, kept until purged; nullopt when there is none.
    virtual std::optional<CrashReport> fetchPendingReport() = 0;
    virtual void purgePendingReport() = 0;
    // Records a crash of this run as the pending report of the next start.
    virtual void installHandler() = 0;
};

}  // namespace rt
