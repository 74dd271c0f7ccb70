// The random seed and the timed moves of one attempt, kept in memory while a level is played.
//
// A move entry holds `t` (ms from the start of the recording), the cell `x`, `y`, and `k`, which
// says whether it is a "slide" or a "tap". A slide adds `d` (2 * axis, plus 1 for a positive
// distance: 0 west, 1 east, 2 north, 3 south); a tap adds `s`, its type (null for touch taps).
// An entry without `k` is a slide when its `s` is empty, else a tap.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "runtime/Value.h"

namespace tesselgrove {

class Level;
class Move;
class MoveSlide;
class MoveTap;

class Replay {
public:
    static constexpr std::string_view KIND_SLIDE = "slide";
    static constexpr std::string_view KIND_TAP = "tap";
    // The distance of a replayed slide, with the sign of the recorded one.
    static constexpr double REPLAY_DISTANCE = 0.3;

    // Missing lists become empty lists.
    explicit Replay(std::string id = "", double seed = 0, rt::Value gems = rt::Value(), rt::Value moves = rt::Value());

    std::string id;
    double seed = 0;
    double time = 0;
    rt::Value gems;   // records {type}
    rt::Value moves;  // move entries
    std::uint32_t _gemIndex = 0;
    std::uint32_t _moveIndex = 0;
    double _startTime = 0;  // wall-clock ms when recording began
    std::shared_ptr<Level> level;

    // A replay from an object's `id`, `seed`, `gems` and `moves`.
    static std::shared_ptr<Replay> fromJSON(const rt::Value& object);

    // Stores the seed and starts the clock of the entries.
    void record(double seed);
    void saveMove(const MoveSlide& slide);
    void saveTap(const MoveTap& tap);
    // The move at the move cursor (a ReplayMoveSlide or a MoveTap), or null past the last entry.
    std::shared_ptr<Move> getMove() const;
    void nextMove() { ++_moveIndex; }
    void saveGem(const std::string& type);
    // The type at the gem cursor, advancing it; none (and no advance) past the end.
    std::optional<std::string> getGem();
    // JSON text of {id, seed, gems, moves}.
    std::string toJSON() const;

private:
    double elapsed() const;
};

}  // namespace tesselgrove
