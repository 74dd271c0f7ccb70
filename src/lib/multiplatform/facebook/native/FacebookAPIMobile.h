// The social network over the platform's social-network extension: login, permissions, game
// requests and link shares.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "lib/multiplatform/facebook/native/FacebookAPIProxy.h"
#include "runtime/extensions/SocialLogin.h"

namespace lib {

class FacebookAPIMobile : public FacebookAPIProxy {
public:
    // Runs the native core's set-up and starts a supported extension; a failure is logged and
    // the service stays installed. The flag is not used. A null extension counts as unsupported.
    FacebookAPIMobile(std::shared_ptr<rt::SocialLogin> extension, std::optional<std::string> appId,
                      std::optional<std::string> appName = std::nullopt, bool unused = true,
                      std::optional<std::string> graphPrefix = std::nullopt);

    bool isAvailable() const override;
    // The live login unless forced, else the login dialog; resolves {id, token}.
    Promise login(bool forceReconnection = false) override;
    Promise hasPermissions(const std::string& list) override;
    Promise withPermissions(const std::string& list) override;
    void logout() override;
    // The game-request dialog to at most 50 of the ids; resolves {to: the recipients}.
    Promise request(const std::string& message, const std::string& data, const std::string& ids) override;
    // The link-share dialog; resolves the post id.
    Promise share(const std::string& title, const std::string& message, const std::string& url,
                  const std::string& picture, const std::string& to = "", const std::string& ref = "") override;

protected:
    // True once a login is live, opening the login dialog when none is.
    Promise loginRead();
    // Takes the extension's token and reads the profile; resolves {id, token}.
    Promise loginSuccess();

    // Also the live login has granted "publish_actions".
    bool openGraphEnabled() const override;

    // Pictures read from the storage folder "facebook/" when a file of the name is there, else
    // fetched without a time limit.
    std::shared_ptr<AssetFolder> createPictureFolder() override;

private:
    // The extension's login with those permissions; true, or "cancelled".
    Promise openLogin(const std::vector<std::string>& permissions);

    std::shared_ptr<rt::SocialLogin> extension_;
};

class FacebookAPIAndroid : public FacebookAPIMobile {
public:
    using FacebookAPIMobile::FacebookAPIMobile;
};

}  // namespace lib
