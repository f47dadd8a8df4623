/*
 * Synthesises sounds from the definitions in the "sounds" folder. Named loads a recipe once and
 * keeps it, and Render turns it into one buffer of stereo samples. ForEachTone lays out the tones
 * of a voice for AddVoice to mix and, when the recipe does not loop, for Length to measure, so the
 * buffer fits what goes into it. RenderTone makes a tone in mono, AddVoice pans it into the mix,
 * and echoes and the scaling to the final volume come last, over the whole mix.
 */
#include "engine/audio/recipe.h"

#include <map>
#include <sstream>

#include "engine/assets/definitions.h"
#include "engine/base/random.h"

namespace engine {
namespace {

using Voice = Recipe::Voice;

constexpr int kAudibleEchoes = 4;
/// Every tone fades out over at most this long, so that none ends in a click.
constexpr float kReleaseSeconds = 0.08f;
constexpr float kTurn = 2 * kPi;

struct Library {
    Library() { definitions.AddFolder("sounds"); }

    Definitions definitions;
    std::map<std::string, Recipe, std::less<>> recipes;
};

Library& TheLibrary() {
    static Library library;
    return library;
}

/// Reads "C4", "F#5" or "Bb2".
float NoteHertz(std::string_view name, const Value& where) {
    // A letter's position in this string is its number of semitones above C, so D is 2 and A is 9.
    // An empty name looks up "?", which is not there.
    const std::size_t letter = std::string_view("C D EF G A B").find(name.empty() ? '?' : name[0]);
    const bool altered = name.size() == 3 && (name[1] == '#' || name[1] == 'b');
    if (letter == name.npos || name.size() != (altered ? 3u : 2u) || name.back() < '0' || name.back() > '8')
        where.Fail(fmt::format("\"{}\" is not a note", name));
    const int semitone = (name.back() - '0') * 12 + static_cast<int>(letter) + (!altered ? 0 : name[1] == '#' ? 1 : -1);
    constexpr int kConcertA = 4 * 12 + 9;
    // A4 is semitone 57 and gives 440. C4 is 48, nine lower, and gives about 261.6.
    return 440 * std::exp2(static_cast<float>(semitone - kConcertA) / 12);
}

/// Each tone of a voice in turn: when it starts, its pitch and how long it lasts.
void ForEachTone(const Voice& voice, const auto& play) {
    if (voice.notes.steps == 0) {
        for (int i = 0; i < voice.repeat; ++i)
            play(voice.at + static_cast<float>(i) * voice.step, voice.pitch, voice.length);
        return;
    }
    for (int i = 0; i < voice.repeat; ++i) {
        for (const Notes::Note& note : voice.notes.notes) {
            play(voice.at + static_cast<float>(i * voice.notes.steps + note.step) * voice.step, note.hertz,
                 std::max(voice.length, static_cast<float>(note.steps) * voice.step));
        }
    }
}

float Oscillate(Waveform wave, double turns) {
    const auto phase = static_cast<float>(turns - std::floor(turns));
    return wave == Waveform::Sine ? std::sin(phase * kTurn) : 1 - 4 * std::abs(phase - 0.5f);
}

/// One pole of a low-pass filter.
struct Smoother {
    float Next(float input, float hertz, float secondsPerSample) {
        return level += (input - level) * std::min(1.0f, kTurn * hertz * secondsPerSample);
    }

