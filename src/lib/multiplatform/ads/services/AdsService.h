// The base of the interstitial providers: the weight and running score of the rotation, and the
// load and show deferreds that a provider settles. Named by its class name without "AdsService".
#pragma once

#include <optional>
#include <string>

#include "lib/multiplatform/ExternalBaseService.h"
#include "lib/promise/Deferred.h"
#include "lib/promise/Promise.h"

namespace lib {

class AdsService : public ExternalBaseService {
public:
    explicit AdsService(std::string className = "AdsService") : className(std::move(className)) {}

    // The provider name as the configuration gives it.
    std::string className;
    // The weight of the rotation; 0 or less disables the provider.
    double rate = 0;
    bool showStartUp = false;
    // Also serves payers.
    bool forPayer = false;
    // The running score of the weighted rotation.
    double count = 0;
    std::optional<std::string> placementPrefix;

    virtual void startup() {}
    virtual void setUserId(const std::string&) {}
    virtual bool isPreloaded() const { return loaded_; }
    // True when an interstitial is loaded, false when none could be; the base rejects "abstract".
    virtual Promise getAd(const std::string& placement);
    // True when clicked, false when closed; rejects when it could not be shown. The base rejects
    // "abstract".
    virtual Promise showAd(const std::string& placement);
    // "<placementPrefix>.<placement>" with a prefix, else the placement.
    virtual std::string getPlacement(const std::string& placement) const;
    // className without "AdsService".
    std::string name() const;

protected:
    Promise searchStart();
    // Settles the load under way, or a new one when none is (also after a settled one).
    Promise searchComplete(bool available);
    Promise showStart();
    Promise showComplete(bool clicked);
    Promise showFailed(const rt::Value& error = nullptr);

private:
    std::optional<Deferred> load_;
    std::optional<Deferred> show_;
    bool loaded_ = false;
};

}  // namespace lib
