// The social network over a scripted social-network extension: login with and without a live
// extension login, permissions and the game-request and link-share dialogs.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "lib/multiplatform/CoreMobileIntializer.h"
#include "lib/multiplatform/facebook/native/FacebookAPIMobile.h"
#include "lib/utils/TimeUtils.h"

namespace {

// A distinctive value the tests search for, so that a leak into a log line shows up as a plain
// substring match.
constexpr const char* TOKEN = "SECRET-token-4711";

// Stands in for the extension in both directions: the API under test reads its answers from the
// public fields and has its calls recorded there, while a test plays the user by dispatching the
// inherited events such as loginSucceeded.
class FakeSocial : public rt::SocialLogin {
public:
    bool isSupported() const override { return true; }
    void init() override { ++inits; }
    bool isLoggedIn() override { return loggedIn; }
    AccessToken accessToken() override { return {TOKEN, "u1", expiration}; }
    bool isGranted(const std::string& p) override {
        for (const auto& g : granted)
            if (g == p) return true;
        return false;
    }
    // Only records the request and raises no event, so a login that reaches the dialog stays
    // pending until the test dispatches an answer. It leaves loggedIn alone as well.
    void logIn(const std::vector<std::string>& permissions) override { logins.push_back(permissions); }
    void logOut() override {
        loggedIn = false;
        ++logouts;
    }
    void showGameRequest(const std::vector<std::string>& to, const std::string&, const std::string& type) override {
        requested = to;
        requestType = type;
    }
    bool canShowLinkShare() override { return linkShare; }
    void showLinkShare(const std::string& url, const std::string&, const std::vector<std::string>&) override {
        shared = url;
    }

    bool loggedIn = false, linkShare = true;
    // Zero means the extension names no expiry; the live-login test then expects one day from now.
    double expiration = 0;
    std::vector<std::string> granted;
    int inits = 0, logouts = 0;
    std::vector<std::vector<std::string>> logins;
    std::vector<std::string> requested;
    std::string requestType, shared;
};

// Exposes the inherited expiry time, which the tests compare with the extension's value.
class TestMobile : public lib::FacebookAPIAndroid {
public:
    using FacebookAPIAndroid::FacebookAPIAndroid;
    double expiry() const { return _expiryTime; }
};

class FacebookMobileTest : public servicestest::AdsFixture {
public:
    // The base fixture is set up and the initializer's state reset before the API object is built,
    // so nothing carries over from an earlier test. The object gets the fake that the member
    // initializer has already made, and the extension has been initialised once by the time a test
    // body runs.
    void SetUp() override {
        AdsFixture::SetUp();
        lib::CoreMobileIntializer::resetForTests();
        facebook = std::make_shared<TestMobile>(social, "app", "cobblewick", true, "/v4.0");
        external->setFacebook(facebook);
    }
    // The profile the game-server client keeps, so that no graph call is needed.
    void knownProfile() { facebook->info = rt::Value::object({{"id", "u1"}, {"name", "Ann"}}); }

