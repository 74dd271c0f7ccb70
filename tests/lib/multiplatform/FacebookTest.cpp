// The social network base: session validity, graph calls against a loopback graph endpoint,
// the profile, received requests and the limit on request recipients.
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "lib/multiplatform/facebook/FacebookAPI.h"
#include "lib/utils/TimeUtils.h"
#include "runtime/display/Bitmap.h"
#include "support/HttpTestServer.h"
#include "support/NetPump.h"

namespace {

// The loopback graph compares the received token with this value, and the log checks search for
// it.
constexpr const char* TOKEN = "SECRET-token-4711";

// Opens the session fields and the recipient limit to the tests, so that a session can be set up
// without any login.
class TestFacebook : public lib::FacebookAPI {
public:
    using FacebookAPI::FacebookAPI;
    using FacebookAPI::getLimitedRequestIds;
    // A session expiring `ms` from now.
    void session(double ms) {
        _accessToken = TOKEN;
        _expiryTime = lib::TimeUtils::now() + ms;
    }
    // Takes an absolute time, unlike session, and leaves the token alone, so a test can spoil just
    // the expiry.
    void expiry(double ms) { _expiryTime = ms; }
};

// Splits at commas and keeps empty parts. For "a,b" the first comma is at 1 and gives "a"; the
// next search finds none and is cut to the size 3, giving "b", and start becomes 4, which ends the
// loop. An empty string yields one empty id.
std::vector<std::string> ids(const std::string& joined) {
    std::vector<std::string> out;
    for (std::size_t start = 0; start <= joined.size();) {
        const std::size_t comma = std::min(joined.find(',', start), joined.size());
        out.push_back(joined.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

// Builds n distinct ids counting from zero, so numbered(3) is "0,1,2" and numbered(0) is empty.
std::string numbered(int n) {
    std::string joined;
    for (int i = 0; i < n; ++i) joined += (i ? "," : "") + std::to_string(i);
    return joined;
}

// Runs the API against a real HTTP server on the loopback interface. The handlers answer with
// fixed or echoed JSON, and a test judges a call by the settled promise, the request counters and
// the captured log.
class FacebookTest : public servicestest::AdsFixture {
public:
    void SetUp() override {
        AdsFixture::SetUp();
        auto& s = graphServer.server();
        // Echoes what the graph needs to see, without the token itself.
        s.Get("/v4.0/me", [this](const httplib::Request& req, httplib::Response& res) {
            ++profileReads;
            // The reply says only whether the token matched, so the tests can prove it was sent
            // without it appearing in a result.
            const bool tokenOk = req.get_param_value("access_token") == TOKEN;
            res.set_content(std::string(R"({"id":"u1","name":"Ann","fields":")") + req.get_param_value("fields") +
                                R"(","token":)" + (tokenOk ? "true" : "false") + "}",
                            "application/json");
        });
        // r1 and r2 share sender and type, r3 differs in type, and r4 has neither field. Only r2
        // is therefore a duplicate.
        s.Get("/v4.0/me/apprequests", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"data":[{"id":"r1","data":"gift","from":{"id":"s1"}},)"
                            R"({"id":"r2","data":"gift","from":{"id":"s1"}},)"
                            R"({"id":"r3","data":"help","from":{"id":"s1"}},{"id":"r4"}]})",
                            "application/json");
        });
        s.Get("/v4.0/r2", [this](const httplib::Request& req, httplib::Response& res) {
            // A deletion arrives as a GET with a method parameter. Only r2 has such a route, so
            // deleting another request would not raise the counter.
            if (req.get_param_value("method") == "delete") ++deletes;
            res.set_content("true", "application/json");
        });
        // This route fails by its status, while the next one answers normally with a body that is
        // not JSON. Both have to end as rejections.
        s.Get("/v4.0/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("down", "text/plain");
        });
        s.Get("/v4.0/notjson", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>", "text/html");
        });
        // A story: the object with its fields, then the action on the object's id.
        s.Get("/v4.0/me/objects/cobblewick:dish", [](const httplib::Request& req, httplib::Response& res) {
            // The object is compared as text, so the order of its keys matters as much as their
            // values.
            const bool ok = req.get_param_value("method") == "post" &&
                            req.get_param_value("object") ==
                                R"({"app_id":"app","title":"Pie","image":"p.png","description":"Warm"})";
            // A mismatch gets a reply without an id, which makes the whole story fail instead of
            // passing unnoticed.
            res.set_content(ok ? R"({"id":"o1"})" : R"({"unexpected":true})", "application/json");
        });
        s.Get("/v4.0/me/cobblewick:bake", [](const httplib::Request& req, httplib::Response& res) {
            // Echoes the dish parameter, so the result shows whether the id from the first step,
            // "o1", was handed to the second.
            res.set_content(R"({"id":"a1","dish":")" + req.get_param_value("dish") + R"(","method":")" +
                                req.get_param_value("method") + "\"}",
                            "application/json");
        });
        // The HTTP request itself succeeds here; what makes the story fail is the missing id in
        // the reply.
        s.Get("/v4.0/me/objects/cobblewick:noid", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"error":{"message":"no"}})", "application/json");
        });
        // This object gets no answer, which is how the time-out row is produced.
        graphServer.serveSilence("/v4.0/me/objects/cobblewick:slow");
        s.Get("/v4.0/me/friends", [](const httplib::Request& req, httplib::Response& res) {
            // Any other field list or limit gets an empty friend list, so a changed query fails
            // the friends test.
            const bool ok = req.get_param_value("fields") == "id,name,picture,is_verified" &&
                            req.get_param_value("limit") == "1000";
            const char* friends = R"({"data":[{"id":"f1","name":"Bo","is_verified":true,"picture":{"data":{"url":"x"}}}]})";
            res.set_content(ok ? friends : R"({"data":[]})", "application/json");
        });
        s.Get("/v4.0/me/invitable_friends", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"data":[{"id":"i1","name":"Cy","picture":{"data":{"url":"http://p/cy.jpg"}}},)"
                            R"({"id":"i2","name":"Di"}]})",
                            "application/json");
        });
        // This path has no version prefix. The query is echoed as the only row, so a test can read
        // back what was sent.
        s.Get("/fql", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(R"({"data":[{"q":")" + req.get_param_value("q") + "\"}]}", "application/json");
        });
        s.Get("/u1/picture", [this, png = png()](const httplib::Request& req, httplib::Response& res) {
            if (req.get_param_value("width") == "50" && req.get_param_value("height") == "50") ++pictureReads;
            res.set_content(png, "image/png");
        });
        // Has to be set before the first call, as it directs the API to the loopback server.
        facebook->graphEndpoint = graphServer.url();
        external->setFacebook(facebook);
    }
    // Replies come over real sockets, so the loop is pumped until the promise settles before its
    // outcome is read. A promise that never settles fails the expectation but does not stop the
    // test.
    std::string settle(const lib::Promise& p) {
        EXPECT_TRUE(testsupport::pumpUntilSettled(loop, p));
        return outcome(p);
    }
    // The label tells which group of calls had run when a leaking line is found.
    void expectNoToken(const std::string& where) {
        for (const auto& line : lines) EXPECT_EQ(line.find(TOKEN), std::string::npos) << where << ": " << line;
    }

    testsupport::HttpTestServer graphServer;
    static std::string png() {
        const rt::Bytes bytes = rt::Bitmap(2, 2).encodePng();
        return std::string(bytes.begin(), bytes.end());
    }

    // Atomic because the server's worker threads count while the test thread reads.
    std::atomic<int> profileReads{0}, deletes{0}, pictureReads{0};
    // The arguments show up in the traffic: "app" as app_id in the story object, "cobblewick"
    // before the colon in object and action names, and "/v4.0" at the front of the graph paths.
    std::shared_ptr<TestFacebook> facebook = std::make_shared<TestFacebook>("app", "cobblewick", "/v4.0");
};

