// The configuration of this build: the packaged files, copies fetched from the configuration
// server when its versions file names a newer version, kept in storage under the configuration
// folder, and the store "config2" with the build, the versions of the copies held and the date
// of the last complete load.
#pragma once

#include <memory>
#include <string>

#include "lib/loading/ApplicationFolder.h"
#include "lib/loading/StorageFolder.h"
#include "lib/multiplatform/config/ConfigAPI.h"
#include "lib/utils/LocalData.h"

namespace lib {

class ConfigAPIApp : public ConfigAPI {
public:
    static constexpr std::uint32_t VERSIONS_TIME_LIMIT_MS = 5000;
    static constexpr std::uint32_t FILE_TIME_LIMIT_MS = 20000;

    // Throws "UPDATE CONFIG CONSTRUCTOR" when configFolder holds a URL. A remote address that is
    // not https (or http to this machine's loopback) is refused: the service then loads offline.
    ConfigAPIApp(double build, std::string remoteConfigUrl, std::string configFolder = "config",
                 std::string versionFile = "versions_light.json", std::string configFile = "config.json");

    // Deletes the configuration folder in storage and empties the store.
    void clear() override;
    // Every file of the versions table keyed by its name without extension, plus `versions`.
    Promise load() override;

    const std::shared_ptr<LocalData>& shared() const { return _shared; }

    // http only to 127.0.0.1, ::1 or localhost; otherwise https.
    static bool isAllowedAddress(const std::string& url);

private:
    std::shared_ptr<LocalData> _shared;
    std::shared_ptr<StorageFolder> _storage;
    std::shared_ptr<ApplicationFolder> _package;
    std::string _localConfigUrl;
    bool _remoteAllowed = false;

    bool connected() const;
    void ensureConfigDirectory();
    Promise loadVersions();
    void loadLocalVersioning();
    Promise loadFile(const std::string& name);
    Promise loadRemoteFile(const std::string& name);
    double storedVersion(const std::string& name) const;
    void setStoredVersion(const std::string& name, double version);
};

}  // namespace lib
