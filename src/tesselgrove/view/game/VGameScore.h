// The score gauge's base: the game it is bound to and its score signal, the frames while it is on
// the stage, and the layout size (the sprite's bounds).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "lib/ui/FrameListener.h"
#include "runtime/Signal.h"
#include "runtime/display/Sprite.h"

namespace tesselgrove {

class Game;
class VGameHost;

class VGameScore : public rt::Sprite {
public:
    explicit VGameScore(std::shared_ptr<VGameHost> host);
    ~VGameScore() override;

    // Keeps the game and listens to its score.
    virtual void setup(std::shared_ptr<Game> game);
    // Stops listening and forgets the game; nothing without a game.
    virtual void clearup();
    virtual void scoreChanged(std::int32_t) {}
    virtual void setOrientation(const std::string&) {}
    virtual unsigned layoutWidth() const;
    virtual unsigned layoutHeight() const;

    const std::shared_ptr<Game>& game() const { return _game; }

protected:
    virtual void enterFrame(double) {}

    std::shared_ptr<VGameHost> _host;
    std::shared_ptr<Game> _game;

private:
    void unlisten();

    lib::FrameListener _frames{nullptr};
    bool _framesFollowed = false;
    std::optional<rt::SlotId> _scoreSlot;
};

}  // namespace tesselgrove
