// A container with an optional face, icon and state: up, down, disabled and selected. An
// accepted click locks the button (disabled) for at least minClickDisabledTime ms, and while a
// promise that its handler returns is pending, but never longer than maxClickDisabledTime.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lib/ui/Container.h"
#include "lib/ui/TouchListener.h"
#include "runtime/Value.h"

namespace rt {
class OverlayStage;
class Texture;
}

namespace lib {

class IButtonBackground;
class IconLabel;
class SyncClickListener;
class Image;
class Text;

class Button : public Container {
public:
    static constexpr const char* STATE_UP = "up";
    static constexpr const char* STATE_DOWN = "down";
    static constexpr const char* STATE_DISABLED = "disabled";
    static constexpr const char* STATE_SELECTED = "selected";
    // Copied by every button at construction.
    static inline std::uint32_t MIN_CLICK_DISABLED_TIME = 500;
    static inline std::uint32_t MAX_CLICK_DISABLED_TIME = 5000;
    // Secure clicks come from the native click of the overlay stage set here, through one
    // shared listener made on first use; off in this build.
    static inline bool secureClicksEnabled = false;
    static inline std::weak_ptr<rt::OverlayStage> nativeStage;
    static inline std::shared_ptr<SyncClickListener> syncClickListener;

    Button();
    ~Button() override;

    // Drawn below everything; takes the button's size and state from the next change on.
    void addBackground(std::shared_ptr<IButtonBackground> face);
    const std::shared_ptr<IButtonBackground>& background() const { return background_; }
    void addIcon(std::shared_ptr<rt::DisplayObject> icon);
    void addIconImage(std::shared_ptr<rt::Texture> texture);
    const std::shared_ptr<rt::DisplayObject>& icon() const { return icon_; }
    // The icon when it is a toolkit image, else none.
    Image* iconImage() const;
    std::shared_ptr<rt::Texture> iconTexture() const;
    // Only for an image icon and a different texture: the image takes its size and is placed again.
    void setIconTexture(std::shared_ptr<rt::Texture> texture);
    // Centres the icon on the whole button and takes it out of the inner box.
    void centerIcon();
    // At the inner box's left, centred on the whole height.
    void addLabel(std::shared_ptr<Text> label);
    void addLabelText(const std::string& text);
    const std::shared_ptr<Text>& label() const { return label_; }
    // At the inner box's right.
    void addTag(std::shared_ptr<IconLabel> tag);
    const std::shared_ptr<IconLabel>& tag() const { return tag_; }
    // None without a label or tag; setting is then ignored. Setting the tag's text right-aligns it again.
    std::optional<std::string> textLabel() const;
    void setTextLabel(const std::string& text);
    std::optional<std::string> textTag() const;
    void setTextTag(const std::string& text);

    void setPadding(int v) { paddingL = paddingR = paddingT = paddingB = v; }
    double innerL() const;
    double innerR() const;
    double innerT() const { return paddingT; }
    double innerB() const { return h() - paddingB; }
    double innerW() const;
    double innerH() const;

    const std::string& state() const { return state_; }
    void setState(const std::string& state);
    bool enabled() const { return enabled_; }
    // Any write, even of the current value, cancels a pending click lock.
    void setEnabled(bool enabled);
    bool selected() const { return selected_; }
    void setSelected(bool selected);

    void setW(double value) override;
    void setH(double value) override;

    // With secure clicks on, the button clicks only through the shared listener; taps no longer do.
    void enableSecureClick();
    // Taps click again.
    void disableSecureClick();
    // Keeps the touch event being handled from reaching the button's ancestors.
    void stopPropagation();
    TouchListener& touchListener() { return touch_; }
    void dispose() override;

    int paddingL = 6, paddingR = 6, paddingT = 6, paddingB = 6;
    int gap = 6;
    // offsetY shifts icon, label and tag down; offsetX shifts only a centred icon.
    int offsetX = 0, offsetY = 0;
    bool iconInLayout = true;
    int iconOffsetX = 0, iconOffsetY = 0;
    bool alignRight = false;
    // May return a promise (as a value); the button stays locked while it is pending.
    std::function<rt::Value()> click;
    std::uint32_t minClickDisabledTime = MIN_CLICK_DISABLED_TIME;
    std::uint32_t maxClickDisabledTime = MAX_CLICK_DISABLED_TIME;

protected:
    // By default the face takes the state; without a face the button's opacity shows it.
    virtual void onStateChanged();
    // Both axes for 0, x only for 1, y only for 2.
    void updateIconPosition(int restrict = 0);
    virtual void onAny();
    virtual void onClick();
    virtual void onDown();
    virtual void onUp();

private:
    std::string state_ = STATE_UP;
    bool enabled_ = true, selected_ = false, iconCentered_ = false;
    std::shared_ptr<IButtonBackground> background_;
    std::shared_ptr<rt::DisplayObject> icon_;
    std::shared_ptr<Text> label_;
    std::shared_ptr<IconLabel> tag_;
    TouchListener touch_;
    // Counts locks; a lock re-enables only while it is still the latest one.
    std::shared_ptr<std::uint64_t> lock_ = std::make_shared<std::uint64_t>(0);
    bool lockPending_ = false;
    void cancelLock();
    double iconWidth() const;
    double iconHeight() const;
};

}  // namespace lib
