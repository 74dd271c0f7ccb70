// The game-centre slot type: unavailable, every request rejected with "gamecenter.notSupported".
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "lib/multiplatform/ExternalBaseAPI.h"
#include "lib/multiplatform/gamecenter/GameCenterPlayer.h"
#include "lib/promise/Promise.h"
#include "runtime/Signal.h"

namespace lib {

class GameCenterAPI : public ExternalBaseAPI {
public:
    explicit GameCenterAPI(std::optional<std::string> type = std::nullopt) : type(std::move(type)) {}

    // Announces login changes; never dispatched here.
    rt::Signal<> signalLoginChanged;
    // The platform variant.
    const std::optional<std::string> type;
    // The label of a game-centre id.
    std::string idName = "gameCenterId";

    virtual bool isAvailable() const { return false; }
    virtual bool isConnected() const { return false; }
    // The signed-in player, shared by every instance.
    const std::shared_ptr<GameCenterPlayer>& player() const { return _player; }
    void setPlayer(std::shared_ptr<GameCenterPlayer> value) { _player = std::move(value); }

    virtual Promise login(bool force = false);
    virtual Promise logout();
    virtual Promise showLeaderboard(const std::string& id);
    virtual Promise showAchievements();
    virtual Promise unlockAchievement(const std::string& id);
    virtual Promise submitScore(const std::string& id, std::int32_t score);

    // Removes every listener of signalLoginChanged, then the base dispose.
    void dispose() override;

private:
    static inline std::shared_ptr<GameCenterPlayer> _player;
};

}  // namespace lib
