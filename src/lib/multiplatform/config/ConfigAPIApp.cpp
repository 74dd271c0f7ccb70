/*
 * Loads a set of configuration files, choosing for each between the server, the copy in storage
 * and the package. load settles the versions first, because they decide which files there are and
 * whether a held copy is outdated. Two tables take part: _versions is flat and says what is
 * wanted, "versions" in the store is nested and says what is held. A fetched file is saved before
 * its held version is raised, so a later load can take it from storage.
 */
#include "lib/multiplatform/config/ConfigAPIApp.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "lib/Err.h"
#include "lib/log/Log.h"
#include "lib/multiplatform/ExternalAPI.h"
#include "lib/multiplatform/network/NetworkAPI.h"
#include "lib/utils/TimeUtils.h"
#include "runtime/fs/Files.h"

namespace lib {

namespace {
const std::shared_ptr<Log>& logger() {
    static const auto log = Log::usingClass("lib.multiplatform.config::ConfigAPIApp");
    return log;
}

// Splits at slashes: sub/a.json gives sub and a.json. The result has at least one element, even
// for an empty name, so back() on it is valid.
std::vector<std::string> segments(const std::string& name) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const auto slash = name.find('/', start);
        // With no slash left the count is far too large, and substr stops at the end of the name.
        out.push_back(name.substr(start, slash - start));
        if (slash == std::string::npos) return out;
        start = slash + 1;
    }
}

rt::Value err(const char* code) { return rt::Value(std::make_shared<Err>(code)); }
}  // namespace

ConfigAPIApp::ConfigAPIApp(double build, std::string remoteConfigUrl, std::string configFolder,
                           std::string versionFile, std::string configFile)
    : ConfigAPI(std::move(configFolder), std::move(remoteConfigUrl), std::move(versionFile)) {
    // The text "http" anywhere in the folder name is enough to throw.
    if (_configFolder.find("http") != std::string::npos) throw std::invalid_argument("UPDATE CONFIG CONSTRUCTOR");
    // A file name that already contains the folder is kept; otherwise "config" and "config.json"
    // give config/config.json.
    _localConfigUrl = configFile.find(_configFolder + "/") != std::string::npos ? configFile
                                                                                 : _configFolder + "/" + configFile;
    // A refused address stays in _configUrl. It is this flag, read by connected(), that keeps
    // loadVersions and loadFile off the network.
    _remoteAllowed = isAllowedAddress(_configUrl);
    if (!_remoteAllowed) logger()->error("refusing the configuration address: https only", _configUrl);
    _shared = LocalData::create("config2");
    _storage = std::make_shared<StorageFolder>();
    _package = std::make_shared<ApplicationFolder>();
    _versions = rt::Value::object();
    // A store without a build differs too, so the first run also clears. The build is written
    // after clear(), which would otherwise wipe it.
    if (!_shared->data().get("build").strictEquals(rt::Value(build))) {
        clear();
        _shared->data().set("build", build);
        _shared->save();
    }
    // Has to follow clear(), which removes this directory.
    ensureConfigDirectory();
}

bool ConfigAPIApp::isAllowedAddress(const std::string& url) {
    // The scheme alone is 8 characters long, so an address without a host is refused.
    if (url.rfind("https://", 0) == 0) return url.size() > 8;
    if (url.rfind("http://", 0) != 0) return false;
    const std::string rest = url.substr(7);
    for (const char* host : {"127.0.0.1", "localhost", "[::1]"}) {
        const std::string h = host;
        // The host must be followed by the end, a colon or a slash: localhost:8080 passes,
        // localhost.test does not.
        if (rest.rfind(h, 0) == 0 && (rest.size() == h.size() || rest[h.size()] == ':' || rest[h.size()] == '/'))
            return true;
    }
    return false;
}

