// A pack level played on this game's whole screen as a player would: started through the game
// controller with stand-in controllers, the screen on a stage of its own size, a virtual loop at 60
// frames per second, the views on a uniform source of their own, and the bot's choices played as
// touches on the stage, at the screen's own cell positions and on the booster bar's buttons. The
// same options as the headless runner's playLevel give the same play.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/Loop.h"
#include "runtime/Value.h"
#include "runtime/display/Point.h"
#include "runtime/display/TouchPhase.h"
#include "support/bot/Bot.h"

namespace rt {
class Stage;
}
namespace cobblewick {
class CGameCB;
}
namespace tesselgrove {
class CGamePlayer;
class Game;
class VGame;
class VGameHost;
}  // namespace tesselgrove

namespace gamescreen {
class StandInControllers;
}

namespace play {

class ScreenPlay {
public:
    static constexpr double FRAME_MS = 1000.0 / 60;

    struct Options {
        bot::PlayOptions play;
        double width = 720, height = 1280;
    };
    // The moments of a play that the snapshot callback is called at: into the start card, into the
    // cascade of one turn, into the end views (the complete overlay or the lost card).
    struct Moments {
        double startMs = 2000;
        std::uint32_t cascadeTurn = 3;
        double cascadeMs = 250;
        double endMs = 1500;
    };

    // Shows the level behind its start card; error() tells why it cannot be played.
    ScreenPlay(const rt::Value& record, std::uint32_t levelId, Options options);
    ~ScreenPlay();
    ScreenPlay(const ScreenPlay&) = delete;
    ScreenPlay& operator=(const ScreenPlay&) = delete;

    const std::string& error() const { return _error; }

    // Starts play: the start card, then the board.
    void begin();
    // One frame of the loop; then the bot plays the turn when the player has it. False once the
    // play is over.
    bool step();
    // One frame of the loop alone.
    void frame();
    // The player's turn, and the bot's play of it (the player leaves when the bot has nothing).
    bool hasTurn() const;
    void playTurn();
    // From begin to the end of the play, with `snapshot` called at each moment reached.
    bot::PlayResult run(const Moments& moments, const std::function<void(const std::string& moment)>& snapshot);
    bot::PlayResult run();
    bot::PlayResult result() const;

    // Turns the bot played (a slide or a booster), and whether the end views are up.
    std::uint32_t turns() const { return _turns; }
    bool ending() const;
    bool settled() const { return _settled; }
    double now() const { return _loop.now(); }

    // Called after every frame of the loop (a window draws the stage there).
    std::function<void()> onFrame;

    rt::Stage& stage() const { return *_stage; }
    tesselgrove::VGame& screen() const;
    const std::shared_ptr<tesselgrove::Game>& game() const { return _game; }

private:
    class Touches;

    void touch(rt::TouchPhase phase, double x, double y);
    rt::Point cellPoint(double x, double y) const;

    rt::VirtualLoop _loop;
    Options _options;
    std::string _error;
    std::shared_ptr<rt::Stage> _stage;
    std::shared_ptr<tesselgrove::VGameHost> _host;
    std::shared_ptr<gamescreen::StandInControllers> _controllers;
    std::shared_ptr<cobblewick::CGameCB> _cgame;
    std::shared_ptr<tesselgrove::CGamePlayer> _runner;
    std::shared_ptr<tesselgrove::Game> _game;
    std::unique_ptr<Touches> _touches;
    std::unique_ptr<bot::Bot> _bot;
    rt::SlotId _frames = 0;
    bool _begun = false;
    bool _settled = false;
    bool _rejected = false;
    bool _wasRunning = false;
    std::uint32_t _turns = 0;
    std::string _stopped;
};

}  // namespace play
