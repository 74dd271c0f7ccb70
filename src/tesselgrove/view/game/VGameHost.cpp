/*
 * Resolves names, keys and numbers through the asset helper and the language, falling back while
 * either is null to no texture, the bare key or the runtime's own number format.
 */
#include "tesselgrove/view/game/VGameHost.h"

#include "lib/localization/Lang.h"
#include "runtime/Value.h"
#include "tesselgrove/view/utils/AssetHelper.h"

namespace tesselgrove {

std::shared_ptr<rt::Texture> VGameHost::gridTexture(const std::string& name) const {
    return assetHelper ? assetHelper->getAltasTexture("grid", name) : nullptr;
}

std::string VGameHost::text(const std::string& key) const {
    return lang ? lang->t(key) : key;
}

std::string VGameHost::number(double value) const {
    return lang ? lang->number(value) : rt::numberToString(value);
}

}  // namespace tesselgrove
