/*
 * Builds a modal dialog out of overlay objects, draws it and moves it in and out with tweens. A
 * show operation stores the texts, adds inputs and buttons, and calls present, which lays
 * everything out and starts the animation. A closing button calls hide; when its tween ends the
 * alert disposes itself, and only then is the caller's promise settled. The alert has to be held
 * by a std::shared_ptr, since the button handlers reach it through weak pointers and do nothing
 * when these are empty.
 */
#include "lib/display/Alert.h"

#include <cmath>

#include "lib/promise/Deferred.h"
#include "runtime/overlay/OverlayStage.h"
#include "runtime/tween/Ease.h"
#include "runtime/tween/Tween.h"

namespace lib {
namespace {

// The size goes through UIContainer::u like the dialog's lengths, and the cast to int drops any
// fraction.
rt::OverlayTextFormat format(int size, bool bold, std::uint32_t color, rt::OverlayTextFormat::Align align) {
    rt::OverlayTextFormat f;
    f.font = UIContainer::FONT();
    f.size = static_cast<int>(UIContainer::u(size));
    f.bold = bold, f.color = color, f.align = align;
    return f;
}

// The text of an option or caption: itself when a text, else its `text` member.
std::string textOf(const rt::Value& v) {
    if (v.isString()) return v.asString();
    if (v.isObject() && v["text"].isString()) return v["text"].asString();
    return {};
}

// One flag sets both multiline and wordWrap: the title stays unwrapped, while the message wraps at
// the width that redraw gives it.
std::shared_ptr<rt::OverlayTextField> label(const rt::OverlayTextFormat& f, bool multiline) {
    auto field = std::make_shared<rt::OverlayTextField>();
    field->selectable = false;
    field->multiline = field->wordWrap = multiline;
    field->setDefaultFormat(f);
    return field;
}

constexpr std::uint32_t kInputColor = 0xCCCCCC, kInputFailedColor = 0xCF7A7A;

}  // namespace

// The constructor stores one listener id for each entry in this order, and dispose pairs ids and
// names by index. Clicks are not listed, so the alert does not stop them.
const std::vector<std::string> Alert::STOP_PROPAGATION_EVENTS = {"touchBegin", "touchMove", "touchEnd",
                                                                 "mouseDown",  "mouseMove", "mouseUp"};

Alert::Alert(double width, double height)
    : overlay(std::make_shared<rt::OverlayObject>()), dialog(std::make_shared<rt::OverlayObject>()),
      formatTitle(format(18, true, 0, rt::OverlayTextFormat::Align::Center)),
      formatMessage(format(18, false, 0x444444, rt::OverlayTextFormat::Align::Center)),
      formatButton(format(20, true, 0, rt::OverlayTextFormat::Align::Center)),
      formatInputLabel(format(14, false, 0x444444, rt::OverlayTextFormat::Align::Left)),
      formatInput(format(18, false, 0, rt::OverlayTextFormat::Align::Left)), dialogWidth(width),
      dialogHeight(height) {
    // Set before any addInput call, which hands this format to its field.
    formatInput.leftMargin = u(6);
    labelTitle = label(formatTitle, false);
    labelMessage = label(formatMessage, true);
    // The shade goes in before the dialog, which has to lie over it.
    addChild(overlay);
    addChild(dialog);
    dialog->addChild(labelTitle);
    dialog->addChild(labelMessage);
    for (const std::string& type : STOP_PROPAGATION_EVENTS)
        swallowIds_.push_back(addEventListener(type, [](rt::OverlayEvent& e) { e.stopPropagation(); }));
}

// Colour resets still waiting after a failed validation are cancelled along with the alert.
Alert::~Alert() {
    for (auto& flash : flashes_) flash->kill();
}

// Only creates and stores the button. Its place, fill and label size come from redraw, so a button
// added after present needs another redraw. The order of the calls is the order from top to
// bottom.
std::shared_ptr<AlertButton> Alert::addButton(const rt::Value& text, AlertButton::Click click, rt::Value settings) {
    auto button = AlertButton::make(textOf(text), std::move(click), std::move(settings), formatButton);
    buttons.push_back(button);
    dialog->addChild(button);
    return button;
}

// Adds two rows, the caption and the field below it. Their heights are fixed here because redraw
// sets only the width and adds up the heights to place the rows.
std::shared_ptr<rt::OverlayTextField> Alert::addInput(const std::string& name, bool isPassword) {
    auto caption = label(formatInputLabel, false);
    caption->height = 20;
    caption->setText(name);
    auto field = std::make_shared<rt::OverlayTextField>();
    field->height = 30;
    field->setDefaultFormat(formatInput);
    field->setEditable(true);
    field->background = field->border = true;
    field->backgroundColor = kInputColor, field->borderColor = 0x666666;
    field->displayAsPassword = isPassword;
    field->centerVertically = true;
    // The casts give both rows one type, which the braced list needs. content keeps them in the
    // order in which redraw stacks them.
    for (auto& row : {std::static_pointer_cast<rt::OverlayObject>(caption), std::static_pointer_cast<rt::OverlayObject>(field)}) {
        dialog->addChild(row);
        content.push_back(row);
    }
    return field;
}

// Lays out the whole alert from the current fields, so it can run again after a change. The panel
// holds title, message and input rows; the buttons are separate strips beneath it. Without a stage
// the shade is not drawn, but the rest is still laid out.
void Alert::redraw() {
    rt::OverlayStage* s = stage();
    const double P = u(dialogPadding), W = u(dialogWidth), H = u(dialogHeight);
    overlay->graphics.clear();
    overlay->graphics.beginFill(overlayColor, overlayAlpha);
    if (s) overlay->graphics.drawRect(0, 0, s->stageWidth(), s->stageHeight());
    dialog->graphics.clear();
    dialog->graphics.beginFill(dialogColor, dialogAlpha);
    // Only the top corners are rounded, as the last button strip closes the shape at the bottom.
    dialog->graphics.drawRoundRectTop(0, 0, W, H, u(dialogRadius));

    labelTitle->width = W - 2 * P;
    labelTitle->setHtmlText(title);
    labelTitle->height = labelTitle->textHeight() + 4;
    labelTitle->x = P, labelTitle->y = P;
    const double titleHeight = labelTitle->textHeight();
    labelMessage->width = W - 2 * P;
    // Three paddings are taken off: above the title, between title and message, and below the
    // message. If u leaves lengths unchanged, H = 300, P = 20 and a title 24 high give a message
    // 216 high at y = 64.
    labelMessage->height = H - 3 * P - titleHeight;
    labelMessage->setHtmlText(text);
    labelMessage->x = P, labelMessage->y = 2 * P + titleHeight;

    // Rows start two paddings below the message's text, not below its box. With the message at 64
    // and its text 22 high, the first caption lies at 126, its field at 126 + 20 + 2 = 148 and the
    // next caption at 180.
    double rowY = std::floor(labelMessage->y + 2 * P + labelMessage->textHeight());
    for (auto& row : content) {
        auto* field = dynamic_cast<rt::OverlayTextField*>(row.get());
        row->x = P, row->y = rowY;
        if (field) {
            field->width = W - 2 * P;
            rowY += field->height + u(dialogSpacing);
        }
    }

    const double strip = u(buttonHeight), gap = u(buttonSpacing);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        AlertButton& b = *buttons[i];
        // With H = 300, strips of 60 and gaps of 2, the buttons lie at 302, 364 and so on.
        b.x = 0, b.y = H + gap + i * (strip + gap);
        b.graphics.clear();
        // A fill of 0 counts as not set and falls back to the dialog's colour.
        b.graphics.beginFill(b.backgroundColor() ? b.backgroundColor() : dialogColor, dialogAlpha);
        if (i + 1 == buttons.size())
            b.graphics.drawRoundRectBottom(0, 0, W, strip, u(dialogRadius));
        else
            b.graphics.drawRect(0, 0, W, strip);
        b.label->width = W - 2 * P;
        b.label->height = strip;
        b.label->x = P;
        b.label->y = std::floor((strip - b.label->textHeight()) / 2);
    }
    // Comes last so that the dialog's y is settled before playShow reads it.
    reposition();
}

