/*
 * Loads and shows interstitials through the shared IronSource instance, turning its signals into
 * the base class's promises. A load sets `ready`, which showAd requires and uses up, so another
 * getAd must follow before the next show. Listeners exist only while a load or show is pending.
 */
#include "lib/multiplatform/ads/services/AdsServiceIronSource.h"

#include <exception>
#include <utility>

#include "lib/log/Log.h"
#include "lib/multiplatform/ads/services/IronSourceInstance.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.ads.services::AdsServiceIronSource");
    return log;
}
}  // namespace

AdsServiceIronSource::AdsServiceIronSource(std::shared_ptr<IronSourceInstance> ironSource)
    : AdsService("AdsServiceIronSource"), ironSource_(std::move(ironSource)) {
    placementPrefix = ironSource_->placementPrefix;
}

AdsServiceIronSource::~AdsServiceIronSource() {
    // The listeners hold a plain pointer to this object, so they must be gone before it is
    // destroyed.
    dispose();
}

void AdsServiceIronSource::dispose() {
    stopLoadListening();
    stopShowListening();
}

void AdsServiceIronSource::setUserId(const std::string& userId) {
    ironSource_->setUserId(userId);
}

std::string AdsServiceIronSource::getPlacement(const std::string& placement) const {
    return AdsService::getPlacement(placement.empty() ? "DefaultInterstitial" : placement);
}

void AdsServiceIronSource::stopLoadListening() {
    // The slots are matched by position, so this order must follow the order of the add calls in
    // getAd.
    if (auto m = ironSource_->instance(); m && loadSlots_.size() == 2) {
        m->interstitialReady.remove(loadSlots_[0]);
        m->interstitialLoadFailed.remove(loadSlots_[1]);
    }
    loadSlots_.clear();
    loading_ = false;
}

void AdsServiceIronSource::stopShowListening() {
    if (auto m = ironSource_->instance(); m && showSlots_.size() == 5) {
        m->interstitialOpened.remove(showSlots_[0]);
        m->interstitialClosed.remove(showSlots_[1]);
        m->interstitialShowSucceeded.remove(showSlots_[2]);
        m->interstitialShowFailed.remove(showSlots_[3]);
        m->interstitialClicked.remove(showSlots_[4]);
    }
    showSlots_.clear();
}

Promise AdsServiceIronSource::getAd(const std::string& placement) {
    logger()->info("getAd:", getPlacement(placement));
    if (ready) return searchComplete(true);
    auto m = ironSource_->instance();
    if (!m) return Promise::rejectedWith("notReady");
    if (!loading_) {
        // One pair of listeners serves every request waiting on this load.
        loading_ = true;
        // The listeners and the deferred are set up before loadInterstitial, so that an immediate
        // answer is not lost. Each listener updates `ready` and ends the listening before it
        // settles the promise, so a callback that calls getAd again starts from a clean state.
        loadSlots_ = {m->interstitialReady.add([this] {
                          ready = true;
                          stopLoadListening();
                          searchComplete(true);
                      }),
                      m->interstitialLoadFailed.add([this](const std::string& json) {
                          logger()->warn("getAd: load failed", IronSourceInstance::failureOf(json));
                          ready = false;
                          stopLoadListening();
                          searchComplete(false);
                      })};
        ready = false;
        loadPromise_ = searchStart();
        m->loadInterstitial();
        return *loadPromise_;
    }
    ready = false;
    // A request made during a load asks for the load again but shares the first request's promise,
    // so one answer settles both.
    m->loadInterstitial();
    return *loadPromise_;
}

Promise AdsServiceIronSource::showAd(const std::string& placement) {
    const std::string p = getPlacement(placement);
    logger()->info("showAd:", p);
    if (!ready) {
        logger()->info("showAd: no ad loaded");
        return Promise::rejectedWith("notReady");
    }
    auto m = ironSource_->instance();
    if (!m) return Promise::rejectedWith("notReady");
    ready = false;
    stopShowListening();
    // The first of closed, failed or clicked removes all five listeners and decides the result: a
    // click followed by a close counts as clicked. The order of the slots must match
    // stopShowListening.
    showSlots_ = {m->interstitialOpened.add([] { logger()->info("showAd: opened"); }),
                  m->interstitialClosed.add([this] {
                      stopShowListening();
                      showComplete(false);
                  }),
                  m->interstitialShowSucceeded.add([] { logger()->info("showAd: show succeeded"); }),
                  m->interstitialShowFailed.add([this](const std::string& json) {
                      const rt::Value failure = IronSourceInstance::failureOf(json);
                      logger()->warn("showAd: show failed", failure);
                      stopShowListening();
                      showFailed(failure);
                  }),
                  m->interstitialClicked.add([this] {
                      stopShowListening();
                      showComplete(true);
                  })};
    // The deferred must exist before the call, as an immediate signal would otherwise settle a
    // different one from the promise returned here.
    Promise shown = showStart();
    m->showInterstitial(p);
    return shown;
}

}  // namespace lib
