// Error values whose message is a code text, with an optional detail.
#pragma once

#include <string>

#include "runtime/Value.h"

namespace lib {

// An error whose message is one of the codes below and whose data holds an optional detail
// (the URL or path of a file). Held in an rt::Value as std::shared_ptr<Err>; it compares with
// code texts by its text form, so code that can get either form tests for an Err and reads its
// message.
class Err : public rt::Error {
public:
    // General
    static constexpr const char* REBOOTING = "rebooting";
    static constexpr const char* ABSTRACT = "abstract";
    static constexpr const char* CANCELLED = "cancelled";
    static constexpr const char* TIMEOUT = "timeout";
    static constexpr const char* UNKNOWN_ERROR = "unknownError";
    static constexpr const char* NOT_READY = "notReady";
    static constexpr const char* NOT_FOUND = "notFound";
    static constexpr const char* INVALID_DATA = "invalidData";
    // Network and requests
    static constexpr const char* NETWORK_NOT_CONNECTED = "network.notConnected";
    static constexpr const char* REQUEST_FAILED = "request.failed";
    static constexpr const char* REQUEST_NODATA_NOERROR = "request.nodata.noerror";
    static constexpr const char* REQUEST_INVALID_DATA = "request.invalidData";
    static constexpr const char* REQUEST_EXPIRED = "request.expired";
    // Server session
    static constexpr const char* FORCE_REBOOT = "force_reboot";
    static constexpr const char* SESSION_EXPIRED = "session_expired";
    static constexpr const char* SERVER_REBOOTING = "serverIsLoading";
    // Connection
    static constexpr const char* CONNECT_BAD_LOGIN = "connect.badLogin";
    static constexpr const char* CONNECT_CHANGE_ACCOUNT = "connect.changeAccount";
    static constexpr const char* CONNECT_CLEAN_SHARED = "connect.cleanShared";
    // Payment
    static constexpr const char* PAYMENT_ITEMS_TIMEOUT = "payment.itemsTimeout";
    static constexpr const char* PAYMENT_ITEM_NOT_LOADED = "payment.itemNotLoaded";
    static constexpr const char* PAYMENT_INVALID_RECEIPT = "payment.invalidReceipt";
    static constexpr const char* PAYMENT_PACK_ALREADY_BOUGHT = "payment.packAlreadyBought";
    static constexpr const char* PAYMENT_FAILED = "payment.failed";
    // Social network
    static constexpr const char* FACEBOOK_LOGIN_READ_FAILED = "facebook.loginReadFailed";
    static constexpr const char* FACEBOOK_LOGIN_PUBLISH_FAILED = "facebook.loginPublishFailed";
    static constexpr const char* FACEBOOK_SESSION_REQUIRED = "facebook.required";
    static constexpr const char* FACEBOOK_SESSION_EXPIRED = "facebook.sessionExpired";
    static constexpr const char* FACEBOOK_APPLICATION_DISABLED = "facebook.applicationDisabled";
    static constexpr const char* FACEBOOK_INVALID_APPID = "facebook.invalidAppId";
    static constexpr const char* FACEBOOK_OPENGRAPH_DISABLED = "facebook.openGraphDisabled";
    static constexpr const char* FACEBOOK_PICTURE_FAILED = "facebook.pictureFailed";
    // Game centre
    static constexpr const char* GAMECENTER_NOTSUPPORTED = "gamecenter.notSupported";
    static constexpr const char* GAMECENTER_NOTCONNECTED = "gamecenter.notConnected";
    static constexpr const char* GAMECENTER_ACHIEVEMENT_UNKNOWN = "gamecenter.achievementUnknown";
    static constexpr const char* GAMECENTER_LEADERBOARD_UNKNOWN = "gamecenter.leaderboardUnknown";
    static constexpr const char* GAMECENTER_REJECTED = "gamecenter.rejected";
    // Push
    static constexpr const char* PUSH_UNSUPPORTED = "push.unsupported";
    static constexpr const char* PUSH_REGISTRATION_ERROR = "push.registration.error";
    static constexpr const char* PUSH_REGISTRATION_REJECTED = "push.registration.rejected";
    static constexpr const char* PUSH_REGISTRATION_NOTOKEN = "push.registration.notoken";
    static constexpr const char* PUSH_REGISTRATION_DISABLED = "push.disabled";
    // Loading
    static constexpr const char* LOAD_RENDERER_FAILED = "load.rendererFailed";
    static constexpr const char* LOAD_CONFIG_LOCAL_FAILED = "load.configLocalFailed";
    static constexpr const char* LOAD_CONFIG_FAILED = "load.configFailed";
    static constexpr const char* LOAD_CONFIG_INIT_FAILED = "load.configInitFailed";
    static constexpr const char* LOAD_LANG_FAILED = "load.langFailed";
    static constexpr const char* LOAD_LOGIN_FAILED = "load.loginFailed";
    static constexpr const char* LOAD_FILE_FAILED = "load.fileFailed";
    static constexpr const char* LOAD_FILE_MISSING = "load.fileMissing";
    static constexpr const char* LOAD_FILE_INVALID_DATA = "load.fileInvalidData";
    static constexpr const char* LOAD_FILE_TIMEOUT = "load.fileTimeout";

    explicit Err(std::string message, rt::Value data = nullptr);

    // The detail: any value, null by default.
    rt::Value data;
    const rt::Value& params() const { return data; }

    // "Err: <code>", then, when data is true-like, "\n" and the detail (a plain record as JSON).
    std::string toString() const override;

    // Whether a failure value can be ignored: its text is "cancelled" or contains
    // "NSURLErrorDomain". An Err never is, since its text begins with "Err: ".
    static bool isIgnored(const rt::Value& error);
    // Always false.
    static bool isWarning(const rt::Value& error);

    // Throws an Err with this code and detail as an rt::Thrown.
    [[noreturn]] static void raise(std::string message, rt::Value data = nullptr);
};

}  // namespace lib
