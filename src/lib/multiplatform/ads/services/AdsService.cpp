/*
 * Turns a provider's separate start and finish callbacks into promises. A subclass calls
 * searchStart or showStart before the work and the matching completion after it. A new start
 * replaces the deferred, so a late completion settles the newest request.
 */
#include "lib/multiplatform/ads/services/AdsService.h"

#include <string_view>

namespace lib {

Promise AdsService::getAd(const std::string&) {
    return Promise::rejectedWith("abstract");
}
Promise AdsService::showAd(const std::string&) {
    return Promise::rejectedWith("abstract");
}

std::string AdsService::getPlacement(const std::string& placement) const {
    return placementPrefix ? *placementPrefix + "." + placement : placement;
}

std::string AdsService::name() const {
    // "AdsServiceIronSource" becomes "IronSource", the form getService compares with the
    // configuration.
    constexpr std::string_view family = "AdsService";
    std::string n = className;
    if (auto at = n.find(family); at != std::string::npos) n.erase(at, family.size());
    return n;
}

Promise AdsService::searchStart() {
    loaded_ = false;
    load_.emplace();
    return load_->promise();
}

Promise AdsService::searchComplete(bool available) {
    if (!load_ || load_->promise().completed()) load_.emplace();
    // Set before resolving, so that a callback asking isPreloaded sees the new state.
    loaded_ = available;
    load_->resolve(available);
    return load_->promise();
}

Promise AdsService::showStart() {
    // The loaded interstitial is used up by the show, whatever its result.
    loaded_ = false;
    show_.emplace();
    return show_->promise();
}

Promise AdsService::showComplete(bool clicked) {
    if (!show_ || show_->promise().completed()) show_.emplace();
    show_->resolve(clicked);
    return show_->promise();
}

Promise AdsService::showFailed(const rt::Value& error) {
    if (!show_ || show_->promise().completed()) show_.emplace();
    show_->reject(error);
    return show_->promise();
}

}  // namespace lib
