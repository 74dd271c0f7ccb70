/*
 * Owns the set of platform services and gives each one a pointer back to this object, through
 * which it can reach the others. The constructor fills the slots by way of the setters, which all
 * go through link. Replacing the device also links the other services again, so that they move to
 * the new one. dispose shuts services down in a fixed order, while the destructor only clears the
 * back pointers.
 */
#include "lib/multiplatform/ExternalAPI.h"

#include <utility>

#include "lib/multiplatform/ads/AdsAPI.h"
#include "lib/multiplatform/analytics/AnalyticsAPI.h"
#include "lib/multiplatform/apple/AppleSignInAPI.h"
#include "lib/multiplatform/banners/BannersAPI.h"
#include "lib/multiplatform/config/ConfigAPI.h"
#include "lib/multiplatform/device/DeviceAPI.h"
#include "lib/multiplatform/errors/ErrorAPI.h"
#include "lib/multiplatform/facebook/FacebookAPI.h"
#include "lib/multiplatform/gamecenter/GameCenterAPI.h"
#include "lib/multiplatform/network/NetworkAPI.h"
#include "lib/multiplatform/offerwall/OfferWallAPI.h"
#include "lib/multiplatform/payment/PaymentAPI.h"
#include "lib/multiplatform/privacy/PrivacyAPI.h"
#include "lib/multiplatform/push/PushAPI.h"
#include "lib/multiplatform/rating/RatingAPI.h"
#include "lib/multiplatform/share/ShareAPI.h"
#include "lib/multiplatform/twitter/TwitterAPI.h"
#include "lib/multiplatform/videos/VideosAPI.h"

