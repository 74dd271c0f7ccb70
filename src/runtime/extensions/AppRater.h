// The platform's application-rater extension: its own rating dialog, the store's in-app review
// and the four outcomes of the dialog.
#pragma once

#include <string>

#include "runtime/Signal.h"

namespace rt {

class AppRater {
public:
    // Package ids of Android builds start with this.
    static constexpr const char* ANDROID_PACKAGE_PREFIX = "android.";

    virtual ~AppRater() = default;

    // The application's store id and the platform name ("Android" or "iOS").
    virtual void setApplicationId(const std::string& id, const std::string& platform) = 0;
    // Whether the rater prompts on its own after launches.
    virtual void setAutoPrompt(bool enabled) = 0;
    // Counts a launch of the application.
    virtual void applicationLaunched() = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual void setMessage(const std::string& message) = 0;
    virtual bool isInAppReviewSupported() = 0;
    // The store's review sheet; it tells nothing back.
    virtual void requestInAppReview() = 0;
    // The rater's own dialog; its answer comes as one of the four signals.
    virtual void showRatingDialog() = 0;

    Signal<> rateChosen;
    Signal<> laterChosen;
    Signal<> declined;
    Signal<> cancelled;
};

}  // namespace rt
