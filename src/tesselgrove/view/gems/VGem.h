// The view of one gem of the board: its type picture (still or animated) and the marks of its
// state, redrawn on the gem's signals, and every move and death a gem plays on the board. Views
// are pooled by the board view; positions are board pixels with the origin on the cell's centre.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Signal.h"
#include "runtime/display/Image.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Sprite.h"

namespace rt {
class Timeline;
class Texture;
}  // namespace rt

namespace tesselgrove {

class Gem;
class TextField;
class VGrid;

class VGem : public rt::Sprite {
public:
    static constexpr std::uint32_t FALLING_DOWN = 1;
    static constexpr std::uint32_t FALLING_UP = 2;
    static const std::vector<int> ANIMATION_FRAMES;

    VGem();
    ~VGem() override;

    virtual void setup(const std::shared_ptr<Gem>& gem, VGrid* vgrid);
    virtual void clearup();
    // Animated change of type; `from` is the bush or the 2x2 square's gem the new type comes from.
    virtual void transform(const std::shared_ptr<Gem>& from, double delay = 0);
    virtual void type();
    virtual void showPower(const std::optional<std::string>& power);
    virtual void setAnimation();
    virtual bool isAnimated(const std::string& type) const;
    virtual std::vector<int> getFrames(const std::string& type) const;
    virtual int getStartFrame(const std::string& type) const;
    virtual double getFps(const std::string& type) const;
    virtual bool areLivesVisible() const;
    virtual void lives();
    // Cells, fractional allowed.
    virtual void position(double x, double y);

    // Deaths: board pixels for targets, seconds for times, radians for angles.
    virtual void predie();
    virtual void dieImmediate();
    virtual void die(double time, double delay = 0);
    virtual void dieZone(double xf, double yf, double time);
    virtual void dieZoneCenter(double time);
    virtual void dieSwirl(double xf, double yf, double time, double delay = 0);
    virtual void dieBomb(double xf, double yf, double time, const std::optional<std::string>& power = std::nullopt);
    virtual void dieSieve(double xf, double yf, double time);
    virtual void dieBurn(double angle, double distance, double time, double delay = 0);
    virtual void shake(double time);

    // Moves, in cells.
    virtual void slide(double xi, double yi, double xf, double yf, double time, double delay = 0,
                       bool teleports = true);
    virtual void endFall(double time);
    virtual void checkFall();
    virtual void slideTo(double xf, double yf, double time);

    virtual void bubblePop(double time, double delay);
    virtual void bubbleMove(double time, double delay = 0);
    virtual void bubbleHide();
    virtual void highlight();
    virtual void update(double elapsed);

    bool hasWrapper() const { return _vwrapper->visible(); }
    bool isFalling() const { return _falling != 0; }
    std::uint32_t falling() const { return _falling; }
    bool highlighted() const { return _highlighted; }

    std::shared_ptr<Gem> gem;
    VGrid* vgrid = nullptr;  // the board view that holds the view; not owned

    // Children, for the board's effects and for tests.
    const std::shared_ptr<rt::MovieClip>& vtype() const { return _vtype; }
    const std::shared_ptr<rt::Image>& vbubble() const { return _vbubble; }
    const std::shared_ptr<rt::Image>& vwrapper() const { return _vwrapper; }
    const std::shared_ptr<rt::Image>& vbushType() const { return _vbushType; }
    const std::shared_ptr<rt::Image>& vpowerZone() const { return _vpowerZone; }
    const std::shared_ptr<rt::Image>& vpowerCol() const { return _vpowerCol; }
    const std::shared_ptr<rt::Image>& vpowerRow() const { return _vpowerRow; }
    const std::shared_ptr<rt::Image>& vflame() const { return _vflame; }
    const std::shared_ptr<rt::Image>& vbomb() const { return _vbomb; }
    const std::shared_ptr<TextField>& vlives() const { return _vlives; }

    // A picture of the atlas "grid" through the registry's asset helper, or none.
    static std::shared_ptr<rt::Texture> gridTexture(const std::string& name);
    // An image of a "grid" picture with trilinear filtering and its anchor at `pivot` (its centre
    // when not given).
    static std::shared_ptr<rt::Image> gridImage(const std::string& name,
                                                std::optional<rt::Point> pivot = std::nullopt);
    // Anchor at half the size, rounded down.
    static void centerPivot(rt::DisplayObject& o);

protected:
    std::shared_ptr<VGem> me() { return std::static_pointer_cast<VGem>(self()); }

    double _defaultScale = 1;
    double _defaultTypeScale = 1;
    std::shared_ptr<rt::MovieClip> _vtype;
    std::shared_ptr<rt::Image> _vpowerZone, _vpowerCol, _vpowerRow;
    std::shared_ptr<rt::Image> _vbushType;
    std::shared_ptr<rt::Image> _vbubble;
    std::shared_ptr<rt::Image> _vflame;
    std::shared_ptr<rt::Image> _vwrapper;
    std::shared_ptr<rt::Image> _vbomb;
    std::shared_ptr<TextField> _vlives;
    bool _powered = false;
    bool _highlighted = false;
    double _highlightAngle = 0;
    bool _animated = false;
    std::uint32_t _falling = 0;
    std::shared_ptr<rt::Timeline> _endFallTween;
    // The vertical end of the last slide, and the loop time in seconds at which it gets there.
    double _slideToY = 0;
    double _slideEndsAt = -1;

private:
    void unsubscribe();
    std::vector<rt::SlotId> _slots;
};

}  // namespace tesselgrove
