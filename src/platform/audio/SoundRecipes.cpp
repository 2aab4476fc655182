/*
 * Describes each short sound effect as a list of synthesizer tones and renders such a list into a
 * clip. Small helpers build a tone and wrap it with a filter, a sweep or a pan; one function per
 * effect combines them with times in seconds and frequencies in Hz. Tones picks the list for a
 * recipe and transposes it, and Render sizes a buffer to fit, mixes the tones in and scales the
 * result to a common peak. Tone volumes therefore set the balance between the layers of one effect
 * rather than its final loudness.
 */
#include "platform/audio/SoundRecipes.h"

#include <cmath>

#include "platform/engine/Log.h"

namespace meadow {
namespace {

// Equal-tempered pitches used by the recipes (Hz).
constexpr double C4 = 261.63, E4 = 329.63, F4 = 349.23, Fs4 = 369.99, G4 = 392.00, B4 = 493.88;
constexpr double C5 = 523.25, E5 = 659.26, G5 = 783.99, B5 = 987.77;
constexpr double C6 = 1046.50, E6 = 1318.51, Gs6 = 1661.22, G6 = 1567.98, A6 = 1760.00, B6 = 1975.53;
constexpr double C7 = 2093.00, D7 = 2349.32, E7 = 2637.02;

Envelope Env(double attack, double decay, double sustain, double release) {
    return Envelope{attack, decay, sustain, release};
}

Tone Make(Waveform wave, double start, double duration, double frequency, double volume, Envelope env) {
    Tone t;
    t.wave = wave;
    t.start = start;
    t.duration = duration;
    t.frequency = frequency;
    t.volume = volume;
    t.envelope = env;
    return t;
}

// Takes the tone by value and returns the changed copy, as Swept and Panned do, so the helpers
// nest in one expression. Cutoffs are in Hz.
Tone Filtered(Tone t, FilterKind kind, double cutoff, double cutoffEnd = 0.0, double q = 0.707) {
    t.filter = Filter{kind, cutoff, cutoffEnd, q};
    return t;
}

Tone Swept(Tone t, double frequencyEnd) {
    t.frequencyEnd = frequencyEnd;
    return t;
}

Tone Panned(Tone t, double pan) {
    t.pan = pan;
    return t;
}

// A struck bell or glass: a fundamental with inharmonic partials that die faster.
void Bell(std::vector<Tone>& out, double start, double frequency, double volume, double ring, double pan,
          double partial = 2.76) {
    // Appends to the list, so several strikes can be layered. For G5 with a ring of 0.5 the
    // partials lie at about 2164 Hz for 0.25 seconds and 4234 Hz for 0.125 seconds; neither is a
    // whole multiple of 784 Hz, which gives the metallic colour.
    out.push_back(Panned(Make(Waveform::Sine, start, ring, frequency, volume, Env(0.002, ring, 0, 0.04)), pan));
    out.push_back(Panned(Make(Waveform::Sine, start, ring * 0.5, frequency * partial, volume * 0.35,
                              Env(0.001, ring * 0.5, 0, 0.03)), pan));
    out.push_back(Panned(Make(Waveform::Sine, start, ring * 0.25, frequency * 5.40, volume * 0.15,
                              Env(0.001, ring * 0.25, 0, 0.02)), pan));
}

// Two notes back to back: B5 for 0.06 seconds, then E6 from exactly that moment, ringing out. Each
// pairs a filtered square for the edge with a sine for the body, and the second adds a faint
// octave.
std::vector<Tone> Coin() {
    std::vector<Tone> t;
    t.push_back(Filtered(Make(Waveform::Square, 0.0, 0.06, B5, 0.22, Env(0.002, 0.05, 0.7, 0.012)),
                         FilterKind::LowPass, 5000));
    t.push_back(Make(Waveform::Sine, 0.0, 0.06, B5, 0.25, Env(0.002, 0.05, 0.7, 0.012)));
    t.push_back(Filtered(Make(Waveform::Square, 0.06, 0.34, E6, 0.22, Env(0.002, 0.34, 0, 0.02)),
                         FilterKind::LowPass, 6000, 2500));
    t.push_back(Make(Waveform::Sine, 0.06, 0.34, E6, 0.25, Env(0.002, 0.34, 0, 0.02)));
    t.push_back(Make(Waveform::Sine, 0.06, 0.2, E6 * 2, 0.08, Env(0.002, 0.2, 0, 0.02)));
    return t;
}

std::vector<Tone> Pop() {
    std::vector<Tone> t;
    // The quick rise from 260 to 900 Hz makes the pop; the triangle makes the same kind of sweep
    // an octave higher, and a very short noise burst marks the onset.
    t.push_back(Swept(Make(Waveform::Sine, 0.0, 0.07, 260, 0.7, Env(0.002, 0.08, 0, 0.02)), 900));
    t.push_back(Swept(Make(Waveform::Triangle, 0.0, 0.05, 520, 0.18, Env(0.002, 0.05, 0, 0.015)), 1800));
    t.push_back(Filtered(Make(Waveform::Noise, 0.0, 0.006, 1, 0.12, Env(0.001, 0.008, 0, 0.004)),
                         FilterKind::HighPass, 3000));
    return t;
}

std::vector<Tone> Tap() {
    std::vector<Tone> t;
    // Unlike the pop, the pitch falls, from 1400 to 900 Hz, under a brief click of band-passed
    // noise.
    t.push_back(Swept(Make(Waveform::Triangle, 0.0, 0.03, 1400, 0.45, Env(0.001, 0.035, 0, 0.01)), 900));
    t.push_back(Filtered(Make(Waveform::Noise, 0.0, 0.01, 1, 0.22, Env(0.001, 0.012, 0, 0.006)),
                         FilterKind::BandPass, 4000, 0, 1.5));
    return t;
}

std::vector<Tone> Whoosh() {
    std::vector<Tone> t;
    // Attack and decay add up to the duration (0.16 + 0.16 = 0.32), so the noise swells and fades
    // with no steady part. The second layer starts 0.02 later with an attack of 0.14, so both peak
    // at 0.16 and end at 0.32. Keep these sums when changing a time.
    Tone a = Filtered(Make(Waveform::Noise, 0.0, 0.32, 1, 0.9, Env(0.16, 0.16, 0, 0.05)),
                      FilterKind::BandPass, 400, 3500, 1.2);
    a.seed = 7;
    t.push_back(Panned(a, -0.3));
    Tone b = Filtered(Make(Waveform::Noise, 0.02, 0.30, 1, 0.35, Env(0.14, 0.16, 0, 0.05)),
                      FilterKind::LowPass, 700, 2200);
    // A seed different from the first layer's, so that the two sides are not tied to the same
    // noise.
    b.seed = 11;
    t.push_back(Panned(b, 0.3));
    return t;
}

std::vector<Tone> Fanfare() {
    std::vector<Tone> t;
    const double notes[] = {C5, E5, G5, C6};
    for (int i = 0; i < 4; ++i) {
        const bool last = i == 3;
        // Notes start at 0, 0.09, 0.18 and 0.27 seconds. The first three are held for 0.08, just
        // short of the next start, and the last rings for 0.34 with vibrato.
        const double start = 0.09 * i;
        const double hold = last ? 0.34 : 0.08;
        const Envelope env = last ? Env(0.004, 0.25, 0.55, 0.26) : Env(0.003, 0.08, 0.6, 0.06);
        Tone sq = Filtered(Make(Waveform::Square, start, hold, notes[i], 0.16, env), FilterKind::LowPass, 3200);
        Tone tri = Make(Waveform::Triangle, start, hold, notes[i], 0.26, env);
        if (last) {
            sq.vibratoHz = tri.vibratoHz = 5.5;
            sq.vibratoDepth = tri.vibratoDepth = 0.12;
        }
        t.push_back(sq);
        t.push_back(tri);
    }
    // The chord under the last note.
    t.push_back(Panned(Make(Waveform::Triangle, 0.27, 0.34, E5, 0.12, Env(0.01, 0.25, 0.5, 0.26)), -0.4));
    // The chord tones repeat the last note's start and hold as literals (0.27 and 0.34), so a
    // change to the loop's timing has to be made here too.
    t.push_back(Panned(Make(Waveform::Triangle, 0.27, 0.34, G5, 0.12, Env(0.01, 0.25, 0.5, 0.26)), 0.4));
    return t;
}

std::vector<Tone> Tick() {
    std::vector<Tone> t;
    // Two sines an octave apart, held for only 4 ms, so that the tick is heard as a click more
    // than as a note.
    t.push_back(Make(Waveform::Sine, 0.0, 0.004, 2200, 0.5, Env(0.001, 0.012, 0, 0.006)));
    t.push_back(Make(Waveform::Sine, 0.0, 0.004, 1100, 0.25, Env(0.001, 0.01, 0, 0.006)));
    t.push_back(Filtered(Make(Waveform::Noise, 0.0, 0.003, 1, 0.2, Env(0.001, 0.004, 0, 0.003)),
                         FilterKind::HighPass, 5000));
    return t;
}

std::vector<Tone> Thud() {
    std::vector<Tone> t;
    // Both pitched layers fall into the low bass, while the noise darkens as its cutoff closes
    // from 900 to 150 Hz.
    t.push_back(Swept(Make(Waveform::Sine, 0.0, 0.18, 150, 0.9, Env(0.002, 0.2, 0, 0.03)), 48));
    t.push_back(Swept(Make(Waveform::Triangle, 0.0, 0.12, 90, 0.3, Env(0.002, 0.12, 0, 0.03)), 40));
    t.push_back(Filtered(Make(Waveform::Noise, 0.0, 0.06, 1, 0.45, Env(0.001, 0.08, 0, 0.02)),
                         FilterKind::LowPass, 900, 150));
    return t;
}

std::vector<Tone> Sparkle() {
    std::vector<Tone> t;
    const double notes[] = {E6, A6, G6, C7, B6, E7, D7};
    for (int i = 0; i < 7; ++i) {
        const double start = 0.045 * i;
        // Sides alternate, starting on the left, and the spread widens with each note: -0.2, 0.25,
        // -0.3, 0.35, -0.4, 0.45, -0.5.
        const double pan = (i % 2 ? 0.5 : -0.5) * (0.4 + 0.1 * i);
        t.push_back(Panned(Make(Waveform::Sine, start, 0.2, notes[i], 0.22, Env(0.002, 0.2, 0, 0.05)), pan));
        t.push_back(Panned(Make(Waveform::Sine, start, 0.08, notes[i] * 2, 0.06, Env(0.001, 0.08, 0, 0.02)), pan));
    }
    Tone shimmer = Filtered(Make(Waveform::Noise, 0.0, 0.35, 1, 0.06, Env(0.1, 0.25, 0, 0.1)),
                            FilterKind::HighPass, 7000);
    shimmer.seed = 23;
    t.push_back(shimmer);
    return t;
}

std::vector<Tone> Unlock() {
    std::vector<Tone> t;
    // One bell, then two struck together at 0.12 seconds, the upper one (E6) at less than half the
    // volume so that C6 leads.
    Bell(t, 0.0, G5, 0.34, 0.5, -0.2);
    Bell(t, 0.12, C6, 0.34, 0.65, 0.1);
    Bell(t, 0.12, E6, 0.16, 0.55, 0.35);
    return t;
}

std::vector<Tone> GameOver() {
    std::vector<Tone> t;
    // Four falling semitones, one every 0.26 seconds; the last starts at 0.78 and is held three
    // times as long as the others.
    const double notes[] = {G4, Fs4, F4, E4};
    for (int i = 0; i < 4; ++i) {
        const bool last = i == 3;
        const double start = 0.26 * i;
        const double hold = last ? 0.6 : 0.2;
        const Envelope env = last ? Env(0.01, 0.3, 0.5, 0.35) : Env(0.006, 0.15, 0.6, 0.05);
        Tone tri = Make(Waveform::Triangle, start, hold, notes[i], 0.4, env);
        Tone sq = Filtered(Make(Waveform::Square, start, hold, notes[i], 0.12, env), FilterKind::LowPass, 1400);
        if (last) {
            // The final note sags to about 310 Hz, a little more than a semitone below E4, with a
            // deep vibrato on both layers.
            tri = Swept(tri, E4 * 0.94);
            sq = Swept(sq, E4 * 0.94);
            tri.vibratoHz = sq.vibratoHz = 5.0;
            tri.vibratoDepth = sq.vibratoDepth = 0.3;
        }
        t.push_back(tri);
        t.push_back(sq);
    }
    // A C an octave below C4 (about 131 Hz) under the last note; 0.78 and 0.6 repeat that note's
    // start and hold and have to follow them.
    t.push_back(Make(Waveform::Sine, 0.78, 0.6, C4 * 0.5, 0.22, Env(0.02, 0.4, 0.4, 0.35)));
    return t;
}

std::vector<Tone> Diamonds() {
    std::vector<Tone> t;
    const double notes[] = {E6, Gs6, B6, E7};
    // Strikes come 0.06 seconds apart and move evenly from left to right, at pans -0.45, -0.15,
    // 0.15 and 0.45. The highest note is quieter, and 3.01 replaces the default second partial.
    for (int i = 0; i < 4; ++i)
        Bell(t, 0.06 * i, notes[i], i == 3 ? 0.18 : 0.26, 0.4, -0.45 + 0.3 * i, 3.01);
    return t;
}

std::vector<Tone> BoxOpen() {
    std::vector<Tone> t;
    // Three stages overlap: a low thump at once, a rising swish from 0.03 seconds, and two chimes
    // on opposite sides at 0.18 and 0.23, the first before the swish has ended.
    t.push_back(Swept(Make(Waveform::Sine, 0.0, 0.08, 220, 0.55, Env(0.002, 0.09, 0, 0.02)), 90));
    t.push_back(Filtered(Make(Waveform::Noise, 0.0, 0.02, 1, 0.3, Env(0.001, 0.03, 0, 0.01)),
                         FilterKind::LowPass, 1200));
    Tone swish = Filtered(Make(Waveform::Noise, 0.03, 0.22, 1, 0.45, Env(0.08, 0.14, 0, 0.04)),
                          FilterKind::BandPass, 600, 4000, 1.1);
    swish.seed = 5;
    t.push_back(swish);
    t.push_back(Panned(Make(Waveform::Sine, 0.18, 0.25, C7, 0.14, Env(0.002, 0.25, 0, 0.05)), 0.3));
    t.push_back(Panned(Make(Waveform::Sine, 0.23, 0.25, G6, 0.14, Env(0.002, 0.25, 0, 0.05)), -0.3));
    return t;
}

}  // namespace

std::vector<Tone> SoundRecipes::Tones(SoundRecipe recipe, double pitch) {
    std::vector<Tone> tones;
    switch (recipe) {
        case SoundRecipe::Coin: tones = Coin(); break;
        case SoundRecipe::Pop: tones = Pop(); break;
        case SoundRecipe::Tap: tones = Tap(); break;
        case SoundRecipe::Whoosh: tones = Whoosh(); break;
        case SoundRecipe::Fanfare: tones = Fanfare(); break;
        case SoundRecipe::Tick: tones = Tick(); break;
        case SoundRecipe::Thud: tones = Thud(); break;
        case SoundRecipe::Sparkle: tones = Sparkle(); break;
        case SoundRecipe::Unlock: tones = Unlock(); break;
        case SoundRecipe::GameOver: tones = GameOver(); break;
        case SoundRecipe::Diamonds: tones = Diamonds(); break;
        case SoundRecipe::BoxOpen: tones = BoxOpen(); break;
        case SoundRecipe::Count: break;
    }
    // An unknown recipe is only logged; the empty list goes on through the code below and is
    // returned to the caller.
    if (tones.empty()) Log::Error("[Synth] Unknown sound recipe.");
    // The negated comparison also catches not-a-number, which a plain `pitch <= 0.0` would let
    // through; the second test catches infinity.
    if (!(pitch > 0.0) || !std::isfinite(pitch)) {
        Log::Error("[Synth] Bad pitch for recipe " + std::string(Name(recipe)) + "; using 1.");
        pitch = 1.0;
    }
    // Filter cutoffs move with the frequencies so that the timbre, and the noise layers too, shift
    // along with the notes. At pitch 2 the pop sweeps from 520 to 1800 Hz and its noise cutoff
    // goes from 3000 to 6000 Hz. End values left at 0 stay 0, and times are untouched, so the
    // length does not change.
    for (Tone& t : tones) {
        t.frequency *= pitch;
        t.frequencyEnd *= pitch;
        t.filter.cutoff *= pitch;
        t.filter.cutoffEnd *= pitch;
    }
    return tones;
}

AudioClip SoundRecipes::Render(SoundRecipe recipe, double pitch, std::string name) {
    const std::vector<Tone> tones = Tones(recipe, pitch);
    // The buffer length is fixed from the finished tone list before mixing, with 5 ms to spare
    // after the last tone.
    Synth synth(Synth::LengthOf(tones) + 0.005);
    synth.Add(tones);
    return synth.ToClip(std::move(name), 0.7);
}

// The views refer to string literals, so they stay valid for the whole run. Count and values
// outside the enum fall through to "Unknown", which keeps the pitch error message above usable for
// a bad recipe.
std::string_view SoundRecipes::Name(SoundRecipe recipe) {
    switch (recipe) {
        case SoundRecipe::Coin: return "Coin";
        case SoundRecipe::Pop: return "Pop";
        case SoundRecipe::Tap: return "Tap";
        case SoundRecipe::Whoosh: return "Whoosh";
        case SoundRecipe::Fanfare: return "Fanfare";
        case SoundRecipe::Tick: return "Tick";
        case SoundRecipe::Thud: return "Thud";
        case SoundRecipe::Sparkle: return "Sparkle";
        case SoundRecipe::Unlock: return "Unlock";
        case SoundRecipe::GameOver: return "GameOver";
        case SoundRecipe::Diamonds: return "Diamonds";
        case SoundRecipe::BoxOpen: return "BoxOpen";
        case SoundRecipe::Count: break;
    }
    return "Unknown";
}

}  // namespace meadow
