/*
 * Checks when PrivacyAPI asks for consent, what it records and how it treats a deleted account,
 * with faked dialogs and network and a loop run by hand. start() builds a service over the
 * settings stored so far, check() runs it until it finishes or waits at a dialog, and answer()
 * settles the newest dialog so the flow can go on. A dialog stays open until answered, so whether
 * a promise has completed shows where the flow stands. The list of shown dialogs grows across
 * starts within a test, which is why counts and indexes carry on from one service to the next.
 */
#include "lib/multiplatform/privacy/PrivacyAPI.h"

#include <memory>

#include "DeviceFakes.h"
#include "support/ValueEquality.h"
#include "lib/localization/Lang.h"
#include "lib/multiplatform/ExternalAPI.h"
#include "lib/multiplatform/device/DeviceAPI.h"
#include "lib/multiplatform/network/NetworkAPI.h"
#include "lib/utils/TimeUtils.h"

namespace privacytest {

using namespace lib;

namespace {

// Online by default; a test flips the flag before a start to choose the branch for deleted
// accounts.
class FakeNetwork : public NetworkAPI {
public:
    bool connected = true;
    bool isConnected() const override { return connected; }
};

// Records every dialog; each waits for the test to answer it.
class RecordingDialogs : public devicetest::FakeDialogs {
public:
    // The overrides fill this by position, so the order of the fields must stay as it is.
    struct Shown {
        std::string kind, title, text;
        double height = 0;
        std::vector<std::string> buttons;
        std::vector<Link> links;
        std::function<void()> textLink;
    };

    Promise showLinks(double, double height, const std::string& text, const std::string& title,
                      const std::vector<Link>& links, std::function<void()> textLink,
                      const std::string& button) override {
        Shown s{"links", title, text, height, {}, links, std::move(textLink)};
        // Link buttons come first and the closing button last, giving for instance Terms, Policy,
        // Accept.
        for (const auto& l : links) s.buttons.push_back(l.text);
        s.buttons.push_back(button);
        shown.push_back(std::move(s));
        // The promise stays open until the test resolves the matching entry in answers.
        return pending();
    }
    Promise showAlert(double, double height, const std::string& text, const std::string& title,
                      const std::string& button) override {
        shown.push_back({"alert", title, text, height, {button}, {}, {}});
        return pending();
    }
    Promise showConfirm(double, double height, const std::string& text, const std::string& title,
                        const std::string& accept, const std::string& reject) override {
        // The accepting button comes before the rejecting one, so answering true stands for the
        // first button.
        shown.push_back({"confirm", title, text, height, {accept, reject}, {}, {}});
        return pending();
    }

    std::vector<Shown> shown;
};

// The first-time and update titles differ for each document, so a title alone tells which case the
// service chose. The parts in braces are filled in by the service.
const char* LANG = R"({
  "lib.privacy.both.titleFirst": "Welcome", "lib.privacy.both.titleUpdate": "Updated",
  "lib.privacy.both.message": "{game} by {developer}", "lib.privacy.both.accept": "Accept",
  "lib.privacy.tou.titleFirst": "Terms", "lib.privacy.tou.titleUpdate": "Terms changed",
  "lib.privacy.tou.message": "Terms of {game}", "lib.privacy.tou.accept": "OK", "lib.privacy.tou.button": "Terms",
  "lib.privacy.pp.titleFirst": "Privacy", "lib.privacy.pp.titleUpdate": "Privacy changed",
  "lib.privacy.pp.message": "Policy", "lib.privacy.pp.accept": "OK", "lib.privacy.pp.button": "Policy",
  "lib.privacy.deleted.title": "Deleted", "lib.privacy.deleted.textOffline": "Go online",
  "lib.privacy.deleted.textPermanent": "Gone", "lib.privacy.deleted.textRestorable": "Left: {time}",
  "lib.privacy.deleted.restore": "Restore"})";

rt::Value json(const std::string& text) { return rt::Value::parseJSON(text).value(); }

