// A button face with one texture per state. A state without its texture shows a fallback:
// disabled and selected fall back to down, down to up; falling back from disabled tints with the
// disabled tint, from down with the down tint (the last fallback's tint wins).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "lib/ui/IButtonBackground.h"
#include "lib/ui/Image.h"

namespace lib {

class ButtonBackgroundImage : public Image, public IButtonBackground {
public:
    explicit ButtonBackgroundImage(std::shared_ptr<rt::Texture> up, std::shared_ptr<rt::Texture> down = nullptr,
                                   std::shared_ptr<rt::Texture> disabled = nullptr,
                                   std::shared_ptr<rt::Texture> selected = nullptr,
                                   std::uint32_t downTint = 0x555555, std::uint32_t disabledTint = 0x777777);

    void setState(const std::string& state) override;
    const std::string& state() const { return state_; }
    void setWidth(double width) override { rt::DisplayObject::setWidth(width); }
    void setHeight(double height) override { rt::DisplayObject::setHeight(height); }
    void setUp(std::shared_ptr<rt::Texture> face) override;
    void setDown(std::shared_ptr<rt::Texture> face) override;
    void setDisabled(std::shared_ptr<rt::Texture> face) override;
    void setSelected(std::shared_ptr<rt::Texture> face) override;
    const std::shared_ptr<rt::Texture>& up() const override { return up_; }
    const std::shared_ptr<rt::Texture>& down() const override { return down_; }
    const std::shared_ptr<rt::Texture>& disabled() const override { return disabled_; }
    const std::shared_ptr<rt::Texture>& selected() const override { return selected_; }
    // Starts in the up state with the source's current colour.
    std::shared_ptr<IButtonBackground> clone() const override;

private:
    std::shared_ptr<rt::Texture> up_, down_, disabled_, selected_;
    std::uint32_t downTint_, disabledTint_;
    std::string state_ = "up";
    void apply();
};

}  // namespace lib
