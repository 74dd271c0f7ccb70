// The instruction card: the start card, the end card of a lost level and the reshuffle card. So
// far it shows nothing of its own: `show` keeps it visible for its time at the point given and
// then resolves; the contents are kept for the card's drawing.
#pragma once

#include <memory>
#include <string>

#include "lib/promise/Deferred.h"
#include "runtime/display/Sprite.h"

namespace tesselgrove {

class Game;

class VGameInstructions : public rt::Sprite {
public:
    static constexpr unsigned LAYOUT_WIDTH = 640;

    VGameInstructions();

    // Fills the card for the start of the level, or for a lost level.
    virtual void start(const std::shared_ptr<Game>& game);
    virtual void end(const std::shared_ptr<Game>& game);
    // The normal face and a plain text.
    virtual void setText(const std::string& text);
    // Shown for `time` seconds at (sx, sy); resolves once the card has gone. A card shown again
    // before that replaces the promise.
    virtual lib::Promise show(double time, double sx, double sy);

    virtual unsigned layoutWidth() const { return LAYOUT_WIDTH; }
    // The face or recipe picture; the game screen sets its scale.
    const std::shared_ptr<rt::DisplayObject>& face() const { return _face; }
    const std::string& text() const { return _text; }

protected:
    std::shared_ptr<rt::DisplayObject> _face;
    std::string _text;
    lib::Deferred _deferred;
};

}  // namespace tesselgrove
