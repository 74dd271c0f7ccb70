// The rating prompt: when it may come, what each answer records, the portable dialog and the
// rater extension.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "DeviceFakes.h"
#include "lib/multiplatform/device/DeviceAPI.h"
#include "lib/multiplatform/rating/RatingAPI.h"
#include "lib/multiplatform/rating/RatingAPIMobile.h"
#include "lib/utils/LocalData.h"
#include "lib/utils/TimeUtils.h"

namespace {

using lib::RatingAPI;

// Writes each call down in order as one line of text, so a test can compare the whole sequence. It
// never answers by itself: a test dispatches one of the inherited outcome signals.
class FakeRater : public rt::AppRater {
public:
    void setApplicationId(const std::string& id, const std::string& platform) override {
        calls.push_back("id " + id + " " + platform);
    }
    void setAutoPrompt(bool enabled) override { calls.push_back(enabled ? "auto on" : "auto off"); }
    void applicationLaunched() override { calls.push_back("launched"); }
    void setTitle(const std::string& t) override { calls.push_back("title " + t); }
    void setMessage(const std::string& m) override { calls.push_back("message " + m); }
    bool isInAppReviewSupported() override { return inAppReview; }
    void requestInAppReview() override { calls.push_back("review"); }
    void showRatingDialog() override { calls.push_back("dialog"); }

    bool inAppReview = false;
    std::vector<std::string> calls;
};

class RatingTest : public servicestest::AdsFixture {
public:
    void SetUp() override {
        AdsFixture::SetUp();
        external->device()->dialogs = dialogs;
        // The mobile class keeps its once-per-run set-up in static state. It is reset before and
        // after each test, so that nothing comes in from an earlier test or is left for a later
        // one.
        lib::RatingAPIMobile::resetForTests();
    }
    void TearDown() override {
        lib::RatingAPIMobile::resetForTests();
        AdsFixture::TearDown();
    }

    // Puts the service into the locator's slot and hands it back, so a test can build, install and
    // keep it in one expression.
    std::shared_ptr<RatingAPI> install(std::shared_ptr<RatingAPI> rating) {
        external->setRating(rating);
        return rating;
    }
    std::shared_ptr<RatingAPI> portable() { return install(std::make_shared<RatingAPI>("app")); }
    // Answers the portable dialog with the text of that choice and lets the save happen.
    std::string answer(RatingAPI& rating, const std::string& text) {
        // The loop runs before answers.back() is read, so that the dialog is up by then. The time
        // is noted just before the answer is given, because the waiting period is measured from
        // the choice and not from the call to show().
        const lib::Promise p = rating.show("T", "M", "Rate!", "Later!", "Never!");
        loop.runUntilIdle();
        chosenAt = lib::TimeUtils::now();
        dialogs->answers.back().resolve(text);
        return outcome(p);
    }
    // Advances the wall clock to `ms` after the last answer.
    void untilAfterChoice(double ms) { loop.advance(chosenAt + ms - lib::TimeUtils::now()); }

    // Wall-clock time of the last choice in milliseconds. untilAfterChoice() subtracts the time
    // already gone since then, so it lands exactly on the boundary whatever the steps between have
    // used up.
    double chosenAt = 0;

