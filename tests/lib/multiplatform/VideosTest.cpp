/*
 * Follows rewarded videos from the search for a provider to the credit, on a virtual clock and
 * without a real player. The fixture puts a fake mediation under the IronSource provider; a test
 * finds a video, starts it, then dispatches the mediation's signals in a chosen order to settle
 * the show. Where the search itself is tested, a fake provider replaces IronSource. Starting a new
 * run keeps the stored data, so the credit time and the trace of an unfinished search can be
 * checked across runs.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AdsFixture.h"
#include "FakeMediation.h"
#include "lib/multiplatform/ads/services/IronSourceInstance.h"
#include "lib/multiplatform/videos/VideosAPI.h"
#include "lib/multiplatform/videos/services/VideosService.h"
#include "lib/multiplatform/videos/services/VideosServiceIronSource.h"

namespace {

using namespace lib;
using servicestest::AdsFixture;
using servicestest::FakeMediation;
using Lines = std::vector<std::string>;

// A provider whose searches the test settles.
struct FakeVideos : VideosService {
    // The provider list uses the short name: the entry "First" finds the service named
    // "VideosServiceFirst".
    explicit FakeVideos(std::string name) : VideosService("VideosService" + name) {}
    // Only notes the user and opens the search. The promise stays pending until the test calls
    // found() or the time limit passes.
    Promise getVideos(const std::string& userId, const std::string&) override {
        users.push_back(userId);
        return searchStart();
    }
    void found(bool available) { searchComplete(available); }
    Lines users;
};

class VideosTest : public AdsFixture {
public:
    void SetUp() override {
        AdsFixture::SetUp();
        // The shared IronSource state is reset before install() builds a provider on the new
        // handle.
        IronSourceInstance::resetForTests();
        install();
    }
    // A new run with the locator's own videos service and new providers.
    void install() {
        // The restart comes first, so that the locator gives the new run's service. The credit
        // listener has to be added again each time, as it belonged to the old one.
        restart();
        videos = external->videos();
        provider = std::make_shared<VideosServiceIronSource>(handle);
        videos->signalVideoCompleted.add([this] { ++credits; });
    }
    // Finds a video and starts showing it.
    Promise startShow() {
        EXPECT_EQ(outcome(videos->getVideos()), "true");
        Promise shown = videos->showVideo();
        // Lets the show reach the mediation before the test dispatches any of its signals.
        loop.runUntilIdle();
        return shown;
    }

    std::shared_ptr<FakeMediation> mediation = std::make_shared<FakeMediation>();
    // Uses mediation, so it must stay declared below it: members are initialised in the order of
    // their declaration.
    std::shared_ptr<IronSourceInstance> handle =
        std::make_shared<IronSourceInstance>(mediation, nullptr, "1a2b3c4d");
    std::shared_ptr<VideosAPI> videos;
    std::shared_ptr<VideosServiceIronSource> provider;
    int credits = 0;
};

TEST_F(VideosTest, TheCreditFollowsTheRewardOrTheTimePlayedBeforeTheClose) {
    const std::string failure = R"({"error_code":520,"error_description":"gone"})";
    const struct {
        const char* what;
        std::function<void(FakeMediation&, rt::VirtualLoop&)> script;
        std::string outcome;
        std::string lastEvent;
    } cases[] = {
        {"reward then close",
         [](FakeMediation& m, rt::VirtualLoop& l) {
             // With the reward already in when the video closes, only the shorter wait after the
             // close is needed.
             m.rewardedVideoOpened.dispatch();
             l.advance(30000);
             m.rewardedVideoRewarded.dispatch();
             m.rewardedVideoClosed.dispatch();
             l.advance(VideosServiceIronSource::REWARDED_CLOSE_WAIT_MS);
         },
         "true", "videos/show_complete"},
        {"late reward",
         [](FakeMediation& m, rt::VirtualLoop& l) {
             // Three seconds of play would not earn the credit. The reward comes one millisecond
             // before the wait ends and still counts, which is why a close without a reward is not
             // judged at once.
             m.rewardedVideoOpened.dispatch();
             l.advance(3000);
             m.rewardedVideoClosed.dispatch();
             l.advance(VideosServiceIronSource::CLOSE_WAIT_MS - 1);
             m.rewardedVideoRewarded.dispatch();
             l.advance(1);
         },
         "true", "videos/show_complete"},
        {"close at 20 s",
         [](FakeMediation& m, rt::VirtualLoop& l) {
             // No reward arrives, so the time between opening and closing decides: 20 seconds are
             // enough for the credit, the 10 seconds of the next row are not.
             m.rewardedVideoOpened.dispatch();
             l.advance(20000);
             m.rewardedVideoClosed.dispatch();
             l.advance(VideosServiceIronSource::CLOSE_WAIT_MS);
         },
         "true", "videos/show_complete"},
        {"close at 10 s",
         [](FakeMediation& m, rt::VirtualLoop& l) {
             m.rewardedVideoOpened.dispatch();
             l.advance(10000);
             m.rewardedVideoClosed.dispatch();
             l.advance(VideosServiceIronSource::CLOSE_WAIT_MS);
         },
         "false", "videos/show_hidden"},
        {"show failed after playing long",
         [&](FakeMediation& m, rt::VirtualLoop& l) {
             // The same 20 seconds as in the credited row, but a failure signal outweighs the time
             // played.
             m.rewardedVideoOpened.dispatch();
             l.advance(20000);
             m.rewardedVideoShowFailed.dispatch(failure);
         },
         "false", "videos/show_error"},
        {"show failed at once",
         [&](FakeMediation& m, rt::VirtualLoop& l) {
             l.advance(20000);
             m.rewardedVideoShowFailed.dispatch(failure);
         },
         "false", "videos/show_error"},
        {"closed without opening",
         [](FakeMediation& m, rt::VirtualLoop& l) {
             // Time counts only from the opening. Without that signal the 20 seconds are worth
             // nothing, and the end is reported as an error, not as a video hidden too early.
             l.advance(20000);
             m.rewardedVideoClosed.dispatch();
             l.advance(VideosServiceIronSource::CLOSE_WAIT_MS);
         },
         "false", "videos/show_error"},
    };
    for (const auto& c : cases) {
        loop.advance(1);  // past the last credit
        install();
        videos->addService(provider);
        credits = 0;
        Promise shown = startShow();
        c.script(*mediation, loop);
        EXPECT_EQ(outcome(shown), c.outcome) << c.what;
        const Lines sent = events();
        // Stops the test here if nothing was sent, because front() and back() on an empty list are
        // undefined.
        ASSERT_FALSE(sent.empty()) << c.what;
        EXPECT_EQ(sent.front(), "videos/show") << c.what;
        EXPECT_EQ(sent.back(), c.lastEvent) << c.what;
        EXPECT_EQ(credits, c.outcome == "true" ? 1 : 0) << c.what;
        // Whatever the outcome, the used provider is let go, so the next show needs a new search.
        EXPECT_EQ(videos->currentService(), nullptr) << c.what;
        EXPECT_FALSE(videos->isPreloaded()) << c.what;
    }
    EXPECT_EQ(mediation->calls.back(), "video DefaultRewardedVideo");
}

TEST_F(VideosTest, NoVideoIsOfferedUntilTheCooldownHasPassed) {
    videos->addService(provider);
    videos->cooldown = 300000;
    Promise shown = startShow();
    mediation->rewardedVideoOpened.dispatch();
    mediation->rewardedVideoRewarded.dispatch();
    mediation->rewardedVideoClosed.dispatch();
    loop.advance(VideosServiceIronSource::REWARDED_CLOSE_WAIT_MS);
    ASSERT_EQ(outcome(shown), "true");
    const double credited = videos->lastCompletion();
    // The credit is stamped when the wait after the close has ended, and the cooldown runs from
    // that moment.
    EXPECT_EQ(credited, loop.wallTime());

    loop.advance(300000);
    // Exactly 300000 ms after the credit the cooldown still holds; it is over at 300001. Until
    // then a search resolves with false and is not rejected.
    EXPECT_FALSE(videos->isReady());
    EXPECT_EQ(outcome(videos->getVideos()), "false");
    loop.advance(1);
    EXPECT_EQ(outcome(videos->getVideos()), "true");

    // The credit time outlives the run.
    loop.advance(10);
    install();
    videos->cooldown = 300000;
    // The clock has moved on by then, so a stamp taken at the new start would differ from the
    // stored one.
    EXPECT_EQ(videos->lastCompletion(), credited);
}

TEST_F(VideosTest, SearchesAreSharedAndGoDownTheProviderList) {
    auto first = std::make_shared<FakeVideos>("First");
    auto second = std::make_shared<FakeVideos>("Second");
    videos->addService(first);
    videos->addService(second);
    // Providers are asked in this order. "Missing" has no service, so it is logged and passed
    // over.
    videos->providers = {"Missing", "First", "Second"};
    videos->init(12, 345);
    Promise one = videos->getVideos();
    Promise two = videos->getVideos();
    EXPECT_TRUE(one == two);
    // The search has to arrive at First before First can answer. Its false then moves the search
    // on to Second, while both callers keep waiting on the one promise.
    loop.runUntilIdle();
    first->found(false);
    loop.runUntilIdle();
    EXPECT_EQ(outcome(one), "pending");
    second->found(true);
    EXPECT_EQ(outcome(two), "true");
    EXPECT_EQ(videos->currentService(), second);
    // One entry for two callers shows that the search ran once. The user id is made of the two
    // numbers given to init().
    EXPECT_EQ(first->users, Lines{"12-345"});
    EXPECT_TRUE(logged("searchVideos: service not found"));

    // A provider that never answers is cut off by its time limit.
    videos->providers = {"First"};
    first->found(false);
    // Second still has the video it found. It is withdrawn so that getVideos() must search again,
    // now with First alone.
    second->videosAvailable = false;
    Promise late = videos->getVideos();
    EXPECT_EQ(outcome(late), "pending");
    loop.advance(first->searchTimeout);
    EXPECT_EQ(outcome(late), "false");
}

TEST_F(VideosTest, OffVideosRefuseAndAShowWithoutAVideoSendsNothing) {
    EXPECT_EQ(outcome(videos->showVideo()), "false");
    EXPECT_TRUE(events().empty());
    // Switched off, requests are rejected, so a caller can tell this from the plain false that
    // means no video.
    videos->enabled = false;
    EXPECT_EQ(outcome(videos->getVideos()), "rejected cancelled");
    EXPECT_EQ(outcome(videos->showVideo()), "rejected cancelled");
}

TEST_F(VideosTest, ARunThatDiedDuringASearchIsReportedOnceAtTheNextStart) {
    auto pending = std::make_shared<FakeVideos>("Pending");
    videos->addService(pending);
    // The search is left open on purpose: the new run below begins while it is still marked as
    // unfinished.
    EXPECT_EQ(outcome(videos->getVideos()), "pending");

    install();
    // One millisecond before the delay ends nothing may be sent; the next one brings the report.
    loop.advance(VideosAPI::CRASH_REPORT_DELAY_MS - 1);
    EXPECT_TRUE(events().empty());
    loop.advance(1);
    EXPECT_EQ(events(), (Lines{"videos/req_crash"}));
    EXPECT_EQ(outcome(videos->getVideos()), "false");  // no cooldown after a crash

    // The search of the second run was finished, so the third run has nothing to report.
    install();
    loop.advance(VideosAPI::CRASH_REPORT_DELAY_MS);
    EXPECT_TRUE(events().empty());
}

}  // namespace
