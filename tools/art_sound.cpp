/*
 * Turns JSON sound recipes into 16-bit mono WAV files. WriteSounds parses the list and hands each
 * recipe to Render, which lets Voice add its voices one by one into a shared buffer of doubles;
 * Wav then scales that buffer once and packs it. Levels are therefore settled only after the last
 * voice is mixed, and voices may sum past full scale on the way. Noise comes from a seed counted
 * up per sound, so the same list and name sets give the same samples on every run.
 */
#include "tools/art_sound.h"

#include <algorithm>
#include <boost/json.hpp>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <vector>

#include "tools/wav.h"

namespace farm_art {

namespace {

namespace json = boost::json;
constexpr int RATE = 22050;
constexpr double PI = 3.14159265358979;

// A value of the wrong type counts as missing, so a recipe falls back to defaults instead of
// failing.
double Num(const json::object& o, const char* key, double def) {
    if (auto* v = o.if_contains(key); v && v->is_number()) return v->to_number<double>();
    return def;
}

std::string Text(const json::object& o, const char* key, const char* def) {
    if (auto* v = o.if_contains(key); v && v->is_string()) return std::string(v->as_string());
    return def;
}

// One voice: `wave` sine, triangle, square, saw or noise from `at` for `length` seconds, its
// pitch gliding from `freq` to `to` (exponentially), shaped by `attack` and `release` (seconds)
// and `volume`; `vibrato` [rate, depth as a fraction of the pitch]; noise is low-passed at
// `cutoff` Hz. A voice with "notes" plays them one after the other, `step` seconds apart.
void Voice(const json::object& v, std::vector<double>& mix, unsigned& seed) {
    if (auto* notes = v.if_contains("notes"); notes && notes->is_array()) {
        const double step = Num(v, "step", 0.1);
        double at = Num(v, "at", 0);
        for (const auto& n : notes->as_array()) {
            if (!n.is_number()) continue;
            json::object one = v;
            // Without "notes" the copy takes the single-voice path below, which ends the
            // recursion.
            one.erase("notes");
            one["at"] = at;
            one["freq"] = n.to_number<double>();
            // Overrides the voice's own "to": each note glides relative to its own pitch, and
            // stays level at the default bend of 1.
            one["to"] = n.to_number<double>() * Num(v, "bend", 1);
            // Notes overlap by default: a step of 0.1 s gives 0.16 s notes, each ringing 0.06 s
            // into the next.
            if (!v.contains("length")) one["length"] = step * 1.6;
            Voice(one, mix, seed);
            at += step;
        }
        return;
    }
    const std::string wave = Text(v, "wave", "sine");
    const double at = Num(v, "at", 0), length = Num(v, "length", 0.2);
    // Pitches stay at 1 Hz or more because the glide divides by f0 and raises the ratio to a
    // power.
    const double f0 = std::max(1.0, Num(v, "freq", 440)), f1 = std::max(1.0, Num(v, "to", f0));
    const double attack = std::max(0.001, Num(v, "attack", 0.005)),
                 release = std::max(0.001, Num(v, "release", length * 0.6));
    const double volume = Num(v, "volume", 0.5), cutoff = Num(v, "cutoff", 4000);
    double vibRate = 0, vibDepth = 0;
    if (auto* vib = v.if_contains("vibrato"); vib && vib->is_array() && vib->as_array().size() == 2 &&
                                              vib->as_array()[0].is_number() &&
                                              vib->as_array()[1].is_number()) {
        vibRate = vib->as_array()[0].to_number<double>();
        vibDepth = vib->as_array()[1].to_number<double>();
    }
    const auto first = static_cast<std::size_t>(std::max(0.0, at) * RATE);
    const auto count = static_cast<std::size_t>(std::max(0.0, length) * RATE);
    // The buffer only grows, so a voice may outlast the recipe's "seconds" without cutting earlier
    // voices.
    if (mix.size() < first + count) mix.resize(first + count, 0);
    // Coefficient of a one-pole low-pass: a cutoff of 4000 Hz gives about 0.68, and a lower cutoff
    // follows the noise more slowly.
    const double alpha = 1 - std::exp(-2 * PI * cutoff / RATE);
    double phase = 0, low = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / RATE, k = t / std::max(1e-6, length);
        double f = f0 * std::pow(f1 / f0, k);
        if (vibRate > 0) f *= 1 + vibDepth * std::sin(2 * PI * vibRate * t);
        // Phase is accumulated in cycles, since computing it from t times a changing pitch would
        // bend the glide and vibrato.
        phase += f / RATE;
        phase -= std::floor(phase);
        double s = 0;
        // Any wave name not matched here, a misspelt one included, ends up as noise.
        if (wave == "sine")
            s = std::sin(2 * PI * phase);
        else if (wave == "triangle")
            s = 4 * std::fabs(phase - 0.5) - 1;
        else if (wave == "square")
            s = phase < 0.5 ? 0.7 : -0.7;
        else if (wave == "saw")
            s = (2 * phase - 1) * 0.8;
        else {  // noise, low-passed
            // Unsigned wrap-around is intended; the top 24 bits map to -1 up to just below 1. The
            // seed is a reference, so later noise voices of the sound continue the sequence.
            seed = seed * 1664525u + 1013904223u;
            const double white = static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2 - 1;
            low += alpha * (white - low);
            s = low * 1.6;
        }
        const double left = length - t;
        // The lower ramp wins. With length 0.2 and the default release of 0.12, the fade starts at
        // 0.08 s.
        const double env = std::min({1.0, t / attack, left / release});
        mix[first + i] += s * std::max(0.0, env) * volume;
    }
}

std::string Wav(const std::vector<double>& mix) {
    double peak = 0;
    for (double s : mix) peak = std::max(peak, std::fabs(s));
    // Quiet sounds are not boosted; a peak of 1.9 gets a gain of 0.5.
    const double gain = peak > 0.95 ? 0.95 / peak : 1;  // never clip
    std::string data;
    data.reserve(mix.size() * 2);
    for (double s : mix) {
        const auto v = static_cast<std::int16_t>(std::lround(s * gain * 32767));
        // WAV samples are little-endian, so the low byte goes first.
        data.push_back(static_cast<char>(v & 0xff));
        data.push_back(static_cast<char>((v >> 8) & 0xff));
    }
    return farm::tools::WavFile(data, RATE);
}

bool Render(const json::value& recipe, const std::filesystem::path& file, unsigned seed) {
    if (!recipe.is_object()) return false;
    const json::object& o = recipe.as_object();
    // "seconds" is a minimum length, itself at least 0.02 s (441 samples), which leaves a recipe
    // without voices as short silence.
    std::vector<double> mix(static_cast<std::size_t>(std::max(0.02, Num(o, "seconds", 0.05)) * RATE), 0);
    if (auto* voices = o.if_contains("voices"); voices && voices->is_array())
        for (const auto& v : voices->as_array())
            if (v.is_object()) Voice(v.as_object(), mix, seed);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << Wav(mix);
    return static_cast<bool>(out);
}

}  // namespace