    std::shared_ptr<FakeSocial> social = std::make_shared<FakeSocial>();
    std::shared_ptr<TestMobile> facebook;
};

TEST_F(FacebookMobileTest, LiveLoginNeedsNoDialogAndGetsADayWithoutAnExpiry) {
    EXPECT_EQ(social->inits, 1);
    EXPECT_TRUE(facebook->isAvailable());
    social->loggedIn = true;
    knownProfile();
    // A forced login is held to the same result as an unforced one: while the extension is logged
    // in, neither opens the dialog.
    for (const bool forced : {false, true}) {
        SCOPED_TRACE(forced);
        EXPECT_EQ(outcome(facebook->login(forced)), std::string(R"({"id":"u1","token":")") + TOKEN + "\"}");
        EXPECT_TRUE(social->logins.empty());
        // The fake's expiration is still 0 here, so the session gets 24 * 3600 * 1000 = 86400000
        // ms. The comparison is exact and relies on the clock reading the same in login and in
        // this line.
        EXPECT_EQ(facebook->expiry(), lib::TimeUtils::now() + 86400000);
    }
    // An expiry one hour ahead must be taken over unchanged, not replaced by the one-day default.
    social->expiration = lib::TimeUtils::now() + 3600000;
    outcome(facebook->login());
    EXPECT_EQ(facebook->expiry(), social->expiration);
    // The login result carries the token to the caller, but no captured log line may contain it.
    for (const auto& line : lines) EXPECT_EQ(line.find(TOKEN), std::string::npos) << line;
}

TEST_F(FacebookMobileTest, LoginDialogAnswers) {
    knownProfile();
    // Here outcome holds the profile id for a success and the full rejection text otherwise. A
    // failed dialog rejects exactly like a cancelled one, so the difference between them shows
    // only in the log.
    struct Case {
        const char* name;
        std::function<void(FakeSocial&)> answer;
        std::string outcome;
    };
    const std::vector<Case> cases = {
        {"success", [](FakeSocial& s) { s.loginSucceeded.dispatch(); }, "u1"},
        {"cancel", [](FakeSocial& s) { s.loginCancelled.dispatch(); }, "rejected cancelled"},
        {"error", [](FakeSocial& s) { s.loginFailed.dispatch(5, "boom"); }, "rejected cancelled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake is shared by all rows, so the record is emptied to let each row count its own
        // single dialog.
        social->logins.clear();
        const lib::Promise p = facebook->login();
        EXPECT_EQ(outcome(p), "pending");
        ASSERT_EQ(social->logins.size(), 1u);
        EXPECT_EQ(social->logins[0], std::vector<std::string>{"email"});
        c.answer(*social);
        const std::string got = outcome(p);
        // A rejection is compared as a whole, but a success only by its id, because the completed
        // value holds more than the id. For the success row p completes with an object whose id is
        // "u1", and that is compared.
        EXPECT_EQ(got.find("rejected") == 0 ? got : p.completionValue().get("id").toString(), c.outcome);
        // The listeners are gone.
        social->loginFailed.dispatch(6, "late");
        // A listener left over from this round would have logged the late error, just as the "5
        // boom" error is logged while the dialog is open.
        EXPECT_FALSE(logged("late"));
    }
    EXPECT_TRUE(logged("Session open error: 5 boom"));
}

// No known profile is set, so the live login alone is not enough. The API logs the extension out
// once and then opens the dialog on the same promise, whose result is decided by the dialog's
// answer.
TEST_F(FacebookMobileTest, ALiveLoginWhoseProfileFailsFallsBackToTheDialog) {
    social->loggedIn = true;
    const lib::Promise p = facebook->login();
    EXPECT_EQ(outcome(p), "pending");
    EXPECT_EQ(social->logouts, 1);
    ASSERT_EQ(social->logins.size(), 1u);
    social->loginCancelled.dispatch();
    EXPECT_EQ(outcome(p), "rejected cancelled");
}

// With every permission granted, the call completes without a dialog. hasPermissions only answers
// and asks for nothing, which is why the login count is still one after the later withPermissions
// call.
TEST_F(FacebookMobileTest, PermissionsAskOnlyForWhatIsMissing) {
    social->granted = {"email", "user_friends"};
    EXPECT_EQ(outcome(facebook->withPermissions("email,user_friends")), "true");
    EXPECT_TRUE(social->logins.empty());
    EXPECT_EQ(outcome(facebook->hasPermissions("email,publish_actions")), "false");
    const lib::Promise p = facebook->withPermissions("email,publish_actions");
    // The loop has to run before the record is read, since the promise alone does not show that
    // the dialog was asked for.
    loop.runUntilIdle();
    ASSERT_EQ(social->logins.size(), 1u);
    // The dialog gets the whole list that was passed in, including "email", although that one is
    // already granted.
    EXPECT_EQ(social->logins[0], (std::vector<std::string>{"email", "publish_actions"}));
    social->loginSucceeded.dispatch();
    // The fake's granted list still lacks "publish_actions" at this point, so the true result
    // comes from the success event and not from a second look at the grants.
    EXPECT_EQ(outcome(p), "true");
}

TEST_F(FacebookMobileTest, GameRequestsAndLinkShares) {
    // Without a session the request is rejected before any dialog, so the login below has to come
    // first.
    EXPECT_EQ(outcome(facebook->request("m", "gift", "a,b,c")), "rejected facebook.sessionExpired");
    social->loggedIn = true;
    knownProfile();
    outcome(facebook->login());

    const lib::Promise sent = facebook->request("m", "gift", "a,b,c");
    // The comma-separated string reaches the extension as separate ids, and it does so during the
    // call itself, before the loop runs.
    EXPECT_EQ(social->requested, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(social->requestType, "gift");
    social->requestCompleted.dispatch();
    // The completion event carries no ids, so the recipients in the result are the ones that were
    // passed in.
    EXPECT_EQ(outcome(sent), R"({"to":["a","b","c"]})");
    const lib::Promise dismissed = facebook->request("m", "gift", "a");
    social->requestFailed.dispatch("closed");
    // The reason "closed" is dropped: callers see a failed request dialog as a plain cancellation.
    EXPECT_EQ(outcome(dismissed), "rejected cancelled");

    const lib::Promise posted = facebook->share("t", "m", "https://cw.example", "");
    EXPECT_EQ(social->shared, "https://cw.example");
    social->shareCompleted.dispatch("post-1");
    EXPECT_EQ(outcome(posted), "post-1");
    // When the extension cannot show the share dialog, share rejects at once in the same way as a
    // dismissed dialog, so callers need only one path.
    social->linkShare = false;
    EXPECT_EQ(outcome(facebook->share("t", "m", "https://cw.example", "")), "rejected cancelled");
}

TEST_F(FacebookMobileTest, StoriesAlsoNeedThePublishPermission) {
    facebook->requestPublishActionsOnShare = true;
    // The switch is on, yet a missing publish permission still rejects the story as disabled. Both
    // conditions must hold before the graph is tried.
    social->granted = {"email"};
    EXPECT_EQ(outcome(facebook->openGraph("Pie", "p.png", "Warm", "bake", "dish")),
              "rejected facebook.openGraphDisabled");
    social->granted.push_back("publish_actions");
    // Enabled: the story goes on to the graph, which needs a session.
    EXPECT_EQ(outcome(facebook->openGraph("Pie", "p.png", "Warm", "bake", "dish")), "rejected session_expired");
}

}  // namespace
