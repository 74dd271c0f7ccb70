/*
 * Turns the extension's two callbacks, authorisation status and identifier signal, into one
 * promise. All of them settle copies of a single Deferred, so they need nothing from the provider
 * itself. The provider keeps only the slot, which it removes when it is destroyed.
 */
#include "lib/multiplatform/device/id/DeviceIdProviderAdvertisingId.h"

#include <exception>
#include <stdexcept>

#include "lib/log/Log.h"
#include "lib/multiplatform/CoreMobileIntializer.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.device.id::DeviceIdProviderAdvertisingId");
    return log;
}
}  // namespace

DeviceIdProviderAdvertisingId::DeviceIdProviderAdvertisingId(std::shared_ptr<rt::AdvertisingIdExtension> extension,
                                                             std::shared_ptr<DeviceIDProvider> fallback)
    : DeviceIDProvider(std::move(fallback)), extension_(std::move(extension)) {
    CoreMobileIntializer::create();
}

DeviceIdProviderAdvertisingId::~DeviceIdProviderAdvertisingId() {
    // A slot is set only after the extension proved non-null, so this test covers the pointer as
    // well.
    if (slot_) extension_->signalIdentifier.remove(slot_);
}

Promise DeviceIdProviderAdvertisingId::getId() {
    if (deferred_) return deferred_->promise();
    deferred_.emplace();
    const Deferred deferred = *deferred_;
    try {
        if (!extension_ || !extension_->isSupported()) throw std::runtime_error("advertising-id extension unsupported");
        // Added before the authorisation is asked for, so that an identifier sent at once is not
        // missed.
        slot_ = extension_->signalIdentifier.add([deferred](const std::string& id) {
            logger()->info("getId: device ID:", id);
            deferred.resolve(id);
        });
        // The callback is handed to the extension itself; a strong pointer in it could make the
        // extension keep itself alive.
        std::weak_ptr<rt::AdvertisingIdExtension> extension = extension_;
        extension_->requestAuthorisation([extension, deferred](const std::string& status) {
            if (status != rt::AdvertisingIdExtension::AUTHORISED) {
                logger()->error("getId: tracking refused by user");
                // A refusal is an answer, not a failure: isValidId() of the base takes null, so no
                // fallback is asked.
                deferred.resolve(nullptr);
                return;
            }
            try {
                if (auto e = extension.lock()) e->requestIdentifier();
            } catch (...) {
                logger()->error("getId: failed", rt::valueOfException(std::current_exception()));
            }
        });
    } catch (...) {
        logger()->error("getId: failed", rt::valueOfException(std::current_exception()));
    }
    return deferred.promise();
}

}  // namespace lib
