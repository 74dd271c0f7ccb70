// A table of per-file version numbers and the rule that writes a version into a file name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Value.h"

namespace lib {

class URLVersionManager {
public:
    URLVersionManager() = default;
    URLVersionManager(const rt::Value& versions, const std::optional<std::string>& prefix) {
        setVersions(versions, prefix);
    }

    // Put before a uri to form its key.
    std::string prefix;
    // Flat map from key to version; undefined until setVersions.
    rt::Value versions;

    // The tree flattened: nested keys joined with "/".
    void setVersions(const rt::Value& versions, const std::optional<std::string>& prefix = std::nullopt);
    // 0 when the table has no positive number for the uri.
    std::uint32_t getVersion(const std::string& uri) const;
    void updateVersion(const std::string& uri, std::uint32_t version);
    // main.atf with version 7 gives main_7.atf; a.b.c gives a.b_7.c; no dot or version 0: unchanged.
    std::string formatURL(const std::string& uri) const;
};

}  // namespace lib
