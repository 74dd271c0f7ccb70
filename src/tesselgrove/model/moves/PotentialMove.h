// One possible move found by the hint search: the gems it involves, by plain pointer. A list of
// them as the search hands it back is a view of the grid runner's own list; a caller that keeps a
// list past the board's next change keeps it as KeptMoves, which holds the gems.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

namespace tesselgrove {

class Gem;

class PotentialMove {
public:
    static constexpr std::size_t GEMS_MAX = 3;

    PotentialMove() = default;
    // At most GEMS_MAX gems.
    PotentialMove(bool isSpecial, std::span<Gem* const> gems)
        : isSpecial(isSpecial), _count(static_cast<std::uint8_t>(gems.size())) {
        assert(gems.size() <= GEMS_MAX);
        std::copy(gems.begin(), gems.end(), _gems.begin());
    }
    PotentialMove(bool isSpecial, std::initializer_list<Gem*> gems)
        : PotentialMove(isSpecial, std::span<Gem* const>(gems.begin(), gems.size())) {}

    // The two gems to swap for a special move; for a line, the gems the search collects.
    std::span<Gem* const> gems() const { return {_gems.data(), _count}; }

    // A swap of two specials, or of a colour bomb with a chainable gem.
    bool isSpecial = false;

private:
    std::uint8_t _count = 0;
    std::array<Gem*, GEMS_MAX> _gems{};
};

// A list of moves as the hint search hands it back: valid while its gems live, and, for the grid
// runner's own list, until its next search.
using PotentialMoves = std::span<const PotentialMove>;

// The gems of a move as the board's owners hold them.
std::vector<std::shared_ptr<Gem>> sharedGems(const PotentialMove& move);

// A list of moves kept past the board's changes and later searches: the moves and a hold on
// each of their gems.
class KeptMoves {
public:
    KeptMoves() = default;
    explicit KeptMoves(PotentialMoves moves) : KeptMoves(std::vector<PotentialMove>(moves.begin(), moves.end())) {}
    explicit KeptMoves(std::vector<PotentialMove> moves);

    operator PotentialMoves() const { return _moves; }
    std::vector<PotentialMove>::const_iterator begin() const { return _moves.begin(); }
    std::vector<PotentialMove>::const_iterator end() const { return _moves.end(); }
    std::size_t size() const { return _moves.size(); }
    bool empty() const { return _moves.empty(); }
    const PotentialMove& operator[](std::size_t i) const { return _moves[i]; }
    const PotentialMove& front() const { return _moves.front(); }
    const PotentialMove& back() const { return _moves.back(); }

private:
    std::vector<PotentialMove> _moves;
    std::vector<std::shared_ptr<Gem>> _gems;
};

}  // namespace tesselgrove
