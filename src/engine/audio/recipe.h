#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/curve.h"

namespace engine {

inline constexpr int kSampleRate = 44100;

enum class Waveform { Sine, Triangle, Noise };
ENGINE_ENUM_NAMES(Waveform, "sine", "triangle", "noise");

/// A tune on a grid of steps: "C4 E4 G4+C5 - . |". A dash holds the note before, a dot rests, a plus makes a chord and
/// bar lines are only for the eye. It may be written as a list of phrases.
struct Notes {
    struct Note {
        int step = 0;
        int steps = 1;
        float hertz = 0;
    };

    void Read(const Value& value, const Loader& loader);

    std::vector<Note> notes;
    int steps = 0;
};

/// A sound or a piece of music, as content/sounds/ describes it (docs/content.md).
struct Recipe {
    /// One instrument, playing one tone or a tune.
    struct Voice {
        void Fields(auto& field) {
            field("wave", wave);
            field("partials", partials);
            field("pitch", pitch);
            field("bend", bend);
            field("vibrato", vibrato);
            field("lowpass", lowpass);
            field("highpass", highpass);
            field("attack", attack);
            field("decay", decay);
            field("length", length);
            field("volume", volume);
            field("pan", pan);
            field("at", at);
            field("notes", notes);
            field("step", step);
            field("repeat", repeat);
        }

        Waveform wave = Waveform::Sine;
        List<Vec2> partials;  ///< Overtones: a multiple of the pitch, and a share of the volume. High ones die first.
        float pitch = 440;
        Curve bend;      ///< Multiplies the pitch, over the seconds of a tone.
        Vec2 vibrato{};  ///< Hertz, and depth as a share of the pitch.
        Curve lowpass;   ///< Hertz, over the seconds of a tone.
        float highpass = 0;
        float attack = 0.004f;
        float decay = 0;   ///< Seconds in which it falls to a third; zero sustains.
        float length = 0;  ///< Of each tone; a note that is held lasts at least as long as it is written.
        float volume = 1;
        float pan = 0;
        float at = 0;
        Notes notes;
        float step = 0.1f;
        int repeat = 1;
    };

    /// Throws `ContentError` for a faulty recipe, or when there is none of that name.
    static const Recipe& Named(std::string_view name);
    static bool Exists(std::string_view name);
    static std::vector<std::string> Names();

    /// In seconds. Nothing is rendered to know it.
    float Length() const;
    /// Left and right samples at `kSampleRate`, peaking at `volume`. A higher `pitch` also plays faster.
    std::vector<Vec2> Render(float pitch = 1) const;

    void Fields(auto& field) {
        field("voices", voices);
        field("volume", volume);
        field("echo", echo);
        field("loop", loop);
    }

    List<Voice> voices;
    float volume = 0.4f;
    Vec2 echo{};  ///< Seconds apart, and the share that comes back, from the other side each time.
    /// Ends with its last step, and what rings on from there sounds over its beginning.
    bool loop = false;
};

}  // namespace engine
