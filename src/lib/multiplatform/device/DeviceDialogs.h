// The dialogs of the device service, drawn by the classic display layer over the stage. Sizes
// are in the layer's device units.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lib/promise/Promise.h"
#include "runtime/Value.h"

namespace lib {

class DeviceDialogs {
public:
    struct PromptField {
        std::string name;
        bool isPassword = false;
        // Accepts the entered text; null accepts any.
        std::function<bool(const std::string&)> validate;
    };

    struct Link {
        std::string text;
        std::function<void()> open;
    };

    virtual ~DeviceDialogs() = default;

    // Resolves with true once the button is pressed and the dialog has hidden.
    virtual Promise showAlert(double width, double height, const std::string& text, const std::string& title,
                              const std::string& button) = 0;
    // Resolves with true for accept, false for reject.
    virtual Promise showConfirm(double width, double height, const std::string& text, const std::string& title,
                                const std::string& accept, const std::string& reject) = 0;
    // One button per option (a text or a record with `text`); resolves with the option chosen.
    virtual Promise showSelect(double width, double height, const rt::Value& options, const std::string& text,
                               const std::string& title) = 0;
    // Resolves with the entered texts once every field validates; cancel rejects "cancelled".
    virtual Promise showPrompt(double width, double height, const std::vector<PromptField>& fields,
                               const std::string& text, const std::string& title, const std::string& caption,
                               const std::optional<std::string>& cancel) = 0;
    // Stays until the button is pressed, with no way to refuse. Each link is a button above it
    // that runs its action and leaves the dialog open; `textLink`, when given, runs on a tap on
    // the text. Resolves with true once the button is pressed and the dialog has hidden.
    virtual Promise showLinks(double width, double height, const std::string& text, const std::string& title,
                              const std::vector<Link>& links, std::function<void()> textLink,
                              const std::string& button) = 0;
    // Shows for `duration` seconds (below 0: until tapped); resolves with true once hidden.
    virtual Promise showBanner(const std::string& text, double duration, bool clickToHide) = 0;
};

}  // namespace lib