// The margin is strict: with 300000 ms left the session is already invalid, with 300001 ms it is
// valid. The last two of these lie one millisecond apart, so the clock must not move between
// setting the session and checking it.
TEST_F(FacebookTest, SessionIsValidOnlyMoreThanFiveMinutesBeforeItsExpiry) {
    struct Case {
        const char* name;
        double expiresInMs;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"four minutes", 240000, false},
        {"exactly five minutes", 300000, false},
        {"a moment more", 300001, true},
        {"a day", 86400000, true},
    };
    EXPECT_FALSE(facebook->isSessionValid()) << "no token";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        facebook->session(c.expiresInMs);
        EXPECT_EQ(facebook->isSessionValid(), c.valid);
    }
    // The token from the last row is still set, so only the expiry can make the session invalid.
    // Every ordering comparison with NaN is false, so the check must be written so that false
    // means invalid.
    facebook->expiry(std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(facebook->isSessionValid()) << "no expiry";

    facebook->session(240000);
    EXPECT_EQ(settle(facebook->graph("/me")), "rejected session_expired");
    // The rejection is decided locally; an expired session must not cost a request or send the
    // token.
    EXPECT_EQ(graphServer.requests(), 0u);
    expectNoToken("session checks");
}

TEST_F(FacebookTest, ProfileIsReadOnceThroughTheGraphWithTheToken) {
    facebook->session(86400000);
    EXPECT_EQ(settle(facebook->getInfo()),
              R"({"id":"u1","name":"Ann","fields":"id,name,verified,currency,locale","token":true})");
    // The second call is answered from the profile already read, so the counter stays at one. The
    // nine characters compared are just enough to cover the id.
    EXPECT_EQ(settle(facebook->getInfo()).substr(0, 9), R"({"id":"u1)");
    EXPECT_EQ(profileReads.load(), 1);
    expectNoToken("profile");
}

