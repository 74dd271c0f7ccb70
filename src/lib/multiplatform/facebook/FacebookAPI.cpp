/*
 * Portable part of the Facebook service: graph calls, permissions, friends, stories, requests and
 * pictures. Server calls go through graph(), which refuses them without a valid session, adds the
 * token and parses the reply; pictures are loaded through an asset folder instead. User info,
 * permissions and pictures are cached on success only, so a failed call can be repeated. Pending
 * callbacks hold the object by a shared pointer, so it must be owned by one before these methods
 * are called. Login, permission prompts and sharing reject here and are left to derived classes.
 */
#include "lib/multiplatform/facebook/FacebookAPI.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "lib/Err.h"
#include "lib/communication/Http.h"
#include "lib/loading/LoaderFolder.h"
#include "lib/log/Log.h"
#include "lib/utils/ArrayUtils.h"
#include "lib/utils/StringUtils.h"
#include "lib/utils/TimeUtils.h"
#include "runtime/net/UrlEvent.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.facebook::FacebookAPI");
    return log;
}

rt::Value splitIds(const std::string& ids) {
    rt::Value list = rt::Value::array();
    for (auto& id : FacebookAPI::splitList(ids)) list.push(std::move(id));
    return list;
}

// The items of a graph list reply; none when it has no list.
rt::Value itemsOf(const rt::Value& reply) {
    const rt::Value data = reply.isObject() ? reply.get("data") : rt::Value();
    return data.isArray() ? data : rt::Value::array();
}

// The app users, then the invitable friends, as friend records.
rt::Value friendsOf(const rt::Value& appUsersReply, const rt::Value& invitableReply) {
    rt::Value friends = rt::Value::array();
    const rt::Value users = itemsOf(appUsersReply);
    for (std::size_t i = 0; i < users.size(); ++i)
        friends.push(rt::Value::object({{"uid", users[i].get("id")},
                                        {"name", users[i].get("name")},
                                        {"picture", nullptr},
                                        {"is_verified", users[i].get("is_verified")},
                                        {"is_app_user", true}}));
    const rt::Value others = itemsOf(invitableReply);
    for (std::size_t i = 0; i < others.size(); ++i) {
        // The address is nested as picture.data.url. A missing level gives an undefined value, not
        // an error, and the record then holds null.
        const rt::Value picture = others[i].get("picture");
        const rt::Value data = picture.isObject() ? picture.get("data") : rt::Value();
        const rt::Value url = data.isObject() ? data.get("url") : rt::Value();
        friends.push(rt::Value::object({{"uid", others[i].get("id")},
                                        {"name", others[i].get("name")},
                                        {"picture", url.isNullish() ? rt::Value(nullptr) : url},
                                        {"is_app_user", false}}));
    }
    return friends;
}

// Joins at most the first `count` ids: the list 5, 6, 7 with a count of 2 gives "5,6".
std::string joinIds(const rt::Value& list, std::size_t count) {
    std::string ids;
    for (std::size_t i = 0; i < count && i < list.size(); ++i) ids += (i ? "," : "") + list[i].toString();
    return ids;
}
}  // namespace

// The expiry time starts as NaN, which isSessionValid() counts as no session. An absent graph
// prefix becomes an empty one, and that makes getFriends() use its query form.
FacebookAPI::FacebookAPI(std::optional<std::string> appId, std::optional<std::string> appName,
                         std::optional<std::string> graphPrefix)
    : graphPrefix(graphPrefix.value_or("")),
      appId(std::move(appId)),
      appName(std::move(appName)),
      _expiryTime(std::numeric_limits<double>::quiet_NaN()) {}

// Empty parts are kept: "a,,b" gives "a", "" and "b", and "a," gives "a" and "". Only an empty
// list gives no parts. After a last comma `start` equals the size, which substr() still accepts;
// one step further ends the loop.
std::vector<std::string> FacebookAPI::splitList(const std::string& list) {
    std::vector<std::string> parts;
    for (std::size_t start = 0; !list.empty() && start <= list.size();) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        parts.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return parts;
}

Promise FacebookAPI::getFacebookAdId() { return Promise::resolvedWith(nullptr); }

Promise FacebookAPI::login(bool) {
    logger()->error("login: ABSTRACT");
    return Promise::rejectedWith(Err::ABSTRACT);
}

