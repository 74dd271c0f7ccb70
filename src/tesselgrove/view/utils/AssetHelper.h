// The engine's asset helper: the asset cache with the asset definition (its sub-folder and
// texture scale), the language and sound folders, and the version table that stamps file
// names with their versions.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "lib/loading/AssetFolder.h"
#include "lib/loading/Assets.h"
#include "lib/loading/XmlDocument.h"
#include "lib/promise/Promise.h"
#include "runtime/Value.h"

namespace tesselgrove {

class AssetHelper : public lib::Assets {
public:
    // Throws an Err "unknown asset definition: <definition>" for anything but LD, SD and HD.
    explicit AssetHelper(const std::string& assetUrl, const std::string& definition = "SD");

    const std::string& definition() const { return naming_->definition; }
    // Texture scale: LD 0.5, SD 1, HD 2.
    double scale() const { return scale_; }
    void folderAssetsRoot(std::shared_ptr<lib::AssetFolder> folder);
    const std::shared_ptr<lib::AssetFolder>& anyFolder() const { return anyFolder_; }
    const std::shared_ptr<lib::AssetFolder>& soundsFolder() const { return soundsFolder_; }

    // Flattens the nested version tree into slash-joined paths.
    void versions(const rt::Value& tree);
    double getVersion(const lib::AssetFolder& folder, const std::string& uri) const;
    // The uri as the folder must fetch it: stamped with its version when the table has one.
    std::string formatUri(const lib::AssetFolder& folder, const std::string& uri) const;
    // The formatter to hand to folders; it stays valid after the helper is gone.
    lib::AssetFolder::Formatter uriFormatter() const;

    lib::Promise load(const std::string& url);
    lib::Promise loadLang(const std::string& lang);
    // "characters.json", loaded once; a failure lets the next call load again.
    lib::Promise loadCharactersJSON();
    const rt::Value& characterConfig() const { return characterConfig_; }

    // The definition's scale and PNG files; the other arguments are ignored.
    lib::Promise loadTexture(const std::string& name, double scale = 1, const std::string& extension = "png",
                             bool mipMaps = false, bool optimizeRenderTexture = false,
                             const std::string& format = "bgra", bool repeat = false) override;
    lib::Promise loadAtlas(const std::string& name, double scale = 1, const std::string& extension = "png",
                           bool mipMaps = false, bool optimizeRenderTexture = false) override;
    // Registers the font with its descriptor scaled by the definition's scale.
    void registerFont(const std::shared_ptr<rt::Texture>& texture, const std::string& xml,
                      const std::string& name) override;
    // For HD a copy halved, otherwise the descriptor itself.
    std::shared_ptr<lib::XmlDocument> processXML(const std::string& name,
                                                 const std::shared_ptr<lib::XmlDocument>& xml) const;

    // Cached under "sound:<name>", loaded from the sounds folder.
    std::shared_ptr<rt::Sound> getSound(const std::string& name) override;
    lib::Promise loadSound(const std::string& name) override;

private:
    // What the uri formatter reads; shared with the folders that hold the formatter.
    struct Naming {
        std::string definition;
        std::map<std::string, double> versions;
        bool hasVersions = false;
        const lib::AssetFolder* soundsFolder = nullptr;
        const lib::AssetFolder* assetsRootFolder = nullptr;
        std::string format(const lib::AssetFolder& folder, const std::string& uri) const;
        std::string prefix(const lib::AssetFolder& folder) const;
    };

    std::shared_ptr<Naming> naming_;
    rt::Value characterConfig_;
    std::optional<lib::Promise> charactersLoad_;
    double scale_ = 1;
    std::shared_ptr<lib::AssetFolder> anyFolder_;
    std::shared_ptr<lib::AssetFolder> assetsRootFolder_;
    std::shared_ptr<lib::AssetFolder> soundsFolder_;
};

}  // namespace tesselgrove