std::size_t WriteSounds(const std::filesystem::path& list, const std::set<std::string>& animals,
                        const std::set<std::string>& placed, const std::filesystem::path& folder,
                        std::string& error) {
    std::ifstream in(list, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    boost::system::error_code ec;
    const json::value doc = json::parse(text.str(), ec);
    const json::value* sounds = !ec && doc.is_object() ? doc.as_object().if_contains("sounds") : nullptr;
    // An unopened file, malformed JSON and a missing section all end here, before the folder is
    // created.
    if (!in || !sounds || !sounds->is_object()) {
        error = list.string() + " has no \"sounds\" object";
        return 0;
    }
    std::filesystem::create_directories(folder);
    std::size_t written = 0;
    unsigned seed = 7;
    const json::object& all = sounds->as_object();
    for (const auto& [name, recipe] : all) {
        // This entry is only a template for the animals below; "placed" is also a fallback but
        // still gets its own file.
        if (std::string(name) == "animal_default") continue;
        if (Render(recipe, folder / (std::string(name) + ".wav"), seed += 101))
            ++written;
        else
            error = "cannot render " + std::string(name);
    }
    const auto fallBack = [&](const std::string& name, const char* fallback) {
        // A listed name was already handled by the loop above.
        if (all.contains(name)) return;
        if (const json::value* recipe = all.if_contains(fallback))
            if (Render(*recipe, folder / (name + ".wav"), seed += 101)) ++written;
    };
    for (const std::string& kind : animals) fallBack("animal_" + kind, "animal_default");
    for (const std::string& type : placed) fallBack("placed_" + type, "placed");
    return written;
}

}  // namespace farm_art
