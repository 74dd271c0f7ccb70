/*
 * Holds the registered offer-wall services apart from the ordered list of provider names that says
 * which of them are in use. addService adds to both, setProviders replaces just the names, and
 * lookups match the two by name at each call. open takes the given service, or else the first in
 * provider order.
 */
#include "lib/multiplatform/offerwall/OfferWallAPI.h"

#include <utility>

#include "lib/log/Log.h"
#include "lib/multiplatform/offerwall/services/OfferWallService.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.offerwall::OfferWallAPI");
    return log;
}
}  // namespace

void OfferWallAPI::addService(const std::shared_ptr<OfferWallService>& service) {
    service->parentAPI = this;
    // Weak, so a service's listener does not keep this object alive. The object must already be
    // owned by a shared_ptr, else the lock fails and updates are not passed on.
    std::weak_ptr<ExternalBaseAPI> self = weak_from_this();
    service->signalUpdateRequired.add([self] {
        auto s = self.lock();
        if (!s) return;
        logger()->info("dispatchUpdateRequired");
        static_cast<OfferWallAPI&>(*s).signalUpdateRequired.dispatch();
    });
    services_.push_back(service);
    providers_.push_back(service->name());
}

std::shared_ptr<OfferWallService> OfferWallAPI::getService(const std::string& name) const {
    for (const auto& s : services_)
        if (s->name() == name) return s;
    return nullptr;
}

bool OfferWallAPI::isAvailable() const {
    for (const auto& name : providers_)
        if (getService(name)) return true;
    return false;
}

void OfferWallAPI::setProviders(std::vector<std::string> names) {
    // Copied for the log before names is moved from below.
    rt::Array list(names.begin(), names.end());
    logger()->info("providers:", rt::Value(std::move(list)));
    providers_ = std::move(names);
}

// Providers b, x, a with services a and b give b, a: provider order, with unknown names skipped.
std::vector<std::shared_ptr<OfferWallService>> OfferWallAPI::services() const {
    std::vector<std::shared_ptr<OfferWallService>> list;
    for (const auto& name : providers_)
        if (auto s = getService(name)) list.push_back(std::move(s));
    return list;
}

void OfferWallAPI::open(const rt::Value& serverId, const rt::Value& memberId,
                        std::shared_ptr<OfferWallService> service) {
    logger()->info("open:", serverId, memberId, service ? rt::Value(service->name()) : rt::Value(nullptr));
    if (!service) {
        auto all = services();
        if (!all.empty()) service = all.front();
    }
    if (!service) {
        logger()->warn("open: no provider");
        return;
    }
    logger()->info("open: using", service->name());
    // Server 3 and member 42 are passed on as "3-42".
    service->open(serverId.toString() + "-" + memberId.toString());
}

}  // namespace lib
