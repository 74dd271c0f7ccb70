/*
 * Holds the settings that the folders share and turns a uri into an address; the setters return
 * the folder so that calls can be chained. Loading is left to subclasses, as isLoading and load
 * raise here.
 */
#include "lib/loading/AssetFolder.h"

#include <cctype>

#include "lib/Err.h"

namespace lib {

AssetFolder::AssetFolder(std::string path, std::shared_ptr<AssetFolder> fallback)
    : path(std::move(path)), fallback(std::move(fallback)) {}

AssetFolder& AssetFolder::setTimeLimit(std::uint32_t timelimit) {
    timelimit_ = timelimit;
    return *this;
}

AssetFolder& AssetFolder::setFormatUri(Formatter formatUri) {
    formatUri_ = std::move(formatUri);
    return *this;
}

AssetFolder& AssetFolder::setFormatUrl(Formatter formatUrl) {
    formatUrl_ = std::move(formatUrl);
    return *this;
}

bool AssetFolder::isLoading(const std::string&) {
    Err::raise(Err::ABSTRACT);
}

Promise AssetFolder::load(const std::string&, const Ext&) {
    Err::raise(Err::ABSTRACT);
}

// No slash is put between path and uri, so a directory path has to end with one: "assets/SD/" and
// "ui/a.png" give "assets/SD/ui/a.png". The uri formatter sees the bare uri, the url formatter the
// joined text.
std::string AssetFolder::getUrl(const std::string& uri) {
    std::string u = formatUri_ ? formatUri_(*this, uri) : uri;
    u = path + u;
    return formatUrl_ ? formatUrl_(*this, u) : u;
}

AssetFolder::Ext AssetFolder::getExtension(const std::string& uri) {
    return extensionOf(uri);
}

AssetFolder::Ext AssetFolder::extensionOf(const std::string& uri) {
    // The query is cut off first, or "a.PNG?v=1.2" would yield "2" instead of "png".
    const std::string head = uri.substr(0, uri.find('?'));
    const auto dot = head.rfind('.');
    if (dot == std::string::npos) return std::nullopt;
    std::string ext = head.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

void AssetFolder::setVersions(const rt::Value&, const Ext&) {}

void AssetFolder::dispose() {
    if (fallback) fallback->dispose();
}

}  // namespace lib
