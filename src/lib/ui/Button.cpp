/*
 * Implements a clickable container with a background, icon, label and tag, and locks it while a
 * click handler's promise is pending. touch_ feeds the down, up and click handlers, and changes of
 * look go through setState, which acts only on a new state. Positions build on innerL and innerR,
 * which leave room for an icon that is part of the layout. lock_ numbers the locks, so that an
 * outdated promise cannot enable the button again.
 */
#include "lib/ui/Button.h"

#include <algorithm>

#include "lib/promise/Deferred.h"
#include "lib/promise/Promise.h"
#include "lib/ui/DisplayUtils.h"
#include "lib/ui/IButtonBackground.h"
#include "lib/ui/IconLabel.h"
#include "lib/ui/Image.h"
#include "lib/ui/SyncClickListener.h"
#include "lib/ui/Text.h"
#include "runtime/display/MouseCursor.h"
#include "runtime/display/TouchEvent.h"

namespace lib {

Button::Button() : touch_(*this) {
    touch_.click = [this] { onClick(); };
    touch_.down = [this] { onDown(); };
    touch_.up = [this] { onUp(); };
    touch_.any = [this] { onAny(); };
}

Button::~Button() { cancelLock(); }

void Button::addBackground(std::shared_ptr<IButtonBackground> face) {
    background_ = std::move(face);
    // Index 0 puts the face beneath the other children.
    if (auto d = std::dynamic_pointer_cast<rt::DisplayObject>(background_)) addChildAt(d, 0);
}

void Button::addIcon(std::shared_ptr<rt::DisplayObject> icon) {
    icon_ = std::move(icon);
    // Taking the label's index puts the icon just beneath the label; without a label it goes on
    // top.
    if (icon_) addChildAt(icon_, label_ ? getChildIndex(label_.get()) : numChildren());
    updateIconPosition();
}

void Button::addIconImage(std::shared_ptr<rt::Texture> texture) { addIcon(std::make_shared<Image>(std::move(texture))); }

Image* Button::iconImage() const { return dynamic_cast<Image*>(icon_.get()); }

std::shared_ptr<rt::Texture> Button::iconTexture() const {
    const Image* image = iconImage();
    return image ? image->texture() : nullptr;
}

void Button::setIconTexture(std::shared_ptr<rt::Texture> texture) {
    Image* image = iconImage();
    if (!image || image->texture() == texture) return;
    image->setTexture(std::move(texture));
    // The size must follow the new texture before the icon is placed, because the position is
    // computed from the icon's width and height.
    image->readjustSize();
    updateIconPosition();
}

void Button::centerIcon() {
    iconCentered_ = true;
    // A centred icon reserves no room, so innerL and innerR fall back to the plain paddings.
    iconInLayout = false;
    updateIconPosition();
}

void Button::addLabel(std::shared_ptr<Text> label) {
    label_ = std::move(label);
    if (!label_) return;
    label_->setX(innerL());
    label_->setY(offsetY + DisplayUtils::half(h() - Container::getHeight(*label_)));
    addChild(label_);
}

void Button::addLabelText(const std::string& text) { addLabel(std::make_shared<Text>(200, 20, text)); }

void Button::addTag(std::shared_ptr<IconLabel> tag) {
    tag_ = std::move(tag);
    if (!tag_) return;
    tag_->setX(innerR() - tag_->w());
    tag_->setY(DisplayUtils::half(h() - tag_->h()) + offsetY);
    addChild(tag_);
}

std::optional<std::string> Button::textLabel() const {
    if (!label_) return std::nullopt;
    return label_->text();
}

void Button::setTextLabel(const std::string& text) {
    if (label_) label_->setText(text);
}

std::optional<std::string> Button::textTag() const { return tag_ ? tag_->text() : std::nullopt; }

void Button::setTextTag(const std::string& text) {
    if (!tag_) return;
    tag_->setText(text);
    // The tag is anchored by its right edge, so a new text width moves its x.
    tag_->setX(innerR() - tag_->w());
}

double Button::iconWidth() const { return icon_ ? Container::getWidth(*icon_) : 0; }
double Button::iconHeight() const { return icon_ ? Container::getHeight(*icon_) : 0; }

// With paddingL 10, an icon 24 wide and a gap of 6 the content starts at 40; with alignRight the
// icon sits on the other side and it starts at 10.
double Button::innerL() const {
    return icon_ && iconInLayout && !alignRight ? paddingL + iconWidth() + gap : paddingL;
}

// A width of 200 with paddingR 10, a right-hand icon 24 wide and a gap of 6 gives 160.
double Button::innerR() const {
    return icon_ && iconInLayout && alignRight ? w() - paddingR - iconWidth() - gap : w() - paddingR;
}

// The floor of 1 keeps sizes positive when the paddings and icon take up more than the button has.
double Button::innerW() const { return std::max(1.0, innerR() - innerL()); }
double Button::innerH() const { return std::max(1.0, innerB() - innerT()); }

void Button::setState(const std::string& state) {
    if (state == state_) return;
    state_ = state;
    onStateChanged();
}

// A background takes over the whole display of the state; alpha shows it only on a button without
// one.
void Button::onStateChanged() {
    if (background_) return background_->setState(state_);
    setAlpha(state_ == STATE_DISABLED ? 0.3 : state_ == STATE_DOWN ? 0.6 : state_ == STATE_SELECTED ? 0.8 : 1);
}

void Button::setEnabled(bool enabled) {
    // This comes before the early return on purpose: setEnabled(false) on a button already
    // disabled by a lock must still cancel that lock, or its promise would enable the button
    // later.
    cancelLock();
    if (enabled == enabled_) return;
    enabled_ = enabled;
    setState(enabled ? (selected_ ? STATE_SELECTED : STATE_UP) : STATE_DISABLED);
}

void Button::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    // Deselecting a disabled button returns it to the disabled look, not to the up state.
    setState(selected ? STATE_SELECTED : enabled_ ? STATE_UP : STATE_DISABLED);
}

