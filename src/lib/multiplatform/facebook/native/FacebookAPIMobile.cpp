/*
 * Turns the answers of the platform's login, request and share dialogs, which arrive as signals,
 * into promises. A dialog call first hooks its three signals through listenOnce, then shows the
 * dialog; whichever answer comes first settles the promise. Login goes through loginRead, which
 * may open a dialog, and loginSuccess, which stores the token and expiry that the base's graph
 * calls and the session test in request depend on. Cancelling and failing both reach the caller as
 * "cancelled"; the log tells them apart.
 */
#include "lib/multiplatform/facebook/native/FacebookAPIMobile.h"

#include <exception>
#include <utility>
#include <vector>

#include "lib/Err.h"
#include "lib/loading/LoaderFolder.h"
#include "lib/loading/StorageFolder.h"
#include "lib/log/Log.h"
#include "lib/multiplatform/CoreMobileIntializer.h"
#include "lib/promise/Deferred.h"
#include "lib/utils/TimeUtils.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.facebook.native::FacebookAPIMobile");
    return log;
}

// 24 hours (24 * 3600 * 1000), used when the token states no expiry. With the base's five-minute
// margin such a session counts as valid for 23 hours 55 minutes.
constexpr double DEFAULT_SESSION_MS = 86400000;

// Listens to the three answers of one dialog; the first settles the deferred and removes all
// three listeners. The listeners live in the extension and hold no pointer to it.
template <class Complete, class Cancel, class Fail, class OnComplete, class OnFail>
void listenOnce(Complete& complete, Cancel& cancel, Fail& fail, OnComplete onComplete, OnFail onFail) {
    struct Slots {
        rt::SlotId complete = 0, cancel = 0, fail = 0;
    };
    // Shared because the closures are built before the ids are known: each one sees the ids filled
    // in by the three add calls below.
    auto slots = std::make_shared<Slots>();
    auto removeAll = [&complete, &cancel, &fail, slots] {
        complete.remove(slots->complete);
        cancel.remove(slots->cancel);
        fail.remove(slots->fail);
    };
    slots->complete = complete.add([removeAll, onComplete](const auto&... args) {
        removeAll();
        onComplete(args...);
    });
    // An empty text stands for a cancel; the failure handlers of the callers skip the log on it.
    slots->cancel = cancel.add([removeAll, onFail] {
        removeAll();
        onFail(std::string());
    });
    slots->fail = fail.add([removeAll, onFail](const auto&... args) {
        removeAll();
        // Joins the signal's arguments with spaces, so 190 and "denied" give "190 denied". No text
        // at all becomes "error", since an empty one would read as a cancel.
        std::string error;
        ((error += (error.empty() ? "" : " ") + rt::Value(args).toString()), ...);
        onFail(error.empty() ? std::string("error") : error);
    });
}
}  // namespace

FacebookAPIMobile::FacebookAPIMobile(std::shared_ptr<rt::SocialLogin> extension, std::optional<std::string> appId,
                                     std::optional<std::string> appName, bool,
                                     std::optional<std::string> graphPrefix)
    : FacebookAPIProxy(std::move(appId), std::move(appName), std::move(graphPrefix)),
      extension_(std::move(extension)) {
    CoreMobileIntializer::create();
    try {
        // Called during construction, so this class's version runs even if a subclass overrides
        // it.
        if (isAvailable()) {
            extension_->init();
            logger()->info("facebook init ok");
        }
    } catch (...) {
        logger()->error("facebook init failed", rt::valueOfException(std::current_exception()));
    }
}

std::shared_ptr<AssetFolder> FacebookAPIMobile::createPictureFolder() {
    return std::make_shared<StorageFolder>("facebook/", std::make_shared<LoaderFolder>());
}

bool FacebookAPIMobile::isAvailable() const { return extension_ && extension_->isSupported(); }

bool FacebookAPIMobile::openGraphEnabled() const {
    // isAvailable comes before isGranted because it also rules out a null extension.
    return FacebookAPI::openGraphEnabled() && isAvailable() && extension_->isGranted("publish_actions");
}

Promise FacebookAPIMobile::login(bool forceReconnection) {
    if (!extension_) return Promise::rejectedWith(Err::NOT_READY);
    // Holds the service alive until the promise chain settles. The object must already be owned by
    // a shared_ptr.
    auto self = std::static_pointer_cast<FacebookAPIMobile>(shared_from_this());
    const auto viaDialog = [self](const rt::Value&) -> rt::Value {
        return self->loginRead().then([self](const rt::Value&) -> rt::Value { return self->loginSuccess(); });
    };
    // The rejection is only a switch: it sends a login that is forced or not live into viaDialog,
    // the same way as a live login whose loginSuccess fails.
    const Promise live = extension_->isLoggedIn() && !forceReconnection ? loginSuccess()
                                                                        : Promise::rejectedWith("no live login");
    // With no success handler, the result of a live login passes straight through.
    return live.then({}, viaDialog).otherwise([](const rt::Value& e) -> rt::Value {
        logger()->warn("login: failed", e);
        // Rethrown, as returning normally would turn the failure into a success.
        throw rt::Thrown(e);
    });
}

