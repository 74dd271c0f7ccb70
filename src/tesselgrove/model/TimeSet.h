// The durations of every animation and timed wait, in seconds: each entry is its base value
// times one ratio. A table is immutable once built.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace tesselgrove {

class TimeSet {
public:
    // Keys of gameDie and gameDieProcess: the kind of a kill step.
    static constexpr std::string_view DIE_TYPE_DEFAULT = "default";
    static constexpr std::string_view DIE_TYPE_BOMB = "bomb";
    static constexpr std::string_view DIE_TYPE_ZONE = "zone";
    static constexpr std::string_view DIE_TYPE_SIEVE = "sieve";

    using DieTimes = std::map<std::string, double, std::less<>>;

    explicit TimeSet(double ratio = 1);
    virtual ~TimeSet() = default;

    double playerCurrencyChange;
    double playButton;
    double playFirstDelay;
    double playSecondDelay;
    double gameStart;
    double gameEnd;
    double gameMessage;
    double gameSlide;
    double gameSwap;
    DieTimes gameDie;
    DieTimes gameDieProcess;
    double gameBurn;
    double gameDrop;
    double gamePoints;
    double gameSuggest;
    double gameShuffleMessage;
    double gameShuffleMove;
    double gameObjectivePick;
    double gamePowerAdd;
    double gameBoosterFork;
    double gameBoosterKnife;
    double gameSuccessSwirl;
    double gameSuccessSwirlDelay;
    double gameSuccessRecipe;
    double gameSuccessParticle;
    double gameSuccessTotal;
    double trackComplete;
    double trackMove;
    double trackUnlock;
    double trackWait;
    double restaurantMove;
    std::array<double, 3> restaurantMoveClient;  // one walk per table
    double transitionSlow;
    double transitionMedium;
    double transitionFast;
    double tutorialWait;

protected:
    // The death time of a kill step of that kind, for the constructors; 0 for an unknown kind.
    double dieTime(std::string_view type) const {
        auto it = gameDie.find(type);
        return it == gameDie.end() ? 0 : it->second;
    }
};

}  // namespace tesselgrove
