// The ad-mediation extension: interstitials and rewarded videos of several ad networks behind one
// interface. Results arrive as signals on a later turn; a failure carries a JSON text with
// `error_code` and `error_description`.
#pragma once

#include <string>
#include <vector>

#include "runtime/Signal.h"

namespace rt {

class AdMediation {
public:
    virtual ~AdMediation() = default;

    // Each throws when the extension fails.
    virtual void init(const std::string& appKey, const std::vector<std::string>& adUnits) = 0;
    virtual void setDynamicUserId(const std::string& userId) = 0;
    virtual void validateIntegration() = 0;
    virtual void onResume() = 0;
    virtual void onPause() = 0;

    virtual void loadInterstitial() = 0;
    virtual void showInterstitial(const std::string& placement) = 0;
    Signal<> interstitialReady;
    Signal<const std::string&> interstitialLoadFailed;
    Signal<> interstitialOpened;
    Signal<> interstitialShowSucceeded;
    Signal<> interstitialClicked;
    Signal<> interstitialClosed;
    Signal<const std::string&> interstitialShowFailed;

    virtual bool isRewardedVideoAvailable() = 0;
    virtual bool isRewardedVideoPlacementCapped(const std::string& placement) = 0;
    virtual void showRewardedVideo(const std::string& placement) = 0;
    Signal<> rewardedVideoOpened;
    Signal<> rewardedVideoRewarded;
    Signal<> rewardedVideoClicked;
    Signal<> rewardedVideoClosed;
    Signal<const std::string&> rewardedVideoShowFailed;
};

}  // namespace rt
