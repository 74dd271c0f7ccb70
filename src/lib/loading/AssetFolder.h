// The base of the asset folders: a path prefix, a fallback folder, a time limit copied into the
// loaders, and the uri and url formatters that build the address of a uri.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lib/promise/Promise.h"
#include "runtime/Value.h"

namespace lib {

class AssetFolder : public std::enable_shared_from_this<AssetFolder> {
public:
    // Gets the folder that calls it, so one formatter can serve several folders.
    using Formatter = std::function<std::string(AssetFolder& folder, const std::string& uri)>;
    using Ext = std::optional<std::string>;

    // The extension of the display runtime's movie files: never loaded, since that would run
    // downloaded code.
    static constexpr const char* MOVIE_EXTENSION = "movie";

    explicit AssetFolder(std::string path = "", std::shared_ptr<AssetFolder> fallback = nullptr);
    virtual ~AssetFolder() = default;
    AssetFolder(const AssetFolder&) = delete;
    AssetFolder& operator=(const AssetFolder&) = delete;

    std::string path;
    std::shared_ptr<AssetFolder> fallback;

    virtual AssetFolder& setTimeLimit(std::uint32_t timelimit);
    virtual AssetFolder& setFormatUri(Formatter formatUri);
    virtual AssetFolder& setFormatUrl(Formatter formatUrl);
    // Abstract: throws an Err "abstract".
    virtual bool isLoading(const std::string& uri);
    // The decoded asset; `ext` overrides the extension that chooses the loader. Abstract here.
    virtual Promise load(const std::string& uri, const Ext& ext = std::nullopt);
    // The address a load of the uri uses: uri formatter, path, url formatter.
    virtual std::string getUrl(const std::string& uri);
    // The text after the last dot of the part before the first "?", lower-cased; none without a dot.
    virtual Ext getExtension(const std::string& uri);
    // Does nothing in the base.
    virtual void setVersions(const rt::Value& versions, const Ext& prefix = std::nullopt);
    // Disposes the fallback.
    virtual void dispose();

    std::uint32_t timelimit() const { return timelimit_; }

    static Ext extensionOf(const std::string& uri);

protected:
    std::uint32_t timelimit_ = 0;
    Formatter formatUri_;
    Formatter formatUrl_;
};

}  // namespace lib