Promise FacebookAPI::getPermissions() {
    // The first successful table is kept and answers later calls, so a permission granted
    // afterwards does not show while that table stands.
    if (_permissions.isObject()) return Promise::resolvedWith(_permissions);
    auto self = std::static_pointer_cast<FacebookAPI>(shared_from_this());
    return graph("/me/permissions")
        .then(
            [self](const rt::Value& reply) -> rt::Value {
                rt::Value table = rt::Value::object();
                const rt::Value items = reply.get("data");
                for (std::size_t i = 0; items.isArray() && i < items.size(); ++i)
                    table.set(items[i].get("permission").toString(), items[i].get("status").toString() == "granted");
                logger()->info("getPermissions: success", table);
                self->_permissions = table;
                return table;
            },
            [](const rt::Value& e) -> rt::Value {
                logger()->warn("getPermissions: failed", e);
                // A failure resolves with an empty table that is not kept: hasPermissions() then
                // says no, and the next call asks the server again.
                return rt::Value::object();
            });
}

Promise FacebookAPI::hasPermissions(const std::string& list) {
    // Each name must be granted, and one missing from the table counts as refused. An empty list
    // has nothing to fail on and gives true.
    return getPermissions().then([names = splitIds(list)](const rt::Value& table) -> rt::Value {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (!table.get(names[i].toString()).boolOr(false)) return false;
        return true;
    });
}

Promise FacebookAPI::withPermissions(const std::string&) { return Promise::rejectedWith(Err::ABSTRACT); }

bool FacebookAPI::isSessionValid() const {
    // A session about to run out counts as over already, which leaves a call the margin to reach
    // the server with a live token. graph() relies on a true result to mean that the token is set.
    const bool valid = _accessToken && !std::isnan(_expiryTime) && _expiryTime - TimeUtils::now() > SESSION_MARGIN_MS;
    if (_accessToken) logger()->debug("isSessionValid:", _expiryTime, _expiryTime - TimeUtils::now());
    return valid;
}

std::string FacebookAPI::getLimitedRequestIds(const std::string& ids) {
    const rt::Value list = splitIds(ids);
    // A shorter list comes back untouched, in its own order. From the maximum on, the ids are
    // shuffled and the first MAX_REQUEST_IDS are taken, so a long list does not favour the ids at
    // its head.
    if (list.size() < MAX_REQUEST_IDS) return ids;
    return joinIds(ArrayUtils::shuffle(list), MAX_REQUEST_IDS);
}

Promise FacebookAPI::request(const std::string&, const std::string&, const std::string& ids) {
    logger()->warn("request: ABSTRACT");
    // Unlike the other abstract calls this one resolves, naming the given ids as the receivers
    // although nothing is sent.
    return Promise::resolvedWith(rt::Value::object({{"to", splitIds(ids)}}));
}

Promise FacebookAPI::share(const std::string&, const std::string&, const std::string&, const std::string&,
                           const std::string&, const std::string&) {
    return Promise::rejectedWith(Err::ABSTRACT);
}

Promise FacebookAPI::getInfo() {
    if (!info.isNullish()) return Promise::resolvedWith(info);
    auto self = std::static_pointer_cast<FacebookAPI>(shared_from_this());
    return graph("/me", rt::Value::object({{"fields", "id,name,verified,currency,locale"}}), "get", 15000)
        .then([self](const rt::Value& reply) -> rt::Value {
            // An empty object is refused before it can be kept, as it would otherwise answer all
            // later calls.
            if (!reply.isObject() || reply.asObject().size() == 0) throw rt::Thrown(rt::Value(Err::INVALID_DATA));
            self->info = reply;
            return reply;
        });
}

Promise FacebookAPI::getFriends(bool onlyAppUsers, bool checkPermissions) {
    // With friends switched off the caller gets an empty list, with no permission prompt and no
    // server call.
    if (!withFriends) return Promise::resolvedWith(rt::Value::array());
    auto self = std::static_pointer_cast<FacebookAPI>(shared_from_this());
    // withPermissions() of this class rejects, so a checked call fails before any request unless a
    // derived class overrides it.
    const Promise permitted = checkPermissions ? withPermissions("user_friends") : Promise::resolvedWith(true);
    return permitted.then([self, onlyAppUsers](const rt::Value&) -> rt::Value {
        // Without a graph prefix the friends come from one query and its rows are returned as the
        // server sent them. With a prefix they come from two lists that friendsOf() merges into
        // records.
        if (self->graphPrefix.empty()) {
            std::string query =
                "SELECT uid,name,is_app_user FROM user WHERE uid IN (SELECT uid2 FROM friend WHERE uid1 = me())";
            if (onlyAppUsers) query += " AND is_app_user = 1";
            return self->graph("/fql", rt::Value::object({{"q", query}}))
                .then([](const rt::Value& reply) -> rt::Value {
                    const rt::Value data = reply.isObject() ? reply.get("data") : rt::Value();
                    // The whole reply is thrown, so the caller can see what the server said in
                    // place of data.
                    if (data.isNullish()) throw rt::Thrown(reply);
                    return data;
                });
        }
        const Promise appUsers = self->graph(
            "/me/friends", rt::Value::object({{"fields", "id,name,picture,is_verified"}, {"limit", 1000}}));
        // For app users only, an empty object stands in for the second reply. itemsOf() finds no
        // list in it, so Promise::all() and friendsOf() need no special case.
        const Promise invitable =
            onlyAppUsers ? Promise::resolvedWith(rt::Value::object())
                         : self->graph("/me/invitable_friends", rt::Value::object({{"limit", 1000}}));
        return Promise::all(appUsers, invitable)
            .then([](const rt::Value& replies) -> rt::Value { return friendsOf(replies[0], replies[1]); })
            .otherwise([](const rt::Value& e) -> rt::Value {
                logger()->warn("getFriends: failed", e);
                throw rt::Thrown(e);
            });
    });
}

