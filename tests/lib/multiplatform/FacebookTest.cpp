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

constexpr const char* TOKEN = "SECRET-token-4711";

class TestFacebook : public lib::FacebookAPI {
public:
    using FacebookAPI::FacebookAPI;
    using FacebookAPI::getLimitedRequestIds;
    // A session expiring `ms` from now.
    void session(double ms) {
        _accessToken = TOKEN;
        _expiryTime = lib::TimeUtils::now() + ms;
    }
    void expiry(double ms) { _expiryTime = ms; }
};

std::vector<std::string> ids(const std::string& joined) {
    std::vector<std::string> out;
    for (std::size_t start = 0; start <= joined.size();) {
        const std::size_t comma = std::min(joined.find(',', start), joined.size());
        out.push_back(joined.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

std::string numbered(int n) {
    std::string joined;
    for (int i = 0; i < n; ++i) joined += (i ? "," : "") + std::to_string(i);
    return joined;
}

class FacebookTest : public servicestest::AdsFixture {
public:
    void SetUp() override {
        AdsFixture::SetUp();
        auto& s = graphServer.server();
        // Echoes what the graph needs to see, without the token itself.
        s.Get("/v4.0/me", [this](const httplib::Request& req, httplib::Response& res) {
            ++profileReads;
            const bool tokenOk = req.get_param_value("access_token") == TOKEN;
            res.set_content(std::string(R"({"id":"u1","name":"Ann","fields":")") + req.get_param_value("fields") +
                                R"(","token":)" + (tokenOk ? "true" : "false") + "}",
                            "application/json");
        });
        s.Get("/v4.0/me/apprequests", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"data":[{"id":"r1","data":"gift","from":{"id":"s1"}},)"
                            R"({"id":"r2","data":"gift","from":{"id":"s1"}},)"
                            R"({"id":"r3","data":"help","from":{"id":"s1"}},{"id":"r4"}]})",
                            "application/json");
        });
        s.Get("/v4.0/r2", [this](const httplib::Request& req, httplib::Response& res) {
            if (req.get_param_value("method") == "delete") ++deletes;
            res.set_content("true", "application/json");
        });
        s.Get("/v4.0/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("down", "text/plain");
        });
        s.Get("/v4.0/notjson", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>", "text/html");
        });
        s.Get("/u1/picture", [this, png = png()](const httplib::Request& req, httplib::Response& res) {
            if (req.get_param_value("width") == "50" && req.get_param_value("height") == "50") ++pictureReads;
            res.set_content(png, "image/png");
        });
        facebook->graphEndpoint = graphServer.url();
        external->setFacebook(facebook);
    }
    std::string settle(const lib::Promise& p) {
        EXPECT_TRUE(testsupport::pumpUntilSettled(loop, p));
        return outcome(p);
    }
    void expectNoToken(const std::string& where) {
        for (const auto& line : lines) EXPECT_EQ(line.find(TOKEN), std::string::npos) << where << ": " << line;
    }

    testsupport::HttpTestServer graphServer;
    static std::string png() {
        const rt::Bytes bytes = rt::Bitmap(2, 2).encodePng();
        return std::string(bytes.begin(), bytes.end());
    }

    std::atomic<int> profileReads{0}, deletes{0}, pictureReads{0};
    std::shared_ptr<TestFacebook> facebook = std::make_shared<TestFacebook>("app", "cobblewick", "/v4.0");
};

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
    facebook->expiry(std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(facebook->isSessionValid()) << "no expiry";

    facebook->session(240000);
    EXPECT_EQ(settle(facebook->graph("/me")), "rejected session_expired");
    EXPECT_EQ(graphServer.requests(), 0u);
    expectNoToken("session checks");
}

TEST_F(FacebookTest, ProfileIsReadOnceThroughTheGraphWithTheToken) {
    facebook->session(86400000);
    EXPECT_EQ(settle(facebook->getInfo()),
              R"({"id":"u1","name":"Ann","fields":"id,name,verified,currency,locale","token":true})");
    EXPECT_EQ(settle(facebook->getInfo()).substr(0, 9), R"({"id":"u1)");
    EXPECT_EQ(profileReads.load(), 1);
    expectNoToken("profile");
}

