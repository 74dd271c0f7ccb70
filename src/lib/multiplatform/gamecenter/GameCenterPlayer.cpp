/*
 * Stores a player's label, id and name, and prints them for display.
 */
#include "lib/multiplatform/gamecenter/GameCenterPlayer.h"

#include <utility>

namespace lib {

GameCenterPlayer::GameCenterPlayer(std::string idName, std::string gameCenterId, std::string username)
    : idName(std::move(idName)), gameCenterId(std::move(gameCenterId)), username(std::move(username)) {}

// Label "gameCenterId", id "7" and name "Ann" give "gameCenterId=7 username=Ann".
std::string GameCenterPlayer::toString() const { return idName + "=" + gameCenterId + " username=" + username; }

}  // namespace lib
