// Consent to the terms of use and the privacy policy: the versions accepted and when, kept in the
// store "privacy"; a dialog when the configuration raises a document's version; the local side of
// an account deletion, whose offline start stops at a notice.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lib/multiplatform/ExternalBaseAPI.h"
#include "lib/promise/Promise.h"
#include "lib/utils/LocalData.h"
#include "runtime/Value.h"

namespace rt {
class Stage;
}

namespace lib {

class Lang;

class PrivacyAPI : public ExternalBaseAPI {
public:
    using Action = std::function<void()>;

    // What the consent prompt takes of the game.
    struct Game {
        std::shared_ptr<rt::Stage> stage;
        std::shared_ptr<Lang> lang;
        Action goSupport;
        std::string name;
        std::string developer = "Brackenlight";
    };

    // The maker's document pages, used where the configuration gives none.
    static inline std::string TOU_URL = "https://brackenlight.example/terms";
    static inline std::string PP_URL = "https://brackenlight.example/privacy";

    static constexpr double DIALOG_WIDTH = 400;
    static constexpr double DIALOG_HEIGHT = 180;
    static constexpr double DIALOG_HEIGHT_PP = 280;

    explicit PrivacyAPI(double initialTouVersion = 0, double initialPPVersion = 0);

    // The consent record: both, tou and pp with version, date and after a deletion deleted; the
    // account's deleted mark.
    const rt::Value& settings() const { return _shared->data(); }
    // Merges the configuration over the defaults and enables the service; nothing without one.
    void init(const rt::Value& cfg);
    bool requiresConsent() const;
    Promise promptConsent(const Game& game);
    Promise checkLegacy(std::shared_ptr<rt::Stage> stage, const rt::Value& cfg, std::shared_ptr<Lang> lang,
                        Action goSupport, std::string gameName, std::string developerName = "Brackenlight");
    bool isDeleted() const;
    bool isAccepted(const std::string& type) const;
    // A stored version that is no number counts (and is stored) as 0.
    bool isUpdated(const std::string& type) const;
    void deleteData();
    bool initialConsent(const std::string& type, double version);
    bool consent(const std::string& type, double version);
    Promise prompBoth() { return checkAndPrompt("both"); }
    Promise promptTou() { return checkAndPrompt("tou"); }
    Promise promptPp() { return checkAndPrompt("pp"); }
    // The notice to a deleted account; with a restore action and time left, the time and a
    // restore button. Resolves once the dialog has hidden.
    Promise showDeleted(std::optional<std::string> sid, double time, Action restore, Action goSupport);

    const rt::Value& config() const { return _config; }

protected:
    Promise prompt(std::shared_ptr<rt::Stage> stage, std::shared_ptr<Lang> lang, Action goSupport,
                   std::string gameName, std::string developerName = "Brackenlight");
    Promise checkAndPrompt(const std::string& type);
    Promise dialog(const std::string& type, const std::string& title, const std::string& text,
                   const std::string& accept);
    void showDeletedOffline(Action goSupport);

private:
    std::shared_ptr<LocalData> _shared;
    bool _enabled = false;
    std::shared_ptr<rt::Stage> _stage;
    rt::Value _config;
    std::shared_ptr<Lang> _lang;
    std::string _gameName;
    std::string _developerName;

    bool connected() const;
    double configuredVersion(const std::string& type) const;
    // The configured page of a document kind, when it is https.
    std::optional<std::string> pageOf(const std::string& type) const;
    void open(const std::string& type) const;
    std::string text(const std::string& key, const rt::Value& params = rt::Value()) const;
    std::string supportText() const;
    void save();
};

}  // namespace lib
