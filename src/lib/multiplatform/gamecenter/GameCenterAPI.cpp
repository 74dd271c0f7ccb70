/*
 * Answers each request with a promise already rejected with one shared error, so callers meet an
 * unsupported platform through their ordinary failure path.
 */
#include "lib/multiplatform/gamecenter/GameCenterAPI.h"

#include "lib/Err.h"

namespace lib {

namespace {
Promise notSupported() { return Promise::rejectedWith(Err::GAMECENTER_NOTSUPPORTED); }
}  // namespace

Promise GameCenterAPI::login(bool) { return notSupported(); }
Promise GameCenterAPI::logout() { return notSupported(); }
Promise GameCenterAPI::showLeaderboard(const std::string&) { return notSupported(); }
Promise GameCenterAPI::showAchievements() { return notSupported(); }
Promise GameCenterAPI::unlockAchievement(const std::string&) { return notSupported(); }
Promise GameCenterAPI::submitScore(const std::string&, std::int32_t) { return notSupported(); }

// The signed-in player is static and is not cleared here, so it outlives a disposed instance.
void GameCenterAPI::dispose() {
    signalLoginChanged.removeAll();
    ExternalBaseAPI::dispose();
}

}  // namespace lib
