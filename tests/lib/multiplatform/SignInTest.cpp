/*
 * Checks sign-in services that have no platform behind them: a request still returns a promise,
 * which is rejected with a fixed code, so callers can treat it like any other failure. The
 * fixture's loop settles the promises and its log lines show what was reported. The last test
 * covers what still works, a player common to all GameCenterAPI objects and the removal of
 * listeners on dispose().
 */
#include <functional>
#include <memory>
#include <string>

#include "ServicesFixture.h"
#include "lib/Err.h"
#include "lib/multiplatform/apple/AppleSignInAPI.h"
#include "lib/multiplatform/gamecenter/GameCenterAPI.h"
#include "lib/multiplatform/gamecenter/GameCenterPlayer.h"

namespace {

using namespace lib;
using servicestest::ServicesFixture;

class SignInTest : public ServicesFixture {};

TEST_F(SignInTest, DeviceSignInIsUnavailableAndEveryLoginRejects) {
    AppleSignInAPI signIn;
    EXPECT_FALSE(signIn.isAvailable());
    for (bool force : {true, false}) {
        // Cleared for each round, so that the single ERROR line counted below belongs to this
        // login.
        lines.clear();
        EXPECT_EQ(rejection(signIn.login(force)), Err::ABSTRACT);
        EXPECT_EQ(linesWith("ERROR").size(), 1u);
        EXPECT_TRUE(logged("login: ABSTRACT"));
    }
    signIn.logout();
}

TEST_F(SignInTest, GameCentreRejectsEveryRequest) {
    GameCenterAPI gc;
    EXPECT_FALSE(gc.isAvailable());
    EXPECT_FALSE(gc.isConnected());
    EXPECT_FALSE(gc.type.has_value());
    EXPECT_EQ(gc.idName, "gameCenterId");
    // The last request has an empty name and the lowest score, and is refused with the same code
    // as the others.
    const std::function<Promise()> requests[] = {
        [&] { return gc.login(); },
        [&] { return gc.login(true); },
        [&] { return gc.logout(); },
        [&] { return gc.showLeaderboard("weekly"); },
        [&] { return gc.showAchievements(); },
        [&] { return gc.unlockAchievement("first-level"); },
        [&] { return gc.submitScore("weekly", 0); },
        [&] { return gc.submitScore("", INT32_MIN); },
    };
    for (const auto& request : requests) EXPECT_EQ(rejection(request()), Err::GAMECENTER_NOTSUPPORTED);
}

TEST_F(SignInTest, ThePlayerIsSharedAndHasItsTextForm) {
    GameCenterAPI one, two;
    auto player = std::make_shared<GameCenterPlayer>("gameCenterId", "G1", "Ann");
    EXPECT_EQ(player->toString(), "gameCenterId=G1 username=Ann");
    one.setPlayer(player);
    EXPECT_EQ(two.player(), player);
    // Clearing through one object clears it for the other.
    two.setPlayer(nullptr);
    EXPECT_EQ(one.player(), nullptr);

    one.signalLoginChanged.add([] {});
    one.dispose();
    EXPECT_EQ(one.signalLoginChanged.numListeners(), 0u);
}

}  // namespace
