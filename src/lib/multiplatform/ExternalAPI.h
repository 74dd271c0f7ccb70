// The service locator: one slot per platform service, each filled with its portable default at
// construction and replaced by the build's own services at start.
#pragma once

#include <memory>

namespace rt {
class Stage;
}

namespace lib {

class ExternalBaseAPI;
class DeviceAPI;
class NetworkAPI;
class PaymentAPI;
class PushAPI;
class ConfigAPI;
class AnalyticsAPI;
class AdsAPI;
class BannersAPI;
class OfferWallAPI;
class VideosAPI;
class AppleSignInAPI;
class FacebookAPI;
class TwitterAPI;
class GameCenterAPI;
class RatingAPI;
class PrivacyAPI;
class ShareAPI;
class ErrorAPI;

// Owns the services in its slots. Every setter links a service that is not null (its external
// becomes this locator) and keeps the previous occupant as it is, except the device setter, which
// disposes the device it replaces and links the other services again so that those following the
// device's signals follow the new one.
class ExternalAPI {
public:
    // Fills every slot but config, banners and rating with its default, device first.
    explicit ExternalAPI(std::shared_ptr<rt::Stage> stage);
    // Unlinks the services that still point at this locator.
    ~ExternalAPI();
    ExternalAPI(const ExternalAPI&) = delete;
    ExternalAPI& operator=(const ExternalAPI&) = delete;

    const std::shared_ptr<DeviceAPI>& device() const { return _device; }
    void setDevice(std::shared_ptr<DeviceAPI> value);
    const std::shared_ptr<NetworkAPI>& network() const { return _network; }
    void setNetwork(std::shared_ptr<NetworkAPI> value);
    const std::shared_ptr<PaymentAPI>& payment() const { return _payment; }
    void setPayment(std::shared_ptr<PaymentAPI> value);
    const std::shared_ptr<PushAPI>& push() const { return _push; }
    void setPush(std::shared_ptr<PushAPI> value);
    const std::shared_ptr<ConfigAPI>& config() const { return _config; }
    void setConfig(std::shared_ptr<ConfigAPI> value);
    const std::shared_ptr<AnalyticsAPI>& analytics() const { return _analytics; }
    void setAnalytics(std::shared_ptr<AnalyticsAPI> value);
    const std::shared_ptr<AdsAPI>& ads() const { return _ads; }
    void setAds(std::shared_ptr<AdsAPI> value);
    const std::shared_ptr<BannersAPI>& banners() const { return _banners; }
    void setBanners(std::shared_ptr<BannersAPI> value);
    const std::shared_ptr<OfferWallAPI>& offerwall() const { return _offerwall; }
    void setOfferwall(std::shared_ptr<OfferWallAPI> value);
    const std::shared_ptr<VideosAPI>& videos() const { return _videos; }
    void setVideos(std::shared_ptr<VideosAPI> value);
    const std::shared_ptr<AppleSignInAPI>& appleSignIn() const { return _appleSignIn; }
    void setAppleSignIn(std::shared_ptr<AppleSignInAPI> value);
    const std::shared_ptr<FacebookAPI>& facebook() const { return _facebook; }
    void setFacebook(std::shared_ptr<FacebookAPI> value);
    const std::shared_ptr<TwitterAPI>& twitter() const { return _twitter; }
    void setTwitter(std::shared_ptr<TwitterAPI> value);
    const std::shared_ptr<GameCenterAPI>& gamecenter() const { return _gamecenter; }
    void setGamecenter(std::shared_ptr<GameCenterAPI> value);
    const std::shared_ptr<RatingAPI>& rating() const { return _rating; }
    void setRating(std::shared_ptr<RatingAPI> value);
    const std::shared_ptr<PrivacyAPI>& privacy() const { return _privacy; }
    void setPrivacy(std::shared_ptr<PrivacyAPI> value);
    const std::shared_ptr<ShareAPI>& share() const { return _share; }
    void setShare(std::shared_ptr<ShareAPI> value);
    const std::shared_ptr<ErrorAPI>& error() const { return _error; }
    void setError(std::shared_ptr<ErrorAPI> value);

    // Disposes payment, appleSignIn, facebook, network, push, device, analytics, ads, banners,
    // offerwall, videos, twitter, rating, privacy and config, in that order, skipping empty slots;
    // gamecenter, share and error are left as they are. The slots keep their services. A second
    // call does nothing.
    void dispose();

private:
    template <class T>
    void link(std::shared_ptr<T>& slot, std::shared_ptr<T> value);
    // Every occupant in declaration order, empty slots included.
    template <class F>
    void forEachSlot(F&& f) const;

    std::shared_ptr<DeviceAPI> _device;
    std::shared_ptr<NetworkAPI> _network;
    std::shared_ptr<PaymentAPI> _payment;
    std::shared_ptr<PushAPI> _push;
    std::shared_ptr<ConfigAPI> _config;
    std::shared_ptr<AnalyticsAPI> _analytics;
    std::shared_ptr<AdsAPI> _ads;
    std::shared_ptr<BannersAPI> _banners;
    std::shared_ptr<OfferWallAPI> _offerwall;
    std::shared_ptr<VideosAPI> _videos;
    std::shared_ptr<AppleSignInAPI> _appleSignIn;
    std::shared_ptr<FacebookAPI> _facebook;
    std::shared_ptr<TwitterAPI> _twitter;
    std::shared_ptr<GameCenterAPI> _gamecenter;
    std::shared_ptr<RatingAPI> _rating;
    std::shared_ptr<PrivacyAPI> _privacy;
    std::shared_ptr<ShareAPI> _share;
    std::shared_ptr<ErrorAPI> _error;
    bool disposed_ = false;
};

}  // namespace lib
