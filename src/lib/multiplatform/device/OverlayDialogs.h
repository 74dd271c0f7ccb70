// The device service's dialogs on the overlay layer: each one a new Alert or Banner added on
// top of the overlay stage, returning the widget's own promise.
#pragma once

#include <memory>

#include "lib/multiplatform/device/DeviceDialogs.h"

namespace rt {
class OverlayStage;
}

namespace lib {

class Alert;

class OverlayDialogs : public DeviceDialogs {
public:
    explicit OverlayDialogs(std::shared_ptr<rt::OverlayStage> stage);

    Promise showAlert(double width, double height, const std::string& text, const std::string& title,
                      const std::string& button) override;
    Promise showConfirm(double width, double height, const std::string& text, const std::string& title,
                        const std::string& accept, const std::string& reject) override;
    // Options other than a list give no buttons.
    Promise showSelect(double width, double height, const rt::Value& options, const std::string& text,
                       const std::string& title) override;
    Promise showPrompt(double width, double height, const std::vector<PromptField>& fields, const std::string& text,
                       const std::string& title, const std::string& caption,
                       const std::optional<std::string>& cancel) override;
    Promise showLinks(double width, double height, const std::string& text, const std::string& title,
                      const std::vector<Link>& links, std::function<void()> textLink,
                      const std::string& button) override;
    Promise showBanner(const std::string& text, double duration, bool clickToHide) override;

private:
    std::shared_ptr<Alert> alert(double width, double height) const;

    std::shared_ptr<rt::OverlayStage> stage_;
};

}  // namespace lib
