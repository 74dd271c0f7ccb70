// bmfont: renders one bitmap font.
//   bmfont --face <font.ttf> --recipe <Name.json> [--texts <file>...] -o <dir>
//     writes <dir>/<Name>.png (the glyph page, packed into an atlas as the region <Name>) and
//     <dir>/<Name>.xml (its descriptor). The glyph set is printable ASCII plus every character
//     of the text files (the shipped language files) and of the recipe's "chars". Any bad input
//     fails with its file name.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "atlas/PngFile.h"
#include "common/ContentFile.h"
#include "fonts/BitmapFontBuilder.h"
#include "fonts/FontRecipe.h"

namespace {

int failed(const std::string& message) {
    std::fprintf(stderr, "bmfont: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string face, recipePath, outDir;
    std::vector<std::string> texts;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--face" && i + 1 < argc)
            face = argv[++i];
        else if (arg == "--recipe" && i + 1 < argc)
            recipePath = argv[++i];
        else if (arg == "-o" && i + 1 < argc)
            outDir = argv[++i];
        else if (arg == "--texts") {
            while (i + 1 < argc && argv[i + 1][0] != '-') texts.push_back(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: bmfont --face <font.ttf> --recipe <Name.json> [--texts <file>...] -o <dir>\n");
            return 2;
        }
    }
    if (face.empty() || recipePath.empty() || outDir.empty()) return failed("--face, --recipe and -o are required");

    std::string name = std::filesystem::path(recipePath).stem().string();
    std::filesystem::path png = std::filesystem::path(outDir) / (name + ".png");
    std::filesystem::path xml = std::filesystem::path(outDir) / (name + ".xml");
    std::error_code ec;
    std::filesystem::remove(png, ec);
    std::filesystem::remove(xml, ec);

    std::string error;
    bmfont::FontRecipe recipe;
    if (!bmfont::FontRecipe::load(recipePath, recipe, &error)) return failed(error);
    std::set<char32_t> chars = bmfont::BitmapFontBuilder::asciiSet();
    chars.merge(bmfont::BitmapFontBuilder::codePoints(recipe.chars));
    for (const auto& path : texts) {
        std::string text;
        if (!content::ContentFile::read(path, text, &error)) return failed(error);
        for (char32_t c : bmfont::BitmapFontBuilder::codePoints(text)) chars.insert(c);
    }

    bmfont::BitmapFontBuilder::Result result;
    std::string skipped;
    if (!bmfont::BitmapFontBuilder::build(face, name, recipe, chars, result, &skipped, &error)) return failed(error);
    if (!skipped.empty()) std::fprintf(stderr, "bmfont: %s: the face has no glyph for %s\n", name.c_str(), skipped.c_str());

    if (!atlas::PngFile::write(png.string(), result.page, &error) ||
        !content::ContentFile::write(xml.string(), result.descriptor, &error))
        return failed(error);
    return 0;
}
