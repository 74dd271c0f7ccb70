/*
 * Decides whether the player must agree to a document by comparing the version in the local record
 * with the configured one, and asks through the device's dialogs when the stored one is lower or
 * marked deleted. Control runs from prompt through checkAndPrompt to dialog, whose accept handler
 * calls consent, which writes the record and saves it. The same record carries the deletion marks
 * that deleteData sets and consent removes. init has to come first: until it gets a configuration,
 * requiresConsent answers false and prompt resolves false.
 */
#include "lib/multiplatform/privacy/PrivacyAPI.h"

#include <utility>
#include <vector>

#include "lib/Err.h"
#include "lib/localization/Lang.h"
#include "lib/log/Log.h"
#include "lib/multiplatform/ExternalAPI.h"
#include "lib/multiplatform/device/DeviceAPI.h"
#include "lib/multiplatform/network/NetworkAPI.h"
#include "lib/utils/ObjectUtils.h"
#include "lib/utils/TimeUtils.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.privacy::PrivacyAPI");
    return log;
}

constexpr const char* TYPES[] = {"both", "tou", "pp"};

// All versions are 0 here, and a stored 0 is not below a configured 0, so nothing needs consent
// until the configuration raises a version. Built on each call, so it picks up a changed TOU_URL
// or PP_URL.
rt::Value defaults() {
    auto doc = [](const std::string& url) { return rt::Value::object({{"version", 0}, {"url", url}}); };
    return rt::Value::object({{"mode", "both"},
                              {"buttons", false},
                              {"both", doc(PrivacyAPI::TOU_URL)},
                              {"tou", doc(PrivacyAPI::TOU_URL)},
                              {"pp", doc(PrivacyAPI::PP_URL)}});
}
}  // namespace

// Each kind gets an entry first, and deleteData relies on these entries. The initial versions are
// applied on every construction, but consent keeps the higher number: with 3 stored, an initial 2
// leaves 3 and renews the date.
PrivacyAPI::PrivacyAPI(double initialTouVersion, double initialPPVersion)
    : _shared(LocalData::create("privacy")), _config(defaults()) {
    const rt::Value& data = _shared->data();
    for (const char* type : TYPES) {
        rt::Value entry = data.get(type);
        if (!entry.isObject()) {
            entry = rt::Value::object();
            data.set(type, entry);
        }
        if (!entry.has("version")) entry.set("version", 0);
        if (!entry.has("date")) entry.set("date", 0);
    }
    if (initialTouVersion > 0) initialConsent("tou", initialTouVersion);
    if (initialPPVersion > 0) initialConsent("pp", initialPPVersion);
}

// The merge starts from fresh defaults, not from the current _config, so a second call drops what
// the first one set. A value that is no object changes nothing, and an earlier configuration stays
// in force.
void PrivacyAPI::init(const rt::Value& cfg) {
    if (!cfg.isObject()) return;
    _config = ObjectUtils::extend(true, defaults(), cfg);
    _enabled = true;
}

bool PrivacyAPI::connected() const {
    return external() && external()->network() && external()->network()->isConnected();
}

// A deleted account that is offline needs attention whatever the mode, as in prompt. In separate
// mode one outstanding document is enough to give true.
bool PrivacyAPI::requiresConsent() const {
    if (!_enabled) return false;
    if (isDeleted() && !connected()) return true;
    const std::string mode = _config.get("mode").stringOr("");
    if (mode.empty()) return false;
    if (mode == "separate") return !(isAccepted("tou") && isAccepted("pp"));
    return !isAccepted("both");
}

Promise PrivacyAPI::promptConsent(const Game& game) {
    return prompt(game.stage, game.lang, game.goSupport, game.name, game.developer);
}

Promise PrivacyAPI::checkLegacy(std::shared_ptr<rt::Stage> stage, const rt::Value& cfg, std::shared_ptr<Lang> lang,
                                Action goSupport, std::string gameName, std::string developerName) {
    init(cfg);
    return prompt(std::move(stage), std::move(lang), std::move(goSupport), std::move(gameName),
                  std::move(developerName));
}

bool PrivacyAPI::isDeleted() const { return _shared->data().has("deleted"); }

// The entry's own mark matters after a deletion: consenting to tou alone lifts the account's mark,
// yet pp stays unaccepted until it is agreed to as well.
bool PrivacyAPI::isAccepted(const std::string& type) const {
    return !isDeleted() && !_shared->data().get(type).has("deleted") && !isUpdated(type);
}

