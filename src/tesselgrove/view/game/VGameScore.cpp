/*
 * Connects the score view to a game's score signal and to the frame ticks. The frame listener is
 * installed once and outlives changes of game, while the score slot is replaced by each setup.
 * Both callbacks hold the view weakly.
 */
#include "tesselgrove/view/game/VGameScore.h"

#include <algorithm>
#include <cmath>

#include "tesselgrove/model/games/Game.h"

namespace tesselgrove {

VGameScore::VGameScore(std::shared_ptr<VGameHost> host) : _host(std::move(host)) {}

VGameScore::~VGameScore() {
    unlisten();
}

void VGameScore::setup(std::shared_ptr<Game> game) {
    // This must precede the assignment, because unlisten removes the slot from the game still held
    // in _game.
    unlisten();
    _game = std::move(game);
    if (!_framesFollowed) {
        _framesFollowed = true;
        std::weak_ptr<VGameScore> weak = std::static_pointer_cast<VGameScore>(self());
        _frames.frame = [weak](double elapsed) {
            if (auto s = weak.lock()) s->enterFrame(elapsed);
        };
        _frames.listen(self());
    }
    if (!_game) return;
    std::weak_ptr<VGameScore> weak = std::static_pointer_cast<VGameScore>(self());
    _scoreSlot = _game->signalScoreChanged.add([weak](std::int32_t score) {
        if (auto s = weak.lock()) s->scoreChanged(score);
    });
}

void VGameScore::clearup() {
    if (!_game) return;
    unlisten();
    _game.reset();
}

void VGameScore::unlisten() {
    if (_scoreSlot && _game) _game->signalScoreChanged.remove(*_scoreSlot);
    _scoreSlot.reset();
}

unsigned VGameScore::layoutWidth() const {
    // Clamping at 0 matters because converting a negative double to unsigned is undefined.
    return static_cast<unsigned>(std::max(0.0, std::floor(getBounds(this).width)));
}

unsigned VGameScore::layoutHeight() const {
    return static_cast<unsigned>(std::max(0.0, std::floor(getBounds(this).height)));
}

}  // namespace tesselgrove
