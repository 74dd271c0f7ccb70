// The crash recorder of a Linux desktop. Its handler of the fatal signals (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT) runs on an alternate stack, writes the signal, its cause and the
// call stack into the pending-report file in storage with async-signal-safe calls, and then
// lets the signal end the process as it would have.
//
// The file holds the name on its first line, the reason on its second and the call stack
// after them; it appears complete or not at all (written beside it, then renamed).
#pragma once

#include "runtime/extensions/CrashRecorder.h"

namespace rt {

class LinuxCrashRecorder : public CrashRecorder {
public:
    // The pending report's name in the storage folder.
    static constexpr const char* FILE_NAME = "crash-report.txt";

    LinuxCrashRecorder() = default;
    // The recorder that installed the handler puts the previous signal actions back.
    ~LinuxCrashRecorder() override;
    LinuxCrashRecorder(const LinuxCrashRecorder&) = delete;
    LinuxCrashRecorder& operator=(const LinuxCrashRecorder&) = delete;

    bool isSupported() const override { return true; }
    bool hasPendingReport() override;
    std::optional<CrashReport> fetchPendingReport() override;
    void purgePendingReport() override;
    // The report goes to the storage folder as it is at this call; throws when that folder
    // cannot be written. A handler already installed in the process stays.
    void installHandler() override;

private:
    bool installed_ = false;
};

}  // namespace rt