void Button::setW(double value) {
    // The base width goes first, because the icon position, innerW and innerR below are computed
    // from w().
    Container::setW(value);
    if (background_) background_->setWidth(value);
    updateIconPosition(1);
    if (label_) {
        label_->setWidth(innerW());
        label_->setX(innerL());
    }
    if (tag_) tag_->setX(innerR() - tag_->w());
}

void Button::setH(double value) {
    Container::setH(value);
    if (background_) background_->setHeight(value);
    if (label_) label_->setY(innerT() + DisplayUtils::half(innerH() - Container::getHeight(*label_)) + offsetY);
    updateIconPosition(2);
    if (tag_) tag_->setY(innerT() + DisplayUtils::half(innerH() - tag_->h()) + offsetY);
}

// A restrict of 1 moves the icon only in x and 2 only in y, for changes of width and height; other
// values move it in both.
void Button::updateIconPosition(int restrict) {
    if (!icon_) return;
    const double iw = iconWidth(), ih = iconHeight();
    double x, y;
    if (iconCentered_) {
        x = DisplayUtils::half(w() - iw) + offsetX + iconOffsetX;
        y = DisplayUtils::half(h() - ih) + iconOffsetY + offsetY;
    } else {
        x = alignRight ? w() - paddingR - iw + iconOffsetX : paddingL + iconOffsetX;
        y = innerT() + DisplayUtils::half(innerH() - ih) + offsetY + iconOffsetY;
    }
    if (restrict != 2) icon_->setX(x);
    if (restrict != 1) icon_->setY(y);
}

void Button::enableSecureClick() {
    if (!secureClicksEnabled) return;
    if (!syncClickListener) {
        auto stage = nativeStage.lock();
        if (!stage) return;
        syncClickListener = std::make_shared<SyncClickListener>(stage);
    }
    syncClickListener->addListener(self(), [this] { onClick(); });
    // The listener now calls onClick, so the direct route is cut to keep one click from running
    // the handler twice. When there is no stage to listen on, the method has returned earlier and
    // the direct route remains.
    touch_.click = nullptr;
}

void Button::disableSecureClick() {
    if (secureClicksEnabled && syncClickListener) syncClickListener->removeListener(this);
    touch_.click = [this] { onClick(); };
}

void Button::stopPropagation() {
    if (auto* e = touch_.event()) e->stopPropagation();
}

void Button::onAny() {
    const rt::TouchEvent* e = touch_.event();
    rt::MouseCursor::set(enabled_ && e && e->interactsWith(this) ? rt::CursorShape::Hand : rt::CursorShape::Arrow);
}

void Button::onDown() {
    if (enabled_) setState(STATE_DOWN);
}

void Button::onUp() {
    if (enabled_) setState(selected_ ? STATE_SELECTED : STATE_UP);
}

void Button::onClick() {
    if (!enabled_ || !click) return;
    rt::Value result = click();
    // With a minimum time the result becomes a promise in any case, so even a handler that returns
    // nothing locks the button.
    if (minClickDisabledTime > 0) {
        // Settles at the later of the minimum time and the handler's promise, as that did.
        Deferred later;
        const Promise minimum = Promise::delay(rt::Value(), minClickDisabledTime);
        // With a minimum of 300, a handler's promise settled after 100 is passed on at 300 and one
        // settled after 500 at 500, each with its own value or reason.
        Promise::when(result).then(
            [later, minimum](const rt::Value& v) { minimum.then([later, v] { later.resolve(v); }); },
            [later, minimum](const rt::Value& r) { minimum.then([later, r] { later.reject(r); }); });
        result = later.promise();
    }
    const std::optional<Promise> pending = Promise::fromValue(result);
    // If the handler disabled the button itself, no lock is taken, because unlocking would undo
    // that.
    if (!pending || !enabled_) return;
    // This must precede setting lockPending_: setEnabled calls cancelLock, which would cancel the
    // new lock at once.
    setEnabled(false);
    const std::uint64_t id = ++*lock_;
    lockPending_ = true;
    std::weak_ptr<std::uint64_t> token = lock_;
    auto unlock = [this, token, id] {
        auto current = token.lock();
        // The token is checked before any member is touched, since the button may be gone by now.
        // The number rules out old locks: if lock 1 is cancelled, the counter moves to 2 and the
        // promise carrying 1 does nothing.
        if (!current || *current != id || !lockPending_) return;
        lockPending_ = false;
        setEnabled(true);
    };
    // Both outcomes unlock, so a rejected promise does not leave the button disabled.
    Promise::timeout(*pending, maxClickDisabledTime).then(unlock, unlock);
}

void Button::cancelLock() {
    if (!lockPending_) return;
    lockPending_ = false;
    // Raising the counter makes the outstanding unlock callback stale, even if a new lock is taken
    // before it runs.
    ++*lock_;
}

void Button::dispose() {
    Container::dispose();
    cancelLock();
}

}  // namespace lib