// Gives all three documents the same version, so a test raises them together and uses the mode to
// decide which are asked for.
rt::Value cfg(const std::string& mode, double version, bool buttons = true) {
    rt::Value c = json(R"({"both":{"url":"https://legal.example/terms?site=cb"},
                           "tou":{"url":"https://legal.example/terms?site=cb"},
                           "pp":{"url":"https://legal.example/privacy?site=cb"}})");
    c.set("mode", mode);
    c.set("buttons", buttons);
    // get() returns a handle to the nested object, so setting the version there changes c itself.
    for (const char* t : {"both", "tou", "pp"}) c.get(t).set("version", version);
    return c;
}

}  // namespace

class PrivacyAPITest : public devicetest::DeviceFixture {
public:
    void SetUp() override {
        DeviceFixture::SetUp();
        // The device is given the fixture's app, which is where opened links are recorded.
        auto device = std::make_shared<DeviceAPI>(nullptr, "linux", std::nullopt, app);
        device->dialogs = dialogs;
        external.setDevice(device);
        external.setNetwork(network);
    }
    void TearDown() override {
        // Runs work that is still queued while the fakes it may use exist.
        loop.runAll();
        DeviceFixture::TearDown();
    }

    // A new service over the stored record, as a new start makes.
    std::shared_ptr<PrivacyAPI> start() {
        // The old service is detached and queued work run first, so that its saves are in the
        // store before the new one reads it.
        external.setPrivacy(nullptr);
        loop.runAll();
        auto privacy = std::make_shared<PrivacyAPI>();
        external.setPrivacy(privacy);
        return privacy;
    }
    // Returns a promise that may still be open: the loop stops when idle, which is also the case
    // while a dialog waits. The last argument is what fills {game} in the messages.
    Promise check(const std::shared_ptr<PrivacyAPI>& privacy, const rt::Value& config) {
        auto p = privacy->checkLegacy(nullptr, config, lang, [this] { ++support; }, "Cobblewick");
        loop.runUntilIdle();
        return p;
    }
    // Presses the last dialog's button and lets it settle.
    void answer(const rt::Value& value = true) {
        // Needs at least one dialog to have been shown, since it takes the newest entry.
        dialogs->answers.back().resolve(value);
        loop.runUntilIdle();
    }

    ExternalAPI external{nullptr};
    std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
    std::shared_ptr<Lang> lang = std::make_shared<Lang>("en", json(LANG));
    int support = 0;
};

TEST_F(PrivacyAPITest, AcceptingOnceStoresTheVersionForEveryDocumentAndAsksAgainOnlyWhenRaised) {
    auto privacy = start();
    auto first = check(privacy, cfg("both", 1.1));
    ASSERT_EQ(dialogs->shown.size(), 1u);
    const auto& d = dialogs->shown[0];
    // A record in which nothing was accepted yet still gets the update title; "Welcome" appears
    // only after a deletion, further down.
    EXPECT_EQ(d.title, "Updated");
    EXPECT_EQ(d.text, "Cobblewick by Brackenlight");
    EXPECT_EQ(d.buttons, (std::vector<std::string>{"Terms", "Policy", "Accept"}));
    EXPECT_EQ(d.height, PrivacyAPI::DIALOG_HEIGHT);
    EXPECT_TRUE(privacy->requiresConsent());
    EXPECT_FALSE(first.completed());
    answer();
    // True means that the user was asked and accepted; a check that had nothing to ask completes
    // with false, as the second start shows.
    EXPECT_TRUE(first.completionValue().strictEquals(true));
    // One acceptance in "both" mode is written to all three documents, each with the version and a
    // date.
    for (const char* t : {"both", "tou", "pp"}) {
        EXPECT_EQ(privacy->settings().get(t).get("version"), rt::Value(1.1)) << t;
        EXPECT_GT(privacy->settings().get(t).get("date").numberOr(0), 0) << t;
    }
    EXPECT_FALSE(privacy->requiresConsent());

    privacy = start();
    // The stored 1.1 is not below the configured 1.1, so no dialog is added and the count stays at
    // one.
    auto again = check(privacy, cfg("both", 1.1));
    EXPECT_TRUE(again.completionValue().strictEquals(false));
    EXPECT_EQ(dialogs->shown.size(), 1u);

    privacy = start();
    // 1.2 is above the stored 1.1, so consent is asked for again.
    auto raised = check(privacy, cfg("both", 1.2));
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[1].title, "Updated");
    answer();
    EXPECT_EQ(privacy->settings().get("both").get("version"), rt::Value(1.2));
}

