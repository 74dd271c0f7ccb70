// The remote configuration slot type: loads nothing, keeps the flattened versions table of the
// configuration folder and writes versions into file names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "lib/loading/LoaderFolder.h"
#include "lib/multiplatform/ExternalBaseAPI.h"
#include "lib/promise/Promise.h"
#include "runtime/Value.h"

namespace lib {

class ConfigAPI : public ExternalBaseAPI {
public:
    ConfigAPI(std::string configFolder = "", std::string configUrl = "", std::string versionUrl = "");

    virtual void clear() {}
    // A record whose `config` is empty.
    virtual Promise load();
    // The nested record flattened, keys joined with "/".
    void setVersions(const rt::Value& versions);
    // The flattened table, or an empty one.
    rt::Value getVersions() const;
    // "_<version>" appended to the piece before the last dot: config.json, 31278 gives
    // config_31278.json. A name without a dot stays as it is.
    static std::string formatUriWithVersion(const std::string& uri, double version);

protected:
    std::string _configFolder;
    std::string _configUrl;
    std::string _versionUrl;
    // The remote folder; every uri it fetches goes through formatUri.
    std::shared_ptr<LoaderFolder> _folder;
    // Undefined until setVersions.
    rt::Value _versions;

    // The key of a file's content in a load's record: its name without the last "." and what follows.
    static std::string resultKey(const std::string& name);
    // The table's version of a file, 0 when it has none.
    std::uint32_t tableVersion(const std::string& uri) const;

private:
    std::string formatUri(const std::string& uri) const;
};

}  // namespace lib