bool FacebookAPI::openGraphEnabled() const { return requestPublishActionsOnShare && !_openGraphRequestFailed; }

// Publishes in two posts: the first creates the object, the second an action that refers to it by
// the returned id. With the app name "game", the object "level" and the action "finish", they go
// to "/me/objects/game:level" and then "/me/game:finish", the latter with level set to the id. A
// given `path` replaces the "game:" part of the first address only.
Promise FacebookAPI::openGraph(const std::string& title, const std::string& image, const std::string& description,
                               const std::string& action, const std::string& object,
                               const std::optional<std::string>& path) {
    if (!appId || appId->empty() || !appName || appName->empty())
        return Promise::rejectedWith(Err::FACEBOOK_INVALID_APPID);
    if (!openGraphEnabled()) return Promise::rejectedWith(Err::FACEBOOK_OPENGRAPH_DISABLED);
    auto self = std::static_pointer_cast<FacebookAPI>(shared_from_this());
    const std::string story = rt::Value::object({{"app_id", *appId}, {"title", title}, {"image", image},
                                                 {"description", description}})
                                  .toJSON();
    const std::string objectPath = "/me/objects/" + path.value_or(*appName + ":") + object;
    return graph(objectPath, rt::Value::object({{"object", story}}), "post")
        .then([self, action, object](const rt::Value& reply) -> rt::Value {
            const rt::Value id = reply.isObject() ? reply.get("id") : rt::Value();
            if (id.isNullish()) throw rt::Thrown(reply);
            return self->graph("/me/" + *self->appName + ":" + action, rt::Value::object({{object, id}}), "post");
        })
        .otherwise([self](const rt::Value& e) -> rt::Value {
            const auto event = e.as<rt::UrlEvent>();
            // A timeout may arrive as a UrlEvent of that type or as a plain value with that text,
            // so both are tested.
            const bool timedOut = (event && event->type == Err::TIMEOUT) || e.toString() == Err::TIMEOUT;
            logger()->warn("openGraph: failed", e);
            // A timeout or an expired session may pass, so stories stay enabled. After any other
            // failure, a reply without an id included, openGraphEnabled() turns false and further
            // calls are rejected before they reach the server.
            if (!timedOut && e.toString() != Err::SESSION_EXPIRED) {
                self->_openGraphRequestFailed = true;
                logger()->warn("openGraph: failed and forbidden");
            }
            throw rt::Thrown(e);
        });
}

std::shared_ptr<AssetFolder> FacebookAPI::createPictureFolder() {
    auto folder = std::make_shared<LoaderFolder>();
    folder->setTimeLimit(7000);
    return folder;
}

// Gives one bitmap for each pair of id and size: a loaded one at once, a pending one through the
// promise already running, otherwise a new load. Id "7" at size 50 has the key "7:50". The url is
// not part of the key, so a second call with another url still gets the first bitmap.
Promise FacebookAPI::loadPicture(const std::string& id, const std::string& url, double size) {
    const std::string name = id + ":" + rt::numberToString(size);
    if (!_folder) _folder = createPictureFolder();
    if (const auto kept = _pictures.find(name); kept != _pictures.end()) {
        logger()->info("loadPicture:", name, "already loaded");
        return Promise::resolvedWith(kept->second);
    }
    if (const auto pending = _picturesDeferred.find(name); pending != _picturesDeferred.end())
        return pending->second.promise();
    const std::string address =
        !url.empty() ? url : graphEndpoint + "/" + StringUtils::encodeURIComponent(id) + "/picture?width=50&height=50";
    const Deferred result;
    // Entered before the load starts, so calls made meanwhile join it and the callbacks find an
    // entry to erase. The copies of the Deferred settle the same promise.
    _picturesDeferred.emplace(name, result);
    auto self = std::static_pointer_cast<FacebookAPI>(shared_from_this());
    _folder->load(address, "jpg").then(
        [self, name, result](const rt::Value& bitmap) {
            // Erased before the promise is settled and on failure as well: a listener that asks
            // again then starts a new load instead of joining the finished one.
            self->_picturesDeferred.erase(name);
            // A load can succeed without giving a bitmap; that counts as a failure and is not
            // cached.
            if (!bitmap.isInstance()) {
                logger()->warn("loadPicture: bitmap is null", name);
                result.reject(Err::INVALID_DATA);
                return;
            }
            self->_pictures[name] = bitmap;
            result.resolve(bitmap);
        },
        [self, name, result](const rt::Value& e) {
            self->_picturesDeferred.erase(name);
            logger()->warn("loadPicture: failed", name, e);
            result.reject(Err::FACEBOOK_PICTURE_FAILED);
        });
    return result.promise();
}