Promise FacebookAPIMobile::loginRead() {
    if (extension_->isLoggedIn()) return Promise::resolvedWith(true);
    std::vector<std::string> permissions = {"email"};
    // Asked for only with the switch that getFriends also needs to return anything.
    if (withFriends) permissions.emplace_back("user_friends");
    return openLogin(permissions);
}

Promise FacebookAPIMobile::openLogin(const std::vector<std::string>& permissions) {
    Deferred result;
    // Not an owning pointer: the listener is stored in the extension, and a shared_ptr there would
    // keep the extension alive through itself.
    rt::SocialLogin* ext = extension_.get();
    listenOnce(
        ext->loginSucceeded, ext->loginCancelled, ext->loginFailed,
        [result, ext] {
            const auto token = ext->accessToken();
            logger()->info("login: success", token.userId, token.expirationTime);
            result.resolve(true);
        },
        [result](const std::string& error) {
            if (!error.empty()) logger()->warn("Session open error: " + error);
            result.reject(Err::CANCELLED);
        });
    // A throw from logIn rejects like a cancelled dialog, so callers get a promise and no
    // exception.
    try {
        ext->logIn(permissions);
    } catch (...) {
        logger()->warn("Session open error: " + rt::valueOfException(std::current_exception()).toString());
        result.reject(Err::CANCELLED);
    }
    return result.promise();
}

Promise FacebookAPIMobile::loginSuccess() {
    const auto token = extension_->accessToken();
    // Token and expiry are set before getInfo, whose graph call rejects "session_expired" without
    // a valid session.
    _accessToken = token.token;
    _expiryTime = token.expirationTime > 0 ? token.expirationTime : TimeUtils::now() + DEFAULT_SESSION_MS;
    auto self = std::static_pointer_cast<FacebookAPIMobile>(shared_from_this());
    return getInfo().then(
        [self](const rt::Value& profile) -> rt::Value {
            return rt::Value::object({{"id", profile.get("id").toString()}, {"token", *self->_accessToken}});
        },
        [self](const rt::Value& e) -> rt::Value {
            logger()->warn("loginSuccess: failed", e);
            // Ends the login whose profile could not be read, so that the loginRead that login
            // runs next does not take it as live and opens the dialog.
            self->extension_->logOut();
            throw rt::Thrown(e);
        });
}

Promise FacebookAPIMobile::hasPermissions(const std::string& list) {
    if (!extension_) return Promise::resolvedWith(false);
    // One missing name answers false; an empty list has no names and answers true.
    for (const auto& name : splitList(list))
        if (!extension_->isGranted(name)) return Promise::resolvedWith(false);
    return Promise::resolvedWith(true);
}

Promise FacebookAPIMobile::withPermissions(const std::string& list) {
    logger()->info("withPermissions:", list);
    auto self = std::static_pointer_cast<FacebookAPIMobile>(shared_from_this());
    return hasPermissions(list).then([self, list](const rt::Value& has) -> rt::Value {
        if (has.boolOr(false)) return true;
        // Asks for the whole list, names already granted included.
        return self->openLogin(splitList(list));
    });
}

void FacebookAPIMobile::logout() {
    if (extension_) extension_->logOut();
}

Promise FacebookAPIMobile::request(const std::string& message, const std::string& data, const std::string& ids) {
    if (!isSessionValid()) return Promise::rejectedWith(Err::FACEBOOK_SESSION_EXPIRED);
    // Limited once, so the dialog and the answer use the same recipients: of 80 ids, 50 are
    // picked, shown and resolved.
    const std::string limited = getLimitedRequestIds(ids);
    logger()->info("request:", message, limited, data);
    const std::vector<std::string> recipients = splitList(limited);
    Deferred result;
    rt::SocialLogin* ext = extension_.get();
    listenOnce(
        ext->requestCompleted, ext->requestCancelled, ext->requestFailed,
        [result, recipients] {
            rt::Value to = rt::Value::array();
            for (const auto& id : recipients) to.push(id);
            result.resolve(rt::Value::object({{"to", to}}));
        },
        [result](const std::string& error) {
            if (!error.empty()) logger()->warn("requests: error", error);
            result.reject(Err::CANCELLED);
        });
    ext->showGameRequest(recipients, message, data);
    return result.promise();
}

// Title, message and picture are ignored; the dialog gets the url, the ref and the recipients.
Promise FacebookAPIMobile::share(const std::string&, const std::string&, const std::string& url, const std::string&,
                                 const std::string& to, const std::string& ref) {
    if (!extension_ || !extension_->canShowLinkShare()) {
        logger()->warn("share not possible");
        return Promise::rejectedWith(Err::CANCELLED);
    }
    Deferred result;
    rt::SocialLogin* ext = extension_.get();
    listenOnce(
        ext->shareCompleted, ext->shareCancelled, ext->shareFailed,
        [result](const std::string& postId) { result.resolve(postId); },
        [result](const std::string& error) {
            if (!error.empty()) logger()->warn("requests: error", error);
            result.reject(Err::CANCELLED);
        });
    // An empty "to" gives no recipients, as splitList returns none for it.
    ext->showLinkShare(url, ref, splitList(to));
    return result.promise();
}

}  // namespace lib
