/*
 * Keeps one marker object in the store and at most one pending report timer; a second save or
 * reportLater replaces the first.
 */
#include "lib/multiplatform/ShowMarker.h"

#include <utility>

#include "lib/utils/LocalData.h"

namespace lib {

std::optional<ShowMarker::Left> ShowMarker::takeLeft() {
    const rt::Value busy = store_->data().get("busy");
    if (!busy.isObject()) return std::nullopt;
    clear();
    return Left{busy.get("type").stringOr("req"), busy.get("placement").stringOr(""), busy};
}

void ShowMarker::save(const std::string& type, const std::string& placement, const std::string& name) {
    store_->data().set("busy", rt::Value::object({{"type", type}, {"placement", placement}, {"name", name}}));
    store_->save(false);
}

void ShowMarker::clear() {
    store_->data().set("busy", nullptr);
    store_->save(false);
}

void ShowMarker::reportLater(double ms, std::function<void()> report) {
    cancelReport();
    // Remembered because the timer must be cleared on the loop that made it.
    loop_ = &rt::Loop::current();
    timer_ = loop_->setTimeout(ms, [this, report = std::move(report)] {
        // Zeroed before the call, so that report may schedule or cancel again without touching the
        // timer that has fired.
        timer_ = 0;
        report();
    });
}

void ShowMarker::cancelReport() {
    if (timer_) loop_->clearTimer(timer_);
    timer_ = 0;
}

}  // namespace lib
