/*
 * Follows a sound from its JSON recipe to its samples: recipes are parsed, rendered and then
 * measured by peak, energy and the size of the step between samples. The first tests use recipes
 * written inline and need no files except a path that must not exist. The last two read the
 * recipes in SOUNDS_CONTENT_DIR and the WAV files in SOUNDS_BUILD_DIR, so those sounds must be
 * rendered before the tests run. The sample counts throughout assume 44100 samples per second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sounds/SoundRecipe.h"
#include "sounds/Synth.h"

namespace {

using synth::SoundRecipe;
using synth::Synth;

// A recipe that does not parse is recorded as a failure with its reason, but the test goes on with
// whatever r holds by then.
SoundRecipe recipe(const std::string& json) {
    SoundRecipe r;
    std::string reason;
    EXPECT_TRUE(SoundRecipe::parse(json, r, &reason)) << reason;
    return r;
}

// The largest absolute sample, and 0 for an empty vector.
double peak(const std::vector<float>& s) {
    double p = 0;
    for (float v : s) p = std::max(p, static_cast<double>(std::abs(v)));
    return p;
}

// The step across a loop's seam (last sample to first) against the largest step inside it.
void expectSeamless(const std::vector<float>& s, const std::string& name) {
    // ASSERT in a void helper leaves only this helper, so the calling test goes on. It also keeps
    // front() and back() from being called on an empty vector.
    ASSERT_GT(s.size(), 2u);
    double inside = 0;
    for (std::size_t i = 1; i < s.size(); ++i) inside = std::max(inside, static_cast<double>(std::abs(s[i] - s[i - 1])));
    // The bound comes from the sound itself: with a largest inner step of 0.2, ends at 0.5 and 0.1
    // differ by 0.4 and fail.
    EXPECT_LE(std::abs(s.front() - s.back()), inside) << name;
}

TEST(SoundRecipe, NamesNotes) {
    EXPECT_DOUBLE_EQ(SoundRecipe::noteFrequency("A4"), 440.0);
    // C5 lies three semitones above A4: 440 * 2^(3/12) = 523.251, so the tolerance only covers the
    // two written decimals.
    EXPECT_NEAR(SoundRecipe::noteFrequency("C5"), 523.25, 0.01);
    EXPECT_NEAR(SoundRecipe::noteFrequency("C#5"), SoundRecipe::noteFrequency("Db5"), 1e-9);
    EXPECT_NEAR(SoundRecipe::noteFrequency("A3"), 220.0, 1e-9);
    // Zero is the answer for a name that is no note, including one without an octave or with two
    // digits in it.
    for (const char* bad : {"H2", "A", "A10", "Ax4", ""}) EXPECT_EQ(SoundRecipe::noteFrequency(bad), 0) << bad;
}

TEST(SoundRecipe, RejectsBadRecipesWithTheField) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // The expected texts hold the path to the field. Layers count from zero, so the fault in the
    // second layer is reported as layers[1].
    Case cases[] = {
        {"nope", "not a JSON object"},
        {R"({"layers": [{"wave": "sine"}]})", "length: missing"},
        {R"({"length": 1})", "layers: a list of at least one layer"},
        {R"({"length": 1, "peak": 1.5, "layers": [{"wave": "sine"}]})", "peak: out of range"},
        {R"({"length": 1, "layers": [{"wave": "organ"}]})", "layers[0].wave: \"organ\" is not sine"},
        {R"({"length": 1, "layers": [{"wave": "sine"}, {"wave": "sine", "freq": -3}]})", "layers[1].freq: out of range"},
        {R"({"length": 1, "layers": [{"wave": "sine", "notes": "C5/1 X9/1"}]})", "layers[0].notes: \"X9\" is not a note"},
        {R"({"length": 1, "layers": [{"wave": "sine", "notes": "C5"}]})", "has no length"},
        {R"({"length": 1, "layers": [{"wave": "sine", "vibrato": {"rate": 5}}]})", "layers[0].vibrato.depth: missing"},
        {R"({"length": 1, "layers": [{"wave": "sine", "start": 2}]})", "layers[0].start: after the end"},
        {R"({"length": 1, "layers": [{"wave": "sine", "volume": 1}]})", "layers[0].volume: unknown field"},
    };
    for (const auto& c : cases) {
        SoundRecipe r;
        std::string reason;
        EXPECT_FALSE(SoundRecipe::parse(c.json, r, &reason)) << c.json;
        // The reason is searched for as a substring, so a case may give only part of the message.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.json << " gave: " << reason;
    }
    SoundRecipe r;
    std::string error;
    EXPECT_FALSE(SoundRecipe::load("/nonexistent/pop.json", r, &error));
    // load puts the path before the reason, and here the whole message must match.
    EXPECT_EQ(error, "/nonexistent/pop.json: cannot be read");
}

TEST(Synth, RendersItsLengthAtItsPeakWithoutClicks) {
    auto s = Synth::render(recipe(R"({"length": 0.5, "peak": 0.7, "layers": [
        {"wave": "square", "freq": 440, "attack": 0, "release": 0},
        {"wave": "noise", "start": 0.1, "duration": 0.2, "gain": 3}]})"));
    // 0.5 s * 44100 = 22050 samples.
    ASSERT_EQ(s.size(), 22050u);
    // The noise layer has a gain of 3, yet the result must peak at the recipe's 0.7.
    EXPECT_NEAR(peak(s), 0.7, 1e-6);
    // Even a layer that starts and stops at full strength fades in and out at the ends.
    EXPECT_EQ(s.front(), 0.0f);
    EXPECT_EQ(s.back(), 0.0f);
}

TEST(Synth, NotesFollowTheTempo) {
    // Two beats at 120 per minute: the second note starts at 0.5 s.
    auto s = Synth::render(recipe(R"({"length": 1, "tempo": 120, "layers": [
        {"wave": "sine", "notes": "A4/1 -/0.5 A4/0.5", "attack": 0, "release": 0}]})"));
    // Sum of squared samples from one time up to another, in seconds. The end must not pass the
    // end of s, as the index is not checked.
    auto energy = [&](double from, double to) {
        double e = 0;
        for (std::size_t i = static_cast<std::size_t>(from * 44100); i < static_cast<std::size_t>(to * 44100); ++i) e += s[i] * s[i];
        return e;
    };
    // A beat lasts 0.5 s here, so the first note fills 0 to 0.5 s, the rest 0.5 to 0.75 s and the
    // last note 0.75 to 1 s. Each window stays at least 0.01 s inside its part, away from the
    // changes.
    EXPECT_GT(energy(0.05, 0.45), 100);
    EXPECT_LT(energy(0.51, 0.74), 1e-6);
    EXPECT_GT(energy(0.76, 0.95), 50);
}

TEST(Synth, LoopsJoinWithoutASeam) {
    // A noise bed over the whole loop, and a note that rings past the end and wraps round.
    auto s = Synth::render(recipe(R"({"length": 2, "loop": true, "layers": [
        {"wave": "noise", "lowpass": 800, "attack": 0, "release": 0},
        {"wave": "triangle", "start": 1.8, "duration": 0.6, "freq": 330, "attack": 0.01, "release": 0.1}]})"));
    // The note ends at 1.8 + 0.6 = 2.4 s, but the loop must keep its 2 s, which is 88200 samples.
    ASSERT_EQ(s.size(), 88200u);
    expectSeamless(s, "loop");
    // The wrapped tail of the note sounds at the start.
    double head = 0;
    // 4410 samples are the first 0.1 s, well within the 0.4 s that the note runs past the end.
    for (std::size_t i = 0; i < 4410; ++i) head = std::max(head, static_cast<double>(std::abs(s[i])));
    EXPECT_GT(head, 0.2);
}

// The package's sounds, as rendered by the build before encoding.
std::vector<float> readWav(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> out;
    // A missing file reads as no bytes, so it also comes back empty and callers must test for
    // that.
    if (bytes.size() < 44) return out;
    // The header is skipped unread, and the rest is taken as 16-bit little-endian samples: the
    // bytes FF 7F give 32767, which becomes 1.0. A single odd byte at the end is dropped.
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) | (static_cast<std::uint8_t>(bytes[i + 1]) << 8)) /
                      32767.0f);
    return out;
}

TEST(BuiltSounds, AreShortLoudEnoughAndNeverClip) {
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SOUNDS_CONTENT_DIR)) {
        if (entry.path().extension() != ".json") continue;
        std::string name = entry.path().stem().string();
        SoundRecipe r;
        std::string error;
        ASSERT_TRUE(SoundRecipe::load(entry.path().string(), r, &error)) << error;
        // A recipe and its WAV share the file name without its extension.
        auto s = readWav(std::filesystem::path(SOUNDS_BUILD_DIR) / (name + ".wav"));
        ASSERT_FALSE(s.empty()) << name;
        EXPECT_LE(peak(s), 0.96) << name;
        EXPECT_GE(peak(s), 0.3) << name;
        // Loops must join at the seam and may have any length, while other sounds may last 4 s at
        // most.
        if (r.loop)
            expectSeamless(s, name);
        else
            EXPECT_LE(s.size(), 44100u * 4) << name << " is long for a sound effect";
        ++checked;
    }
    // Without this, a folder with no recipes would pass.
    EXPECT_GT(checked, 0);
}

TEST(BuiltSounds, TheSteamRunsOnPastTheOffsetItIsPlayedFrom) {
    // The ticking kill plays it from 2500 ms: a second of steam must remain after that.
    auto s = readWav(std::filesystem::path(SOUNDS_BUILD_DIR) / "008886006_steam.wav");
    // More than 132300 samples are needed, since the loop below reads up to that index.
    ASSERT_GT(s.size(), 44100u * 3);
    double tail = 0;
    // 2500 ms * 44.1 = 110250 is the first index, and half a second (22050 samples) is searched
    // from there.
    for (std::size_t i = 2500 * 441 / 10; i < 2500 * 441 / 10 + 44100 / 2; ++i) tail = std::max(tail, static_cast<double>(std::abs(s[i])));
    EXPECT_GT(tail, 0.3);
}

}  // namespace
