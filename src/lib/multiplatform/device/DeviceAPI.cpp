/*
 * Reports screen and device measures from the application object, hands dialog requests to
 * dialogs, and turns the application's activate and deactivate events into its own signals. app_
 * may be null: the measures are then 0 and no handlers are connected. At most one of the two
 * handlers is connected at a time, and each swaps itself for the other, so the signals alternate,
 * starting with deactivated. The handlers hold a bare this and must be disconnected before the
 * object goes, which the destructor and dispose both do.
 */
#include "lib/multiplatform/device/DeviceAPI.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "lib/Err.h"
#include "lib/log/Log.h"
#include "lib/multiplatform/device/id/DeviceIDProvider.h"
#include "lib/utils/LocalData.h"
#include "runtime/Loop.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.device::DeviceAPI");
    return log;
}

std::string orEmpty(const std::optional<std::string>& text) { return text.value_or(""); }
}  // namespace

// Without a subType the type takes its place: "phone" alone gives "phone" for both. The type
// parameter is copied into its member and then may be moved from, so that member has to be
// initialised before subType.
DeviceAPI::DeviceAPI(std::shared_ptr<rt::Stage> stage, std::optional<std::string> type,
                     std::optional<std::string> subType, std::shared_ptr<rt::Application> app)
    : type(type), subType(subType ? std::move(subType) : std::move(type)), stage(std::move(stage)), app_(std::move(app)) {
    // Taken only while it is still 0, and only when there is a loop to read the clock from.
    if (APP_LOAD_TIME == 0 && rt::Loop::hasCurrent()) {
        APP_LOAD_TIME = rt::Loop::current().now();
        logger()->info("APP_LOAD_TIME:", APP_LOAD_TIME);
    }
    // this-> is needed here: the parameter of the same name may already have been moved from.
    if (this->type) logger()->info(deviceInfo());
    deeplinking = {"", "", rt::Value::object()};
    idProvider = DeviceIDProvider::create();
    addActivationHandlers();
}

DeviceAPI::~DeviceAPI() { removeActivationHandlers(); }

std::string DeviceAPI::deviceInfo() const {
    const std::string os = app_ ? app_->os() : "";
    const std::string version = app_ ? app_->version() : "";
    const double dpi = app_ ? app_->screenDPI() : 0;
    return "device: " + orEmpty(type) + " os: " + os + " runtime: " + version + " screen: " +
           rt::Value(app_ ? app_->screenWidth() : 0).toString() + "x" +
           rt::Value(app_ ? app_->screenHeight() : 0).toString() + " dpi: " + rt::Value(dpi).toString();
}

Promise DeviceAPI::getDeviceId() { return idProvider->id(); }

std::shared_ptr<LocalData> DeviceAPI::getLocalData(const std::string& name) { return LocalData::create(name); }

double DeviceAPI::screenLongest() const {
    return app_ ? std::max(app_->screenWidth(), app_->screenHeight()) : 0;
}

double DeviceAPI::screenShortest() const {
    return app_ ? std::min(app_->screenWidth(), app_->screenHeight()) : 0;
}

double DeviceAPI::screenInches() const {
    if (!app_) return 0;
    const double dpi = app_->screenDPI();
    // The diagonal in pixels over the density: exact for whole pixel sizes.
    return std::hypot(app_->screenWidth(), app_->screenHeight()) / dpi;
}

double DeviceAPI::getWidth(const std::shared_ptr<rt::Stage>&) const { return app_ ? app_->stageWidth() : 0; }

double DeviceAPI::getHeight(const std::shared_ptr<rt::Stage>&) const { return app_ ? app_->stageHeight() : 0; }

const Spacing& DeviceAPI::getSpacing(const std::shared_ptr<rt::Stage>&) const { return spacing_; }

bool DeviceAPI::isTabletScreen() const { return screenInches() >= 6; }

void DeviceAPI::goToStore() { logger()->warn("goToStore: abstract"); }

