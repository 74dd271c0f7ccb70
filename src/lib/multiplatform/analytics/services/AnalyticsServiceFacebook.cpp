/*
 * Relays the install to the Facebook service, which it finds through the parent API's locator.
 */
#include "lib/multiplatform/analytics/services/AnalyticsServiceFacebook.h"

#include "lib/log/Log.h"
#include "lib/multiplatform/ExternalAPI.h"
#include "lib/multiplatform/ExternalBaseAPI.h"
#include "lib/multiplatform/facebook/FacebookAPI.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.analytics.services::AnalyticsServiceFacebook");
    return log;
}
}  // namespace

void AnalyticsServiceFacebook::trackInstall() {
    logger()->info("trackInstall");
    // Without a parent, a locator or a Facebook service, the install is only logged.
    ExternalAPI* external = parentAPI ? parentAPI->external() : nullptr;
    if (external && external->facebook()) external->facebook()->trackInstall();
}

}  // namespace lib
