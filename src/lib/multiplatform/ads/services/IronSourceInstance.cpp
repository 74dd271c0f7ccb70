/*
 * Hands out one mediation object, set up lazily on the way. Both setUserId and instance go through
 * initialize, which does the setup when the static process-wide flag is still down and then
 * publishes the mediation in initializedMediation_. An exception during setup is logged and does
 * not reach the caller. failureOf stands apart and turns the text of a failure event into a fixed
 * two-field object.
 */
#include "lib/multiplatform/ads/services/IronSourceInstance.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "lib/log/Log.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.ads.services::IronSourceInstance");
    return log;
}
}  // namespace

IronSourceInstance::IronSourceInstance(std::shared_ptr<rt::AdMediation> mediation,
                                       std::shared_ptr<rt::Application> application, std::string appKey,
                                       std::optional<std::string> placementPrefix,
                                       std::optional<std::vector<std::string>> settings)
    : placementPrefix(std::move(placementPrefix)),
      mediation_(std::move(mediation)),
      application_(std::move(application)),
      appKey_(std::move(appKey)),
      settings_(std::move(settings)) {}

// Text that parses to something other than an object, such as [1], takes the same path as broken
// JSON. The text "timeout" gives a null error_code and "timeout" as error_description, so callers
// can read both fields either way.
rt::Value IronSourceInstance::failureOf(const std::string& json) {
    auto parsed = rt::Value::parseJSON(json);
    if (!parsed || !parsed->isObject()) {
        logger()->warn("event.data parse error", json);
        return rt::Value::object({{"error_code", nullptr}, {"error_description", json}});
    }
    return rt::Value::object(
        {{"error_code", parsed->get("error_code")}, {"error_description", parsed->get("error_description")}});
}

void IronSourceInstance::setUserId(const std::string& userId) {
    logger()->info("setUserId:", userId);
    userId_ = userId;
    initialize();
}

std::shared_ptr<rt::AdMediation> IronSourceInstance::instance() {
    initialize();
    return initializedMediation_;
}

void IronSourceInstance::initialize() {
    // Once the mediation is published, later calls end here, so instance can be called before each
    // use.
    if (initializedMediation_) return;
    rt::Array units;
    if (settings_)
        for (const auto& u : *settings_) units.push_back(u);
    logger()->info("initialize:", placementPrefix ? rt::Value(*placementPrefix) : rt::Value(nullptr),
                   settings_ ? rt::Value(units) : rt::Value(nullptr),
                   userId_ ? rt::Value(*userId_) : rt::Value(nullptr));
    try {
        if (!mediation_) throw std::runtime_error("no mediation");
        if (!initialized_) {
            initialized_ = true;
            const auto adUnits =
                settings_ ? *settings_ : std::vector<std::string>{"interstitial", "rewardedvideo"};
            // The id goes in ahead of init, so a user known by now is set before the ad units
            // start.
            if (userId_) mediation_->setDynamicUserId(*userId_);
            mediation_->init(appKey_, adUnits);
            if (application_) {
                // The application's handlers hold the mediation weakly, so they do not prolong its
                // life and do nothing once it is gone.
                std::weak_ptr<rt::AdMediation> weak = mediation_;
                application_->activate.add([weak] {
                    if (auto m = weak.lock()) m->onResume();
                });
                application_->deactivate.add([weak] {
                    if (auto m = weak.lock()) m->onPause();
                });
            }
            logger()->info("initialize: validation...");
            mediation_->validateIntegration();
            logger()->info("initialize: ok");
        }
        initializedMediation_ = mediation_;
    } catch (...) {
        logger()->error("initialize: failed", rt::valueOfException(std::current_exception()));
    }
}

}  // namespace lib