// Centres the panel together with its buttons. A dialog of 500 by 300 with one button is 362 high
// in all, so on a stage of 800 by 600 it goes to x = 150, y = 119. Without a stage it stays where
// it is.
void Alert::reposition() {
    rt::OverlayStage* s = stage();
    if (!s) return;
    const double total = u(dialogHeight) + buttons.size() * (u(buttonHeight) + u(buttonSpacing));
    dialog->x = std::floor((s->stageWidth() - u(dialogWidth)) / 2);
    dialog->y = std::floor((s->stageHeight() - total) / 2);
}

// The current y is taken as the end of the drop, so redraw must have placed the dialog before.
// From y = 119 and a height of 60 the tween starts at 59.
std::shared_ptr<rt::Tween> Alert::playShow() {
    const double place = dialog->y;
    return rt::Tween::to(dialog, 0.3,
                         rt::TweenVars()
                             .fromTo(rt::fieldProperty("y", dialog, &rt::OverlayObject::y), place - u(animationHeight), place)
                             .fromTo(rt::fieldProperty("alpha", dialog, &rt::OverlayObject::alpha), 0, 1)
                             .ease(rt::Ease::backOut));
}

std::shared_ptr<rt::Tween> Alert::playHide(rt::TweenCallback onComplete) {
    return rt::Tween::to(dialog, 0.3,
                         rt::TweenVars()
                             .prop(rt::fieldProperty("y", dialog, &rt::OverlayObject::y), dialog->y - u(animationHeight))
                             .prop(rt::fieldProperty("alpha", dialog, &rt::OverlayObject::alpha), 0)
                             .ease(rt::Ease::backIn)
                             .onComplete(std::move(onComplete)));
}

