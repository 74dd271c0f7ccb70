// The engine's class-level settings, reset before every test (see ResetStatics.h).
#include "support/statics/ResetStatics.h"
#include "tesselgrove/TQConfig.h"
#include "tesselgrove/model/Episode.h"
#include "tesselgrove/TQ.h"
#include "tesselgrove/model/Player.h"
#include "tesselgrove/view/ui/TextField.h"
#include "tesselgrove/view/ui/VFacebookAvatar.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace {
using tesselgrove::AssetHelper;
// The call runs while the program's static objects are being set up, because its result
// initialises a constant at namespace scope; the bool serves no other purpose here. The unnamed
// namespace keeps the name local, so the runtime's list can use the same one. The settings go in
// by address, which may be taken before a setting's own initialiser has run, whereas reading a
// value that early would depend on the order in which source files are initialised. This call
// covers just the settings listed, so a new one that tests change must be added.
const bool installed = testsupport::resetBeforeEveryTest(
    &tesselgrove::Episode::buildNumber, &tesselgrove::Player::CLIENT_INDEX, &tesselgrove::TQConfig::TRACK_EPISODES,
    &AssetHelper::FONT_MAIN, &AssetHelper::FONT_NAME_WHITE_STROKE, &AssetHelper::FONT_NAME_GRID_SCORE,
    &AssetHelper::FONT_NAME_GRID_MOVES, &AssetHelper::FONT_NAME_GRID_NUMERIC, &AssetHelper::FONT_COLOR_MAIN,
    &AssetHelper::BUTTON_FONT_COLOR, &AssetHelper::SOUND_MUSIC, &AssetHelper::SOUND_BIRDS, &AssetHelper::SOUND_BOMB,
    &AssetHelper::SOUND_BOX, &AssetHelper::SOUND_CAPS, &AssetHelper::SOUND_CLEAVER, &AssetHelper::SOUND_CLICK,
    &AssetHelper::SOUND_DROP, &AssetHelper::SOUND_FORK, &AssetHelper::SOUND_MESSAGE, &AssetHelper::SOUND_MMM_FEMALE,
    &AssetHelper::SOUND_MMM_MALE, &AssetHelper::SOUND_OBJECTIVE, &AssetHelper::SOUND_PLATE,
    &AssetHelper::SOUND_POWER_ADD, &AssetHelper::SOUND_POWER_COLROW, &AssetHelper::SOUND_POWER_ZONE,
    &AssetHelper::SOUND_STEAM, &AssetHelper::SOUND_RECIPE_COMPLETE, &AssetHelper::SOUND_RESTAURANT,
    &AssetHelper::SOUND_SWITCH, &AssetHelper::SOUND_TIMER, &AssetHelper::SOUND_WRAPPER, &AssetHelper::SOUND_BANG,
    &AssetHelper::SOUND_SIEVE, &tesselgrove::TextField::create, &tesselgrove::TextField::createRTL,
    &tesselgrove::TQ::assetHelper, &tesselgrove::TQ::timeSet, &tesselgrove::TQ::ENABLE_4_SQUARE,
    &tesselgrove::TQ::MAX_MOVES_WITH_SPECIAL_MOVES, &tesselgrove::VFacebookAvatar::IMAGE_X,
    &tesselgrove::VFacebookAvatar::IMAGE_Y);
}  // namespace
