/*
 * Keeps a cached reachability and Wi-Fi state, read at construction and again on each change
 * signal, so isConnected and isConnectedWifi answer without calling the extension. Listening
 * starts only with a supported extension and ends on dispose or destruction.
 */
#include "lib/multiplatform/network/NetworkAPIMobile.h"

#include <exception>
#include <utility>

#include "lib/log/Log.h"
#include "lib/multiplatform/CoreMobileIntializer.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.network::NetworkAPIMobile");
    return log;
}
}  // namespace

NetworkAPIMobile::NetworkAPIMobile(std::shared_ptr<rt::NetworkInfo> extension) : extension_(std::move(extension)) {
    const bool supported = extension_ && extension_->isSupported();
    logger()->info("NetworkInfo supported:", supported);
    CoreMobileIntializer::create();
    if (!supported) return;
    update();
    // Captures a bare this, so the destructor has to remove the listener.
    slot_ = extension_->networkChanged.add([this] { onNetworkChanged(); });
}

NetworkAPIMobile::~NetworkAPIMobile() { stopListening(); }

void NetworkAPIMobile::update() {
    try {
        // Both answers go to locals first: if the second call throws, neither field has changed.
        const bool connected = extension_->isReachable();
        const bool wifi = connected && !extension_->isMobileLink();
        _isConnected = connected;
        _isConnectedWifi = wifi;
        logger()->info("isConnected:", _isConnected, "isConnectedWifi", _isConnectedWifi);
    } catch (...) {
        logger()->error("update failed", rt::valueOfException(std::current_exception()));
    }
}

void NetworkAPIMobile::onNetworkChanged() {
    // Reading the values for the log may throw; it is caught here so that the update and the
    // dispatch still follow.
    try {
        logger()->info("onNetworkChanged:", extension_->isReachable(), extension_->isMobileLink());
    } catch (...) {
        logger()->info("onNetworkChanged:", rt::valueOfException(std::current_exception()));
    }
    update();
    signalChanged.dispatch(_isConnected);
}

void NetworkAPIMobile::stopListening() {
    if (slot_ && extension_) extension_->networkChanged.remove(slot_);
    // Zero marks no listener, so the destructor finds nothing to remove after dispose.
    slot_ = 0;
}

void NetworkAPIMobile::dispose() {
    stopListening();
    NetworkAPI::dispose();
}

}  // namespace lib
