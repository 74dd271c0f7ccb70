#include "lib/multiplatform/ads/AdsAPI.h"

#include <memory>

#include "lib/multiplatform/ExternalAPI.h"

namespace lib {

void AdsAPI::setExternal(ExternalAPI* value) {
    ExternalBaseAPI::setExternal(value);
    std::weak_ptr<ExternalBaseAPI> self = weak_from_this();
    deactivation_.listen(value ? value->device() : nullptr, [self] {
        if (auto s = self.lock()) static_cast<AdsAPI&>(*s).securityClear();
    });
}

void AdsAPI::dispose() {
    deactivation_.stop();
    ExternalBaseAPI::dispose();
}

}  // namespace lib