// With 2 stored and 3 configured, 2 < 3 gives true. An equal or higher stored version gives false.
bool PrivacyAPI::isUpdated(const std::string& type) const {
    const rt::Value entry = _shared->data().get(type);
    if (!entry.isObject()) return configuredVersion(type) > 0;
    if (!entry.get("version").isNumber()) entry.set("version", 0);
    return entry.get("version").asNumber() < configuredVersion(type);
}

double PrivacyAPI::configuredVersion(const std::string& type) const {
    return _config.get(type).get("version").numberOr(0);
}

// Versions and dates are kept; the marks alone make isAccepted false for all three kinds.
void PrivacyAPI::deleteData() {
    const double now = TimeUtils::now();
    const rt::Value& data = _shared->data();
    data.set("deleted", now);
    for (const char* type : TYPES) data.get(type).set("deleted", now);
    save();
}

// Refusing here keeps a restart with initial versions from undoing a deletion, since consent would
// erase the marks.
bool PrivacyAPI::initialConsent(const std::string& type, double version) {
    if (_shared->data().has(type) && isDeleted()) {
        logger()->info("initialContent: was revoked", type);
        return false;
    }
    return consent(type, version);
}

// Consent to both is also written to tou and pp at the same version, so a configuration that later
// switches to separate finds them recorded. The reverse does not hold: consenting to tou and pp
// one by one leaves the both entry as it was.
bool PrivacyAPI::consent(const std::string& type, double version) {
    if (type == "both") {
        consent("tou", version);
        consent("pp", version);
    }
    logger()->info("consent:", type, version);
    const rt::Value& data = _shared->data();
    data.asObject().erase("deleted");
    rt::Value entry = data.get(type);
    if (!entry.isObject()) {
        entry = rt::Value::object({{"version", 0}, {"date", 0}});
        data.set(type, entry);
    }
    entry.asObject().erase("deleted");
    const rt::Value stored = entry.get("version");
    const double current = stored.isNumber() ? stored.asNumber() : 0;
    // The version does not go down: with 3 stored and 2 passed, the maximum keeps 3.
    entry.set("version", std::max(current, version));
    entry.set("date", TimeUtils::now());
    logger()->info("consent: written");
    save();
    return true;
}

// Callers do not wait for the write, so consent returns true even when saving fails later.
void PrivacyAPI::save() {
    _shared->save().otherwise([](const rt::Value& reason) { logger()->error("save failed", reason); });
}

Promise PrivacyAPI::prompt(std::shared_ptr<rt::Stage> stage, std::shared_ptr<Lang> lang, Action goSupport,
                           std::string gameName, std::string developerName) {
    _stage = std::move(stage);
    _lang = std::move(lang);
    _gameName = std::move(gameName);
    _developerName = std::move(developerName);
    if (!_enabled) {
        logger()->info("prompt: no configuration");
        return Promise::resolvedWith(false);
    }
    try {
        if (isDeleted() && !connected()) {
            showDeletedOffline(std::move(goSupport));
            // The promise stays pending, so whatever the caller chains to it does not run and the
            // start is held at the notice.
            return Promise::endless();
        }
        const std::string mode = _config.get("mode").stringOr("");
        auto self = std::static_pointer_cast<PrivacyAPI>(shared_from_this());
        // The policy is asked for even if the terms' dialog failed, because dialog turns a failure
        // into false instead of a rejection. The caller gets the policy's result alone, and self
        // keeps the object alive between the two.
        if (mode == "separate") return promptTou().then([self] { return self->promptPp(); });
        if (mode == "both") return prompBoth();
        return Promise::resolvedWith(false);
    } catch (const std::exception& e) {
        logger()->error("prompt failed", e.what());
        return Promise::resolvedWith(false);
    }
}

Promise PrivacyAPI::checkAndPrompt(const std::string& type) {
    if (isAccepted(type)) return Promise::resolvedWith(false);
    const std::string title = "lib.privacy." + type + (isUpdated(type) ? ".titleUpdate" : ".titleFirst");
    const rt::Value params = rt::Value::object({{"developer", _developerName}, {"game", _gameName}});
    return dialog(type, text(title), text("lib.privacy." + type + ".message", params),
                  text("lib.privacy." + type + ".accept"));
}