    std::shared_ptr<devicetest::FakeDialogs> dialogs = std::make_shared<devicetest::FakeDialogs>();
};

TEST_F(RatingTest, LaterWaitsStrictlyMoreThanThreeDaysAndEndsAfterThree) {
    auto rating = portable();
    EXPECT_TRUE(rating->canRate());
    // Each round checks both sides of the limit: at exactly REJECTS_INTERVAL the prompt is still
    // barred, one millisecond later it is allowed. In the last round it stays barred, because the
    // permitted number of "later" answers is used up.
    for (int i = 1; i <= RatingAPI::REJECTS_MAX; ++i) {
        EXPECT_EQ(answer(*rating, "Later!"), "later");
        EXPECT_FALSE(rating->canRate());
        untilAfterChoice(RatingAPI::REJECTS_INTERVAL);
        EXPECT_FALSE(rating->canRate()) << "exactly three days after \"later\" " << i;
        loop.advance(1);
        EXPECT_EQ(rating->canRate(), i < RatingAPI::REJECTS_MAX) << "after \"later\" " << i;
    }
    loop.advance(100 * RatingAPI::REJECTS_INTERVAL);
    EXPECT_FALSE(rating->canRate());
    // The answers outlive the run.
    restart();
    // A new object built with the same argument has to find the recorded answers in the store,
    // since nothing is left in memory from the old one.
    EXPECT_FALSE(std::make_shared<RatingAPI>("app")->canRate());
}

TEST_F(RatingTest, PortableAnswerTextsMapToChoicesAndRecordThem) {
    struct Case {
        std::string text, choice;
        bool canRateAfterWait;
    };
    // The portable dialog returns the text of the chosen button, so choices are found by comparing
    // texts. A text that matches no button counts as "never", which stops further prompts.
    const std::vector<Case> cases = {
        {"Rate!", "rate", false},
        {"Later!", "later", true},
        {"Never!", "never", false},
        {"something else", "never", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Without clearing the store, the "rate" recorded by the first row would keep canRate()
        // false and spoil the "later" row after it.
        lib::LocalData::create("rating")->clear();
        restart();
        // The fake dialogs are put in again after restart(), because the prompt of the new run has
        // to reach them.
        external->device()->dialogs = dialogs;
        auto rating = portable();
        EXPECT_EQ(answer(*rating, c.text), c.choice);
        EXPECT_EQ(events(), std::vector<std::string>{"rating/" + c.choice});
        // One millisecond more than the interval, as the wait must be strictly exceeded. The
        // result is then checked twice, on the living object and on one that reads the store after
        // a restart.
        loop.advance(RatingAPI::REJECTS_INTERVAL + 1);
        EXPECT_EQ(rating->canRate(), c.canRateAfterWait);
        restart();
        EXPECT_EQ(std::make_shared<RatingAPI>("app")->canRate(), c.canRateAfterWait);
    }
}

TEST_F(RatingTest, FailingDialogFailsAndRecordsNothing) {
    auto rating = portable();
    const lib::Promise p = rating->show("T", "M", "Rate!", "Later!", "Never!");
    loop.runUntilIdle();
    // The dialog's reason passes through to the caller unchanged. As no choice was made, no event
    // is sent and the prompt may come again at once.
    dialogs->answers.back().reject("closed");
    EXPECT_EQ(outcome(p), "rejected closed");
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(rating->canRate());
}

class RatingMobileTest : public RatingTest {
public:
    std::shared_ptr<RatingAPI> mobile(const std::string& id = "android.com.example.game") {
        return install(std::make_shared<lib::RatingAPIPlayStore>(id, rater, app));
    }
    std::shared_ptr<FakeRater> rater = std::make_shared<FakeRater>();
    std::shared_ptr<devicetest::FakeApplication> app = std::make_shared<devicetest::FakeApplication>();
};

TEST_F(RatingMobileTest, SetsTheRaterUpOncePerRunAndOnEveryLaunch) {
    // The application has already been launched, without arguments, when the first service is
    // built. That gives the "launched" line below; the second service adds no line at all.
    app->launch = std::vector<std::string>{};
    mobile();
    mobile();
    EXPECT_EQ(rater->calls, (std::vector<std::string>{"id android.com.example.game Android", "auto off", "launched",
                                                       "auto off"}));
    rater->calls.clear();
    app->invoke.dispatch({"link"});
    // Two services exist but the launch is passed on once. Auto prompting is switched off again
    // after each "launched".
    EXPECT_EQ(rater->calls, (std::vector<std::string>{"launched", "auto off"}));

    lib::RatingAPIMobile::resetForTests();
    auto other = std::make_shared<FakeRater>();
    install(std::make_shared<lib::RatingAPIPlayStore>("com.example.game", other, nullptr));
    // The id without the "android." prefix is passed on with "iOS", the prefixed one above with
    // "Android".
    EXPECT_EQ(other->calls.front(), "id com.example.game iOS");
}

TEST_F(RatingMobileTest, InAppReviewCountsAsLaterAtOnce) {
    rater->inAppReview = true;
    auto rating = mobile();
    // answer() is not used here, so the time is noted by hand. The virtual clock stands still
    // until show() records its choice.
    chosenAt = lib::TimeUtils::now();
    const lib::Promise p = rating->show("Title", "", "r", "l", "n");
    EXPECT_EQ(outcome(p), "later");
    EXPECT_EQ(events(), std::vector<std::string>{"rating/later"});
    EXPECT_NE(std::find(rater->calls.begin(), rater->calls.end(), "review"), rater->calls.end());
    // An empty message is left out instead of being handed to the rater as empty text.
    EXPECT_EQ(std::find(rater->calls.begin(), rater->calls.end(), "message "), rater->calls.end());
    EXPECT_FALSE(rating->canRate());
    // The dialog's late outcome changes nothing more.
    rater->declined.dispatch();
    loop.runUntilIdle();
    EXPECT_TRUE(events().empty());
    untilAfterChoice(RatingAPI::REJECTS_INTERVAL);
    EXPECT_FALSE(rating->canRate());
    loop.advance(1);
    // Had the late refusal been recorded, it would count as "never" and this would stay false
    // after any wait.
    EXPECT_TRUE(rating->canRate());
}

TEST_F(RatingMobileTest, DialogOutcomesGiveChoicesAndSettleEveryPendingPrompt) {
    struct Case {
        // A pointer to a signal member lets each row name the signal that the loop then dispatches
        // on the shared rater.
        rt::Signal<> FakeRater::*outcome;
        std::string choice;
    };
    const std::vector<Case> cases = {
        {&FakeRater::rateChosen, "rate"},
        {&FakeRater::laterChosen, "later"},
        {&FakeRater::declined, "never"},
        {&FakeRater::cancelled, "later"},
    };
    // One service serves all rows, and show() still prompts after a row has answered "rate" or
    // "never". Whether a prompt is due is for the caller to ask through canRate().
    auto rating = mobile();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        const lib::Promise first = rating->show("T", "M", "r", "l", "n");
        // A second prompt while the first is open gets its own result: one signal settles both,
        // and each sends its own event, hence the same event twice.
        const lib::Promise second = rating->show("T", "M", "r", "l", "n");
        EXPECT_EQ(outcome(first), "pending");
        ((*rater).*c.outcome).dispatch();
        EXPECT_EQ(outcome(first), c.choice);
        EXPECT_EQ(outcome(second), c.choice);
        EXPECT_EQ(events(), (std::vector<std::string>{"rating/" + c.choice, "rating/" + c.choice}));
        // The listeners are gone.
        rater->laterChosen.dispatch();
        loop.runUntilIdle();
        EXPECT_TRUE(events().empty());
    }
}

}  // namespace
