/*
 * Records the moves of an attempt as plain value entries and turns them back into move objects.
 * record sets the clock that saveMove and saveTap measure from, so it comes before them. Playback
 * reads the same lists through two cursors: getMove gives the same entry until nextMove is called,
 * while getGem advances by itself.
 */
#include "tesselgrove/model/moves/Replay.h"

#include <cmath>

#include "lib/log/Log.h"
#include "lib/utils/TimeUtils.h"
#include "runtime/ClassInfo.h"
#include "tesselgrove/model/moves/MoveTap.h"
#include "tesselgrove/model/moves/ReplayMoveSlide.h"

namespace tesselgrove {

namespace {

const std::shared_ptr<lib::Log>& log() {
    static const auto logger = lib::Log::usingClass("tesselgrove.model.moves::Replay");
    return logger;
}

// Anything but an array becomes an empty list, so that push, size and indexing have a list to work
// on.
rt::Value listOr(rt::Value v) { return v.isArray() ? v : rt::Value::array(); }

std::uint32_t cellOf(const rt::Value& v) { return rt::toUint32(rt::toNumber(v)); }

}  // namespace

Replay::Replay(std::string id, double seed, rt::Value gems, rt::Value moves)
    : id(std::move(id)), seed(seed), gems(listOr(std::move(gems))), moves(listOr(std::move(moves))) {}

std::shared_ptr<Replay> Replay::fromJSON(const rt::Value& object) {
    rt::Value id = object.get("id");
    return std::make_shared<Replay>(id.isNullish() ? std::string() : id.toString(), rt::toNumber(object.get("seed")),
                                    object.get("gems"), object.get("moves"));
}

double Replay::elapsed() const { return lib::TimeUtils::now() - _startTime; }

void Replay::record(double seed) {
    this->seed = seed;
    _startTime = lib::TimeUtils::now();
}

void Replay::saveMove(const MoveSlide& slide) {
    // Axis 1 with a positive distance gives 2 * 1 + 1 = 3. A distance of 0 counts as negative, and
    // the length of the slide is not stored.
    std::uint32_t d = 2 * slide.axis + (slide.distance > 0 ? 1 : 0);
    moves.push(rt::Value::object({{"t", elapsed()},
                                  {"x", slide.start.x},
                                  {"y", slide.start.y},
                                  {"d", d},
                                  {"k", KIND_SLIDE}}));
}

void Replay::saveTap(const MoveTap& tap) {
    moves.push(rt::Value::object({{"t", elapsed()},
                                  {"s", tap.type ? rt::Value(*tap.type) : rt::Value::null()},
                                  {"x", tap.start.x},
                                  {"y", tap.start.y},
                                  {"k", KIND_TAP}}));
}

std::shared_ptr<Move> Replay::getMove() const {
    if (_moveIndex >= moves.size()) return nullptr;
    const rt::Value& entry = moves[static_cast<std::size_t>(_moveIndex)];
    double t = rt::toNumber(entry.get("t"));
    Move::Point start{static_cast<double>(cellOf(entry.get("x"))), static_cast<double>(cellOf(entry.get("y")))};
    rt::Value kind = entry.get("k");
    rt::Value s = entry.get("s");
    // An unknown `k` counts as none. The mark matters for touch taps, whose null `s` alone would
    // read as a slide.
    bool marked = kind.isString() && (kind.asString() == KIND_SLIDE || kind.asString() == KIND_TAP);
    bool slide = marked ? kind.asString() == KIND_SLIDE : s.isNullish() || s.toString().empty();
    std::shared_ptr<Move> move;
    if (slide) {
        double d = rt::toNumber(entry.get("d"));
        // Undoes the packing of saveMove: d = 3 gives floor(1.5) = 1 with 1 left over, so axis 1
        // and 0.3; d = 2 gives axis 1 and -0.3.
        double axis = std::floor(d / 2);
        double distance = d - 2 * axis > 0 ? REPLAY_DISTANCE : -REPLAY_DISTANCE;
        move = std::make_shared<ReplayMoveSlide>(t, start, rt::toUint32(axis), distance);
    } else {
        move = std::make_shared<MoveTap>(t, start, s.isNullish() ? std::nullopt : std::optional(s.toString()));
    }
    log()->debug("getMove:", move->toString());
    return move;
}

void Replay::saveGem(const std::string& type) { gems.push(rt::Value::object({{"type", type}})); }

std::optional<std::string> Replay::getGem() {
    if (_gemIndex >= gems.size()) return std::nullopt;
    rt::Value type = gems[static_cast<std::size_t>(_gemIndex++)].get("type");
    // A record without a type gives an empty string, so that none still means the end of the list.
    return type.isNullish() ? std::string() : type.toString();
}

// The cursors, the start time, `time` and `level` are not written.
std::string Replay::toJSON() const {
    return rt::Value::object({{"id", id}, {"seed", seed}, {"gems", gems}, {"moves", moves}}).toJSON();
}

}  // namespace tesselgrove