Promise FacebookAPI::getRequests() {
    auto self = std::static_pointer_cast<FacebookAPI>(shared_from_this());
    return graph("/me/apprequests").then([self](const rt::Value& reply) -> rt::Value {
        const rt::Value items = reply.isObject() ? reply.get("data") : rt::Value();
        if (!items.isArray()) throw rt::Thrown(reply);
        rt::Value kept = rt::Value::array();
        std::set<std::string> seen;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const rt::Value& item = items[i];
            const rt::Value data = item.get("data");
            const rt::Value from = item.get("from");
            const rt::Value sender = from.isObject() ? from.get("id") : rt::Value();
            // The first request of a sender with given data is kept and a repeat is deleted on the
            // server. If sender 7 sends "gift" twice, "7-gift" goes into the set once, and the
            // second insertion fails and leads to consumeRequests(). An item without data or
            // sender cannot be compared, so it is kept and never enters the set.
            if (data.isNullish() || sender.isNullish() || seen.insert(sender.toString() + "-" + data.toString()).second)
                kept.push(item);
            else
                self->consumeRequests(item);
        }
        return kept;
    });
}

// Takes one request or an array of them and skips those without an id. Deletions run on their own:
// the caller is not told of the outcome, and one that fails does not stop the others.
void FacebookAPI::consumeRequests(const rt::Value& o) {
    const rt::Value list = o.isArray() ? o : rt::Value::array({o});
    for (std::size_t i = 0; i < list.size(); ++i) {
        const rt::Value id = list[i].isObject() ? list[i].get("id") : rt::Value();
        if (id.isNullish()) continue;
        graph("/" + id.toString(), nullptr, "delete").otherwise([](const rt::Value& e) {
            logger()->warn("consumeRequests: failed", e);
        });
    }
}

Promise FacebookAPI::graph(const std::string& uri, const rt::Value& params, const std::string& method,
                           double timeout) {
    // This check must stay ahead of the token's use below, since reading an unset optional is
    // undefined behaviour.
    if (!isSessionValid()) return Promise::rejectedWith(Err::SESSION_EXPIRED);
    if (graphEndpoint.empty()) return Promise::rejectedWith(Err::NOT_READY);
    // A fresh object, so that the token never ends up in the caller's own parameters.
    rt::Value variables = rt::Value::object();
    if (params.isObject())
        for (const auto& [key, value] : params.asObject()) variables.set(key, value);
    // Set after the copy, so a parameter of the same name cannot replace the token.
    variables.set("access_token", *_accessToken);
    // The call goes out as a GET whatever the method, and the graph service reads the intended one
    // from this variable: a deletion is a GET with method=delete.
    if (method != "get") variables.set("method", method);
    // Not verbose: the variables, the token among them, stay out of the log.
    return Http::request("GET", graphEndpoint + graphPrefix + uri, variables, false,
                         static_cast<std::uint32_t>(timeout), false)
        .then([](const rt::Value& reply) -> rt::Value {
            // A reply that is no string is passed on as it came; text must parse as JSON or the
            // promise rejects with the parser's message.
            if (!reply.isString()) return reply;
            std::string error;
            const auto parsed = rt::Value::parseJSON(reply.asString(), &error);
            if (!parsed) throw rt::Thrown(rt::Value("graph: bad JSON: " + error));
            return *parsed;
        });
}

// Drops the listeners of both signals before the base is disposed. Calls still pending hold the
// object themselves, so their callbacks may run after this.
void FacebookAPI::dispose() {
    signalUrlChanged.removeAll();
    signalRequestReceived.removeAll();
    ExternalBaseAPI::dispose();
}

}  // namespace lib
