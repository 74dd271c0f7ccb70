// The base of every service of the locator: the back-reference to the locator and the event
// hook that reaches the analytics service.
#pragma once

#include <memory>
#include <string>

#include "runtime/Value.h"

namespace lib {

class ExternalAPI;

class ExternalBaseAPI : public std::enable_shared_from_this<ExternalBaseAPI> {
public:
    ExternalBaseAPI() = default;
    virtual ~ExternalBaseAPI() = default;
    ExternalBaseAPI(const ExternalBaseAPI&) = delete;
    ExternalBaseAPI& operator=(const ExternalBaseAPI&) = delete;

    // Hands the event to the locator's analytics service. Every failure (no locator, no
    // analytics service, a provider that throws) is logged and goes no further.
    virtual void event(const std::string& category, const std::string& name, const rt::Value& data = nullptr);
    // Drops the back-reference. Overrides release their own listeners first, then call this.
    virtual void dispose();

    // The locator holding the service (not owned), null until the service is put into a slot.
    ExternalAPI* external() const { return _external; }
    // Overrides may subscribe to other services of the locator here. The locator links every
    // service again when its device service changes, so an override replaces the subscriptions
    // it made before rather than adding to them.
    virtual void setExternal(ExternalAPI* value) { _external = value; }

private:
    ExternalAPI* _external = nullptr;
};

}  // namespace lib
