/*
 * Creates images from the atlas placeholder, or with a null texture while no asset helper is set.
 */
#include "tesselgrove/view/game/GridTextfieldImagePool.h"

#include "tesselgrove/TQ.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace tesselgrove {

std::shared_ptr<rt::Image> GridTextfieldImagePool::createObject() {
    return std::make_shared<rt::Image>(TQ::assetHelper ? TQ::assetHelper->getAltasTexture("grid", "score_20") : nullptr);
}

}  // namespace tesselgrove
