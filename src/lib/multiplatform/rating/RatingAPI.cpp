/*
 * Decides from the stored answers whether the player may be asked to rate, shows the choice and
 * records the result. show turns the chosen text into one of the three choice constants, and
 * saveSelectedOption updates the fields that canRate reads next time.
 */
#include "lib/multiplatform/rating/RatingAPI.h"

#include <utility>

#include "lib/Err.h"
#include "lib/log/Log.h"
#include "lib/multiplatform/ExternalAPI.h"
#include "lib/multiplatform/device/DeviceAPI.h"
#include "lib/utils/LocalData.h"
#include "lib/utils/TimeUtils.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.rating::RatingAPI");
    return log;
}
}  // namespace

// A value of the wrong type is replaced like a missing one. rated gets no default, because canRate
// reads its absence as false.
RatingAPI::RatingAPI(std::string appId) : appId(std::move(appId)), _shared(LocalData::create("rating")) {
    const rt::Value& data = _shared->data();
    if (!data.get("rejects").isNumber()) data.set("rejects", 0);
    if (!data.get("lastRejectDate").isNumber()) data.set("lastRejectDate", 0);
    if (!data.get("rejectPermanent").isBool()) data.set("rejectPermanent", false);
}

// With two rejects and the last one 259200001 ms ago the answer is true; at exactly 259200000 ms
// it is still false, and a third reject ends the asking.
bool RatingAPI::canRate() const {
    const rt::Value& data = _shared->data();
    logger()->debug("canRate:", data);
    return !data.get("rejectPermanent").boolOr(false) && !data.get("rated").boolOr(false) &&
           data.get("rejects").numberOr(0) < REJECTS_MAX &&
           TimeUtils::now() - data.get("lastRejectDate").numberOr(0) > REJECTS_INTERVAL;
}

Promise RatingAPI::show(const std::string& title, const std::string& message, const std::string& rate,
                        const std::string& later, const std::string& never) {
    if (!external() || !external()->device()) return Promise::rejectedWith(Err::NOT_READY);
    auto self = std::static_pointer_cast<RatingAPI>(shared_from_this());
    return external()
        ->device()
        ->showSelect(rt::Value::array({rate, later, never}), message, title)
        .then([self, rate, later](const rt::Value& answer) -> rt::Value {
            const std::string text = answer.toString();
            // The rate text is compared first, and an answer that matches neither text counts as
            // never, which is permanent.
            return self->saveSelectedOption(text == rate ? CHOICE_RATE : text == later ? CHOICE_LATER : CHOICE_NEVER);
        });
}

std::string RatingAPI::saveSelectedOption(const std::string& choice) {
    logger()->info("saveSelectedOption:", choice);
    event("rating", choice);
    const rt::Value& data = _shared->data();
    if (choice == CHOICE_RATE) {
        data.set("rated", true);
    } else if (choice == CHOICE_LATER) {
        data.set("rejects", data.get("rejects").numberOr(0) + 1);
        data.set("lastRejectDate", TimeUtils::now());
    } else if (choice == CHOICE_NEVER) {
        data.set("rejectPermanent", true);
    }
    // The choice is returned without waiting for the save, whose failure is only logged.
    _shared->save().otherwise([](const rt::Value& e) { logger()->error("save failed", e); });
    return choice;
}

}  // namespace lib
