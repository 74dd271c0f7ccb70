// A scripted ad mediation: records what it is asked; the test raises its events.
#pragma once

#include <string>
#include <vector>

#include "runtime/extensions/AdMediation.h"

namespace servicestest {

// Every command is stored as one text line in call order, so comparing the calls vector checks
// order and arguments together. The two questions about videos are answered from fields and leave
// no entry.
struct FakeMediation : rt::AdMediation {
    void init(const std::string& appKey, const std::vector<std::string>& units) override {
        std::string all;
        // Joins the units with commas and no trailing one: key "k" with units "a" and "b" is
        // recorded as "init k a,b".
        for (const auto& u : units) all += (all.empty() ? "" : ",") + u;
        calls.push_back("init " + appKey + " " + all);
    }
    void setDynamicUserId(const std::string& id) override { calls.push_back("user " + id); }
    void validateIntegration() override { calls.push_back("validate"); }
    void onResume() override { calls.push_back("resume"); }
    void onPause() override { calls.push_back("pause"); }
    void loadInterstitial() override { calls.push_back("load"); }
    void showInterstitial(const std::string& placement) override { calls.push_back("show " + placement); }
    bool isRewardedVideoAvailable() override { return videoAvailable; }
    // One flag answers for all placements, as the name is ignored.
    bool isRewardedVideoPlacementCapped(const std::string&) override { return capped; }
    void showRewardedVideo(const std::string& placement) override { calls.push_back("video " + placement); }

    std::vector<std::string> calls;
    bool videoAvailable = true;
    bool capped = false;
};

}  // namespace servicestest