TEST_F(FacebookTest, FailingGraphCallsKeepTheTokenOutOfTheLogAndTheError) {
    facebook->session(86400000);
    for (const std::string uri : {"/broken", "/notjson"}) {
        SCOPED_TRACE(uri);
        // The version prefix is added by graph, so "/broken" reaches the "/v4.0/broken" route.
        // Although "post" is asked for, the routes are GET handlers, as the method travels as a
        // parameter.
        const std::string got = settle(facebook->graph(uri, rt::Value::object({{"q", "x"}}), "post"));
        EXPECT_EQ(got.rfind("rejected", 0), 0u) << got;
        EXPECT_EQ(got.find(TOKEN), std::string::npos) << got;
    }
    // Covers the third kind of failure, where no server answers at all, so the error text comes
    // from the connection and not from a reply.
    facebook->graphEndpoint = "http://127.0.0.1:1";
    const std::string unreachable = settle(facebook->graph("/me"));
    EXPECT_EQ(unreachable.rfind("rejected", 0), 0u);
    EXPECT_EQ(unreachable.find(TOKEN), std::string::npos) << unreachable;
    expectNoToken("failures");
}

// The first request of each sender and type pair stays in its original order. r4 has no sender or
// type to compare and is kept too.
TEST_F(FacebookTest, ReceivedRequestsKeepTheFirstOfOneSenderAndTypeAndDeleteTheRest) {
    facebook->session(86400000);
    const lib::Promise p = facebook->getRequests();
    ASSERT_EQ(settle(p).rfind("rejected", 0), std::string::npos);
    EXPECT_EQ(p.completionValue().toJSON(), R"([{"id":"r1","data":"gift","from":{"id":"s1"}},{"id":"r3","data":"help","from":{"id":"s1"}},)"
                    R"({"id":"r4"}])");
    // The returned promise does not wait for the deletion, so the loop is pumped until the server
    // has seen it.
    ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return deletes.load() == 1; }));
}

TEST_F(FacebookTest, RequestRecipientsAreLimitedToFifty) {
    EXPECT_EQ(TestFacebook::getLimitedRequestIds(numbered(49)), numbered(49));
    // From fifty ids on only the set is compared, so this test does not fix their order; below
    // fifty the string must come back unchanged.
    const auto fifty = ids(TestFacebook::getLimitedRequestIds(numbered(50)));
    const auto all = ids(numbered(50));
    EXPECT_EQ(std::set<std::string>(fifty.begin(), fifty.end()), std::set<std::string>(all.begin(), all.end()));
    const auto limited = ids(TestFacebook::getLimitedRequestIds(numbered(120)));
    EXPECT_EQ(limited.size(), 50u);
    // Fifty ids that are all different and all below 120 prove that the selection repeats nothing
    // and invents nothing.
    const std::set<std::string> distinct(limited.begin(), limited.end());
    EXPECT_EQ(distinct.size(), 50u);
    for (const auto& id : distinct) EXPECT_LT(std::stoi(id), 120);

    // No session is set in this test: the base class completes a request with its recipients
    // straight away and contacts nobody.
    EXPECT_EQ(settle(facebook->request("m", "gift", "a,b,c")), R"({"to":["a","b","c"]})");
    // withFriends keeps its default here, and the call then completes with an empty outcome rather
    // than a rejection.
    EXPECT_EQ(settle(facebook->getFriends()), "");
}

