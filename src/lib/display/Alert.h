// A modal dialog on the overlay layer: a message with one button, a confirmation, a list of
// options or a prompt with inputs. It lies over a shade that covers the stage and swallows
// the pointer events that reach it, so nothing beneath gets them. Add it with addTo before a
// show operation; each show operation's promise settles after the hide animation.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lib/display/AlertButton.h"
#include "lib/display/UIContainer.h"
#include "lib/promise/Promise.h"
#include "runtime/Value.h"
#include "runtime/overlay/OverlayTextField.h"
#include "runtime/tween/Animation.h"

namespace rt {
class Tween;
}


namespace lib {

class Alert : public UIContainer {
public:
    static const std::vector<std::string> STOP_PROPAGATION_EVENTS;

    explicit Alert(double width = 500, double height = 300);
    ~Alert() override;

    std::string title, text;
    rt::Value caption = "OK";
    std::shared_ptr<rt::OverlayObject> overlay, dialog;
    std::vector<std::shared_ptr<AlertButton>> buttons;
    std::shared_ptr<rt::OverlayTextField> labelTitle, labelMessage;
    std::shared_ptr<rt::OverlayTextField> input;
    rt::OverlayTextFormat formatTitle, formatMessage, formatButton, formatInputLabel, formatInput;
    double overlayAlpha = 0.7;
    std::uint32_t overlayColor = 0;
    std::uint32_t dialogColor = 0xFFFFFF;
    double dialogAlpha = 1;
    double dialogWidth, dialogHeight;
    double dialogRadius = 20, dialogPadding = 20, dialogSpacing = 2;
    double buttonHeight = 60, buttonSpacing = 2;
    double animationHeight = 60;
    std::vector<std::shared_ptr<rt::OverlayObject>> content;

    // A caption is a text or a map with `text`, settings and optionally `click` (a function
    // that replaces the closing handler). Resolves true once the button has hidden the dialog.
    Promise show(const std::string& text, const std::string& title = "", rt::Value caption = "OK");
    // Resolves true when `accept` was chosen, else false.
    Promise showConfirm(const std::string& text, const std::string& title = "", rt::Value accept = "Yes",
                        rt::Value reject = "No");
    // Options are texts or maps with `text` and settings; resolves with the chosen one itself.
    Promise showOptions(const rt::Array& options, const std::string& text, const std::string& title = "");
    // Fields are maps with `name`, `isPassword` and `validate` (text -> bool). Resolves with the
    // entered texts; the cancel button rejects with "cancelled".
    Promise showPrompt(const rt::Array& fields, const std::string& text, const std::string& title = "",
                       rt::Value caption = "Ok", rt::Value cancel = rt::Value::null());
    // Resolves after the hide animation, once the alert has disposed itself.
    Promise hide();

    std::shared_ptr<AlertButton> addButton(const rt::Value& text, AlertButton::Click click,
                                           rt::Value settings = rt::Value::null());
    std::shared_ptr<rt::OverlayTextField> addInput(const std::string& name, bool isPassword = false);
    void redraw();
    void reposition() override;
    std::shared_ptr<rt::Tween> playShow();
    // `onComplete` runs when the hide has ended.
    std::shared_ptr<rt::Tween> playHide(rt::TweenCallback onComplete = nullptr);
    void dispose() override;

private:
    std::vector<int> swallowIds_;
    std::vector<std::shared_ptr<rt::Tween>> flashes_;
    void present();
};

}  // namespace lib
