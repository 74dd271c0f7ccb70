// The offer-wall slot type: offer-wall providers in a configured order, one of which opens for
// the player. Without providers it is never available.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lib/multiplatform/ExternalBaseAPI.h"
#include "runtime/Signal.h"
#include "runtime/Value.h"

namespace lib {

class OfferWallService;

class OfferWallAPI : public ExternalBaseAPI {
public:
    OfferWallAPI() = default;

    // A provider asks the game to refresh the player's state from the server.
    rt::Signal<> signalUpdateRequired;

    // Registers the provider, relays its signalUpdateRequired and appends its name to the
    // provider names.
    void addService(const std::shared_ptr<OfferWallService>& service);
    // The first registered provider of that name, or null.
    std::shared_ptr<OfferWallService> getService(const std::string& name) const;
    // A provider is registered for one of the provider names.
    bool isAvailable() const;
    // Replaces the provider names.
    void setProviders(std::vector<std::string> names);
    const std::vector<std::string>& providers() const { return providers_; }
    // The registered providers in the order of the provider names, names without one skipped.
    std::vector<std::shared_ptr<OfferWallService>> services() const;
    // Opens the given provider, else the first one found for the provider names, for the user
    // "<serverId>-<memberId>"; without any, logs a warning and does nothing.
    void open(const rt::Value& serverId, const rt::Value& memberId,
              std::shared_ptr<OfferWallService> service = nullptr);

private:
    std::vector<std::string> providers_;
    std::vector<std::shared_ptr<OfferWallService>> services_;
};

}  // namespace lib
