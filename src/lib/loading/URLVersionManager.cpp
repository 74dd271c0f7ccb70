/*
 * Looks up file versions in a flat table and puts them into file names.
 */
#include "lib/loading/URLVersionManager.h"

#include <cmath>

#include "lib/utils/ObjectUtils.h"

namespace lib {

void URLVersionManager::setVersions(const rt::Value& tree, const std::optional<std::string>& pre) {
    prefix = pre.value_or("");
    // Nested folders become slash-joined keys, so a.png inside img is found as img/a.png.
    versions = tree.isObject() ? ObjectUtils::flatten(tree, "/") : rt::Value::object();
}

std::uint32_t URLVersionManager::getVersion(const std::string& uri) const {
    if (!versions.isObject()) return 0;
    const rt::Value v = versions.get(prefix + uri);
    const double n = v.numberOr(0);
    // Checked before the cast, which is undefined for out-of-range doubles; 3.7 gives 3, 0.5 gives
    // 0.
    if (!std::isfinite(n) || n < 1 || n > 4294967295.0) return 0;
    return static_cast<std::uint32_t>(n);
}

void URLVersionManager::updateVersion(const std::string& uri, std::uint32_t version) {
    if (!versions.isObject()) versions = rt::Value::object();
    versions.set(prefix + uri, version);
}

std::string URLVersionManager::formatURL(const std::string& uri) const {
    const std::uint32_t version = getVersion(uri);
    const auto dot = uri.rfind('.');
    if (version == 0 || dot == std::string::npos) return uri;
    // Version 12 turns img/a.b.png into img/a.b_12.png.
    return uri.substr(0, dot) + "_" + std::to_string(version) + uri.substr(dot);
}

}  // namespace lib
