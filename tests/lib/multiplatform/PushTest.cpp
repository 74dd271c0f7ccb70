// The notifications slot: the portable default, registration over the extension's
// authorisation, local notifications, and the desktop binding that shows them.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "lib/multiplatform/CoreMobileIntializer.h"
#include "lib/multiplatform/push/PushAPI.h"
#include "lib/multiplatform/push/PushAPIMobile.h"
#include "runtime/extensions/DesktopNotifications.h"

namespace {

using servicestest::ServicesFixture;

// Setting a fail flag makes the matching call throw before it records anything, which stands for
// an extension that breaks. The counters and lists therefore hold only the calls that got through.
class FakeNotifications : public rt::Notifications {
public:
    bool isSupported() const override { return true; }
    void setup(const std::vector<Channel>& c) override {
        if (failSetup) throw std::runtime_error("no service");
        channels = c;
    }
    std::string authorisationStatus() override {
        if (failStatus) throw std::runtime_error("extension failed");
        return status;
    }
    // Asking only counts and sends no answer, so a registration that has to ask stays pending
    // until the test calls answer().
    void requestAuthorisation() override { ++asked; }
    void registerForNotifications() override { ++registrations; }
    void schedule(const LocalNotification& n) override {
        if (failSchedule) throw std::runtime_error("schedule failed");
        // The delay is a floating-point number of seconds and std::to_string prints six decimals,
        // so 3600 appears as "3600.000000" in the expected text.
        calls.push_back("schedule " + std::to_string(n.id) + " " + std::to_string(n.delaySeconds) + " " + n.title +
                        "/" + n.body + " " + n.channelId);
    }
    void cancel(std::int32_t id) override { calls.push_back("cancel " + std::to_string(id)); }
    void cancelAll() override { throw std::runtime_error("cancel failed"); }

    // The player answers.
    void answer(const std::string& s) {
        // The status is stored before the signal goes out, so a listener that reads
        // authorisationStatus() during the dispatch already sees the new answer.
        status = s;
        authorisationChanged.dispatch(s);
    }

    std::string status = NOT_DETERMINED;
    bool failSetup = false, failStatus = false, failSchedule = false;
    int asked = 0, registrations = 0;
    std::vector<Channel> channels;
    std::vector<std::string> calls;
};

class PushTest : public ServicesFixture {
public:
    void SetUp() override {
        ServicesFixture::SetUp();
        // The initializer's created() state is static and would carry over from one test to the
        // next without this reset.
        lib::CoreMobileIntializer::resetForTests();
    }
    // Turns a promise into one comparable text: "pending", the value's text, or "rejected " and
    // the reason. Running the loop until idle lets queued callbacks settle it first, but does not
    // wait for later timers.
    std::string outcome(const lib::Promise& p) {
        loop.runUntilIdle();
        if (!p.completed()) return "pending";
        return (p.rejected() ? "rejected " : "") + p.completionValue().toString();
    }

