// Named regions of one texture, described by our XML:
//   <TextureAtlas imagePath="name.png">
//     <SubTexture name="a" x="0" y="0" width="10" height="10"
//                 [frameX="-1" frameY="-1" frameWidth="12" frameHeight="12"] [rotated="true"]/>
//   </TextureAtlas>
// Positions and sizes are in the texture's points.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/display/Texture.h"

namespace rt {

class TextureAtlas;

struct TextureAtlasResult {
    std::shared_ptr<TextureAtlas> atlas;
    std::string error;
    explicit operator bool() const { return atlas != nullptr; }
};

class TextureAtlas {
public:
    // Fails on XML that does not parse, a SubTexture without a name or with a missing,
    // non-numeric or negative field, and a region outside the texture.
    static TextureAtlasResult fromXml(std::shared_ptr<Texture> texture, const std::string& xml);

    // The region of that name; none (and a warning on stderr) when there is none.
    std::shared_ptr<Texture> getTexture(const std::string& name) const;
    // The regions whose names begin with the prefix, in name order.
    std::vector<std::shared_ptr<Texture>> getTextures(const std::string& prefix = "") const;
    std::vector<std::string> getNames(const std::string& prefix = "") const;
    bool has(const std::string& name) const { return regions_.count(name) != 0; }
    const std::string& imagePath() const { return imagePath_; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // Disposes the texture, and with it every region.
    void dispose();

private:
    std::shared_ptr<Texture> texture_;
    std::string imagePath_;
    std::map<std::string, std::shared_ptr<Texture>> regions_;
};

}  // namespace rt
