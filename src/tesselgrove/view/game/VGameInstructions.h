// The instruction card: the start card (the level's instructions, its objectives and its recipe
// picture), the end card of a lost level (angry face) and the reshuffle card (one text). It slides
// in, stays, slides out and then resolves the promise of `show`; a touch sends it away early.
// A card shown again before its promise settled resolves the earlier promise and cancels its hide.
//
// The pivot is the card's centre.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "lib/promise/Deferred.h"
#include "runtime/Signal.h"
#include "runtime/display/Sprite.h"

namespace lib {
class Image;
}
namespace rt {
class Event;
class Texture;
}  // namespace rt

namespace tesselgrove {

class Game;
class TextField;
class VGameHost;
class VGameObjectives;

class VGameInstructions : public rt::Sprite {
public:
    static constexpr unsigned LAYOUT_WIDTH = 640;
    // Text colour, read when a card is built.
    static inline std::uint32_t COLOR = 0x1C45B8;

    explicit VGameInstructions(std::shared_ptr<VGameHost> host);
    ~VGameInstructions() override;

    // Fills the card for the start of the level, or for a lost level.
    virtual void start(const std::shared_ptr<Game>& game);
    virtual void end(const std::shared_ptr<Game>& game);
    // The normal face and a plain text.
    virtual void setText(const std::string& text);
    // Shown for `time` seconds at (sx, sy); resolves with true once the card has gone.
    virtual lib::Promise show(double time, double sx, double sy);
    void hide(double time, double delay = 0);

    virtual unsigned layoutWidth() const { return LAYOUT_WIDTH; }
    // The face or recipe picture; the game screen sets its scale.
    const std::shared_ptr<lib::Image>& face() const { return _image; }
    const std::shared_ptr<TextField>& text() const { return _text; }
    const std::shared_ptr<VGameObjectives>& objectives() const { return _vobjectives; }
    double backgroundHeight() const { return _backgroundHeight; }
    bool tweening() const { return _tweening; }

protected:
    void setRecipe(std::shared_ptr<rt::Texture> texture);
    void setFace(std::shared_ptr<rt::Texture> texture);
    void onComplete();
    void onTouch(rt::Event& event);
    std::shared_ptr<rt::Texture> mainTexture(const std::string& name) const;

    std::shared_ptr<VGameHost> _host;
    std::shared_ptr<rt::Sprite> _background;
    std::shared_ptr<lib::Image> _image;
    std::shared_ptr<TextField> _text;
    std::shared_ptr<VGameObjectives> _vobjectives;
    double _backgroundHeight = 0;
    double _refY = 0;
    bool _tweening = false;
    bool _pending = false;
    lib::Deferred _deferred;

private:
    void removeObjectives();
    std::optional<rt::SlotId> _touches;
};

}  // namespace tesselgrove
