// The crash-report slot type: the portable default holds no report.
#pragma once

#include <optional>
#include <string>

#include "lib/multiplatform/ExternalBaseAPI.h"

namespace lib {

class ErrorAPI : public ExternalBaseAPI {
public:
    ErrorAPI() = default;

    // The report of a native crash that ended the previous run, as text; none here.
    virtual std::optional<std::string> getPendingException() { return std::nullopt; }
};

}  // namespace lib
