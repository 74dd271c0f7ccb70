/*
 * Turns each dialog request into a new widget on the overlay stage and returns that widget's
 * promise. Alerts, confirmations, selections, prompts and link dialogs all start from the alert
 * helper, which creates and attaches the widget before it is filled and shown. Banners are
 * attached separately because they take no size.
 */
#include "lib/multiplatform/device/OverlayDialogs.h"

#include <utility>

#include "lib/display/Alert.h"
#include "lib/display/Banner.h"
#include "runtime/overlay/OverlayStage.h"

namespace lib {

OverlayDialogs::OverlayDialogs(std::shared_ptr<rt::OverlayStage> stage) : stage_(std::move(stage)) {}

// Returns a new Alert for every call, so dialogs share no buttons or handlers, only the stage.
std::shared_ptr<Alert> OverlayDialogs::alert(double width, double height) const {
    auto a = std::make_shared<Alert>(width, height);
    a->addTo(stage_);
    return a;
}

Promise OverlayDialogs::showAlert(double width, double height, const std::string& text, const std::string& title,
                                  const std::string& button) {
    return alert(width, height)->show(text, title, button);
}

Promise OverlayDialogs::showConfirm(double width, double height, const std::string& text, const std::string& title,
                                    const std::string& accept, const std::string& reject) {
    return alert(width, height)->showConfirm(text, title, accept, reject);
}

Promise OverlayDialogs::showSelect(double width, double height, const rt::Value& options, const std::string& text,
                                   const std::string& title) {
    // Anything but an array becomes an empty list, which keeps asArray from being called on
    // another kind of value.
    return alert(width, height)->showOptions(options.isArray() ? options.asArray() : rt::Array{}, text, title);
}

Promise OverlayDialogs::showPrompt(double width, double height, const std::vector<PromptField>& fields,
                                   const std::string& text, const std::string& title, const std::string& caption,
                                   const std::optional<std::string>& cancel) {
    // Each field becomes a record the Alert can read. For a field "pin" marked as a password, the
    // entry holds name "pin" and isPassword true.
    rt::Array entries;
    for (const PromptField& field : fields) {
        rt::Value entry = rt::Value::object({{"name", field.name}, {"isPassword", field.isPassword}});
        // The key is left out when there is no check, so no empty function is ever wrapped. The
        // check is captured by value because the prompt outlives this call and its fields
        // reference.
        if (field.validate)
            entry.set("validate", rt::Function([validate = field.validate](const rt::Args& args) {
                          // A call without arguments is checked as empty text, so args[0] is never
                          // read from an empty list.
                          return rt::Value(validate(args.empty() ? std::string() : args[0].toString()));
                      }));
        entries.push_back(entry);
    }
    // A missing cancel caption is passed as null, which keeps it distinct from an empty caption.
    return alert(width, height)
        ->showPrompt(entries, text, title, caption, cancel ? rt::Value(*cancel) : rt::Value::null());
}

Promise OverlayDialogs::showLinks(double width, double height, const std::string& text, const std::string& title,
                                  const std::vector<Link>& links, std::function<void()> textLink,
                                  const std::string& button) {
    auto a = alert(width, height);
    // Link buttons open their page and leave the dialog up.
    for (const Link& link : links)
        a->addButton(link.text, [open = link.open](rt::OverlayEvent&) {
            // A link without an action still gets its button; pressing it does nothing, where
            // calling an empty std::function would throw.
            if (open) open();
        });
    // Only a text with an action gets the hand cursor and click listener, so plain text doesn't
    // look clickable.
    if (textLink) {
        a->labelMessage->useHandCursor = true;
        a->labelMessage->addEventListener("click", [textLink](rt::OverlayEvent&) { textLink(); });
    }
    // Shown last, once the link buttons and the text's listener are in place.
    return a->show(text, title, button);
}

Promise OverlayDialogs::showBanner(const std::string& text, double duration, bool clickToHide) {
    auto banner = std::make_shared<Banner>();
    banner->addTo(stage_);
    return banner->show(text, duration, clickToHide);
}

}  // namespace lib