void ConfigAPIApp::ensureConfigDirectory() {
    const auto dir = rt::Files::resolve(rt::Root::Storage, _configFolder);
    std::error_code ec;
    // Asked first because create_directories also returns false for a directory that already
    // exists.
    if (dir && std::filesystem::is_directory(*dir, ec)) return;
    if (dir && std::filesystem::create_directories(*dir, ec)) {
        logger()->info("create config directory");
        return;
    }
    logger()->error("error create config directory", _configFolder, ec ? ec.message() : "refused");
}

void ConfigAPIApp::clear() {
    logger()->info("clear");
    const auto r = rt::Files::removeTreeSync(_configFolder);
    if (!r.ok) logger()->error("clear: failed deleting directory", r.error);
    _shared->clear();
}

bool ConfigAPIApp::connected() const {
    if (!_remoteAllowed || !external() || !external()->network()) return false;
    return external()->network()->isConnected();
}

Promise ConfigAPIApp::load() {
    // The callbacks hold this reference, so the service lives until the load ends. It must be
    // owned by a shared_ptr.
    auto self = std::static_pointer_cast<ConfigAPIApp>(shared_from_this());
    return loadVersions().then([self](const rt::Value& versions) -> Promise {
        rt::Value files = rt::Value::object();
        for (const auto& name : self->getVersions().asObject().keys()) {
            std::string why;
            // The names come from the versions table and become paths under the configuration
            // folder. One that fails the path check is skipped, and the others still load.
            if (!rt::Files::isSafeRelativePath(name, &why)) {
                logger()->error("load: refusing the file name", name, why);
                continue;
            }
            files.set(resultKey(name), self->loadFile(name));
        }
        // One file that cannot be had rejects the whole load, and then lastDate keeps its earlier
        // value.
        return Promise::all(files).then([self, versions](const rt::Value& record) {
            record.set("versions", versions);
            self->_shared->data().set("lastDate", TimeUtils::now());
            self->_shared->save();
            return record;
        });
    });
}

Promise ConfigAPIApp::loadVersions() {
    auto self = std::static_pointer_cast<ConfigAPIApp>(shared_from_this());
    _folder->path = _configUrl;
    _folder->setTimeLimit(VERSIONS_TIME_LIMIT_MS);
    const Promise remote = connected() ? _folder->load(_versionUrl)
                                       : Promise::rejectedWith(err(Err::NETWORK_NOT_CONNECTED));
    // Runs before the handlers below are attached, so the fallback finds a table in the store even
    // on a first run offline.
    loadLocalVersioning();
    return remote
        .then([](const rt::Value& v) -> Promise {
            // An answer that is not an object becomes a rejection and so takes the same fallback
            // as a missing network.
            if (!v.isObject()) return Promise::rejectedWith(err(Err::INVALID_DATA));
            return Promise::resolvedWith(v);
        })
        .otherwise([self](const rt::Value& reason) {
            logger()->info("loadVersioning: using the stored versions", reason);
            return self->_shared->data().get("versions");
        })
        .then([self](const rt::Value& record) {
            logger()->info("loadVersioning ok:", record);
            // Only the part under the folder's name is used: {"config": {"a.json": 3}} with folder
            // "config" sets a.json to 3. Without such a part the earlier table stays.
            const rt::Value folder = record.get(self->_configFolder);
            if (folder.isObject()) self->setVersions(folder);
            self->_folder->setTimeLimit(FILE_TIME_LIMIT_MS);
            return record;
        });
}

void ConfigAPIApp::loadLocalVersioning() {
    const rt::Value& data = _shared->data();
    // The packaged table is read only while the store has none. It then stands for the versions
    // held, so the server is asked first just for files with a higher number.
    if (!data.get("versions").isObject()) {
        rt::Value versions = rt::Value::object();
        rt::Bytes bytes;
        const std::string rel = _configFolder + "/" + _versionUrl;
        const auto r = rt::Files::readSync(rt::Root::Package, rel, bytes);
        if (r.ok) {
            std::string error;
            const auto parsed = rt::Value::parseJSON(std::string(bytes.begin(), bytes.end()), &error);
            if (parsed && parsed->isObject()) {
                versions = *parsed;
                logger()->info("loadLocalVersioning ok:", rel);
            } else {
                logger()->error("loadLocalVersioning error:", rel, parsed ? "not an object" : error);
            }
        } else if (!r.missing) {
            // A package without a versions file is an ordinary case and is not logged; other read
            // errors are.
            logger()->error("loadLocalVersioning error:", rel, r.error);
        }
        data.set("versions", versions);
        _shared->save();
    }
    const rt::Value versions = data.get("versions");
    if (!versions.get(_configFolder).isObject()) versions.set(_configFolder, rt::Value::object());
}

