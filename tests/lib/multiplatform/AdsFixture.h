// A locator whose analytics slot records events, built once the test's storage root is set, for
// the ads and videos tests.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ServicesFixture.h"
#include "lib/multiplatform/ExternalAPI.h"
#include "lib/multiplatform/analytics/AnalyticsAPI.h"

namespace servicestest {

// Keeps "<category>/<name>" of every event.
struct RecordedEvents : lib::AnalyticsAPI {
    void event(const std::string& category, const std::string& name, const rt::Value&) override {
        events.push_back(category + "/" + name);
    }
    std::vector<std::string> events;
};

class AdsFixture : public ServicesFixture {
public:
    void SetUp() override {
        ServicesFixture::SetUp();
        restart();
    }
    void TearDown() override {
        external.reset();
        ServicesFixture::TearDown();
    }
    // A new run: a new locator with new services, reading their stores again.
    void restart() {
        external.reset();
        external = std::make_unique<lib::ExternalAPI>(nullptr);
        analytics = std::make_shared<RecordedEvents>();
        external->setAnalytics(analytics);
    }
    std::vector<std::string> events() { return std::exchange(analytics->events, {}); }
    // The outcome of a promise once the loop is idle: its value (an object as JSON), "rejected <reason>" or
    // "pending".
    std::string outcome(const lib::Promise& p) {
        loop.runUntilIdle();
        if (!p.completed()) return "pending";
        const rt::Value v = p.completionValue();
        return (p.rejected() ? "rejected " : "") + (v.isObject() ? v.toJSON() : v.toString());
    }

    std::unique_ptr<lib::ExternalAPI> external;
    std::shared_ptr<RecordedEvents> analytics;
};

}  // namespace servicestest
