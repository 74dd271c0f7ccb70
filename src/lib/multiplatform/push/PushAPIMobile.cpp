/*
 * Registers the device for notifications and schedules or cancels local ones through the platform
 * extension. registerDevice checks the authorisation status and either registers at once, rejects,
 * or asks the player and leaves the answer to onAuthorisationChanged. Both routes settle the one
 * shared _registerDeferred. Exceptions from the extension's calls are caught and become a log
 * line, a rejection or a plain false.
 */
#include "lib/multiplatform/push/PushAPIMobile.h"

#include <exception>
#include <utility>

#include "lib/Err.h"
#include "lib/log/Log.h"
#include "lib/multiplatform/CoreMobileIntializer.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.push::PushAPIMobile");
    return log;
}
constexpr const char* CHANNEL_ID = "default";
}  // namespace

PushAPIMobile::PushAPIMobile(std::shared_ptr<rt::Notifications> extension, std::optional<std::string>)
    : extension_(std::move(extension)) {
    CoreMobileIntializer::create();
    try {
        if (extension_) extension_->setup({{CHANNEL_ID, "Default"}});
        logger()->info("init: supported", isAvailable());
    } catch (...) {
        logger()->error("init: notifications failed", rt::valueOfException(std::current_exception()));
    }
}

PushAPIMobile::~PushAPIMobile() { stopListening(); }

bool PushAPIMobile::isAvailable() const {
    try {
        return extension_ && extension_->isSupported();
    } catch (...) {
        return false;
    }
}

Promise PushAPIMobile::registerDevice() {
    logger()->info("register");
    // Only a pending registration is shared. Once it has settled, the next call starts anew and
    // reads the status again, so a changed permission is noticed.
    if (_registerDeferred && !_registerDeferred->promise().completed()) return _registerDeferred->promise();
    _registerDeferred.emplace();
    const Deferred deferred = *_registerDeferred;
    try {
        if (!extension_) throw std::runtime_error("no notifications extension");
        const std::string status = extension_->authorisationStatus();
        if (status == rt::Notifications::AUTHORISED) {
            performRegister();
        } else if (status == rt::Notifications::NOT_DETERMINED) {
            // The listener goes in before the request, so an answer given during the call is not
            // missed. The slot test keeps repeated registrations from adding a second listener.
            if (!authorisationSlot_)
                authorisationSlot_ =
                    extension_->authorisationChanged.add([this](const std::string& s) { onAuthorisationChanged(s); });
            extension_->requestAuthorisation();
        } else {
            logger()->info("already rejected");
            deferred.reject(Err::PUSH_REGISTRATION_REJECTED);
        }
    } catch (...) {
        logger()->error("register: failed", rt::valueOfException(std::current_exception()));
        deferred.reject(Err::PUSH_REGISTRATION_ERROR);
    }
    return deferred.promise();
}

void PushAPIMobile::onAuthorisationChanged(const std::string& status) {
    if (!_registerDeferred) return;
    try {
        if (status == rt::Notifications::AUTHORISED) {
            performRegister();
        } else {
            _registerDeferred->reject(Err::PUSH_REGISTRATION_REJECTED);
        }
    } catch (...) {
        logger()->error("register: failed", rt::valueOfException(std::current_exception()));
        _registerDeferred->reject(Err::PUSH_REGISTRATION_ERROR);
    }
}

// Both callers make sure that the extension and the deferred exist. The promise resolves only
// after the extension call returns; if that throws, the caller's catch rejects with
// PUSH_REGISTRATION_ERROR.
void PushAPIMobile::performRegister() {
    logger()->info("performRegister");
    extension_->registerForNotifications();
    _registerDeferred->resolve(true);
}

void PushAPIMobile::cancelLocalNotification(std::int32_t notificationId) {
    try {
        if (extension_) extension_->cancel(notificationId);
    } catch (...) {
        logger()->error("cancelLocalNotification: failed", rt::valueOfException(std::current_exception()));
    }
}

void PushAPIMobile::cancelAllLocalNotifications() {
    try {
        if (extension_) extension_->cancelAll();
    } catch (...) {
        logger()->error("cancelAllLocalNotifications: failed", rt::valueOfException(std::current_exception()));
    }
}

void PushAPIMobile::sendLocalNotification(std::int32_t notificationId, const std::string& title,
                                          const std::string& message, double milliseconds) {
    // Cancelling first means that if scheduling then fails, the earlier notification with this id
    // is gone too.
    cancelLocalNotification(notificationId);
    logger()->debug("sendLocalNotification:", notificationId, title, message, milliseconds);
    try {
        if (!extension_) throw std::runtime_error("no notifications extension");
        // The extension is given the delay in seconds: 1500 milliseconds become 1.5. The channel
        // must be the one set up in the constructor.
        extension_->schedule({notificationId, milliseconds * 0.001, title, message, CHANNEL_ID});
    } catch (...) {
        logger()->error("sendLocalNotification: failed", rt::valueOfException(std::current_exception()));
    }
}

// The listener captures this, so it has to be removed before the object goes away. Setting the
// slot to 0 makes a second call harmless, as when the destructor follows dispose.
void PushAPIMobile::stopListening() {
    if (authorisationSlot_ && extension_) extension_->authorisationChanged.remove(authorisationSlot_);
    authorisationSlot_ = 0;
}

void PushAPIMobile::dispose() {
    stopListening();
    PushAPI::dispose();
}

}  // namespace lib
