// The local provider: every event as one JSON line {time, category, name, data} appended to a log
// file under the storage root (0600). A line that would take the file past the size limit first
// moves it to the one older copy, which it replaces.
#pragma once

#include <cstdint>
#include <string>

#include "lib/multiplatform/analytics/services/AnalyticsService.h"

namespace lib {

class AnalyticsServiceLocal : public AnalyticsService {
public:
    static constexpr const char* FILE = "analytics/events.jsonl";
    static constexpr const char* OLDER_FILE = "analytics/events.1.jsonl";
    static constexpr std::uint64_t DEFAULT_LIMIT = 1024 * 1024;

    explicit AnalyticsServiceLocal(std::uint64_t sizeLimit = DEFAULT_LIMIT) : sizeLimit_(sizeLimit) {}

    // Appends the line; a failed write is logged and the event dropped.
    void trackEvent(const std::string& category, const std::string& name,
                    const rt::Value& data = nullptr) override;

private:
    std::uint64_t sizeLimit_;
};

}  // namespace lib
