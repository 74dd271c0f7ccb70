// The platform's social-network extension: login with read permissions and its access token,
// the game-request dialog and the link-share dialog, each answering through its events.
#pragma once

#include <string>
#include <vector>

#include "runtime/Signal.h"

namespace rt {

class SocialLogin {
public:
    struct AccessToken {
        std::string token;
        std::string userId;
        // ms since the epoch; 0 or less when unknown.
        double expirationTime = 0;
    };

    virtual ~SocialLogin() = default;

    virtual bool isSupported() const = 0;
    virtual void init() = 0;
    // Whether a login is live.
    virtual bool isLoggedIn() = 0;
    virtual AccessToken accessToken() = 0;
    // Whether the live login's token has that permission granted.
    virtual bool isGranted(const std::string& permission) = 0;
    // Opens the login with those permissions; the answer comes as loginSucceeded, loginCancelled
    // or loginFailed.
    virtual void logIn(const std::vector<std::string>& permissions) = 0;
    virtual void logOut() = 0;
    // Opens the game-request dialog; the answer comes as requestCompleted, requestCancelled or
    // requestFailed.
    virtual void showGameRequest(const std::vector<std::string>& recipients, const std::string& message,
                                 const std::string& objectId) = 0;
    virtual bool canShowLinkShare() = 0;
    // Opens the link-share dialog (empty fields are left out); the answer comes as
    // shareCompleted with the post id, shareCancelled or shareFailed.
    virtual void showLinkShare(const std::string& url, const std::string& ref,
                               const std::vector<std::string>& people) = 0;

    Signal<> loginSucceeded;
    Signal<> loginCancelled;
    // The error's number and text.
    Signal<int, const std::string&> loginFailed;
    Signal<> requestCompleted;
    Signal<> requestCancelled;
    Signal<const std::string&> requestFailed;
    Signal<const std::string&> shareCompleted;
    Signal<> shareCancelled;
    Signal<const std::string&> shareFailed;
};

}  // namespace rt
