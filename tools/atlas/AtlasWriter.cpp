/*
 * Saves a packing result as an image and the XML that describes it. write stores the page first
 * and then the text from describe, which turns each region into one SubTexture element in the
 * order the packer left them.
 */
#include "atlas/AtlasWriter.h"

#include <filesystem>

#include "atlas/PngFile.h"
#include "common/ContentFile.h"

namespace atlas {

namespace {

// Works character by character, so the ampersand of an inserted entity is not escaped again: a&b
// becomes a&amp;b.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

std::string AtlasWriter::describe(const AtlasPacker::Result& packed, const std::string& imagePath) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TextureAtlas imagePath=\"" + escaped(imagePath) + "\">\n";
    for (const auto& r : packed.regions) {
        xml += "  <SubTexture name=\"" + escaped(r.name) + "\" x=\"" + std::to_string(r.x) + "\" y=\"" + std::to_string(r.y) +
               "\" width=\"" + std::to_string(r.width) + "\" height=\"" + std::to_string(r.height) + "\"";
        // Without the frame attributes the picture is simply its region, so they are written only
        // where trimming changed the size.
        if (r.trimmed)
            xml += " frameX=\"" + std::to_string(r.frameX) + "\" frameY=\"" + std::to_string(r.frameY) + "\" frameWidth=\"" +
                   std::to_string(r.frameWidth) + "\" frameHeight=\"" + std::to_string(r.frameHeight) + "\"";
        xml += "/>\n";
    }
    xml += "</TextureAtlas>\n";
    return xml;
}

bool AtlasWriter::write(const std::string& base, const AtlasPacker::Result& packed, std::string* error) {
    std::string png = base + ".png", xmlPath = base + ".xml";
    // If the page cannot be written, no description is written either.
    if (!PngFile::write(png, packed.page, error)) return false;
    // Only the file name goes into the XML, as the page lies beside it: for the base out/grid it
    // is grid.png.
    return content::ContentFile::write(xmlPath, describe(packed, std::filesystem::path(png).filename().string()), error);
}

}  // namespace atlas
