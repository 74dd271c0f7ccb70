// The interstitial provider on the shared mediation handle.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/multiplatform/ads/services/AdsService.h"
#include "runtime/Signal.h"

namespace lib {

class IronSourceInstance;

class AdsServiceIronSource : public AdsService {
public:
    explicit AdsServiceIronSource(std::shared_ptr<IronSourceInstance> ironSource);
    ~AdsServiceIronSource() override;

    // The mediation has an interstitial ready.
    bool ready = false;

    void setUserId(const std::string& userId) override;
    // "DefaultInterstitial" for an empty placement, then the prefix rule.
    std::string getPlacement(const std::string& placement) const override;
    Promise getAd(const std::string& placement) override;
    Promise showAd(const std::string& placement) override;
    void dispose() override;

private:
    void stopLoadListening();
    void stopShowListening();

    std::shared_ptr<IronSourceInstance> ironSource_;
    std::vector<rt::SlotId> loadSlots_;
    std::vector<rt::SlotId> showSlots_;
    bool loading_ = false;
    // The load that every request made while it runs waits for.
    std::optional<Promise> loadPromise_;
};

}  // namespace lib
