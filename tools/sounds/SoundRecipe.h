// A synthesised sound, read from its JSON recipe:
//   {"length": 1.5,            seconds of the sound (of one turn of a loop)
//    "loop": false,            true: layers wrap around the length and the seam is cross-faded
//    "peak": 0.8,              the loudest sample after normalising (0.1 to 0.95)
//    "tempo": 120,             beats per minute for "notes"
//    "layers": [{
//      "wave": "sine" | "triangle" | "square" | "saw" | "noise",
//      "start": 0, "duration": 0.3,          seconds; the duration defaults to the rest of the sound
//      "freq": 440, "to": 220,               Hz, gliding to "to" over the duration
//      "notes": "C5/1 E5/0.5 -/0.5 C4+G4/2", instead of freq: notes (chords with +, rests as -)
//                                            with their lengths in beats, one after the other
//      "partials": [[1, 1], [2.76, 0.4]],    frequency ratio and gain of each partial (default [[1, 1]])
//      "attack": 0.005, "release": 0.05,     linear ramps in seconds at both ends of each event
//      "decay": 0,                           exponential fall per second after the attack
//      "gain": 1,
//      "vibrato": {"rate": 5, "depth": 0.01},  relative frequency swing
//      "tremolo": {"rate": 3, "depth": 0.5},   amplitude swing
//      "lowpass": 3000, "highpass": 200,      filter cut-offs in Hz
//      "repeat": {"count": 4, "every": 0.25, "jitter": 0.05, "pitch": 0.1},
//                                            copies every "every" seconds, start and pitch spread
//      "seed": 1}]}                          of the noise and the spread
#pragma once

#include <string>
#include <vector>

namespace synth {

struct SoundRecipe {
    enum class Wave { Sine, Triangle, Square, Saw, Noise };
    struct Note {
        double beat = 0, beats = 0;
        std::vector<double> freqs;  // empty for a rest
    };
    struct Layer {
        Wave wave = Wave::Sine;
        double start = 0, duration = -1;
        double freq = 440, to = -1;
        std::vector<Note> notes;
        std::vector<std::pair<double, double>> partials{{1, 1}};
        double attack = 0.005, release = 0.02, decay = 0, gain = 1;
        double vibratoRate = 0, vibratoDepth = 0, tremoloRate = 0, tremoloDepth = 0;
        double lowpass = 0, highpass = 0;
        int repeatCount = 1;
        double repeatEvery = 0, repeatJitter = 0, repeatPitch = 0;
        unsigned seed = 1;
    };
    double length = 0;
    bool loop = false;
    double peak = 0.8;
    double tempo = 120;
    std::vector<Layer> layers;

    // False with "<file>: <reason>" for a file that is missing, not JSON or breaks the format.
    static bool load(const std::string& path, SoundRecipe& out, std::string* error);
    static bool parse(const std::string& text, SoundRecipe& out, std::string* reason);
    // "A4" 440 Hz; sharps as "C#5", flats as "Bb3". 0 for a text that is not a note.
    static double noteFrequency(const std::string& name);
};

}  // namespace synth
