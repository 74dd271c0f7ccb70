/*
 * Turns the text of a JSON recipe into a checked SoundRecipe and stops at the first problem, with
 * a reason that names the field. load reads the file and hands its text to parse, which checks the
 * root fields before it gives each layer to parseLayer; a layer's note text goes on through
 * parseNotes and noteFrequency. The Reader carries the caller's reason string and the path of the
 * current object down these calls, so a nested check reports into the same string. Optional fields
 * that are absent keep the defaults of the structs.
 */
#include "sounds/SoundRecipe.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "common/ContentFile.h"

namespace synth {

namespace {

using nlohmann::json;

// Checks the fields of one JSON object. The prefix is the object's path with its closing dot, such
// as "layers[2].", and is empty for the root.
struct Reader {
    std::string* reason;
    std::string prefix;

    // Returns false in every case, so that a check can return it directly. An empty field means
    // the object itself: "layers[2]." loses its dot and gives "layers[2]: a layer is an object".
    bool fail(const std::string& field, const std::string& why) {
        std::string where = prefix + field;
        if (!where.empty() && where.back() == '.') where.pop_back();
        if (reason) *reason = where.empty() ? why : where + ": " + why;
        return false;
    }
    // Refuses unknown keys, since a misspelt optional field would otherwise leave its default in
    // force without a word. The value must already be known to be an object.
    bool only(const json& object, std::initializer_list<const char*> keys) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool found = false;
            for (auto k : keys) found = found || it.key() == k;
            if (!found) return fail(it.key(), "unknown field");
        }
        return true;
    }
    // Leaves out untouched when an optional key is absent, which is how the struct's default
    // survives. Both limits are allowed values.
    bool number(const json& object, const char* key, double low, double high, double& out, bool required = false) {
        if (!object.contains(key)) return required ? fail(key, "missing") : true;
        const json& v = object[key];
        if (!v.is_number()) return fail(key, "not a number");
        double d = v.get<double>();
        if (!(d >= low && d <= high)) {
            std::ostringstream why;
            why << "out of range (" << low << " to " << high << ")";
            return fail(key, why.str());
        }
        out = d;
        return true;
    }
};

// Places the notes one after the other by summing their lengths: "C5/1 E5/0.5 -/0.5 C4+G4/2"
// starts them at beats 0, 1, 1.5 and 2.
bool parseNotes(const std::string& text, std::vector<SoundRecipe::Note>& out, std::string& why) {
    std::istringstream in(text);
    std::string token;
    double beat = 0;
    while (in >> token) {
        auto slash = token.find('/');
        if (slash == std::string::npos) {
            why = "\"" + token + "\" has no length (write it as NOTE/BEATS)";
            return false;
        }
        SoundRecipe::Note note;
        note.beat = beat;
        try {
            note.beats = std::stod(token.substr(slash + 1));
        } catch (...) {
            // std::stod throws for a text that is no number; a length of 0 sends it to the same
            // refusal as a bad number.
            note.beats = 0;
        }
        // Written as a negation so that "nan", which std::stod accepts, is refused too.
        if (!(note.beats > 0 && note.beats <= 64)) {
            why = "\"" + token + "\" has no length in beats above 0";
            return false;
        }
        std::string pitches = token.substr(0, slash);
        // A rest keeps its frequencies empty but is still added, and its length still moves the
        // beat on.
        if (pitches != "-") {
            std::istringstream chord(pitches);
            std::string name;
            while (std::getline(chord, name, '+')) {
                double f = SoundRecipe::noteFrequency(name);
                if (f <= 0) {
                    why = "\"" + name + "\" is not a note";
                    return false;
                }
                note.freqs.push_back(f);
            }
        }
        out.push_back(note);
        beat += note.beats;
    }
    if (out.empty()) {
        why = "no notes";
        return false;
    }
    return true;
}

