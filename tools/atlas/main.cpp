// atlas: renders SVG art and packs it into one atlas page.
//   atlas -o <base> [--sheet <contact.png>] <picture.svg | glyphs.png>...
//     writes <base>.png and <base>.xml; each SVG is rendered at its own size and trimmed, each
//     PNG (a bitmap font's glyph page, whose descriptor points into it) is packed as it is.
//     Regions are named after the file stems. With --sheet, also a contact sheet for review.
//   atlas --texture -o <texture.png> <picture.svg>
//     renders one SVG as a single texture, untrimmed.
// Any bad input fails with its file name and the reason, and leaves no output.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "atlas/AtlasPacker.h"
#include "atlas/AtlasWriter.h"
#include "atlas/ContactSheet.h"
#include "atlas/PngFile.h"
#include "atlas/SvgRenderer.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: atlas -o <base> [--sheet <contact.png>] <picture.svg|glyphs.png>...\n"
                 "       atlas --texture -o <texture.png> <picture.svg>\n");
    return 2;
}

bool validName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

int failed(const std::string& message) {
    std::fprintf(stderr, "atlas: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, sheet;
    bool texture = false;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-o" && i + 1 < argc)
            out = argv[++i];
        else if (arg == "--sheet" && i + 1 < argc)
            sheet = argv[++i];
        else if (arg == "--texture")
            texture = true;
        else if (!arg.empty() && arg[0] == '-')
            return usage();
        else
            inputs.push_back(arg);
    }
    if (out.empty() || inputs.empty() || (texture && inputs.size() != 1)) return usage();

    std::string error;
    if (texture) {
        std::error_code ec;
        std::filesystem::remove(out, ec);
        atlas::Picture picture;
        if (!atlas::SvgRenderer::render(inputs[0], picture, &error) || !atlas::PngFile::write(out, picture, &error))
            return failed(error);
        return 0;
    }

    std::error_code ec;
    std::filesystem::remove(out + ".png", ec);
    std::filesystem::remove(out + ".xml", ec);
    std::vector<atlas::AtlasPacker::Input> pictures;
    int problems = 0;
    for (const auto& path : inputs) {
        atlas::AtlasPacker::Input input;
        std::string ext = std::filesystem::path(path).extension().string();
        bool ok = false;
        if (ext == ".svg") {
            ok = atlas::SvgRenderer::render(path, input.picture, &error);
        } else if (ext == ".png") {
            ok = atlas::PngFile::read(path, input.picture, &error);
            input.trim = false;
        } else {
            error = path + ": not an .svg or .png file";
        }
        if (ok && !validName(input.picture.name)) {
            ok = false;
            error = path + ": a region name may hold only letters, digits, '_' and '-'";
        }
        if (!ok) {
            std::fprintf(stderr, "atlas: %s\n", error.c_str());
            ++problems;
            continue;
        }
        pictures.push_back(std::move(input));
    }
    if (problems) return failed(out + " not written: " + std::to_string(problems) + " bad picture(s)");

    atlas::AtlasPacker::Result packed;
    std::string name = std::filesystem::path(out).filename().string();
    if (!atlas::AtlasPacker::pack(std::move(pictures), {}, packed, &error)) return failed(name + ": " + error);
    if (!atlas::AtlasWriter::write(out, packed, &error)) return failed(error);
    if (!sheet.empty() && !atlas::ContactSheet::write(sheet, name, packed, &error)) return failed(error);
    return 0;
}
