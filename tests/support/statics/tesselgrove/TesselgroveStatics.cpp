// The engine's class-level settings, reset before every test (see ResetStatics.h).
#include "support/statics/ResetStatics.h"
#include "tesselgrove/model/Episode.h"
#include "tesselgrove/model/Player.h"

namespace {
const bool installed =
    testsupport::resetBeforeEveryTest(&tesselgrove::Episode::buildNumber, &tesselgrove::Player::CLIENT_INDEX);
}  // namespace