namespace lib {

ExternalAPI::ExternalAPI(std::shared_ptr<rt::Stage> stage) {
    // The device comes first, so that services linked after it already find it when setExternal
    // runs.
    setDevice(std::make_shared<DeviceAPI>(std::move(stage)));
    setNetwork(std::make_shared<NetworkAPI>());
    setPayment(std::make_shared<PaymentAPI>());
    setPush(std::make_shared<PushAPI>());
    // Config, banners and rating start empty and stay so until a caller sets them; users of these
    // slots must expect null.
    setConfig(nullptr);
    setAnalytics(std::make_shared<AnalyticsAPI>());
    setAds(std::make_shared<AdsAPI>());
    setBanners(nullptr);
    setOfferwall(std::make_shared<OfferWallAPI>());
    setVideos(std::make_shared<VideosAPI>());
    setAppleSignIn(std::make_shared<AppleSignInAPI>());
    setFacebook(std::make_shared<FacebookAPI>());
    setTwitter(std::make_shared<TwitterAPI>());
    setGamecenter(std::make_shared<GameCenterAPI>());
    setPrivacy(std::make_shared<PrivacyAPI>());
    setShare(std::make_shared<ShareAPI>());
    setError(std::make_shared<ErrorAPI>());
    setRating(nullptr);
}

ExternalAPI::~ExternalAPI() {
    forEachSlot([this](ExternalBaseAPI* s) {
        // Services are shared and may outlive this object, so their pointer to it is cleared. One
        // that has since been linked to another ExternalAPI is left alone.
        if (s && s->external() == this) s->setExternal(nullptr);
    });
}

template <class T>
void ExternalAPI::link(std::shared_ptr<T>& slot, std::shared_ptr<T> value) {
    // The back pointer is set before the slot changes, so during setExternal the slot still holds
    // the previous service. A null value just empties the slot.
    if (value) value->setExternal(this);
    slot = std::move(value);
}

template <class F>
void ExternalAPI::forEachSlot(F&& f) const {
    // Empty slots are passed on as null, so each callback must check. A new service slot has to be
    // listed here, or the destructor and setDevice would pass over it.
    ExternalBaseAPI* const all[] = {_device.get(),   _network.get(),     _payment.get(),   _push.get(),
                                    _config.get(),   _analytics.get(),   _ads.get(),       _banners.get(),
                                    _offerwall.get(), _videos.get(),     _appleSignIn.get(), _facebook.get(),
                                    _twitter.get(),  _gamecenter.get(),  _rating.get(),    _privacy.get(),
                                    _share.get(),    _error.get()};
    for (ExternalBaseAPI* s : all) f(s);
}

void ExternalAPI::setDevice(std::shared_ptr<DeviceAPI> value) {
    // The old device is disposed while still in its slot. Setting the same device again skips
    // this, but still links everything anew.
    if (_device && _device != value) _device->dispose();
    link(_device, std::move(value));
    // Services that listen to the device subscribe again, now to the new one.
    forEachSlot([this](ExternalBaseAPI* s) {
        // Must follow the link above, since a service that looks up the device here has to find
        // the new one. The device itself was linked there and is skipped.
        if (s && s != _device.get() && s->external() == this) s->setExternal(this);
    });
}

// Unlike setDevice, this setter and those below neither dispose the service they replace nor link
// the others again.
void ExternalAPI::setNetwork(std::shared_ptr<NetworkAPI> value) { link(_network, std::move(value)); }
void ExternalAPI::setPayment(std::shared_ptr<PaymentAPI> value) { link(_payment, std::move(value)); }
void ExternalAPI::setPush(std::shared_ptr<PushAPI> value) { link(_push, std::move(value)); }
void ExternalAPI::setConfig(std::shared_ptr<ConfigAPI> value) { link(_config, std::move(value)); }
void ExternalAPI::setAnalytics(std::shared_ptr<AnalyticsAPI> value) { link(_analytics, std::move(value)); }
void ExternalAPI::setAds(std::shared_ptr<AdsAPI> value) { link(_ads, std::move(value)); }
void ExternalAPI::setBanners(std::shared_ptr<BannersAPI> value) { link(_banners, std::move(value)); }
void ExternalAPI::setOfferwall(std::shared_ptr<OfferWallAPI> value) { link(_offerwall, std::move(value)); }
void ExternalAPI::setVideos(std::shared_ptr<VideosAPI> value) { link(_videos, std::move(value)); }
void ExternalAPI::setAppleSignIn(std::shared_ptr<AppleSignInAPI> value) { link(_appleSignIn, std::move(value)); }
void ExternalAPI::setFacebook(std::shared_ptr<FacebookAPI> value) { link(_facebook, std::move(value)); }
void ExternalAPI::setTwitter(std::shared_ptr<TwitterAPI> value) { link(_twitter, std::move(value)); }
void ExternalAPI::setGamecenter(std::shared_ptr<GameCenterAPI> value) { link(_gamecenter, std::move(value)); }
void ExternalAPI::setRating(std::shared_ptr<RatingAPI> value) { link(_rating, std::move(value)); }
void ExternalAPI::setPrivacy(std::shared_ptr<PrivacyAPI> value) { link(_privacy, std::move(value)); }
void ExternalAPI::setShare(std::shared_ptr<ShareAPI> value) { link(_share, std::move(value)); }
void ExternalAPI::setError(std::shared_ptr<ErrorAPI> value) { link(_error, std::move(value)); }

void ExternalAPI::dispose() {
    if (disposed_) return;
    // Set before any service is disposed, so a call back into dispose from one of them returns at
    // once.
    disposed_ = true;
    // The order is fixed and differs from the slot list: payment goes first, network and push go
    // before the device, and config goes last. The pointers are borrowed; the slots keep their
    // services after this call.
    ExternalBaseAPI* const order[] = {_payment.get(),   _appleSignIn.get(), _facebook.get(), _network.get(),
                                      _push.get(),      _device.get(),      _analytics.get(), _ads.get(),
                                      _banners.get(),   _offerwall.get(),   _videos.get(),   _twitter.get(),
                                      _rating.get(),    _privacy.get(),     _config.get()};
    for (ExternalBaseAPI* s : order)
        if (s) s->dispose();
}

}  // namespace lib