// Size and callback are unused here. The promise is resolved at once with true and does not tell
// whether the address was opened.
Promise DeviceAPI::showWebView(const std::string& url, double, double, JsCallback) {
    logger()->error("showWebView: default, navigateToURL");
    navigateToURL(url);
    return Promise::resolvedWith(true);
}

bool DeviceAPI::navigateToURL(const std::string& url) { return app_ && app_->navigateToURL(url); }

Promise DeviceAPI::showAlert(const std::string& text, const std::string& title, const std::string& button, bool) {
    logger()->info("showAlert:", text, title, button);
    // The dialog methods and showBanner all check this first and reject with NOT_READY while no
    // dialogs object is set.
    if (!dialogs) return Promise::rejectedWith(Err::NOT_READY);
    return dialogs->showAlert(400, 250, text, title, button);
}

Promise DeviceAPI::showConfirm(const std::string& text, const std::string& title, const std::string& accept,
                               const std::string& reject) {
    logger()->info("showConfirm:", text, title, accept, reject);
    if (!dialogs) return Promise::rejectedWith(Err::NOT_READY);
    return dialogs->showConfirm(400, 250, text, title, accept, reject);
}

// Here and in showPrompt the caller picks the height; the width stays 400 as in the other dialogs.
Promise DeviceAPI::showSelect(const rt::Value& options, const std::string& text, const std::string& title,
                              double height) {
    logger()->info("showSelect:", text, title, options);
    if (!dialogs) return Promise::rejectedWith(Err::NOT_READY);
    return dialogs->showSelect(400, height, options, text, title);
}

Promise DeviceAPI::showPrompt(const std::vector<DeviceDialogs::PromptField>& fields, const std::string& text,
                              const std::string& title, double height, const std::string& caption,
                              const std::optional<std::string>& cancel) {
    // The fields are left out of this log line.
    logger()->info("showPrompt:", text, title, caption, orEmpty(cancel));
    if (!dialogs) return Promise::rejectedWith(Err::NOT_READY);
    return dialogs->showPrompt(400, height, fields, text, title, caption, cancel);
}

Promise DeviceAPI::showBanner(const std::string& text, double duration, bool clickToHide) {
    logger()->info("showBanner:", text, duration);
    if (!dialogs) return Promise::rejectedWith(Err::NOT_READY);
    return dialogs->showBanner(text, duration, clickToHide);
}

void DeviceAPI::addActivationHandlers() {
    if (!app_) return;
    // Clearing first means a repeated call leaves one subscription, not two.
    removeActivationHandlers();
    deactivateSlot_ = app_->deactivate.add([this] { deactivateHandler(); });
}

void DeviceAPI::removeActivationHandlers() {
    if (!app_) return;
    // Both slots are removed without asking which is connected, so remove also gets 0 for the idle
    // one.
    app_->deactivate.remove(deactivateSlot_);
    app_->activate.remove(activateSlot_);
    deactivateSlot_ = activateSlot_ = 0;
}

// Runs only when connected through app_, hence no null check. The swap comes before the dispatch:
// if a subscriber calls dispose, the new activate handler is already in its slot and is removed
// too. Swapped afterwards, it would be connected to a disposed object.
void DeviceAPI::deactivateHandler() {
    app_->deactivate.remove(deactivateSlot_);
    deactivateSlot_ = 0;
    activateSlot_ = app_->activate.add([this] { activateHandler(); });
    signalDeactivated.dispatch();
}

// The mirror of deactivateHandler, with the same order: the next deactivate handler is in place
// before subscribers run.
void DeviceAPI::activateHandler() {
    app_->activate.remove(activateSlot_);
    activateSlot_ = 0;
    deactivateSlot_ = app_->deactivate.add([this] { deactivateHandler(); });
    signalActivated.dispatch();
}

void DeviceAPI::dispose() {
    // The application's events are cut off before the signals are emptied, and the base class is
    // disposed last.
    removeActivationHandlers();
    removeOrientationChangedHandlers();
    signalActivated.removeAll();
    signalDeactivated.removeAll();
    signalOrientationChanged.removeAll();
    ExternalBaseAPI::dispose();
}

}  // namespace lib
