// The advertising-identifier extension: the user's authorisation to track, a request for the
// identifier and the event that carries it.
#pragma once

#include <functional>
#include <string>

#include "runtime/Signal.h"

namespace rt {

class AdvertisingIdExtension {
public:
    // The status of an authorisation that allows tracking.
    static constexpr const char* AUTHORISED = "authorised";

    virtual ~AdvertisingIdExtension() = default;

    virtual bool isSupported() const = 0;
    // Answers the authorisation status through the callback. Throws when it cannot ask.
    virtual void requestAuthorisation(std::function<void(const std::string& status)> callback) = 0;
    // Asks for the identifier, which arrives through signalIdentifier. Throws when it cannot ask.
    virtual void requestIdentifier() = 0;

    Signal<const std::string&> signalIdentifier;
};

}  // namespace rt