bool parseLayer(const json& j, SoundRecipe::Layer& layer, Reader r) {
    if (!j.is_object()) return r.fail("", "a layer is an object");
    if (!r.only(j, {"wave", "start", "duration", "freq", "to", "notes", "partials", "attack", "release", "decay", "gain",
                    "vibrato", "tremolo", "lowpass", "highpass", "repeat", "seed"}))
        return false;
    if (!j.contains("wave") || !j["wave"].is_string()) return r.fail("wave", "missing");
    std::string wave = j["wave"];
    if (wave == "sine") layer.wave = SoundRecipe::Wave::Sine;
    else if (wave == "triangle") layer.wave = SoundRecipe::Wave::Triangle;
    else if (wave == "square") layer.wave = SoundRecipe::Wave::Square;
    else if (wave == "saw") layer.wave = SoundRecipe::Wave::Saw;
    else if (wave == "noise") layer.wave = SoundRecipe::Wave::Noise;
    else return r.fail("wave", "\"" + wave + "\" is not sine, triangle, square, saw or noise");
    // The lower limits keep given values apart from the defaults that mean "not given": -1 for
    // duration and to, 0 for the filters. They also keep freq above 0, which the glide ratio to /
    // freq needs.
    if (!r.number(j, "start", 0, 600, layer.start) || !r.number(j, "duration", 0.001, 600, layer.duration) ||
        !r.number(j, "freq", 1, 20000, layer.freq) || !r.number(j, "to", 1, 20000, layer.to) ||
        !r.number(j, "attack", 0, 60, layer.attack) || !r.number(j, "release", 0, 60, layer.release) ||
        !r.number(j, "decay", 0, 1000, layer.decay) || !r.number(j, "gain", 0, 10, layer.gain) ||
        !r.number(j, "lowpass", 10, 20000, layer.lowpass) || !r.number(j, "highpass", 10, 20000, layer.highpass))
        return false;
    if (j.contains("seed")) {
        // Refuses -1 and also 1.0, which JSON reads as a floating-point number.
        if (!j["seed"].is_number_unsigned()) return r.fail("seed", "a whole number 0 or above");
        layer.seed = j["seed"].get<unsigned>();
    }
    if (j.contains("notes")) {
        if (!j["notes"].is_string()) return r.fail("notes", "a text of notes");
        if (j.contains("freq") || j.contains("to")) return r.fail("notes", "cannot go with freq or to");
        std::string why;
        if (!parseNotes(j["notes"], layer.notes, why)) return r.fail("notes", why);
    }
    if (j.contains("partials")) {
        const json& p = j["partials"];
        if (!p.is_array() || p.empty()) return r.fail("partials", "a list of [ratio, gain] pairs");
        // The default partial [1, 1] has to go first, or it would sound along with the listed
        // ones.
        layer.partials.clear();
        for (const auto& pair : p) {
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number() || !pair[1].is_number() ||
                pair[0].get<double>() <= 0 || pair[0].get<double>() > 64)
                return r.fail("partials", "a list of [ratio, gain] pairs with ratios above 0 up to 64");
            layer.partials.emplace_back(pair[0].get<double>(), pair[1].get<double>());
        }
    }
    for (const char* key : {"vibrato", "tremolo"}) {
        if (!j.contains(key)) continue;
        const json& m = j[key];
        // Extends the path, so that a missing rate is reported as "layers[0].vibrato.rate:
        // missing".
        Reader sub{r.reason, r.prefix + key + "."};
        if (!m.is_object()) return r.fail(key, "an object with rate and depth");
        double rate = 0, depth = 0;
        if (!sub.only(m, {"rate", "depth"}) || !sub.number(m, "rate", 0.01, 100, rate, true) ||
            !sub.number(m, "depth", 0, 1, depth, true))
            return false;
        (std::string(key) == "vibrato" ? layer.vibratoRate : layer.tremoloRate) = rate;
        (std::string(key) == "vibrato" ? layer.vibratoDepth : layer.tremoloDepth) = depth;
    }
    if (j.contains("repeat")) {
        const json& m = j["repeat"];
        Reader sub{r.reason, r.prefix + "repeat."};
        if (!m.is_object()) return r.fail("repeat", "an object with count and every");
        double count = 1;
        // With pitch at most 0.9, the factor 1 plus or minus pitch stays at 0.1 or above, so no
        // copy's frequency reaches 0.
        if (!sub.only(m, {"count", "every", "jitter", "pitch"}) || !sub.number(m, "count", 1, 1000, count, true) ||
            !sub.number(m, "every", 0, 600, layer.repeatEvery, true) || !sub.number(m, "jitter", 0, 600, layer.repeatJitter) ||
            !sub.number(m, "pitch", 0, 0.9, layer.repeatPitch))
            return false;
        // Drops the fraction: a count of 2.7 gives 2 copies.
        layer.repeatCount = static_cast<int>(count);
    }
    return true;
}

}  // namespace

// Numbers the semitones as MIDI does and tunes them from A4. A4 gives 12 * 5 + 9 = 69, so 440 Hz;
// C4 gives 60, about 261.6 Hz.
double SoundRecipe::noteFrequency(const std::string& name) {
    static const int offsets[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return 0;
    int semitone = offsets[name[0] - 'A'];
    std::size_t i = 1;
    // A flat may leave the octave: Cb4 gives 59, the same as B3.
    if (name[i] == '#') ++semitone, ++i;
    else if (name[i] == 'b') --semitone, ++i;
    // Exactly one character, the octave digit, must be left. The length is tested first, so "C#"
    // is refused before the missing digit is read.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return 0;
    int octave = name[i] - '0';
    int midi = 12 * (octave + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Leaves out as it was when the text is not a JSON object; after a later failure it may be partly
// filled, so use it only on true.
bool SoundRecipe::parse(const std::string& text, SoundRecipe& out, std::string* reason) {
    // The false makes the library return a discarded value for broken JSON instead of throwing.
    json root = json::parse(text, nullptr, false);
    Reader r{reason, ""};
    if (root.is_discarded() || !root.is_object()) return r.fail("", "not a JSON object");
    if (reason) reason->clear();
    out = SoundRecipe{};
    if (!r.only(root, {"length", "loop", "peak", "tempo", "layers"}) || !r.number(root, "length", 0.01, 600, out.length, true) ||
        !r.number(root, "peak", 0.1, 0.95, out.peak) || !r.number(root, "tempo", 20, 400, out.tempo))
        return false;
    if (root.contains("loop")) {
        if (!root["loop"].is_boolean()) return r.fail("loop", "true or false");
        out.loop = root["loop"];
    }
    if (!root.contains("layers") || !root["layers"].is_array() || root["layers"].empty())
        return r.fail("layers", "a list of at least one layer");
    for (std::size_t i = 0; i < root["layers"].size(); ++i) {
        Layer layer;
        if (!parseLayer(root["layers"][i], layer, Reader{reason, "layers[" + std::to_string(i) + "]."})) return false;
        // Needs the length read above. A start equal to the length is refused as well, so some of
        // the sound is left for a layer without a duration.
        if (layer.start >= out.length) return r.fail("layers[" + std::to_string(i) + "].start", "after the end of the sound");
        out.layers.push_back(std::move(layer));
    }
    return true;
}

bool SoundRecipe::load(const std::string& path, SoundRecipe& out, std::string* error) {
    std::string text, reason;
    if (!content::ContentFile::read(path, text, error)) return false;
    // The reason goes to a local string first, so that the path can be put before it.
    if (!parse(text, out, &reason)) {
        if (error) *error = path + ": " + reason;
        return false;
    }
    return true;
}

}  // namespace synth
