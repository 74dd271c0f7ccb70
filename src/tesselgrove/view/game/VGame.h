// The game screen: it builds every panel once through its factories, binds them to each level's
// rule book (setup, clearup), lays them out for the orientation and screen size, converts between
// screen pixels and fractional board cells, turns the rule book's signals into message images,
// the reshuffle card and booster animations, and gives the runner its start card and end views.
//
// Held by a shared_ptr; call init() once after construction (the factories are virtual).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/promise/Promise.h"
#include "runtime/Signal.h"
#include "runtime/display/Sprite.h"
#include "tesselgrove/controller/CGameRunnerScreen.h"
#include "tesselgrove/view/game/VGameBooster.h"

namespace lib {
class Image;
class Log;
}  // namespace lib

namespace tesselgrove {

class Booster;
class Game;
class VBoosterAnimation;
class VGameBoosters;
class VGameComplete;
class VGameFrame;
class TextField;
class VGameHost;
class VGameInstructions;
class VGameLimitMoves;
class VGameMenuButton;
class VGameObjectives;
class VGameScore;
class VGrid;

class VGame : public rt::Sprite, public CGameRunnerScreen {
public:
    // The board's scale snaps to 1 when it is closer than this.
    static constexpr double SCALE_SNAP = 0.05;
    static constexpr const char* MESSAGES[] = {"bonappetit", "delicious", "tasty"};

    explicit VGame(std::shared_ptr<VGameHost> host);
    ~VGame() override;
    // Builds the children through the factories.
    void init();

    void setup(std::shared_ptr<Game> game, VGameBooster::Select selectBooster, std::function<void()> onMenu);
    void clearup();

    void showLevelTutorial(const rt::Value& tutorial, std::function<void()> cancel,
                           std::function<void()> next) override;
    void showBoosterTutorial(const std::string& boosterType) override;
    void hideTutorial() override;

    virtual void resize();

    double toCellsX(double px) const override;
    double toCellsY(double px) const override;
    double toPixelsX(double gridX) const;
    double toPixelsY(double gridY) const;

    lib::Promise start(double time) override;
    lib::Promise end(double time) override;

    const std::shared_ptr<VGrid>& vgrid() const { return _vgrid; }
    const std::shared_ptr<Game>& game() const { return _game; }
    double gridScale() const { return _gridScale; }
    const std::shared_ptr<VGameHost>& host() const { return _host; }

    // The children, for the layers above and tests.
    const std::shared_ptr<VGameFrame>& vframe() const { return _vframe; }
    const std::shared_ptr<TextField>& title() const { return _title; }
    const std::shared_ptr<VGameLimitMoves>& vmovesLimit() const { return _vmovesLimit; }
    const std::shared_ptr<VGameBoosters>& vboosters() const { return _vboosters; }
    const std::shared_ptr<VGameScore>& vscore() const { return _vscore; }
    const std::shared_ptr<VGameObjectives>& vobjectives() const { return _vobjectives; }
    const std::shared_ptr<VGameInstructions>& vinstructions() const { return _vinstructions; }
    const std::shared_ptr<VGameComplete>& vcomplete() const { return _vcomplete; }
    const std::shared_ptr<VGameMenuButton>& vmenu() const { return _vmenu; }
    std::shared_ptr<lib::Image> message(const std::string& name) const;
    std::shared_ptr<VBoosterAnimation> boosterAnimation(const std::string& type) const;

    static const std::shared_ptr<lib::Log>& log();

protected:
    virtual std::shared_ptr<VBoosterAnimation> createVBoosterFork();
    virtual std::shared_ptr<VBoosterAnimation> createVBoosterKnife();
    virtual std::shared_ptr<VBoosterAnimation> createVBoosterSieve();
    virtual std::shared_ptr<VGameLimitMoves> createVGameLimitMoves();
    virtual std::shared_ptr<VGameFrame> createVFrame();
    virtual std::shared_ptr<VGameInstructions> createVGameInstructions();
    virtual std::shared_ptr<VGrid> createVGrid();
    virtual std::shared_ptr<VGameComplete> createVGameComplete();
    virtual std::shared_ptr<VGameScore> createVGameScore();

    void objectivesChanged();
    void message(const std::string& name, double time);
    void shuffle(double time);
    void showMessage(const std::string& name, double time, std::function<void()> complete = nullptr);
    void selectedBooster(const std::shared_ptr<Booster>& b);
    void cancelledBooster(const std::shared_ptr<Booster>& b);
    void usedBooster(const std::shared_ptr<Booster>& b, const rt::Value& data);

    // half(n): n cut to a whole number and halved, rounding down.
    static double half(double n);

    std::shared_ptr<VGameHost> _host;
    std::shared_ptr<Game> _game;
    double _gridScale = 1;
    std::shared_ptr<VGameInstructions> _vinstructions;
    std::map<std::string, std::shared_ptr<lib::Image>> _vmessages;
    std::shared_ptr<VGameFrame> _vframe;
    std::shared_ptr<VGameLimitMoves> _vmovesLimit;
    std::shared_ptr<VGameBoosters> _vboosters;
    std::shared_ptr<VGameObjectives> _vobjectives;
    std::shared_ptr<VGameScore> _vscore;
    std::shared_ptr<VGrid> _vgrid;
    std::shared_ptr<VGameComplete> _vcomplete;
    std::shared_ptr<VGameMenuButton> _vmenu;
    std::shared_ptr<TextField> _title;
    std::map<std::string, std::shared_ptr<VBoosterAnimation>> _vboosterAnimations;

private:
    void listen();
    void unlisten();
    void boardTouched(rt::Event& event);

    std::vector<std::function<void()>> _unlisteners;
    std::optional<rt::SlotId> _resized;
    std::optional<rt::SlotId> _boardTouches;
};

}  // namespace tesselgrove
