/*
 * Lets the platform's rater ask the question and feeds its outcome into the base class's record.
 * The rater, the application and the invoke listener are static, so they are set up by the first
 * instance and shared by later ones. show joins the rater's four signals into one promise, which
 * then passes through saveSelectedOption.
 */
#include "lib/multiplatform/rating/RatingAPIMobile.h"

#include <exception>
#include <utility>

#include "lib/Err.h"
#include "lib/log/Log.h"
#include "lib/promise/Deferred.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.rating::RatingAPIMobile");
    return log;
}
}  // namespace

RatingAPIMobile::RatingAPIMobile(std::string appId, std::shared_ptr<rt::AppRater> rater,
                                 std::shared_ptr<rt::Application> app)
    : RatingAPI(std::move(appId)) {
    // The member is passed because the parameter of the same name has already been moved from.
    if (!created_) init(this->appId, std::move(rater), std::move(app));
}

void RatingAPIMobile::init(const std::string& appId, std::shared_ptr<rt::AppRater> rater,
                           std::shared_ptr<rt::Application> app) {
    created_ = true;
    rater_ = std::move(rater);
    app_ = std::move(app);
    if (!rater_) return;
    // The id alone picks the platform: one with the Android package prefix is Android, any other
    // iOS.
    const bool android = appId.starts_with(rt::AppRater::ANDROID_PACKAGE_PREFIX);
    rater_->setApplicationId(appId, android ? "Android" : "iOS");
    rater_->setAutoPrompt(false);
    if (!app_) return;
    try {
        invokeSlot_ = app_->addInvokeListener([](const std::vector<std::string>&) { onInvoke(); });
    } catch (...) {
        logger()->error("init: invoke events failed", rt::valueOfException(std::current_exception()));
    }
}

void RatingAPIMobile::onInvoke() {
    if (!rater_) return;
    rater_->applicationLaunched();
    rater_->setAutoPrompt(false);
}

Promise RatingAPIMobile::show(const std::string& title, const std::string& message, const std::string& rate,
                              const std::string& later, const std::string& never) {
    logger()->info("show:", title, message, rate, later, never);
    if (!rater_) return Promise::rejectedWith(Err::NOT_READY);
    const std::shared_ptr<rt::AppRater> rater = rater_;
    Deferred choice;
    // Every outcome settles the choice and removes all four listeners.
    auto slots = std::make_shared<std::vector<std::pair<rt::Signal<>*, rt::SlotId>>>();
    auto listen = [&](rt::Signal<>& signal, const char* outcome) {
        slots->emplace_back(&signal, signal.add([choice, slots, outcome] {
            for (const auto& [s, id] : *slots) s->remove(id);
            choice.resolve(outcome);
        }));
    };
    // Listening starts before the dialog opens, so an outcome raised during that call is not lost.
    listen(rater->rateChosen, CHOICE_RATE);
    listen(rater->laterChosen, CHOICE_LATER);
    listen(rater->declined, CHOICE_NEVER);
    // Closing the dialog without an answer counts as later, so it uses up one of the allowed
    // rejects and starts the waiting time.
    listen(rater->cancelled, CHOICE_LATER);
    if (!message.empty()) rater->setMessage(message);
    if (!title.empty()) rater->setTitle(title);
    if (rater->isInAppReviewSupported()) {
        rater->requestInAppReview();
        // The choice is not taken from the review itself. Recording later makes canRate hold back
        // the next request for three days.
        choice.resolve(CHOICE_LATER);
    } else {
        rater->showRatingDialog();
    }
    auto self = std::static_pointer_cast<RatingAPIMobile>(shared_from_this());
    return choice.promise().then(
        [self](const rt::Value& c) -> rt::Value { return self->saveSelectedOption(c.asString()); });
}

void RatingAPIMobile::resetForTests() {
    // The listener must go while app_ and the slot id are still known. Clearing created_ lets the
    // next instance run init again.
    if (app_ && invokeSlot_) app_->removeInvokeListener(invokeSlot_);
    created_ = false;
    rater_.reset();
    app_.reset();
    invokeSlot_ = 0;
}

}  // namespace lib
