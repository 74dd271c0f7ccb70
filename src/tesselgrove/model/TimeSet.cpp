/*
 * Builds the duration table by multiplying base values by the ratio, then fills the two maps keyed
 * by die type, the second from the first.
 */
#include "tesselgrove/model/TimeSet.h"

namespace tesselgrove {

TimeSet::TimeSet(double ratio)
    : playerCurrencyChange(1 * ratio),
      playButton(1 * ratio),
      playFirstDelay(2 * ratio),
      playSecondDelay(0.5 * ratio),
      gameStart(5 * ratio),
      gameEnd(4 * ratio),
      gameMessage(1 * ratio),
      gameSlide(0.3 * ratio),
      gameSwap(0.3 * ratio),
      gameBurn(0.4 * ratio),
      gameDrop(0.12 * ratio),
      gamePoints(0.4 * ratio),
      gameSuggest(5 * ratio),
      gameShuffleMessage(3 * ratio),
      gameShuffleMove(1 * ratio),
      gameObjectivePick(1.5 * ratio),
      gamePowerAdd(0.3 * ratio),
      gameBoosterFork(1 * ratio),
      gameBoosterKnife(1 * ratio),
      gameSuccessSwirl(0.8 * ratio),
      gameSuccessSwirlDelay(0),
      gameSuccessRecipe(0.5 * ratio),
      gameSuccessParticle(1.5 * ratio),
      gameSuccessTotal(3 * ratio),
      trackComplete(1 * ratio),
      trackMove(2 * ratio),
      trackUnlock(1 * ratio),
      trackWait(1 * ratio),
      restaurantMove(2 * ratio),
      restaurantMoveClient{2 * ratio, 2.5 * ratio, 2 * ratio},
      transitionSlow(1 * ratio),
      transitionMedium(0.7 * ratio),
      transitionFast(0.3 * ratio),
      tutorialWait(2 * ratio) {
    // Has to be filled before gameDieProcess, because dieTime() looks the values up here and
    // returns 0 for a kind it does not find.
    gameDie = {{std::string(DIE_TYPE_DEFAULT), 0.4 * ratio},
               {std::string(DIE_TYPE_BOMB), 0.4 * ratio},
               {std::string(DIE_TYPE_ZONE), 0.4 * ratio},
               {std::string(DIE_TYPE_SIEVE), 1.4 * ratio}};
    // The looked-up time already carries the ratio, so it is not applied again: with ratio 2, 0.1
    // * 0.8 gives 0.08.
    for (auto type : {DIE_TYPE_DEFAULT, DIE_TYPE_BOMB, DIE_TYPE_ZONE})
        gameDieProcess[std::string(type)] = 0.1 * dieTime(type);
    // The sieve takes its whole die time, 1.4 at ratio 1, instead of a tenth.
    gameDieProcess[std::string(DIE_TYPE_SIEVE)] = dieTime(DIE_TYPE_SIEVE);
}

}  // namespace tesselgrove
