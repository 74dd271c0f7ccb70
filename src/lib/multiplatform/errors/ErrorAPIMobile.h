// The crash-report service over the exceptions extension: at start it hands back the report of
// the crash that ended the previous run, once, and arms the recorder for this run.
#pragma once

#include <memory>

#include "lib/multiplatform/errors/ErrorAPI.h"
#include "runtime/extensions/CrashRecorder.h"

namespace lib {

class ErrorAPIMobile : public ErrorAPI {
public:
    // A null recorder counts as unsupported.
    explicit ErrorAPIMobile(std::shared_ptr<rt::CrashRecorder> recorder);

    // The pending report's name, reason and call stack joined by line breaks, logged and then
    // purged; null without a report. Installs the crash handler either way. A failure is logged
    // and what was built so far is returned.
    std::optional<std::string> getPendingException() override;

private:
    std::shared_ptr<rt::CrashRecorder> recorder_;
};

}  // namespace lib