// The alert is disposed before the promise resolves, so whoever waits on it finds the listeners
// already removed. If the alert is gone by then, the promise still resolves.
Promise Alert::hide() {
    Deferred done;
    std::weak_ptr<OverlayObject> weak = weak_from_this();
    playHide([weak, done] {
        if (auto self = weak.lock()) static_cast<Alert&>(*self).dispose();
        done.resolve(true);
    });
    return done.promise();
}

void Alert::present() {
    redraw();
    playShow();
}

Promise Alert::show(const std::string& messageText, const std::string& titleText, rt::Value buttonCaption) {
    title = titleText, text = messageText, caption = buttonCaption;
    Deferred result;
    const std::string label = textOf(caption);
    // With an empty caption there is no button, and the dialog stays until something else calls
    // hide.
    if (!label.empty()) {
        // The button belongs to the alert and stores this handler; a strong pointer in it would
        // close a cycle and keep both alive.
        std::weak_ptr<OverlayObject> weak = weak_from_this();
        AlertButton::Click click = [weak, result](rt::OverlayEvent&) {
            auto self = weak.lock();
            if (!self) return;
            static_cast<Alert&>(*self).hide().then([result] { result.resolve(true); });
        };
        if (caption.isObject() && caption["click"].isFunction()) {
            const rt::Value handler = caption["click"];
            // The caption's own function gets no arguments. Hiding the dialog is then up to it,
            // and the promise of show stays pending.
            click = [handler](rt::OverlayEvent&) { handler.asFunction()({}); };
        }
        addButton(caption, std::move(click), caption.isObject() ? caption : rt::Value::null());
    }
    present();
    return result.promise();
}

