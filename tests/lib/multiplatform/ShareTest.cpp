// Sharing: the short message's composition and its three ways out (browser, in-app page, share
// sheet), and the share sheet's outcomes.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "DeviceFakes.h"
#include "lib/multiplatform/device/DeviceAPI.h"
#include "lib/multiplatform/device/DeviceAPIApp.h"
#include "lib/multiplatform/share/ShareAPI.h"
#include "lib/multiplatform/share/ShareAPIMobile.h"
#include "lib/multiplatform/twitter/TwitterAPI.h"
#include "lib/multiplatform/twitter/TwitterAPIApp.h"
#include "lib/multiplatform/twitter/TwitterAPIMobile.h"

namespace {

// Accepts a share and only writes it down as text, picture mark and link, joined by "|". The share
// then stays open until a test dispatches complete, cancelled or failed.
class FakeSheet : public rt::ShareSheet {
public:
    bool isSupported() const override { return supported; }
    void share(const std::string& text, const rt::Value& picture, const std::string& url) override {
        shared.push_back(text + "|" + (picture.isNull() ? "no picture" : "picture") + "|" + url);
    }
    bool supported = true;
    std::vector<std::string> shared;
};

class ShareTest : public servicestest::AdsFixture {
public:
    void SetUp() override {
        AdsFixture::SetUp();
        // The device gets the fake application, so addresses sent to the browser end up in
        // app->opened.
        external->setDevice(std::make_shared<lib::DeviceAPI>(nullptr, std::nullopt, std::nullopt, app));
    }
    std::shared_ptr<lib::ShareAPIMobile> installSheet() {
        auto share = std::make_shared<lib::ShareAPIMobile>(sheet);
        external->setShare(share);
        return share;
    }
    // Builds either Twitter service with the same web host and puts it into the locator's slot.
    // The optional arguments are the default account and hashtags; std::nullopt means there is no
    // default.
    template <class T>
    std::shared_ptr<T> installTwitter(std::optional<std::string> via, std::optional<std::string> tags) {
        auto twitter = std::make_shared<T>(std::move(via), std::move(tags), "short.example");
        external->setTwitter(twitter);
        return twitter;
    }

