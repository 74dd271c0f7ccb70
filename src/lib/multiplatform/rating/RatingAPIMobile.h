// The rating prompt over the platform's application-rater extension, set up once per run.
#pragma once

#include <memory>
#include <string>

#include "lib/multiplatform/rating/RatingAPI.h"
#include "runtime/Signal.h"
#include "runtime/extensions/AppRater.h"
#include "runtime/extensions/Application.h"

namespace lib {

class RatingAPIMobile : public RatingAPI {
public:
    // The first instance of the run sets the rater up with `init`.
    RatingAPIMobile(std::string appId, std::shared_ptr<rt::AppRater> rater, std::shared_ptr<rt::Application> app);

    // Set once the rater is set up.
    static bool created() { return created_; }
    // Gives the rater the id and platform, switches its automatic prompting off and follows the
    // application's invoke events.
    static void init(const std::string& appId, std::shared_ptr<rt::AppRater> rater,
                     std::shared_ptr<rt::Application> app);
    // On every launch: counts it and switches automatic prompting off again.
    static void onInvoke();

    // With in-app review supported, requests it and gives "later" at once; otherwise the
    // rater's dialog gives the choice. The answer texts are not used.
    Promise show(const std::string& title, const std::string& message, const std::string& rate,
                 const std::string& later, const std::string& never) override;

    // Tests only: as at process start.
    static void resetForTests();

private:
    static inline bool created_ = false;
    static inline std::shared_ptr<rt::AppRater> rater_;
    static inline std::shared_ptr<rt::Application> app_;
    static inline rt::SlotId invokeSlot_ = 0;
};

class RatingAPIPlayStore : public RatingAPIMobile {
public:
    using RatingAPIMobile::RatingAPIMobile;
};

}  // namespace lib
