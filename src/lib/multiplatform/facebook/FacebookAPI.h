// The social network slot type and portable base: the session (token and expiry), graph
// requests, permissions, profile and received requests. Login, permission requests and link
// shares are the platform's; here they reject "abstract".
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/multiplatform/ExternalBaseAPI.h"
#include "lib/promise/Deferred.h"
#include "lib/promise/Promise.h"
#include "runtime/Signal.h"

namespace lib {

class AssetFolder;

class FacebookAPI : public ExternalBaseAPI {
public:
    // Game requests go to at most this many recipients.
    static constexpr std::size_t MAX_REQUEST_IDS = 50;
    // A session this close to its expiry no longer counts as valid.
    static constexpr double SESSION_MARGIN_MS = 300000;

    explicit FacebookAPI(std::optional<std::string> appId = std::nullopt,
                         std::optional<std::string> appName = std::nullopt,
                         std::optional<std::string> graphPrefix = std::nullopt);

    rt::Signal<> signalUrlChanged;
    rt::Signal<> signalRequestReceived;

    std::string graphPrefix;
    std::optional<std::string> appId;
    std::optional<std::string> appName;
    // The graph's https base address (a setting); graph calls reject "notReady" without one.
    std::string graphEndpoint;
    bool requestPublishActionsOnShare = false;
    bool withFriends = false;
    // The cached profile.
    rt::Value info;

    virtual bool isAvailable() const { return false; }
    Promise getFacebookAdId();
    virtual Promise login(bool forceReconnection = false);
    // Whether every name of the comma-separated list is granted.
    virtual Promise hasPermissions(const std::string& list);
    virtual Promise withPermissions(const std::string& list);
    // A token is held and expires more than five minutes from now.
    bool isSessionValid() const;
    virtual void logout() {}
    // Resolves {to: the ids}.
    virtual Promise request(const std::string& message, const std::string& data, const std::string& ids);
    virtual Promise share(const std::string& title, const std::string& message, const std::string& url,
                          const std::string& picture, const std::string& to = "", const std::string& ref = "");
    virtual void trackInstall() {}
    // The profile of "/me", read once and kept in `info`.
    Promise getInfo();
    // Empty unless withFriends is on. With a graph prefix: the app users of "/me/friends" and,
    // unless onlyAppUsers, then the invitable friends; without one, the friends query's data.
    Promise getFriends(bool onlyAppUsers = false, bool checkPermissions = true);
    // The profile picture under "<id>:<size>", loaded once per name and kept for the run;
    // concurrent loads of one name share one. Without a url, the graph's 50-pixel picture.
    Promise loadPicture(const std::string& id, const std::string& url = "", double size = 64);
    void cancelPicture(const std::string&, const std::string&, double = 64) {}
    // The received requests, later duplicates of one sender and type deleted.
    Promise getRequests();
    // Deletes one request or each of a list; results are not awaited.
    void consumeRequests(const rt::Value& o);
    // Posts the story object ("/me/objects/<path><object>", path "<appName>:" by default), then
    // the action on it; resolves the action's reply. A failure other than a time-out or an
    // expired session turns stories off for the run.
    Promise openGraph(const std::string& title, const std::string& image, const std::string& description,
                      const std::string& action, const std::string& object,
                      const std::optional<std::string>& path = std::nullopt);
    // One GET to the endpoint, the prefix and uri, with the token and the method override among
    // the variables; the parsed JSON reply. Rejects "session_expired" without a valid session.
    // Neither the token nor the other variables' values reach the log or a rejection.
    Promise graph(const std::string& uri, const rt::Value& params = nullptr, const std::string& method = "get",
                  double timeout = 5000);
    // Removes the listeners of both signals, then the base dispose.
    void dispose() override;

    // The parts of a comma-separated list; none for an empty text.
    static std::vector<std::string> splitList(const std::string& list);

protected:
    // The kept table of granted permissions, else the graph's (not kept when it fails).
    Promise getPermissions();
    // Fewer than 50 ids as they are; else 50 of them, shuffled, joined with ",".
    static std::string getLimitedRequestIds(const std::string& ids);

    // Stories are asked for and none has failed for good.
    virtual bool openGraphEnabled() const;

    // The folder pictures load from: a plain loader folder with a 7000 ms time limit.
    virtual std::shared_ptr<AssetFolder> createPictureFolder();

    std::optional<std::string> _accessToken;
    double _expiryTime;
    rt::Value _permissions;
    bool _openGraphRequestFailed = false;
    std::map<std::string, rt::Value> _pictures;
    std::map<std::string, Deferred> _picturesDeferred;
    std::shared_ptr<AssetFolder> _folder;
};

}  // namespace lib