TEST_F(FacebookTest, StoryPostsItsObjectThenTheActionOnIt) {
    facebook->session(86400000);
    // The session is valid, so this rejection comes from the switch alone, which is off by
    // default.
    EXPECT_EQ(settle(facebook->openGraph("Pie", "p.png", "Warm", "bake", "dish")),
              "rejected facebook.openGraphDisabled");
    facebook->requestPublishActionsOnShare = true;
    EXPECT_EQ(settle(facebook->openGraph("Pie", "p.png", "Warm", "bake", "dish")),
              R"({"id":"a1","dish":"o1","method":"post"})");
    // This object has no session either, yet it reports the missing namespace, so the namespace is
    // checked before the session.
    const auto noNamespace = std::make_shared<TestFacebook>("app", std::nullopt, "/v4.0");
    noNamespace->requestPublishActionsOnShare = true;
    EXPECT_EQ(settle(noNamespace->openGraph("Pie", "p.png", "Warm", "bake", "dish")),
              "rejected facebook.invalidAppId");
    expectNoToken("stories");
}

// Each row lets one story fail and then tries a good one. A time-out or an expired session may
// pass, so the next story must still be tried; an error reply or a reply without an id turns
// stories off for that object.
TEST_F(FacebookTest, OnlyAStoryFailingForGoodTurnsStoriesOff) {
    struct Case {
        const char* name;
        double sessionMs;
        const char* object;
        bool storiesStayOn;
    };
    const std::vector<Case> cases = {
        {"time-out", 86400000, "slow", true},
        {"expired session", 240000, "dish", true},
        {"graph error", 86400000, "missing", false},
        {"reply without id", 86400000, "noid", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object for each row, because the turned-off state would otherwise spill over
        // into the next one.
        const auto fb = std::make_shared<TestFacebook>("app", "cobblewick", "/v4.0");
        fb->graphEndpoint = graphServer.url();
        fb->requestPublishActionsOnShare = true;
        fb->session(c.sessionMs);
        const std::string failed = settle(fb->openGraph("Pie", "p.png", "Warm", "bake", c.object));
        EXPECT_EQ(failed.rfind("rejected", 0), 0u) << failed;
        // The session is renewed so that the second story cannot fail for the reason the first one
        // did.
        fb->session(86400000);
        const std::string next = settle(fb->openGraph("Pie", "p.png", "Warm", "bake", "dish"));
        // Only the exact "disabled" rejection counts as turned off. In the "slow" row the second
        // story goes through, so the comparison is true and matches storiesStayOn.
        EXPECT_EQ(next != "rejected facebook.openGraphDisabled", c.storiesStayOn) << next;
    }
    EXPECT_TRUE(logged("openGraph: failed and forbidden"));
}

TEST_F(FacebookTest, FriendsListTheAppUsersThenTheInvitableOnes) {
    facebook->withFriends = true;
    facebook->session(86400000);
    // Called without arguments, getFriends first asks for a permission, which the base class
    // rejects. The later calls pass false as second argument to skip that step.
    EXPECT_EQ(settle(facebook->getFriends()), "rejected abstract") << "the base cannot ask for the permission";
    const lib::Promise all = facebook->getFriends(false, false);
    ASSERT_EQ(settle(all).rfind("rejected", 0), std::string::npos);
    // App users come first and carry is_verified; the invitable ones follow without it. f1 ends
    // with a null picture although its reply has a url, i1 keeps its url, and i2, which has none,
    // gets null.
    EXPECT_EQ(all.completionValue().toJSON(),
              R"([{"uid":"f1","name":"Bo","picture":null,"is_verified":true,"is_app_user":true},)"
              R"({"uid":"i1","name":"Cy","picture":"http://p/cy.jpg","is_app_user":false},)"
              R"({"uid":"i2","name":"Di","picture":null,"is_app_user":false}])");
    // Requests are counted from here, so the check sees just the one call that follows.
    const std::size_t before = graphServer.requests();
    const lib::Promise appUsers = facebook->getFriends(true, false);
    ASSERT_EQ(settle(appUsers).rfind("rejected", 0), std::string::npos);
    EXPECT_EQ(appUsers.completionValue().size(), 1u);
    EXPECT_EQ(graphServer.requests(), before + 1) << "no invitable friends asked for";

    // Without a graph prefix the friends come from one query.
    const std::string query =
        "SELECT uid,name,is_app_user FROM user WHERE uid IN (SELECT uid2 FROM friend WHERE uid1 = me())";
    // An empty prefix switches getFriends to the query route. The app-user limit then becomes an
    // extra condition in the query text instead of a skipped second request.
    facebook->graphPrefix.clear();
    for (const bool only : {false, true}) {
        const lib::Promise p = facebook->getFriends(only, false);
        ASSERT_EQ(settle(p).rfind("rejected", 0), std::string::npos);
        EXPECT_EQ(p.completionValue()[0].get("q").toString(), query + (only ? " AND is_app_user = 1" : ""));
    }
    expectNoToken("friends");
}

}  // namespace
