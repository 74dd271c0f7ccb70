// The base of the offer-wall providers. A provider is named by its class name without the
// "OfferWallService" prefix.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "lib/multiplatform/ExternalBaseService.h"
#include "runtime/Signal.h"

namespace lib {

class OfferWallService : public ExternalBaseService {
public:
    explicit OfferWallService(std::optional<std::string> title = std::nullopt) : title_(std::move(title)) {}

    // The provider asks the game to refresh the player's state from the server.
    rt::Signal<> signalUpdateRequired;

    // Opens the provider's offers for the user; whether it did. The base does not.
    virtual bool open(const std::string& userId);

    // The class name with "OfferWallService" removed.
    std::string name() const;
    // The button title: the one given, else the name.
    std::string title() const { return title_ ? *title_ : name(); }

protected:
    // The provider's class name; subclasses give their own.
    virtual std::string className() const { return "OfferWallService"; }

private:
    std::optional<std::string> title_;
};

}  // namespace lib