TEST_F(PrivacyAPITest, LinksOpenOnlyHttpsPagesAndLeaveTheDialogOpen) {
    auto privacy = start();
    rt::Value config = cfg("both", 1);
    // Only the policy's address is changed to plain http, so of the two links just the terms may
    // open.
    config.get("pp").set("url", "http://legal.example/privacy");
    auto p = check(privacy, config);
    ASSERT_EQ(dialogs->shown.size(), 1u);
    for (const auto& link : dialogs->shown[0].links) link.open();
    loop.runUntilIdle();
    EXPECT_EQ(app->opened, (std::vector<std::string>{"https://legal.example/terms?site=cb"}));
    // Opening a document is not an answer: the dialog is still waiting.
    EXPECT_FALSE(p.completed());

    // Without buttons the text links to the document asked for.
    privacy = start();
    // The terms are the first document asked for in separate mode, so the text must lead to their
    // page.
    auto q = check(privacy, cfg("separate", 1, false));
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_TRUE(dialogs->shown[1].links.empty());
    // Has to stop the test when empty, because calling an empty std::function throws.
    ASSERT_TRUE(dialogs->shown[1].textLink);
    dialogs->shown[1].textLink();
    EXPECT_EQ(app->opened.back(), "https://legal.example/terms?site=cb");
}

TEST_F(PrivacyAPITest, SeparateModeAsksForTheTermsThenThePolicyAndNeedsNoMoreOnceBothAreAccepted) {
    auto privacy = start();
    auto p = check(privacy, cfg("separate", 2));
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].title, "Terms changed");
    answer();
    // The second dialog appears only after the first is answered, so the two never wait side by
    // side.
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[1].title, "Privacy changed");
    EXPECT_EQ(dialogs->shown[1].height, PrivacyAPI::DIALOG_HEIGHT_PP);
    // The terms alone are not enough.
    EXPECT_TRUE(privacy->requiresConsent());
    answer();
    EXPECT_TRUE(p.completionValue().strictEquals(true));
    // Nothing is recorded under "both" in this mode, so having accepted the two single documents
    // must be sufficient by itself.
    EXPECT_FALSE(privacy->isAccepted("both"));
    EXPECT_FALSE(privacy->requiresConsent());
}

TEST_F(PrivacyAPITest, ADeletedAccountOfflineStopsAtTheNoticeAndOnlineIsAskedAgain) {
    auto privacy = start();
    auto p = check(privacy, cfg("both", 1));
    answer();
    privacy->deleteData();
    // Lets the deletion reach the store, since the next service knows of it only from there.
    loop.runAll();

    network->connected = false;
    privacy = start();
    auto offline = check(privacy, cfg("both", 1));
    EXPECT_TRUE(privacy->requiresConsent());
    ASSERT_EQ(dialogs->shown.size(), 2u);
    EXPECT_EQ(dialogs->shown[1].kind, "alert");
    EXPECT_EQ(dialogs->shown[1].text, "Go online");
    EXPECT_EQ(dialogs->shown[1].buttons, (std::vector<std::string>{"Support"}));
    // The notice has a single button, and pressing it calls the support action without letting the
    // check go on.
    answer();
    EXPECT_EQ(support, 1);
    // Ten minutes pass to show that no timer lets the offline check through.
    loop.advance(600000);
    EXPECT_FALSE(offline.completed());

    network->connected = true;
    privacy = start();
    auto online = check(privacy, cfg("both", 1));
    ASSERT_EQ(dialogs->shown.size(), 3u);
    // After a deletion the user is greeted as new, although the version accepted earlier was the
    // same.
    EXPECT_EQ(dialogs->shown[2].title, "Welcome");
    answer();
    EXPECT_TRUE(online.completionValue().strictEquals(true));
    EXPECT_FALSE(privacy->isDeleted());
    // Accepting clears the mark on all three documents; one left behind could make the account
    // count as deleted again.
    for (const char* t : {"both", "tou", "pp"}) EXPECT_FALSE(privacy->settings().get(t).has("deleted")) << t;
}

