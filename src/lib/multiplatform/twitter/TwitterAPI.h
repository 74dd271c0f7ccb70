// The short-message slot type: composes a message with a link, hashtags and an account, and
// opens the service's message-intent page in the system browser.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lib/multiplatform/ExternalBaseAPI.h"
#include "lib/promise/Promise.h"

namespace lib {

class TwitterAPI : public ExternalBaseAPI {
public:
    // The message's parameters in the order text, url, via, hashtags; only those given.
    using Params = std::vector<std::pair<std::string, std::string>>;

    // viaDefault: the account named when the caller names none; hashtagsDefault: hashtags joined
    // by "," used when the caller gives none; webHost: the service's web host, reached over https.
    explicit TwitterAPI(std::optional<std::string> viaDefault = std::nullopt,
                        std::optional<std::string> hashtagsDefault = std::nullopt, std::string webHost = "");

    std::optional<std::string> viaDefault;
    std::optional<std::string> hashtagsDefault;
    std::string webHost;

    // Promise of true; through the share sheet, the share's own outcome. Empty texts count as
    // not given. `confirm` is not used.
    Promise tweet(const std::string& text, const std::string& url = "", const std::string& via = "",
                  const std::string& hashtags = "", bool confirm = false);

protected:
    // Opens the intent page in a new browser window and resolves true; rejects "notReady"
    // without a web host or a device.
    virtual Promise showTweetDialog(const Params& params, bool confirm);
    // https://<webHost>/intent/tweet?key=value&..., every value URI-encoded; none (logged)
    // without a web host or a device to open it.
    std::optional<std::string> intentAddress(const Params& params) const;
    // The text, then the link, each hashtag after "#" and "via @account", separated by blanks.
    static std::string getTweetTextFromParams(const Params& params);
};

}  // namespace lib
