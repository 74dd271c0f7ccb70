/*
 * Opens nothing by itself and derives a provider's name from its class name.
 */
#include "lib/multiplatform/offerwall/services/OfferWallService.h"

#include <string_view>

namespace lib {

bool OfferWallService::open(const std::string&) { return false; }

std::string OfferWallService::name() const {
    constexpr std::string_view prefix = "OfferWallService";
    std::string n = className();
    // "OfferWallServiceDemo" gives "Demo"; a class name without the prefix stays whole, and the
    // base's own name comes out empty.
    if (auto at = n.find(prefix); at != std::string::npos) n.erase(at, prefix.size());
    return n;
}

}  // namespace lib
