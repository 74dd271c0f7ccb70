// synth: renders a sound recipe to a WAV file (the build encodes it to MP3 with lame).
//   synth <recipe.json> <out.wav>
// A bad recipe fails with its file name and the reason, and leaves no output.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "sounds/SoundRecipe.h"
#include "sounds/Synth.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: synth <recipe.json> <out.wav>\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::remove(argv[2], ec);
    std::string error;
    synth::SoundRecipe recipe;
    if (!synth::SoundRecipe::load(argv[1], recipe, &error) ||
        !synth::Synth::writeWav(argv[2], synth::Synth::render(recipe), &error)) {
        std::fprintf(stderr, "synth: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
