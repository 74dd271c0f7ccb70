/*
 * Puts version numbers into the names of remote files. setVersions flattens a nested table, and
 * the folder built in the constructor passes its uris through formatUri, which looks them up
 * there. The table therefore has to be set before files are requested, or their names go out
 * plain.
 */
#include "lib/multiplatform/config/ConfigAPI.h"

#include <cmath>
#include <utility>

#include "lib/log/Log.h"
#include "lib/utils/ObjectUtils.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.config::ConfigAPI");
    return log;
}

// The unsigned 32-bit integer of a number: the fraction cut off, wrapped as such integers wrap.
std::uint32_t toUint32(double v) {
    if (!std::isfinite(v)) return 0;
    // fmod keeps the sign, so a negative remainder is lifted by 2^32: -1 gives 4294967295, while
    // 4294967297 gives 1.
    const double t = std::fmod(std::trunc(v), 4294967296.0);
    return static_cast<std::uint32_t>(t < 0 ? t + 4294967296.0 : t);
}
}  // namespace

ConfigAPI::ConfigAPI(std::string configFolder, std::string configUrl, std::string versionUrl)
    : _configFolder(std::move(configFolder)),
      _configUrl(std::move(configUrl)),
      _versionUrl(std::move(versionUrl)),
      _folder(std::make_shared<LoaderFolder>(_configUrl)) {
    // The formatter holds a bare this, so the folder must not be used once this object is gone.
    _folder->setFormatUri([this](AssetFolder&, const std::string& uri) { return formatUri(uri); });
}

Promise ConfigAPI::load() {
    logger()->warn("load: not using any config");
    return Promise::resolvedWith(rt::Value::object({{"config", rt::Value::object()}}));
}

void ConfigAPI::setVersions(const rt::Value& versions) {
    _versions = versions.isObject() ? ObjectUtils::flatten(versions, "/") : rt::Value::object();
}

rt::Value ConfigAPI::getVersions() const { return _versions.isObject() ? _versions : rt::Value::object(); }

std::uint32_t ConfigAPI::tableVersion(const std::string& uri) const {
    const rt::Value v = _versions.get(uri);
    return v.isNumber() ? toUint32(v.asNumber()) : 0;
}

// Directories stay in the key: sub/a.json gives sub/a.
std::string ConfigAPI::resultKey(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string ConfigAPI::formatUri(const std::string& uri) const {
    if (!_versions.isObject()) return uri;
    const std::uint32_t version = tableVersion(uri);
    // Version 0 means no entry, and the name is then left unchanged.
    const std::string out = version ? formatUriWithVersion(uri, version) : uri;
    logger()->debug("formatUri:", uri, out);
    return out;
}

std::string ConfigAPI::formatUriWithVersion(const std::string& uri, double version) {
    const auto dot = uri.rfind('.');
    if (dot == std::string::npos) return uri;
    return uri.substr(0, dot) + "_" + std::to_string(toUint32(version)) + uri.substr(dot);
}

}  // namespace lib