Promise PrivacyAPI::dialog(const std::string& type, const std::string& title, const std::string& message,
                           const std::string& accept) {
    try {
        auto device = external() ? external()->device() : nullptr;
        if (!device || !device->dialogs) throw std::runtime_error("no dialogs");
        auto self = std::static_pointer_cast<PrivacyAPI>(shared_from_this());
        std::vector<DeviceDialogs::Link> links;
        Action textLink;
        // With buttons on, each document covered by the consent gets its own button, so both has
        // two. Otherwise one text link opens the page configured under the type itself, which for
        // both is TOU_URL by default.
        if (_config.get("buttons").truthy()) {
            if (type == "tou" || type == "both") links.push_back({text("lib.privacy.tou.button"), [self] { self->open("tou"); }});
            if (type == "pp" || type == "both") links.push_back({text("lib.privacy.pp.button"), [self] { self->open("pp"); }});
        } else {
            textLink = [self, type] { self->open(type); };
        }
        const double height = type == "pp" ? DIALOG_HEIGHT_PP : DIALOG_HEIGHT;
        return device->dialogs->showLinks(DIALOG_WIDTH, height, message, title, links, textLink, accept)
            .then([self, type] {
                // The version is read when the player accepts, so an init made while the dialog is
                // open decides what is recorded.
                self->consent(type, self->configuredVersion(type));
                return true;
            },
                  [type](const rt::Value& reason) {
                      logger()->error("dialog failed", type, reason);
                      return false;
                  });
    } catch (const std::exception& e) {
        logger()->error("dialog failed", type, e.what());
        return Promise::resolvedWith(false);
    }
}

std::optional<std::string> PrivacyAPI::pageOf(const std::string& type) const {
    const std::string url = _config.get(type).get("url").stringOr("");
    if (url.rfind("https://", 0) == 0) return url;
    logger()->warn("open: not an https page", type);
    return std::nullopt;
}

void PrivacyAPI::open(const std::string& type) const {
    const auto url = pageOf(type);
    auto device = external() ? external()->device() : nullptr;
    if (!url || !device) return;
    device->showWebView(*url).otherwise([](const rt::Value&) { return false; });
}

std::string PrivacyAPI::text(const std::string& key, const rt::Value& params) const {
    return _lang ? _lang->t(key, params) : "!{" + key + "}";
}

std::string PrivacyAPI::supportText() const {
    return _lang ? _lang->st("Support", "lib.general.support") : "Support";
}

void PrivacyAPI::showDeletedOffline(Action goSupport) {
    auto device = external() ? external()->device() : nullptr;
    if (!device || !device->dialogs) {
        logger()->error("showDeletedOffline: no dialogs");
        return;
    }
    device->dialogs
        ->showAlert(DIALOG_WIDTH, DIALOG_HEIGHT, text("lib.privacy.deleted.textOffline"),
                    text("lib.privacy.deleted.title"), supportText())
        .then([goSupport] {
            if (goSupport) goSupport();
        });
}

Promise PrivacyAPI::showDeleted(std::optional<std::string> sid, double time, Action restore, Action goSupport) {
    logger()->info("showDeleted", sid ? rt::Value(*sid) : rt::Value(nullptr), time);
    auto device = external() ? external()->device() : nullptr;
    if (!device || !device->dialogs) return Promise::rejectedWith(rt::Value(std::make_shared<Err>(Err::NOT_READY)));
    const std::string title = text("lib.privacy.deleted.title");
    // Restoring needs both the action and time left; with no action or a time of 0 the player gets
    // the permanent notice instead. goSupport may be null, and the button then just closes the
    // notice.
    if (restore && time > 0) {
        const rt::Value params = rt::Value::object({{"time", TimeUtils::time(time, "{d}d {h}:{m}:{s}")}});
        return device->dialogs
            ->showConfirm(DIALOG_WIDTH, DIALOG_HEIGHT, text("lib.privacy.deleted.textRestorable", params), title,
                          text("lib.privacy.deleted.restore"), supportText())
            .then([restore, goSupport](const rt::Value& restoring) {
                if (restoring.truthy())
                    restore();
                else if (goSupport)
                    goSupport();
                return true;
            });
    }
    return device->dialogs
        ->showAlert(DIALOG_WIDTH, DIALOG_HEIGHT, text("lib.privacy.deleted.textPermanent"), title, supportText())
        .then([goSupport] {
            if (goSupport) goSupport();
            return true;
        });
}

}  // namespace lib
