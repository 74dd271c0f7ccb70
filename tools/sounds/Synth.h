// Renders a sound recipe to mono samples at 44100 Hz, normalised to the recipe's peak.
#pragma once

#include <string>
#include <vector>

#include "sounds/SoundRecipe.h"

namespace synth {

class Synth {
public:
    static constexpr int RATE = 44100;
    static std::vector<float> render(const SoundRecipe& recipe);
    // 16-bit PCM mono WAV. False with "<file>: <reason>" when it cannot be written.
    static bool writeWav(const std::string& path, const std::vector<float>& samples, std::string* error);
};

}  // namespace synth