    std::shared_ptr<FakeNotifications> ext = std::make_shared<FakeNotifications>();
};

TEST_F(PushTest, PortableDefaultRejectsRegistrationAndPassesPushData) {
    lib::PushAPI push;
    EXPECT_EQ(outcome(push.registerDevice()), "rejected PushAPI: abstract");
    EXPECT_TRUE(logged("register: ABSTRACT"));
    EXPECT_FALSE(push.isAvailable());
    EXPECT_EQ(outcome(push.registerRemote()), "null");

    std::vector<std::string> got;
    push.signalPush.add([&](const rt::Value& v) { got.push_back(v.toString()); });
    // The second listener throws after the first has received "gift". handlePushData() must log
    // the failure and not let it reach the caller, otherwise the test would end at that call.
    push.signalPush.add([](const rt::Value&) { throw std::runtime_error("listener broke"); });
    push.handlePushData("gift");
    EXPECT_EQ(got, std::vector<std::string>{"gift"});
    EXPECT_TRUE(logged("handlePushData: failed"));
}

TEST_F(PushTest, ConstructionMakesTheDefaultChannelAndSurvivesAFailingExtension) {
    lib::PushAPIAndroid push(ext, "sender");
    ASSERT_EQ(ext->channels.size(), 1u);
    EXPECT_EQ(ext->channels[0].id, "default");
    EXPECT_EQ(ext->channels[0].name, "Default");
    EXPECT_TRUE(lib::CoreMobileIntializer::created());
    EXPECT_TRUE(push.isAvailable());

    auto broken = std::make_shared<FakeNotifications>();
    broken->failSetup = true;
    // An extension that throws in setup() must not make the constructor throw. The object stays
    // usable: once the status reads authorised, registering still gives "true".
    lib::PushAPIMobile survivor(broken);
    EXPECT_TRUE(logged("init: notifications failed"));
    broken->status = rt::Notifications::AUTHORISED;
    EXPECT_EQ(outcome(survivor.registerDevice()), "true");
}

TEST_F(PushTest, RegistrationFollowsTheAuthorisationStatus) {
    struct Case {
        std::string status;
        bool fails;
        std::string outcome;
        int asked, registrations;
    };
    // A known status is used without asking the player, hence asked is 0 in each row. The last row
    // is authorised too, but reading the status throws first, so it ends with the error code and
    // not with the refusal's code, and nothing is registered.
    const std::vector<Case> cases = {
        {rt::Notifications::AUTHORISED, false, "true", 0, 1},
        {rt::Notifications::DENIED, false, "rejected push.registration.rejected", 0, 0},
        {rt::Notifications::AUTHORISED, true, "rejected push.registration.error", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status + (c.fails ? " failing" : ""));
        // A new fake for each row starts both counters at 0.
        auto e = std::make_shared<FakeNotifications>();
        e->status = c.status;
        e->failStatus = c.fails;
        lib::PushAPIMobile push(e);
        EXPECT_EQ(outcome(push.registerDevice()), c.outcome);
        EXPECT_EQ(e->asked, c.asked);
        EXPECT_EQ(e->registrations, c.registrations);
    }
}

TEST_F(PushTest, ConcurrentRegistrationsShareOnePromiseUntilThePlayerAnswers) {
    lib::PushAPIMobile push(ext);
    const lib::Promise first = push.registerDevice();
    const lib::Promise second = push.registerDevice();
    // Equality here means the same promise. The second call joins the request under way, so the
    // player is asked once, and the single answer below also registers once.
    EXPECT_TRUE(first == second);
    EXPECT_EQ(ext->asked, 1);
    EXPECT_EQ(outcome(first), "pending");
    ext->answer(rt::Notifications::AUTHORISED);
    EXPECT_EQ(outcome(first), "true");
    EXPECT_EQ(ext->registrations, 1);

    // Settled: a new call starts again; a refusal rejects the one under way.
    ext->status = rt::Notifications::NOT_DETERMINED;
    // The status has to be undetermined again before this call. Left at authorised from the first
    // answer, the call would resolve without asking, and the refusal below would have nothing to
    // reject.
    const lib::Promise third = push.registerDevice();
    EXPECT_FALSE(third == first);
    ext->answer(rt::Notifications::DENIED);
    EXPECT_EQ(outcome(third), "rejected push.registration.rejected");
    EXPECT_EQ(outcome(first), "true");
    // A later grant registers again without changing what settled.
    ext->answer(rt::Notifications::AUTHORISED);
    // The count goes from 1 to 2 with no call in progress, so the service keeps listening to
    // authorisation changes after its promises have settled.
    EXPECT_EQ(ext->registrations, 2);
    EXPECT_EQ(outcome(third), "rejected push.registration.rejected");
}

TEST_F(PushTest, LocalNotificationReplacesTheSameIdAndFailuresAreDropped) {
    lib::PushAPIMobile push(ext);
    push.sendLocalNotification(7, "Cobblewick", "Come back", 3600000);
    // The cancel comes before the schedule, so an id has at most one notification waiting. The
    // caller gives milliseconds and the extension takes seconds: 3600000 becomes 3600.
    EXPECT_EQ(ext->calls, (std::vector<std::string>{"cancel 7", "schedule 7 3600.000000 Cobblewick/Come back default"}));
    ext->failSchedule = true;
    push.sendLocalNotification(7, "Cobblewick", "Again", 1000);
    EXPECT_TRUE(logged("sendLocalNotification: failed"));
    push.cancelAllLocalNotifications();
    EXPECT_TRUE(logged("cancelAllLocalNotifications: failed"));
}

class DesktopNotificationsTest : public PushTest {
public:
    // Gives a launcher that starts nothing and joins the arguments with "|", so a test can see
    // where each one begins and ends. Returning true reports the program as started. It captures
    // the fixture, which must outlive the binding using it.
    rt::DesktopNotifications::Launcher recorder() {
        return [this](const std::vector<std::string>& argv, std::string&) {
            std::string line;
            for (const auto& a : argv) line += (line.empty() ? "" : "|") + a;
            shown.push_back(line);
            return true;
        };
    }
    std::vector<std::string> shown;
};

TEST_F(DesktopNotificationsTest, ShowsEachIdOnceAfterItsDelayReplacingAnEarlierOne) {
    auto desktop = std::make_shared<rt::DesktopNotifications>("notify-send", recorder());
    // Held by pointer so that the test can end the service while a notification is still waiting.
    auto service = std::make_unique<lib::PushAPIMobile>(desktop);
    lib::PushAPIMobile& push = *service;
    EXPECT_EQ(outcome(push.registerDevice()), "true");

    push.sendLocalNotification(7, "Cobblewick", "first", 3600000);
    // The body looks like a command-line option. The "--" expected before the title ends the
    // options, so the program takes it as plain text.
    push.sendLocalNotification(8, "Cobblewick", "-u critical", 1000);
    push.sendLocalNotification(7, "Cobblewick", "second", 7200000);
    loop.advance(1000);
    EXPECT_EQ(shown, std::vector<std::string>{"notify-send|--|Cobblewick|-u critical"});
    // This brings the clock to 3600000, the moment the first notification 7 was due. Only number 8
    // has been shown by then, and 7 is still scheduled with its later time of 7200000.
    loop.advance(3600000 - 1000);
    EXPECT_EQ(shown.size(), 1u) << "the replaced notification 7 did not show";
    EXPECT_EQ(desktop->scheduled(), std::vector<std::int32_t>{7});
    loop.advance(3600000);
    EXPECT_EQ(shown.back(), "notify-send|--|Cobblewick|second");
    EXPECT_TRUE(desktop->scheduled().empty());

    push.sendLocalNotification(9, "t", "cancelled", 1000);
    push.cancelLocalNotification(9);
    push.sendLocalNotification(10, "t", "with the game", 1000);
    // The game ends.
    service.reset();
    // The service was handed a share of the binding, so both pointers have to go before the
    // binding can end with notification 10 still waiting.
    desktop.reset();
    loop.advance(2000);
    // The count stays at 2 from the first half: 9 was cancelled, and 10 came due after its binding
    // had gone.
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(DesktopNotificationsTest, StartsTheProgramWithoutAShellAndReportsOneThatCannotStart) {
    std::vector<std::string> errors;
    // schedule() reports no failure to its caller; a program that cannot start shows up here, as
    // an uncaught error of the loop.
    loop.uncaughtError.add([&](const rt::Value& e) { errors.push_back(e.toString()); });
    // A title that a shell would run is only an argument.
    rt::DesktopNotifications ok("true");
    // No launcher is passed, so a real program is started. "true" ignores its arguments and
    // succeeds, whereas a shell running this title would exit with 1.
    ok.schedule({1, 0, "$(false); exit 1", "body", "default"});
    rt::DesktopNotifications missing("cw-no-such-notifier");
    missing.schedule({2, 0, "t", "b", "default"});
    // Both delays are 0, so running until idle is enough to fire them without advancing the clock.
    loop.runUntilIdle();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("notification 2 not shown: cw-no-such-notifier"), std::string::npos) << errors[0];
}

}  // namespace
