// One button of the booster bar: the booster's picture on a face, with a badge that shows the
// number in stock or a plus sign. A tap hands the booster to the select callback (the button then
// stays locked for the toolkit's minimum time); while the rules suggest the booster, its picture
// pulses.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "lib/ui/Button.h"
#include "runtime/Signal.h"

namespace lib {
class FrameListener;
class Image;
}  // namespace lib
namespace rt {
class Timeline;
}

namespace tesselgrove {

class Booster;
class TextField;
class VGameHost;

class VGameBooster : public lib::Button {
public:
    using Select = std::function<void(const std::shared_ptr<Booster>&)>;

    static std::shared_ptr<VGameBooster> create(std::shared_ptr<VGameHost> host,
                                                std::shared_ptr<Booster> booster, Select onSelect);
    VGameBooster(std::shared_ptr<VGameHost> host, std::shared_ptr<Booster> booster, Select onSelect);
    ~VGameBooster() override;

    const std::shared_ptr<Booster>& booster() const { return _booster; }
    void highlight(bool on);
    // The pulse, while highlighted.
    void onFrame(double elapsed);
    void updateState();
    void dispose() override;

    bool highlighted() const { return _highlighted; }
    const std::shared_ptr<lib::Image>& image() const { return _image; }
    const std::shared_ptr<lib::Image>& background() const { return _background; }
    const std::shared_ptr<lib::Image>& stateIcon() const { return _stateIcon; }
    const std::shared_ptr<TextField>& stateText() const { return _stateText; }

protected:
    void onStateChanged() override;
    void onButtonClick();

private:
    void detach();

    std::shared_ptr<VGameHost> _host;
    std::shared_ptr<lib::Image> _background;
    std::shared_ptr<Booster> _booster;
    Select _onSelect;
    std::shared_ptr<lib::Image> _image;
    std::shared_ptr<lib::Image> _stateIcon;
    std::shared_ptr<TextField> _stateText;
    std::unique_ptr<lib::FrameListener> _frameListener;
    std::shared_ptr<rt::Timeline> _intro;
    std::optional<rt::SlotId> _quantitySlot, _highlightSlot;
    bool _highlighted = false;
    double _angle = 0;
};

}  // namespace tesselgrove
