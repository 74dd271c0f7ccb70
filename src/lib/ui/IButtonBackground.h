// The face of a button, which follows the button's state and size.
#pragma once

#include <memory>
#include <string>

namespace rt {
class Texture;
}

namespace lib {

class IButtonBackground {
public:
    virtual ~IButtonBackground() = default;
    virtual void setState(const std::string& state) = 0;
    virtual void setWidth(double width) = 0;
    virtual void setHeight(double height) = 0;
    virtual void setUp(std::shared_ptr<rt::Texture> face) = 0;
    virtual void setDown(std::shared_ptr<rt::Texture> face) = 0;
    virtual void setDisabled(std::shared_ptr<rt::Texture> face) = 0;
    virtual void setSelected(std::shared_ptr<rt::Texture> face) = 0;
    virtual const std::shared_ptr<rt::Texture>& up() const = 0;
    virtual const std::shared_ptr<rt::Texture>& down() const = 0;
    virtual const std::shared_ptr<rt::Texture>& disabled() const = 0;
    virtual const std::shared_ptr<rt::Texture>& selected() const = 0;
    // A new face of the same kind and settings.
    virtual std::shared_ptr<IButtonBackground> clone() const = 0;
};

}  // namespace lib
