/*
 * Works out what follows from an episode's level range: its level sets, the stars for its unlock
 * and its state for a given progress. The state methods return a name and leave the state member
 * alone, so the caller has to store the result. stateAtLoad and stateAtLogin compare progress with
 * the range and do not test the required build; releaseState does that.
 */
#include "tesselgrove/model/Episode.h"

#include <algorithm>
#include <cmath>

#include "lib/localization/Lang.h"
#include "lib/utils/MathPseudoRandom.h"
#include "tesselgrove/model/Friend.h"
#include "tesselgrove/model/levels/LevelSet.h"

namespace tesselgrove {

RT_DEFINE_CLASS(Episode, rt::Instance) {
    c.annotate("ToJSON", {{"attributes", "id,state,levelSet"}});
    RT_VARIABLE(id);
    RT_VARIABLE(state);
    RT_VARIABLE(levelSet);
    RT_VARIABLE(friends);
    RT_VARIABLE(priceBucks);
    RT_VARIABLE(priceCoins);
    RT_VARIABLE(priceCoinsNext);
    RT_VARIABLE(minLevel);
    RT_VARIABLE(maxLevel);
    RT_VARIABLE(unlockDate);
    RT_VARIABLE(isEvent);
}

// The ids are taken from the range at the first call, so set minLevel and maxLevel before it;
// later changes do not reach the cached set.
const std::shared_ptr<LevelSet>& Episode::mainLevelSet() {
    if (!_mainLevelSet) {
        _mainLevelSet = std::make_shared<LevelSet>();
        _mainLevelSet->type = std::string(LevelSet::TYPE_MAIN);
        for (std::uint32_t level = minLevel; level < maxLevel; ++level) _mainLevelSet->levelIds.push_back(level);
    }
    return _mainLevelSet;
}

std::shared_ptr<LevelSet> Episode::createRandomLevelSet(std::uint32_t count, lib::MathPseudoRandom& random) const {
    auto set = std::make_shared<LevelSet>();
    // An empty range makes count 0, so the loop never draws with an upper bound below the lower
    // one.
    count = std::min(count, totalLevels());
    auto& ids = set->levelIds;
    // The source's cursor runs through one fixed table: past a whole turn nothing new comes up.
    for (std::uint32_t idle = 0; ids.size() < count && idle < lib::MathPseudoRandom::length; ++idle) {
        auto drawn = static_cast<std::uint32_t>(random.pseudoRandomInt(static_cast<std::int32_t>(minLevel),
                                                                       static_cast<std::int32_t>(maxLevel) - 1));
        if (std::find(ids.begin(), ids.end(), drawn) != ids.end()) continue;
        ids.push_back(drawn);
        // Only a new id restarts the idle count; repeats let it grow until the loop gives up, and
        // the set may then hold fewer than count ids.
        idle = 0;
    }
    return set;
}

std::string Episode::title(const lib::Lang& lang) const {
    std::string key = "restaurants." + std::to_string(id) + ".title";
    return lang.has(key) ? lang.t(key) : lang.t("restaurants.purchase.headline");
}

std::uint32_t Episode::requiredStars(double unlockStarRate) const {
    // With a rate of 0.5 and minLevel 21 this is 0.5 x 20 x 3 = 30. The subtraction is done in
    // double, so minLevel 0 gives a negative number, not a wrapped one, and ends as 0.
    double stars = std::floor(unlockStarRate * (static_cast<double>(minLevel) - 1) * 3);
    return stars > 0 ? static_cast<std::uint32_t>(std::min(stars, 4294967295.0)) : 0;
}

std::optional<std::string> Episode::releaseState(const rt::Value& requiredVersion) {
    if (requiredVersion.isNullish()) return std::string(STATE_WIP);
    // An entry equal to buildNumber counts as released, as does one that converts to NaN, since
    // that comparison is false.
    if (rt::toNumber(requiredVersion) > buildNumber) return std::string(STATE_UPGRADE_REQUIRED);
    return std::nullopt;
}

std::string Episode::initialState(const rt::Value& requiredVersion) {
    return releaseState(requiredVersion).value_or(std::string(STATE_LOCKED));
}

// For the range 21 to 41, nextLevel 20 gives locked, 21 unlocked, 22 to 40 owned and 41 complete.
std::string Episode::stateAtLoad(std::uint32_t nextLevel) const {
    if (nextLevel >= maxLevel) return std::string(STATE_COMPLETE);
    if (nextLevel >= minLevel + 1) return std::string(STATE_OWNED);
    if (nextLevel == minLevel) return std::string(STATE_UNLOCKED);
    return std::string(STATE_LOCKED);
}

// Unlike stateAtLoad, reaching minLevel already means owned here. A missing entryUnlocked is not
// equal to false, so it changes nothing.
std::string Episode::stateAtLogin(std::uint32_t nextLevel, std::optional<bool> entryUnlocked) const {
    std::string s(nextLevel >= maxLevel   ? STATE_COMPLETE
                  : nextLevel >= minLevel ? STATE_OWNED
                                          : STATE_LOCKED);
    if (entryUnlocked == false && s != STATE_LOCKED) s = std::string(STATE_UNLOCKED);
    return s;
}

}  // namespace tesselgrove
