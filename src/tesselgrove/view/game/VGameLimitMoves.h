// The moves panel: the moves left as a number of at least two digits on a background with a
// title. The number blinks when few moves remain in a level with goals besides the score; added
// moves shake the background, puff smoke, play the timer sound and count the number up; every
// move the end bonus spends after the level is complete puffs a little smoke.
// A level without a move limit shows one long dash and never blinks (short hyphens in the
// outlined moves font read as hollow boxes).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "runtime/Signal.h"
#include "tesselgrove/view/game/VGameLimit.h"

namespace lib {
class Image;
class ParticleEmitter;
}  // namespace lib
namespace rt {
class Tween;
}

namespace tesselgrove {

class Game;
class TextField;
class VGameHost;

class VGameLimitMoves : public VGameLimit {
public:
    static constexpr const char* NO_LIMIT = "\u2014";  // the moves font's recipe holds it

    explicit VGameLimitMoves(std::shared_ptr<VGameHost> host);
    ~VGameLimitMoves() override;

    // Keeps the game, listens to its moves and shows its moves left at rest.
    virtual void setup(std::shared_ptr<Game> game);
    // Stops listening and forgets the game, when one is held.
    virtual void clearup();
    virtual void setOrientation(const std::string& o);
    void setValue(double value, double max, double time = 0) override;
    virtual unsigned layoutWidth() const;
    virtual unsigned layoutHeight() const;

    // "07" for 7, "12" for 12; NO_LIMIT below 0.
    static std::string units(std::int32_t value);
    void smoke(std::uint32_t nb);
    void shake();
    void stopShake();

    std::int32_t value() const { return _value; }
    bool shaking() const { return _shaking; }
    const std::shared_ptr<lib::Image>& background() const { return _background; }
    const std::shared_ptr<lib::Image>& title() const { return _title; }
    const std::shared_ptr<TextField>& number() const { return _units; }
    const std::array<std::shared_ptr<lib::ParticleEmitter>, 3>& emitters() const { return _emitters; }
    std::uint32_t emitNBSuccess() const { return _emitNBSuccess; }
    std::uint32_t emitNBRefill() const { return _emitNBRefill; }

protected:
    struct Smoke {
        std::array<const char*, 3> pictures;
        std::uint32_t success;  // particles per emitter for each move spent after the level is won
        std::uint32_t refill;   // particles per emitter when moves are added
    };
    VGameLimitMoves(std::shared_ptr<VGameHost> host, const Smoke& smoke);

    void movesChanged(std::int32_t moves);
    void setUnits(std::int32_t value);
    void enterFrame(double elapsed) override;
    rt::DisplayObject* pulsed() override;

    std::shared_ptr<VGameHost> _host;
    std::shared_ptr<Game> _game;
    std::int32_t _value = 0;
    std::shared_ptr<lib::Image> _background;
    std::shared_ptr<TextField> _units;
    std::shared_ptr<lib::Image> _title;
    double _backgroundRelX = 0, _backgroundRelY = 0;
    bool _shaking = false;
    std::array<std::shared_ptr<lib::ParticleEmitter>, 3> _emitters;
    std::uint32_t _emitNBSuccess;
    std::uint32_t _emitNBRefill;

private:
    void unlisten();

    std::optional<rt::SlotId> _movesSlot;
    std::shared_ptr<rt::Tween> _countUp;
    std::shared_ptr<rt::Tween> _shakeEnd;
};

}  // namespace tesselgrove