    float level = 0;
};

std::vector<float> RenderTone(const Voice& voice, float hertz, float seconds, float secondsPerSample) {
    std::vector<float> samples(static_cast<std::size_t>(seconds / secondsPerSample));
    Generator noise;
    Smoother first, second, rumble;
    double turns = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float t = static_cast<float>(i) * secondsPerSample;
        const float bend = voice.bend.IsEmpty() ? 1 : voice.bend.Evaluate(t);
        const float wobble = voice.vibrato.y == 0 ? 1 : 1 + voice.vibrato.y * std::sin(kTurn * voice.vibrato.x * t);
        // The phase is summed step by step rather than worked out from t, so that bend and vibrato
        // change the speed of the wave without making it jump.
        turns += hertz * bend * wobble * secondsPerSample;

        const float fade = voice.decay > 0 ? std::exp(-t / voice.decay) : 1;
        float sample = voice.wave == Waveform::Noise ? noise.Range(-1.0f, 1.0f) : Oscillate(voice.wave, turns);
        // Each partial dies away faster than the one before: the first is scaled by fade, the
        // second by its square, and the whole sample by fade once more below.
        float overtoneFade = 1;
        for (const Vec2 partial : voice.partials)
            sample += partial.y * (overtoneFade *= fade) * Oscillate(Waveform::Sine, turns * partial.x);

        if (!voice.lowpass.IsEmpty()) {
            const float cutoff = voice.lowpass.Evaluate(t);
            sample = second.Next(first.Next(sample, cutoff, secondsPerSample), cutoff, secondsPerSample);
        }
        // Taking away the low-passed signal leaves the highs. At a highpass of 0 the smoother
        // stays at zero and the sample is unchanged.
        sample -= rumble.Next(sample, voice.highpass, secondsPerSample);
        // A tone of 1 second fades out over its last 0.08, but one of 0.1 over its last 0.05, so
        // the release never takes more than half.
        const float release = (seconds - t) / std::min(kReleaseSeconds, seconds / 2);
        samples[i] = sample * fade * std::min({1.0f, t / std::max(voice.attack, 1e-4f), release});
    }
    return samples;
}

/// Whatever runs past the end wraps round to the beginning.
void AddVoice(std::vector<Vec2>& mix, const Voice& voice, float secondsPerSample) {
    const Vec2 gain = voice.volume * Vec2(std::min(1.0f, 1 - voice.pan), std::min(1.0f, 1 + voice.pan));
    // A tune repeats a few tones many times, and each is rendered once.
    std::map<std::pair<float, float>, std::vector<float>> tones;
    ForEachTone(voice, [&](float start, float hertz, float seconds) {
        std::vector<float>& tone = tones[{hertz, seconds}];
        if (tone.empty()) tone = RenderTone(voice, hertz, seconds, secondsPerSample);
        std::size_t at = static_cast<std::size_t>(start / secondsPerSample) % mix.size();
        for (const float sample : tone) {
            mix[at] += gain * sample;
            if (++at == mix.size()) at = 0;
        }
    });
}

void AddEchoes(std::vector<Vec2>& mix, std::size_t gap, float share, bool wraps) {
    const std::vector<Vec2> dry = mix;
    Vec2 gain(1, 0.5f);
    for (std::size_t echo = 1; echo <= kAudibleEchoes; ++echo) {
        // The louder side swaps with each echo. With a share of 0.5 the gains are (0.25, 0.5),
        // then (0.25, 0.125).
        gain = Vec2(gain.y, gain.x) * share;
        for (std::size_t from = 0, to = echo * gap; from < dry.size() && (wraps || to < mix.size()); ++from, ++to) {
            if (to >= mix.size()) to %= mix.size();
            mix[to] += dry[from] * gain;
        }
    }
}

}  // namespace

void Notes::Read(const Value& value, const Loader& loader) {
    if (value.IsList()) {
        for (const Value& phrase : value.Items()) Read(phrase, loader);
        return;
    }
    std::istringstream words(value.Text());
    for (std::string word; words >> word;) {
        if (word == "|") continue;
        if (word == "-") {
            // Lengthens every note that ends at this step, so a whole chord is held: "C4+E4 -"
            // gives two notes of two steps. After a "." no note ends here, and the step stays
            // silent.
            for (auto note = notes.rbegin(); note != notes.rend() && note->step + note->steps == steps; ++note)
                ++note->steps;
        } else if (word != ".") {
            std::istringstream chord(word);
            for (std::string name; std::getline(chord, name, '+');) notes.push_back({steps, 1, NoteHertz(name, value)});
        }
        ++steps;
    }
}

const Recipe& Recipe::Named(std::string_view name) {
    Library& library = TheLibrary();
    if (const auto known = library.recipes.find(name); known != library.recipes.end()) return known->second;
    const Value& definition = library.definitions.Get(name);
    Recipe recipe;
    LoadValue(recipe, definition);
    if (recipe.Length() <= 0) definition.Fail(fmt::format("the sound \"{}\" has no length", name));
    // A map does not move its entries, so the reference outlasts later additions. A recipe that
    // throws above is not stored, and the next call reads it afresh.
    return library.recipes.emplace(name, std::move(recipe)).first->second;
}

bool Recipe::Exists(std::string_view name) {
    return TheLibrary().definitions.Contains(name);
}

std::vector<std::string> Recipe::Names() {
    std::vector<std::string> names = TheLibrary().definitions.Names();
    std::erase_if(names, [](const std::string& name) { return name.starts_with('_'); });
    return names;
}

float Recipe::Length() const {
    float length = 0;
    for (const Voice& voice : voices) {
        if (loop) {
            // A loop lasts as long as its written steps, and tones that ring longer wrap round in
            // AddVoice. From 0, 16 steps of 0.125 seconds played twice make 4 seconds.
            length = std::max(length, voice.at + static_cast<float>(voice.notes.steps * voice.repeat) * voice.step);
        } else {
            ForEachTone(voice, [&](float start, float, float seconds) { length = std::max(length, start + seconds); });
        }
    }
    return loop ? length : length + kAudibleEchoes * echo.x;
}

std::vector<Vec2> Recipe::Render(float pitch) const {
    const float secondsPerSample = pitch / kSampleRate;
    // Pitch stretches the time between samples, so pitch 2 gives about half as many. The extra
    // sample keeps the mix from being empty, since AddVoice takes a remainder by its size.
    std::vector<Vec2> mix(static_cast<std::size_t>(Length() / secondsPerSample) + 1, Vec2(0));
    for (const Voice& voice : voices) AddVoice(mix, voice, secondsPerSample);
    if (echo.y > 0) AddEchoes(mix, static_cast<std::size_t>(echo.x / secondsPerSample), echo.y, loop);

    // Starting above zero keeps a silent mix from being divided by zero.
    float peak = 1e-6f;
    for (const Vec2 sample : mix) peak = std::max({peak, std::abs(sample.x), std::abs(sample.y)});
    for (Vec2& sample : mix) sample *= volume / peak;
    return mix;
}

}  // namespace engine