    std::shared_ptr<devicetest::FakeApplication> app = std::make_shared<devicetest::FakeApplication>();
    std::shared_ptr<FakeSheet> sheet = std::make_shared<FakeSheet>();
};

TEST_F(ShareTest, TweetTextsThroughTheShareSheet) {
    installSheet();
    auto twitter = installTwitter<lib::TwitterAPIMobile>("acct", "Cobblewick");
    struct Case {
        std::string text, url, via, hashtags, shared;
    };
    // The parts come in a fixed order: text, link, hashtags, account. Empty arguments fall back to
    // the defaults, as in the first row. Given ones replace them, so in the last row "A,B" becomes
    // "#A #B" and neither "Cobblewick" nor "acct" appears.
    const std::vector<Case> cases = {
        {"text", "", "", "", "text #Cobblewick via @acct"},
        {"text", "https://cw.example/l?a=1", "", "", "text https://cw.example/l?a=1 #Cobblewick via @acct"},
        {"text", "", "other", "A,B", "text #A #B via @other"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shared);
        sheet->shared.clear();
        const lib::Promise p = twitter->tweet(c.text, c.url, c.via, c.hashtags);
        // The composed text alone: no separate link, no picture.
        EXPECT_EQ(sheet->shared, std::vector<std::string>{c.shared + "|no picture|"});
        sheet->complete.dispatch();
        EXPECT_EQ(outcome(p), "true");
    }
    // Without defaults nothing but the text and the hashtags given.
    auto plain = installTwitter<lib::TwitterAPIMobile>(std::nullopt, std::nullopt);
    sheet->shared.clear();
    // The promise is dropped, since only the composed text matters here.
    plain->tweet("text", "", "", "A,B");
    EXPECT_EQ(sheet->shared, std::vector<std::string>{"text #A #B|no picture|"});
}

TEST_F(ShareTest, TweetPagesOpenTheIntentAddressAndResolveAtOnce) {
    auto twitter = installTwitter<lib::TwitterAPI>("acct", "Cobblewick");
    // Each value is percent-encoded by itself, so the "&" and "=" inside the text become %26 and
    // %3D and cannot split the query. The browser reports nothing back, so the promise resolves as
    // soon as the address is opened.
    EXPECT_EQ(outcome(twitter->tweet("a&b=c d", "https://cw.example/?x=1")), "true");
    EXPECT_EQ(app->opened, std::vector<std::string>{"https://short.example/intent/tweet?text=a%26b%3Dc%20d&url=https%3A%2F%"
                                                    "2Fcw.example%2F%3Fx%3D1&via=acct&hashtags=Cobblewick"});

    // No share sheet in the share slot: the in-app page.
    auto device = std::make_shared<lib::DeviceAPIApp>(nullptr, "air", std::nullopt, "cw", app);
    std::vector<std::shared_ptr<devicetest::FakeWebView>> views;
    // Every page made is also kept in the test's list, so its address can be read after the call.
    device->webViewFactory = [&views] {
        views.push_back(std::make_shared<devicetest::FakeWebView>());
        return views.back();
    };
    external->setDevice(device);
    auto mobile = installTwitter<lib::TwitterAPIMobile>("acct", std::nullopt);
    EXPECT_EQ(outcome(mobile->tweet("hi")), "true");
    ASSERT_EQ(views.size(), 1u);
    // The empty link and the missing hashtags are left out of the address altogether, not sent as
    // empty parameters.
    EXPECT_EQ(views[0]->url, "https://short.example/intent/tweet?text=hi&via=acct");

    // Without a web host the page cannot open.
    auto unset = std::make_shared<lib::TwitterAPI>();
    external->setTwitter(unset);
    EXPECT_EQ(outcome(unset->tweet("hi")), "rejected notReady");
}

TEST_F(ShareTest, ShareSheetOutcomesAndTheirEvents) {
    struct Case {
        std::string name;
        std::function<void(FakeSheet&)> outcome;
        std::string result;
        std::vector<std::string> events;
    };
    // A failing sheet looks to the caller just like a dismissed one: same rejection, same event,
    // and its own text "no app" is not passed on.
    const std::vector<Case> cases = {
        {"complete", [](FakeSheet& s) { s.complete.dispatch(); }, "true", {"share/started", "share/complete"}},
        {"cancelled", [](FakeSheet& s) { s.cancelled.dispatch("dismissed"); }, "rejected cancelled",
         {"share/started", "share/cancelled"}},
        {"failed", [](FakeSheet& s) { s.failed.dispatch("no app"); }, "rejected cancelled",
         {"share/started", "share/cancelled"}},
    };
    auto share = installSheet();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sheet->shared.clear();
        const lib::Promise p = share->share("message");
        EXPECT_EQ(sheet->shared, std::vector<std::string>{"message|no picture|"});
        c.outcome(*sheet);
        EXPECT_EQ(outcome(p), c.result);
        EXPECT_EQ(events(), c.events);
        // Its listeners are gone.
        sheet->complete.dispatch();
        // events() hands over the events and forgets them, so an empty list here means that the
        // extra signal sent nothing new.
        EXPECT_TRUE(events().empty());
    }

    sheet->shared.clear();
    const lib::Promise first = share->share("m", "https://cw.example", rt::Value("bitmap"));
    // Starting a second share does not end the first. The sheet's signals do not say which share
    // they belong to, so one cancel settles both.
    const lib::Promise second = share->share("n");
    // The link is added to the text and also passed separately, unlike a tweet, where it appears
    // in the text only.
    EXPECT_EQ(sheet->shared[0], "m https://cw.example|picture|https://cw.example");
    sheet->cancelled.dispatch("dismissed");
    EXPECT_EQ(outcome(first), "rejected cancelled");
    EXPECT_EQ(outcome(second), "rejected cancelled");
}

TEST_F(ShareTest, WithoutAShareSheetEveryShareIsCancelledSilently) {
    sheet->supported = false;
    // Covers the mobile service over an unsupported sheet and the plain base service. The first
    // entry is converted to the base pointer so that the list has a single element type.
    for (const auto& share : {std::shared_ptr<lib::ShareAPI>(installSheet()), std::make_shared<lib::ShareAPI>()}) {
        external->setShare(share);
        EXPECT_FALSE(share->isSupported());
        EXPECT_EQ(outcome(share->share("m")), "rejected cancelled");
    }
    EXPECT_TRUE(events().empty());
    // The sheet is not even called, and no "share/started" is sent for a share that could not
    // begin.
    EXPECT_TRUE(sheet->shared.empty());
}

}  // namespace
