// A signed-in game-centre player.
#pragma once

#include <string>

namespace lib {

struct GameCenterPlayer {
    GameCenterPlayer(std::string idName, std::string gameCenterId, std::string username);

    std::string idName;
    std::string gameCenterId;
    std::string username;

    // "<idName>=<gameCenterId> username=<username>".
    std::string toString() const;
};

}  // namespace lib
