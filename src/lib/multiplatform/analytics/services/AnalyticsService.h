// The base of the analytics providers: every typed report maps onto one trackEvent, which a
// provider overrides to send what its outside service takes.
#pragma once

#include <cstdint>
#include <string>

#include "lib/multiplatform/ExternalBaseService.h"
#include "runtime/Value.h"

namespace lib {

class AnalyticsService : public ExternalBaseService {
public:
    AnalyticsService() = default;

    // Keeps the parameter in the parameter table.
    virtual void addParameter(const std::string& name, const rt::Value& value);
    virtual void trackLaunch();
    virtual void trackInstall();
    virtual void trackLogin();
    virtual void trackNAU();
    virtual void trackRegistration();
    virtual void trackPage(const std::string& page);
    // An empty name is no name. The base does nothing.
    virtual void trackEvent(const std::string& category, const std::string& name,
                            const rt::Value& data = nullptr);
    virtual void trackClick(const std::string& type);
    // ("revenue", type, {cents} deep-merged with data); the store's raw order data (`rawData`) is
    // left out, so no receipt or signature reaches a provider.
    virtual void trackRevenue(const std::string& type, double cents, const rt::Value& data = nullptr);
    virtual void trackNAPU();
    // ("time", type, {time}).
    virtual void trackTime(const std::string& type, std::uint32_t time);
    // ("error_fatal" when fatal, else "error", type, data).
    virtual void trackError(const std::string& type, bool fatal, const rt::Value& data = nullptr);
    virtual void stop() {}

    const rt::Value& params() const { return _params; }

protected:
    // The revenue report's data as trackRevenue sends it.
    static rt::Value revenueData(double cents, const rt::Value& data);

    rt::Value _params = rt::Value::object();
};

}  // namespace lib
