/*
 * Renders a recipe into mono samples and writes them as a 16-bit WAV file. For each layer, render
 * asks events for the list of sounding spans, has renderEvent turn each into samples through
 * oscillators, filters and envelope, and adds them to one mix, which is scaled to the recipe's
 * peak at the end. One Random per layer, started from its seed, serves both steps, so the order of
 * the draws is part of the result: an added or moved draw changes how existing recipes sound.
 */
#include "sounds/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "common/ContentFile.h"

namespace synth {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// A small deterministic generator for noise and spreads.
struct Random {
    // A state of 0 would stay 0 for good under these shifts; the constants in the constructor give
    // seed 0 a non-zero start.
    std::uint64_t state;
    explicit Random(unsigned seed) : state(0x9E3779B97F4A7C15ull ^ (seed * 0xBF58476D1CE4E5B9ull + 1)) {}
    double next() {  // [0, 1)
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // The top 53 bits over 2^53 fit a double exactly, so the result cannot round up to 1.
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    }
    double symmetric() { return next() * 2 - 1; }
};

// Second-order filter (the usual cookbook low- and high-pass forms, Q = 0.707).
struct Biquad {
    // The defaults pass the input through unchanged. x1 to y2 hold the last two inputs and
    // outputs, so one filter serves one signal, from its first sample on.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    static Biquad make(double cutoff, bool high) {
        Biquad f;
        // Keeps the cut-off below half the sample rate, where sin(w) and with it alpha would fall
        // to 0.
        double w = kTwoPi * std::min(cutoff, Synth::RATE * 0.45) / Synth::RATE;
        double alpha = std::sin(w) / (2 * 0.7071), c = std::cos(w), a0 = 1 + alpha;
        if (high) {
            f.b0 = (1 + c) / 2 / a0, f.b1 = -(1 + c) / a0, f.b2 = (1 + c) / 2 / a0;
        } else {
            f.b0 = (1 - c) / 2 / a0, f.b1 = (1 - c) / a0, f.b2 = (1 - c) / 2 / a0;
        }
        f.a1 = -2 * c / a0, f.a2 = (1 - alpha) / a0;
        return f;
    }
    double step(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// Band-limited step correction for the square and saw waves.
double polyBlep(double t, double dt) {
    // t is the phase in turns and dt its step per sample. The correction is -1 at the jump, rises
    // to 0 one step after it, and climbs from 0 to 1 over the step before it. A saw at phase 0
    // thus gives -1 + 1 = 0, the middle of its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

double oscillator(SoundRecipe::Wave wave, double phase, double dt, Random& noise) {
    switch (wave) {
        case SoundRecipe::Wave::Sine: return std::sin(kTwoPi * phase);
        case SoundRecipe::Wave::Triangle: return 1 - 4 * std::abs(phase - 0.5);
        case SoundRecipe::Wave::Saw: return (2 * phase - 1) - polyBlep(phase, dt);
        case SoundRecipe::Wave::Square: {
            double v = phase < 0.5 ? 1 : -1;
            // The square jumps up at phase 0 and down at 0.5, so it needs two corrections of
            // opposite sign, the second shifted by half a turn.
            v += polyBlep(phase, dt);
            v -= polyBlep(std::fmod(phase + 0.5, 1.0), dt);
            return v;
        }
        case SoundRecipe::Wave::Noise: return noise.symmetric();
    }
    return 0;
}

// One sounding event: a layer's tone (or chord) over its own span.
struct Event {
    double start, duration;
    std::vector<double> freqs;  // start frequencies
    double glide;               // end / start frequency ratio
};

// Returns the event's samples counted from its own start; the caller places them in the sound.
std::vector<double> renderEvent(const SoundRecipe::Layer& layer, const Event& e, Random& random) {
    std::size_t n = static_cast<std::size_t>(std::max(1.0, std::round(e.duration * Synth::RATE)));
    std::vector<double> out(n, 0.0);
    // Noise has its own generator, so its many draws do not move the layer's. Seeding it with the
    // start in milliseconds gives repeats at different times different noise.
    Random noise(layer.seed * 7919u + static_cast<unsigned>(e.start * 1000));
    // Drawn even when the depths are 0, so that switching vibrato or tremolo on leaves the later
    // phases as they were.
    double vibratoPhase = random.next(), tremoloPhase = random.next();
    for (double f0 : e.freqs)
        for (const auto& [ratio, gain] : layer.partials) {
            double phase = random.next();
            for (std::size_t i = 0; i < n; ++i) {
                double t = static_cast<double>(i) / Synth::RATE;
                // Glides by equal ratios in equal times: from 440 to 220 Hz, the middle is at
                // about 311 Hz.
                double f = f0 * ratio * std::pow(e.glide, t / e.duration);
                if (layer.vibratoDepth > 0) f *= 1 + layer.vibratoDepth * std::sin(kTwoPi * (layer.vibratoRate * t + vibratoPhase));
                // The cap keeps the two ranges in polyBlep from overlapping.
                double dt = std::min(f / Synth::RATE, 0.49);
                out[i] += gain * oscillator(layer.wave, phase, dt, noise);
                // Adding up steps, rather than computing the phase from t, keeps the wave unbroken
                // while the frequency changes.
                phase += dt;
                phase -= std::floor(phase);
            }
            if (layer.wave == SoundRecipe::Wave::Noise) break;  // one noise per event, whatever the partials
        }
    if (layer.highpass > 0) {
        Biquad f = Biquad::make(layer.highpass, true);
        for (auto& v : out) v = f.step(v);
    }
    if (layer.lowpass > 0) {
        Biquad f = Biquad::make(layer.lowpass, false);
        for (auto& v : out) v = f.step(v);
    }
    // Each ramp gets at most half the event, so they never overlap: in 0.01 s, a release of 0.02
    // becomes 0.005.
    double attack = std::min(layer.attack, e.duration / 2), release = std::min(layer.release, e.duration / 2);
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / Synth::RATE;
        double a = layer.gain;
        if (attack > 0 && t < attack) a *= t / attack;
        if (release > 0 && t > e.duration - release) a *= std::max(0.0, (e.duration - t) / release);
        if (layer.decay > 0) a *= std::exp(-layer.decay * std::max(0.0, t - attack));
        // Only lowers the level: with a depth of 0.5 the factor swings between 0.5 and 1.
        if (layer.tremoloDepth > 0)
            a *= 1 - layer.tremoloDepth * 0.5 * (1 + std::sin(kTwoPi * (layer.tremoloRate * t + tremoloPhase)));
        out[i] *= a;
    }
    return out;
}

std::vector<Event> events(const SoundRecipe& recipe, const SoundRecipe::Layer& layer, Random& random) {
    std::vector<Event> base;
    double rest = recipe.length - layer.start;
    if (!layer.notes.empty()) {
        // Seconds per beat: at tempo 120 a beat is 0.5 s, so a note at beat 1.5 starts 0.75 s into
        // the layer.
        double beat = 60.0 / recipe.tempo;
        for (const auto& note : layer.notes) {
            if (note.freqs.empty()) continue;
            base.push_back({layer.start + note.beat * beat, note.beats * beat, note.freqs, 1});
        }
    } else {
        double duration = layer.duration > 0 ? layer.duration : rest;
        base.push_back({layer.start, duration, {layer.freq}, layer.to > 0 ? layer.to / layer.freq : 1});
    }
    std::vector<Event> all;
    for (int k = 0; k < layer.repeatCount; ++k)
        for (Event e : base) {
            // A single copy stays exact and draws nothing; among several, the first is spread too.
            if (k > 0 || layer.repeatCount > 1) {
                e.start += k * layer.repeatEvery + layer.repeatJitter * random.symmetric();
                // Jitter can push a start below 0, which could not become a sample index.
                e.start = std::max(0.0, e.start);
                // One shift for the whole chord keeps its intervals.
                double shift = 1 + layer.repeatPitch * random.symmetric();
                for (auto& f : e.freqs) f *= shift;
            }
            all.push_back(e);
        }
    return all;
}

}  // namespace

std::vector<float> Synth::render(const SoundRecipe& recipe) {
    const std::size_t n = static_cast<std::size_t>(std::round(recipe.length * RATE));
    // In a loop, a layer that lasts the whole sound (no notes, no duration) runs on for a tail
    // that is cross-faded into its start, so that the seam is smooth; every other event wraps
    // round from the end to the start.
    const std::size_t fade = recipe.loop ? std::min<std::size_t>(n / 4, RATE / 2) : 0;
    std::vector<double> mix(n, 0.0), bed(n + fade, 0.0);
    bool hasBed = false;
    for (const auto& layer : recipe.layers) {
        Random random(layer.seed);
        bool continuous = recipe.loop && layer.notes.empty() && layer.duration < 0 && layer.repeatCount == 1;
        for (auto e : events(recipe, layer, random)) {
            // The extra length fills the tail of the bed, from n to n + fade.
            if (continuous) e.duration += static_cast<double>(fade) / RATE;
            std::vector<double> sound = renderEvent(layer, e, random);
            std::size_t at = static_cast<std::size_t>(std::round(e.start * RATE));
            for (std::size_t i = 0; i < sound.size(); ++i) {
                std::size_t k = at + i;
                if (continuous) {
                    if (k < bed.size()) bed[k] += sound[i];
                } else if (recipe.loop) {
                    // An event longer than the loop wraps more than once and overlaps itself.
                    mix[k % n] += sound[i];
                } else if (k < n) {
                    mix[k] += sound[i];
                }
            }
            hasBed = hasBed || continuous;
        }
    }
    if (hasBed) {
        for (std::size_t i = 0; i < fade; ++i) {
            double w = static_cast<double>(i) / fade;
            // Sample 0 is wholly bed[n], the direct successor of the last sample bed[n - 1], so
            // the loop runs on unbroken; by the end of the fade the bed's own start has taken
            // over.
            bed[i] = bed[i] * w + bed[n + i] * (1 - w);
        }
        for (std::size_t i = 0; i < n; ++i) mix[i] += bed[i];
    }
    if (!recipe.loop) {
        // A short fade at both ends so that no sound starts or stops with a click.
        std::size_t edge = std::min<std::size_t>(n / 4, RATE / 200);
        for (std::size_t i = 0; i < edge; ++i) {
            double w = static_cast<double>(i) / edge;
            mix[i] *= w;
            mix[n - 1 - i] *= w;
        }
    }
    double peak = 0;
    for (double v : mix) peak = std::max(peak, std::abs(v));
    // Measured after the fades, so the loudest sample left ends at the recipe's peak: 2 with a
    // peak of 0.8 gives a scale of 0.4. Silence gets 0 instead of a division by zero.
    double scale = peak > 0 ? recipe.peak / peak : 0;
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<float>(mix[i] * scale);
    return out;
}

bool Synth::writeWav(const std::string& path, const std::vector<float>& samples, std::string* error) {
    // WAV numbers are little-endian; writing byte by byte gives that order on any machine.
    auto u32 = [](std::ofstream& o, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) o.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [](std::ofstream& o, std::uint16_t v) {
        o.put(static_cast<char>(v & 0xFF));
        o.put(static_cast<char>(v >> 8));
    };
    content::ContentFile::makeParent(path);
    {
        // Written under a temporary name; the block closes the stream before commit is called.
        std::ofstream o(content::ContentFile::temporary(path), std::ios::binary | std::ios::trunc);
        std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * 2);
        o.write("RIFF", 4);
        // The size that follows "RIFF" leaves out the first 8 bytes of the 44-byte header.
        u32(o, 36 + bytes);
        o.write("WAVEfmt ", 8);
        // The format block: 16 bytes long, PCM, one channel, sample rate, bytes per second, bytes
        // per frame, bits per sample.
        u32(o, 16);
        u16(o, 1);
        u16(o, 1);
        u32(o, RATE);
        u32(o, RATE * 2);
        u16(o, 2);
        u16(o, 16);
        o.write("data", 4);
        u32(o, bytes);
        for (float s : samples) {
            // Full scale is 32767 on both sides, so 0.8 becomes 26214 and -1 becomes -32767.
            long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0);
            u16(o, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
        }
        // A stream keeps its error state, so this one test covers the writes before it too.
        if (!o.flush()) {
            if (error) *error = path + ": cannot be written";
            return false;
        }
    }
    return content::ContentFile::commit(path, error);
}

}  // namespace synth
