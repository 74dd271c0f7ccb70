// One shop of the map track: a consecutive run of level ids, the state that says whether the
// player may play it, its price, an optional timed unlock, the friends who helped unlock it and
// the level set being played. It answers questions and builds level sets; the controllers move
// its state and dispatch its signals.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Signal.h"
#include "runtime/Value.h"

namespace lib {
class Lang;
class MathPseudoRandom;
}  // namespace lib

namespace tesselgrove {

class Friend;
class LevelSet;

class Episode : public rt::Instance {
    RT_CLASS(Episode, "tesselgrove.model")

    static constexpr std::string_view STATE_UPGRADE_REQUIRED = "upgrade_required";
    static constexpr std::string_view STATE_WIP = "wip";
    static constexpr std::string_view STATE_LOCKED = "locked";
    static constexpr std::string_view STATE_UNLOCKED = "unlocked";
    static constexpr std::string_view STATE_OWNED = "owned";
    static constexpr std::string_view STATE_COMPLETE = "complete";

    // The build number that the configuration's episodes.requiredVersion entries are compared with.
    static inline std::uint32_t buildNumber = 41;

    Episode() = default;
    Episode(const Episode&) = delete;
    Episode& operator=(const Episode&) = delete;

    rt::Signal<> signalStarsChanged;
    rt::Signal<> signalStateChanged;

    // Main episodes 0, 1, 2... in track order; event episodes from 10000.
    std::uint32_t id = 0;
    std::string state{STATE_LOCKED};
    std::shared_ptr<LevelSet> levelSet;
    // Up to three friends who helped unlock the episode.
    std::vector<std::shared_ptr<Friend>> friends;
    std::uint32_t priceBucks = 0;
    std::uint32_t priceCoins = 0;
    std::uint32_t priceCoinsNext = 0;
    // The level range [minLevel, maxLevel).
    std::uint32_t minLevel = 0;
    std::uint32_t maxLevel = 0;
    // Wall-clock time (ms) when the server's timed unlock ends; 0 for none.
    double unlockDate = 0;
    bool isEvent = false;

    bool isComplete() const { return state == STATE_COMPLETE; }
    bool isOwned() const { return state == STATE_OWNED || state == STATE_COMPLETE; }
    bool isLocked() const { return state == STATE_LOCKED || state == STATE_WIP; }
    bool isUnlocked() const { return state == STATE_UNLOCKED; }
    bool isWIP() const { return state == STATE_WIP; }
    bool requiresUpgrade() const { return state == STATE_UPGRADE_REQUIRED; }
    std::uint32_t totalLevels() const { return maxLevel > minLevel ? maxLevel - minLevel : 0; }

    // Of type "main" with the ids minLevel .. maxLevel - 1, built on the first call; then the
    // same object.
    const std::shared_ptr<LevelSet>& mainLevelSet();
    // A new set of min(count, totalLevels) distinct ids of the episode in draw order, drawn from
    // the seeded source. Draws stop early when a whole turn of the source's table adds no new id.
    std::shared_ptr<LevelSet> createRandomLevelSet(std::uint32_t count, lib::MathPseudoRandom& random) const;
    // "restaurants.<id>.title" when the language has it, else "restaurants.purchase.headline".
    std::string title(const lib::Lang& lang) const;
    // Stars needed for an unlock by stars: unlockStarRate x (minLevel - 1) x 3, rounded down.
    std::uint32_t requiredStars(double unlockStarRate) const;

    // The state of a main episode by its required build (its episodes.requiredVersion entry):
    // "wip" without an entry, "upgrade_required" above buildNumber, else none (released).
    static std::optional<std::string> releaseState(const rt::Value& requiredVersion);
    // What a main episode starts as: its release state, else "locked".
    static std::string initialState(const rt::Value& requiredVersion);
    // The state the record reader gives this released main episode, with nextLevel the last
    // scored level id + 1.
    std::string stateAtLoad(std::uint32_t nextLevel) const;
    // The state a login reply gives it, with nextLevel the last level id with a server score + 1
    // (1 when none); an entry of the reply's episode list whose `unlocked` is false turns an
    // owned or complete episode into "unlocked".
    std::string stateAtLogin(std::uint32_t nextLevel, std::optional<bool> entryUnlocked = std::nullopt) const;

private:
    std::shared_ptr<LevelSet> _mainLevelSet;
};

}  // namespace tesselgrove