// The stored table is nested, so sub/a.json is reached in steps, sub and then a.json, whereas
// tableVersion uses the whole name as one key. No number at the end counts as 0.
double ConfigAPIApp::storedVersion(const std::string& name) const {
    rt::Value node = _shared->data().get("versions").get(_configFolder);
    for (const auto& s : segments(name)) node = node.get(s);
    return node.numberOr(0);
}

void ConfigAPIApp::setStoredVersion(const std::string& name, double version) {
    rt::Value versions = _shared->data().get("versions");
    if (!versions.isObject()) {
        versions = rt::Value::object();
        _shared->data().set("versions", versions);
    }
    rt::Value node = versions;
    const auto parts = segments(_configFolder + "/" + name);
    // Stops before the last part, which takes the number. Anything on the way that is not a record
    // is replaced by an empty one.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        if (!node.get(parts[i]).isObject()) node.set(parts[i], rt::Value::object());
        node = node.get(parts[i]);
    }
    // Changes the store's data without saving it; load() saves once all files are in.
    node.set(parts.back(), version);
}

Promise ConfigAPIApp::loadRemoteFile(const std::string& name) {
    auto self = std::static_pointer_cast<ConfigAPIApp>(shared_from_this());
    // Read before the request, so a table replaced in the meantime cannot change the number
    // recorded for this content.
    const double version = tableVersion(name);
    const std::string rel = _configFolder + "/" + name;
    logger()->info("loadRemoteFile", name, version);
    return _folder->load(name).then([self, name, rel, version](const rt::Value& content) {
        return self->_storage->save(content, rel, std::nullopt, false)
            .then([self, name, version, content] {
                // Recorded only after the save succeeded. If it fails, the caller still gets the
                // content, but the old number stays and a later online load fetches the file
                // again.
                self->setStoredVersion(name, version);
                logger()->info("loadRemoteFile override", name);
                return content;
            },
                  [name, content](const rt::Value& reason) {
                      logger()->error("loadRemoteFile: not stored", name, reason);
                      return content;
                  });
    });
}

Promise ConfigAPIApp::loadFile(const std::string& name) {
    auto self = std::static_pointer_cast<ConfigAPIApp>(shared_from_this());
    const std::string rel = _configFolder + "/" + name;
    const bool online = connected();
    // Held 3 and wanted 4 goes to the server first; held 3 and wanted 3 starts with storage, as
    // does a file whose wanted version is 0.
    const bool first = online && storedVersion(name) < tableVersion(name);
    logger()->info("loadFile", name, first ? "remote" : "local");
    // The ready-made rejection lets the chain drop straight to the storage step.
    const Promise start = first ? loadRemoteFile(name) : Promise::rejectedWith(err(Err::NOT_FOUND));
    return start
        .otherwise([self, name, rel] {
            logger()->info("loadFile: storage", name);
            return self->_storage->load(rel);
        })
        .otherwise([self, name, rel] {
            logger()->info("loadFile: package", name);
            return self->_package->load(rel);
        })
        .otherwise([self, name, first, online](const rt::Value& reason) -> Promise {
            // The server is tried here only if it was not tried first. This serves a file whose
            // version counts as held but which neither storage nor package can deliver.
            if (first || !online) return Promise::rejectedWith(reason);
            logger()->info("loadFile: remote, last chance", name);
            return self->loadRemoteFile(name);
        })
        .otherwise([name](const rt::Value& reason) -> Promise {
            logger()->error("loadFile failed", name, reason);
            return Promise::rejectedWith(reason);
        });
}

}  // namespace lib