TEST_F(PrivacyAPITest, AStoredVersionThatIsNoNumberCountsAsZero) {
    auto privacy = start();
    // Read as a number, "1.5" would be above the configured 1 and nothing would be asked. As text
    // it counts as 0, so version 1 is an update, and init() also writes the 0 back.
    privacy->settings().get("both").set("version", "1.5");
    privacy->init(cfg("both", 1));
    EXPECT_TRUE(privacy->isUpdated("both"));
    EXPECT_EQ(privacy->settings().get("both").get("version"), rt::Value(0));
    privacy->consent("both", 1);
    EXPECT_FALSE(privacy->isUpdated("both"));
}

// Where asking is impossible the check completes with false instead of blocking the start.
TEST_F(PrivacyAPITest, NoConfigurationOrNoDialogsGoesOnWithoutConsent) {
    auto privacy = start();
    auto none = check(privacy, rt::Value());
    EXPECT_TRUE(none.completionValue().strictEquals(false));
    EXPECT_FALSE(privacy->requiresConsent());

    external.device()->dialogs = nullptr;
    auto noDialogs = check(privacy, cfg("both", 1));
    EXPECT_TRUE(noDialogs.completionValue().strictEquals(false));
    // Going on without a dialog must not be recorded as consent, so the version stays at 0 and a
    // later start can still ask.
    EXPECT_EQ(privacy->settings().get("both").get("version"), rt::Value(0));
}

TEST_F(PrivacyAPITest, TheDeletedNoticeShowsTheTimeLeftAndARestoreButtonOnlyWithBoth) {
    auto privacy = start();
    // Hands the service its texts through the normal check. This mode opens no dialog, so the
    // deleted notice below is the first one shown.
    check(privacy, cfg("other", 1));
    int restores = 0;
    // (24 + 1) * 60 + 1 = 1501 minutes, or 90060000 ms, plus 1000 ms: one day, one hour, one
    // minute and one second, so a mix-up of units would show in the text.
    const double dayHourMinuteSecond = ((24 + 1) * 60 + 1) * 60000 + 1000;
    auto p = privacy->showDeleted(std::nullopt, dayHourMinuteSecond, [&] { ++restores; }, [this] { ++support; });
    loop.runUntilIdle();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].text, "Left: 01d 01:01:01");
    EXPECT_EQ(dialogs->shown[0].buttons, (std::vector<std::string>{"Restore", "Support"}));
    answer(true);
    EXPECT_EQ(restores, 1);
    EXPECT_TRUE(p.resolved());

    // Each case lacks one of the two conditions, a restore action or time left. Either lack must
    // give the permanent text and the support button alone.
    struct Case {
        double time;
        bool restore;
    } cases[] = {{dayHourMinuteSecond, false}, {0, true}};
    for (const auto& c : cases) {
        auto q = privacy->showDeleted("sid", c.time, c.restore ? PrivacyAPI::Action([&] { ++restores; }) : nullptr,
                                      [this] { ++support; });
        loop.runUntilIdle();
        EXPECT_EQ(dialogs->shown.back().text, "Gone");
        EXPECT_EQ(dialogs->shown.back().buttons, (std::vector<std::string>{"Support"}));
        answer();
        EXPECT_TRUE(q.resolved());
    }
    // Support was called once per case, while the single restore is still the one from the first
    // notice.
    EXPECT_EQ(support, 2);
    EXPECT_EQ(restores, 1);
}

TEST_F(PrivacyAPITest, InitialConsentIsRecordedUnlessTheAccountWasDeleted) {
    {
        // The two numbers are the versions already accepted for the terms and the policy; "both"
        // is not derived from them and stays at 0. The inner scope ends this service before the
        // next one reads the store.
        auto privacy = std::make_shared<PrivacyAPI>(3, 4);
        EXPECT_EQ(privacy->settings().get("tou").get("version"), rt::Value(3));
        EXPECT_EQ(privacy->settings().get("pp").get("version"), rt::Value(4));
        EXPECT_EQ(privacy->settings().get("both").get("version"), rt::Value(0));
        privacy->deleteData();
        loop.runAll();
    }
    auto again = std::make_shared<PrivacyAPI>(5, 0);
    // The new 5 is ignored and the stored 3 kept, so consent given in advance cannot undo a
    // deletion.
    EXPECT_EQ(again->settings().get("tou").get("version"), rt::Value(3));
    EXPECT_TRUE(again->isDeleted());
}

}  // namespace privacytest