// Each option gets a button, even one without text. The handler holds the option itself, so the
// caller gets back the very value it passed.
Promise Alert::showOptions(const rt::Array& options, const std::string& messageText, const std::string& titleText) {
    title = titleText, text = messageText;
    Deferred result;
    std::weak_ptr<OverlayObject> weak = weak_from_this();
    for (const rt::Value& option : options) {
        addButton(
            option,
            [weak, result, option](rt::OverlayEvent&) {
                auto self = weak.lock();
                if (!self) return;
                static_cast<Alert&>(*self).hide().then([result, option] { result.resolve(option); });
            },
            option.isObject() ? option : rt::Value::null());
    }
    present();
    return result.promise();
}

Promise Alert::showConfirm(const std::string& messageText, const std::string& titleText, rt::Value accept,
                           rt::Value reject) {
    // showOptions resolves with the chosen option, so comparing it with accept tells the two
    // apart; as texts they therefore have to differ.
    return showOptions({accept, reject}, messageText, titleText).then([accept](const rt::Value& chosen) {
        return rt::Value(chosen.strictEquals(accept));
    });
}

Promise Alert::showPrompt(const rt::Array& fields, const std::string& messageText, const std::string& titleText,
                          rt::Value confirm, rt::Value cancel) {
    title = titleText, text = messageText, caption = confirm;
    Deferred result;
    std::vector<std::shared_ptr<rt::OverlayTextField>> inputs;
    // One input for each field, in order, so that inputs[i] and fields[i] belong together in the
    // confirm handler.
    for (const rt::Value& f : fields) inputs.push_back(addInput(f["name"].stringOr(""), f["isPassword"].truthy()));
    std::weak_ptr<OverlayObject> weak = weak_from_this();
    if (!textOf(confirm).empty()) {
        addButton(
            confirm,
            [weak, result, fields, inputs](rt::OverlayEvent&) {
                auto self = weak.lock();
                if (!self) return;
                Alert& alert = static_cast<Alert&>(*self);
                rt::Array values;
                // Checks run in order and stop at the first failure: with three fields and a bad
                // second one, the first is reset to the normal colour, the second is marked and
                // the third is not checked. The dialog then stays open and the promise pending. A
                // field without a validate function passes.
                for (std::size_t i = 0; i < inputs.size(); ++i) {
                    rt::OverlayTextField& field = *inputs[i];
                    values.push_back(field.text());
                    const rt::Value& validate = fields[i]["validate"];
                    if (validate.isFunction() && !validate.asFunction()({rt::Value(field.text())}).truthy()) {
                        field.backgroundColor = kInputFailedColor;
                        std::weak_ptr<rt::OverlayTextField> weakField = inputs[i];
                        // The mark goes away after two seconds. The tween is kept in flashes_ so
                        // that the destructor can kill it, and the weak pointer lets the field go
                        // before that.
                        alert.flashes_.push_back(rt::Tween::delayedCall(2, [weakField] {
                            if (auto f = weakField.lock()) f->backgroundColor = kInputColor;
                        }));
                        return;
                    }
                    field.backgroundColor = kInputColor;
                }
                const rt::Value entered(values);
                alert.hide().then([result, entered] { result.resolve(entered); });
            },
            confirm.isObject() ? confirm : rt::Value::null());
    }
    // The default cancel is null, which has no text, so the button appears only on request.
    if (!textOf(cancel).empty()) {
        addButton(
            cancel,
            [weak, result](rt::OverlayEvent&) {
                auto self = weak.lock();
                if (!self) return;
                static_cast<Alert&>(*self).hide().then([result] { result.reject("cancelled"); });
            },
            cancel.isObject() ? cancel : rt::Value::null());
    }
    present();
    return result.promise();
}

void Alert::dispose() {
    // Clearing the ids afterwards makes a second dispose skip this loop.
    for (std::size_t i = 0; i < swallowIds_.size(); ++i) removeEventListener(STOP_PROPAGATION_EVENTS[i], swallowIds_[i]);
    swallowIds_.clear();
    for (auto& b : buttons) b->dispose();
    UIContainer::dispose();
}

}  // namespace lib
