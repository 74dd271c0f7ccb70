// The one handle on the ad mediation, shared by the interstitial and the rewarded-video providers.
// The mediation is initialised once per process, by the first user id or the first use.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Value.h"
#include "runtime/extensions/AdMediation.h"
#include "runtime/extensions/Application.h"

namespace lib {

class IronSourceInstance {
public:
    // The application key is never logged. The application's activation resumes the mediation
    // and its deactivation pauses it.
    IronSourceInstance(std::shared_ptr<rt::AdMediation> mediation,
                       std::shared_ptr<rt::Application> application, std::string appKey,
                       std::optional<std::string> placementPrefix = std::nullopt,
                       std::optional<std::vector<std::string>> settings = std::nullopt);

    const std::optional<std::string> placementPrefix;

    // Keeps the id and initialises the mediation if the process has not yet.
    void setUserId(const std::string& userId);
    // The mediation, initialised; null when initialising failed.
    std::shared_ptr<rt::AdMediation> instance();

    // {error_code, error_description} of a failure event's JSON text; an unparsable text is logged
    // and kept as the description.
    static rt::Value failureOf(const std::string& json);

    // Tests only: as at process start.
    static void resetForTests() { initialized_ = false; }

protected:
    void initialize();

private:
    static inline bool initialized_ = false;
    std::shared_ptr<rt::AdMediation> mediation_;
    std::shared_ptr<rt::AdMediation> initializedMediation_;
    std::shared_ptr<rt::Application> application_;
    std::string appKey_;
    std::optional<std::vector<std::string>> settings_;
    std::optional<std::string> userId_;
};

}  // namespace lib