TEST_F(FacebookTest, FailingGraphCallsKeepTheTokenOutOfTheLogAndTheError) {
    facebook->session(86400000);
    for (const std::string uri : {"/broken", "/notjson"}) {
        SCOPED_TRACE(uri);
        const std::string got = settle(facebook->graph(uri, rt::Value::object({{"q", "x"}}), "post"));
        EXPECT_EQ(got.rfind("rejected", 0), 0u) << got;
        EXPECT_EQ(got.find(TOKEN), std::string::npos) << got;
    }
    facebook->graphEndpoint = "http://127.0.0.1:1";
    const std::string unreachable = settle(facebook->graph("/me"));
    EXPECT_EQ(unreachable.rfind("rejected", 0), 0u);
    EXPECT_EQ(unreachable.find(TOKEN), std::string::npos) << unreachable;
    expectNoToken("failures");
}

TEST_F(FacebookTest, ReceivedRequestsKeepTheFirstOfOneSenderAndTypeAndDeleteTheRest) {
    facebook->session(86400000);
    const lib::Promise p = facebook->getRequests();
    ASSERT_EQ(settle(p).rfind("rejected", 0), std::string::npos);
    EXPECT_EQ(p.completionValue().toJSON(), R"([{"id":"r1","data":"gift","from":{"id":"s1"}},{"id":"r3","data":"help","from":{"id":"s1"}},)"
                    R"({"id":"r4"}])");
    ASSERT_TRUE(testsupport::pumpUntil(loop, [&] { return deletes.load() == 1; }));
}

TEST_F(FacebookTest, RequestRecipientsAreLimitedToFifty) {
    EXPECT_EQ(TestFacebook::getLimitedRequestIds(numbered(49)), numbered(49));
    const auto fifty = ids(TestFacebook::getLimitedRequestIds(numbered(50)));
    const auto all = ids(numbered(50));
    EXPECT_EQ(std::set<std::string>(fifty.begin(), fifty.end()), std::set<std::string>(all.begin(), all.end()));
    const auto limited = ids(TestFacebook::getLimitedRequestIds(numbered(120)));
    EXPECT_EQ(limited.size(), 50u);
    const std::set<std::string> distinct(limited.begin(), limited.end());
    EXPECT_EQ(distinct.size(), 50u);
    for (const auto& id : distinct) EXPECT_LT(std::stoi(id), 120);

    EXPECT_EQ(settle(facebook->request("m", "gift", "a,b,c")), R"({"to":["a","b","c"]})");
    EXPECT_EQ(settle(facebook->getFriends()), "");
}

}  // namespace

namespace {

TEST_F(FacebookTest, PicturesAreSharedWhileLoadingAndKeptPerIdAndSize) {
    const lib::Promise first = facebook->loadPicture("u1");
    const lib::Promise second = facebook->loadPicture("u1", "", 64);
    const lib::Promise larger = facebook->loadPicture("u1", "", 128);
    EXPECT_TRUE(first == second);
    ASSERT_TRUE(testsupport::pumpUntilSettled(loop, first));
    ASSERT_TRUE(testsupport::pumpUntilSettled(loop, larger));
    ASSERT_TRUE(first.resolved()) << outcome(first);
    ASSERT_TRUE(larger.resolved()) << outcome(larger);
    // Both names from the one 50-pixel address (the folder shares overlapping fetches of it).
    EXPECT_GE(pictureReads.load(), 1);
    const std::size_t fetched = graphServer.requests();

    for (const auto& [size, loaded] : {std::pair{64.0, first}, std::pair{128.0, larger}}) {
        const lib::Promise again = facebook->loadPicture("u1", "", size);
        loop.runUntilIdle();
        ASSERT_TRUE(again.resolved());
        EXPECT_EQ(again.completionValue().instance(), loaded.completionValue().instance());
    }
    EXPECT_TRUE(logged("already loaded"));
    EXPECT_EQ(graphServer.requests(), fetched);

    EXPECT_EQ(settle(facebook->loadPicture("u2", graphServer.url("/missing.jpg"))), "rejected facebook.pictureFailed");
}

}  // namespace
