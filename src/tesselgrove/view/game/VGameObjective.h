// One objective of the objectives panel: an icon, a counter label, a success or failure mark and
// a pool of icon copies that fly in from the board.
#pragma once

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "runtime/display/Point.h"
#include "runtime/display/Sprite.h"

namespace lib {
class Image;
}
namespace rt {
class Texture;
}

namespace tesselgrove {

class GemImagePool;
class TextField;
class VGameHost;

class VGameObjective : public rt::Sprite {
public:
    static constexpr double ICON = 40;
    static constexpr double BIG_ICON = 60;
    static constexpr double TEXT = 120;
    static constexpr std::uint32_t POOL = 3;
    static constexpr const char* SUCCESS = "success";
    static constexpr const char* FAILURE = "failure";

    VGameObjective(std::shared_ptr<VGameHost> host, std::shared_ptr<rt::Texture> texture, const std::string& text);
    ~VGameObjective() override;

    void setOrientation(const std::string& o);
    // A goal of -1 counts down the gems left; any other caps the value at the goal. `cross` marks
    // unmet goals as failed (and plays no sound); a time above 0 pulses the icon and zooms the mark.
    void setValue(double value, double max, bool cross = false, double time = 0);
    const std::shared_ptr<TextField>& label() const { return _label; }
    // "success", "failure" or none (the mark hidden).
    void setState(const std::optional<std::string>& s, double time = 0);
    unsigned layoutWidth() const;
    unsigned layoutHeight() const;
    // Flies an icon copy from `point` (own coordinates) into the icon after `dieTime` seconds.
    void objectiveFrom(const rt::Point& point, double dieTime);

    const std::shared_ptr<lib::Image>& icon() const { return _icon; }
    const std::shared_ptr<lib::Image>& mark() const { return _state; }
    const std::optional<std::string>& state() const { return _currentState; }
    double defaultScale() const { return _defaultScale; }
    const GemImagePool& pool() const { return *_imagePool; }

private:
    std::shared_ptr<VGameHost> _host;
    std::shared_ptr<lib::Image> _icon;
    std::shared_ptr<TextField> _label;
    std::shared_ptr<lib::Image> _state;
    double _defaultScale = 1;
    std::optional<std::string> _currentState;
    double _currentValue = std::numeric_limits<double>::quiet_NaN();
    std::string _orientation;
    std::unique_ptr<GemImagePool> _imagePool;
};

}  // namespace tesselgrove
