/*
 * Composes a tweet and opens it as a web intent page. tweet gathers the given values and the
 * defaults into an ordered parameter list and passes it to the virtual showTweetDialog, the step
 * that subclasses replace. The list has two renderings: intentAddress encodes it as a web address,
 * getTweetTextFromParams flattens it into plain text.
 */
#include "lib/multiplatform/twitter/TwitterAPI.h"

#include <algorithm>

#include "lib/Err.h"
#include "lib/log/Log.h"
#include "lib/multiplatform/ExternalAPI.h"
#include "lib/multiplatform/device/DeviceAPI.h"
#include "lib/utils/StringUtils.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.twitter::TwitterAPI");
    return log;
}

// The first match wins; a missing key and an empty value look the same to the caller.
std::string param(const TwitterAPI::Params& params, const std::string& key) {
    for (const auto& [k, v] : params)
        if (k == key) return v;
    return "";
}
}  // namespace

TwitterAPI::TwitterAPI(std::optional<std::string> viaDefault, std::optional<std::string> hashtagsDefault,
                       std::string webHost)
    : viaDefault(std::move(viaDefault)), hashtagsDefault(std::move(hashtagsDefault)), webHost(std::move(webHost)) {}

Promise TwitterAPI::tweet(const std::string& text, const std::string& url, const std::string& via,
                          const std::string& hashtags, bool confirm) {
    Params params = {{"text", text}};
    if (!url.empty()) params.emplace_back("url", url);
    // An empty argument selects the default, so a caller cannot switch the default off by passing
    // an empty string. The hashtags follow the same rule.
    const std::string account = !via.empty() ? via : viaDefault.value_or("");
    if (!account.empty()) params.emplace_back("via", account);
    const std::string tags = !hashtags.empty() ? hashtags : hashtagsDefault.value_or("");
    if (!tags.empty()) params.emplace_back("hashtags", tags);
    return showTweetDialog(params, confirm);
}

std::optional<std::string> TwitterAPI::intentAddress(const Params& params) const {
    // Once an address is returned, external() and its device are known to be set, which lets
    // showTweetDialog use them without another check.
    if (webHost.empty() || !external() || !external()->device()) {
        logger()->error("showTweetDialog: no web host or device");
        return std::nullopt;
    }
    std::string address = "https://" + webHost + "/intent/tweet?";
    // Just the values are encoded, the keys go in as they are: text "a b" with via "me" gives
    // "text=a%20b&via=me".
    for (std::size_t i = 0; i < params.size(); ++i)
        address += (i ? "&" : "") + params[i].first + "=" + StringUtils::encodeURIComponent(params[i].second);
    logger()->info("showTweetDialog:", address);
    return address;
}

Promise TwitterAPI::showTweetDialog(const Params& params, bool) {
    const auto address = intentAddress(params);
    if (!address) return Promise::rejectedWith(Err::NOT_READY);
    // A refusal is only logged; the promise resolves true either way.
    if (!external()->device()->navigateToURL(*address)) logger()->warn("showTweetDialog: the browser refused");
    return Promise::resolvedWith(true);
}

std::string TwitterAPI::getTweetTextFromParams(const Params& params) {
    std::string text = param(params, "text");
    const std::string url = param(params, "url");
    if (!url.empty()) text += " " + url;
    const std::string hashtags = param(params, "hashtags");
    // For "a,b" the first pass finds the comma at 1 and adds " #a"; the second starts at 2, finds
    // none, is clamped to the size 3 and adds " #b"; start 4 ends the loop. Without the clamp,
    // npos + 1 would wrap to 0 and the loop would never end.
    for (std::size_t start = 0; !hashtags.empty() && start <= hashtags.size();) {
        const std::size_t comma = std::min(hashtags.find(',', start), hashtags.size());
        text += " #" + hashtags.substr(start, comma - start);
        start = comma + 1;
    }
    const std::string via = param(params, "via");
    if (!via.empty()) text += " via @" + via;
    return text;
}

}  // namespace lib
