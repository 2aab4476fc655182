/*
 * Builds the looping background themes as data: instruments made of synthesizer layers, and note
 * lists derived from one chord table per theme. A score takes its bar count from that table, and
 * the pad, bass and arpeggio are generated from it bar by bar, while the melody is separate text
 * that has to be kept in step by hand. Nothing is synthesized here; the Sequencer turns beats into
 * seconds and renders the layers. The generators place bars four beats apart, matching the default
 * of Score::beatsPerBar.
 */
#include "platform/audio/MusicScores.h"

#include <string>
#include <vector>

namespace meadow {
namespace {

// A bar's harmony: the pad voicing as text and the bass root as a MIDI number.
struct Chord {
    const char* voicing;
    int root;
};

// The default duration of -1 makes the Sequencer hold the layer for the note's length times the
// instrument's gate. Drums pass a fixed time in seconds instead, and their `ratio` is then read as
// Hz.
Tone Layer(Waveform wave, double ratio, double volume, Envelope env, double duration = -1.0) {
    Tone t;
    t.wave = wave;
    t.frequency = ratio;
    t.volume = volume;
    t.envelope = env;
    t.duration = duration;
    return t;
}

Instrument Lead(bool bright) {
    Instrument i;
    i.gate = 0.85;
    if (bright) {
        Tone sq = Layer(Waveform::Square, 1.0, 0.13, Envelope{0.004, 0.3, 0.45, 0.12});
        sq.duty = 0.3;
        sq.filter = Filter{FilterKind::LowPass, 2600, 0, 0.8};
        i.layers.push_back(sq);
        i.layers.push_back(Layer(Waveform::Triangle, 1.0, 0.22, Envelope{0.004, 0.3, 0.45, 0.12}));
    } else {
        // The soft lead stacks a triangle, a sine an octave up (ratio 2) that decays to nothing,
        // and a sine at the note's own pitch. Only the triangle has vibrato.
        Tone tri = Layer(Waveform::Triangle, 1.0, 0.34, Envelope{0.005, 0.45, 0.3, 0.18});
        tri.vibratoHz = 5.0;
        tri.vibratoDepth = 0.06;
        i.layers.push_back(tri);
        i.layers.push_back(Layer(Waveform::Sine, 2.0, 0.09, Envelope{0.003, 0.25, 0.0, 0.1}));
        i.layers.push_back(Layer(Waveform::Sine, 1.0, 0.14, Envelope{0.005, 0.5, 0.3, 0.18}));
    }
    return i;
}

Instrument Bass() {
    Instrument i;
    i.gate = 0.8;
    i.layers.push_back(Layer(Waveform::Sine, 1.0, 0.5, Envelope{0.006, 0.3, 0.55, 0.08}));
    Tone tri = Layer(Waveform::Triangle, 1.0, 0.22, Envelope{0.006, 0.3, 0.5, 0.08});
    tri.filter = Filter{FilterKind::LowPass, 900, 0, 0.707};
    i.layers.push_back(tri);
    return i;
}

Instrument Pad() {
    Instrument i;
    i.gate = 0.96;
    Tone a = Layer(Waveform::Triangle, 1.0, 0.085, Envelope{0.25, 0.8, 0.6, 0.45});
    a.pan = -0.35;
    // The ratio 1.004 detunes this layer slightly against the first, so the two beat slowly: at C4
    // (about 261.6 Hz) they lie about 1 Hz apart. Opposite pans spread them across the stereo
    // field.
    Tone b = Layer(Waveform::Sine, 1.004, 0.07, Envelope{0.3, 0.8, 0.6, 0.45});
    b.pan = 0.35;
    i.layers.push_back(a);
    i.layers.push_back(b);
    return i;
}

Instrument Pluck() {
    Instrument i;
    i.gate = 0.5;
    i.layers.push_back(Layer(Waveform::Sine, 1.0, 0.16, Envelope{0.002, 0.18, 0.0, 0.06}));
    i.layers.push_back(Layer(Waveform::Triangle, 2.0, 0.04, Envelope{0.002, 0.1, 0.0, 0.04}));
    return i;
}

Instrument Kick() {
    Instrument i;
    // With a fixed pitch, 120 and 45 are Hz: the drum drops between them whatever MIDI number the
    // note carries.
    i.fixedPitch = true;
    Tone t = Layer(Waveform::Sine, 120.0, 0.55, Envelope{0.001, 0.16, 0.0, 0.03}, 0.12);
    t.frequencyEnd = 45.0;
    i.layers.push_back(t);
    return i;
}

Instrument Hat() {
    Instrument i;
    i.fixedPitch = true;
    Tone t = Layer(Waveform::Noise, 1.0, 0.2, Envelope{0.001, 0.03, 0.0, 0.01}, 0.015);
    t.filter = Filter{FilterKind::HighPass, 7500, 0, 0.707};
    t.pan = 0.25;
    i.layers.push_back(t);
    return i;
}

Instrument Shaker() {
    Instrument i;
    i.fixedPitch = true;
    Tone t = Layer(Waveform::Noise, 1.0, 0.25, Envelope{0.012, 0.04, 0.0, 0.02}, 0.03);
    t.filter = Filter{FilterKind::BandPass, 6000, 0, 1.0};
    t.pan = -0.2;
    i.layers.push_back(t);
    return i;
}

Instrument Snare() {
    Instrument i;
    i.fixedPitch = true;
    // The snare is a band of noise for the rattle over a short falling triangle for the drum's
    // body.
    Tone noise = Layer(Waveform::Noise, 1.0, 0.4, Envelope{0.001, 0.12, 0.0, 0.04}, 0.08);
    noise.filter = Filter{FilterKind::BandPass, 2000, 0, 0.8};
    Tone body = Layer(Waveform::Triangle, 200.0, 0.16, Envelope{0.001, 0.07, 0.0, 0.02}, 0.05);
    body.frequencyEnd = 160.0;
    i.layers.push_back(noise);
    i.layers.push_back(body);
    return i;
}

// Drum hits at the given beats of a bar, repeated for every bar.
std::vector<Note> Hits(int bars, const std::vector<std::pair<double, double>>& beatAndVelocity) {
    // Pitch 60 and length 0.25 only fill the fields: the drum instruments use fixed pitches and
    // fixed layer durations. Velocity is the part that is heard, and as it is not in the
    // Sequencer's cache key, accented and soft hits share one rendered sound.
    std::vector<Note> notes;
    for (int bar = 0; bar < bars; ++bar)
        for (const auto& [beat, velocity] : beatAndVelocity)
            notes.push_back(Note{60, bar * 4.0 + beat, 0.25, velocity});
    return notes;
}

std::vector<Note> PadNotes(const std::vector<Chord>& chords) {
    std::vector<Note> notes;
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        // Appending ":4" turns a voicing into a whole-bar token, such as "C4+E4+G4:4", which
        // parses to three notes with the same start.
        auto chord = Sequencer::Parse(std::string(chords[bar].voicing) + ":4", bar * 4.0, 0.9);
        notes.insert(notes.end(), chord.begin(), chord.end());
    }
    return notes;
}

// Bass: root, pushed root, fifth, root; or steady eighths with an octave lift.
std::vector<Note> BassNotes(const std::vector<Chord>& chords, bool eighths) {
    std::vector<Note> notes;
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const double b = bar * 4.0;
        const double r = chords[bar].root;
        if (eighths) {
            // The fourth and eighth notes jump an octave: root 48 gives 48 48 48 60 twice over.
            // Even steps fall on the beat and are louder.
            for (int k = 0; k < 8; ++k)
                notes.push_back(Note{r + (k % 4 == 3 ? 12 : 0), b + k * 0.5, 0.5, k % 2 ? 0.7 : 0.9});
        } else {
            notes.push_back(Note{r, b, 1.5, 0.95});
            notes.push_back(Note{r, b + 1.5, 0.5, 0.7});
            // Seven semitones above the root is the fifth, so 48 becomes 55. The four lengths 1.5,
            // 0.5, 1 and 1 fill the bar.
            notes.push_back(Note{r + 7, b + 2.0, 1.0, 0.8});
            notes.push_back(Note{r, b + 3.0, 1.0, 0.75});
        }
    }
    return notes;
}

// Eighth-note arpeggio over the pad voicing, an octave up: in every bar, or in the
// second half of each eight-bar phrase.
std::vector<Note> Arpeggio(const std::vector<Chord>& chords, bool everyBar) {
    static const int Order[] = {0, 1, 2, 1, 0, 2, 1, 2};
    std::vector<Note> notes;
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        // Bars count from 0, so bars 4 to 7 and 12 to 15 of a sixteen-bar theme play.
        if (!everyBar && bar % 8 < 4) continue;
        auto chord = Sequencer::Parse(std::string(chords[bar].voicing) + ":1", 0.0);
        // The pattern indexes up to the third chord note, so a voicing that parsed to fewer
        // pitches has to be left out.
        if (chord.size() < 3) continue;
        // For C4+E4+G4 (60, 64, 67) the bar becomes 72 76 79 76 72 79 76 79.
        for (int k = 0; k < 8; ++k)
            notes.push_back(Note{chord[size_t(Order[k])].midi + 12, bar * 4.0 + k * 0.5, 0.5, k % 2 ? 0.6 : 0.85});
    }
    return notes;
}

// One entry per bar; the number of entries sets the length of the theme. The root is stored apart
// from the voicing because the voicing may be an inversion: B3+D4+G4 has B at the bottom but bass
// root 43, a G.
const std::vector<Chord>& MeadowChords() {
    static const std::vector<Chord> chords = {
        {"C4+E4+G4", 48}, {"B3+D4+G4", 43}, {"A3+C4+E4", 45}, {"A3+C4+F4", 41},
        {"C4+E4+G4", 48}, {"B3+D4+G4", 43}, {"A3+C4+F4", 41}, {"B3+D4+G4", 43},
        {"A3+C4+F4", 41}, {"B3+D4+G4", 43}, {"B3+E4+G4", 40}, {"A3+C4+E4", 45},
        {"A3+D4+F4", 38}, {"B3+D4+G4", 43}, {"C4+E4+G4", 48}, {"B3+D4+G4", 43},
    };
    return chords;
}

// Each bar has to add up to four beats, since the parser treats "|" as mere white space: a short
// or long bar would shift the rest of the tune against the chords. The bar line ending each
// literal also keeps the tokens apart where the strings are joined.
constexpr const char* MeadowMelody =
    "E5:1 G5:.5 E5:.5 D5:1 C5:1 | D5:1.5 B4:.5 G4:1 r:1 | C5:1 E5:.5 C5:.5 A4:1 C5:1 | A4:1.5 G4:.5 F4:1 r:1 |"
    "E5:.5 F5:.5 G5:1 C6:1 G5:1 | F5:.5 E5:.5 D5:1 B4:1 D5:1 | C5:1 A4:.5 C5:.5 F5:1 E5:.5 D5:.5 |"
    "B4:1 D5:1 G5:1.5 r:.5 |"
    // The second phrase climbs higher over IV V iii vi ii V I V.
    "A5:1.5 G5:.5 F5:1 C5:1 | D5:1 G5:1 B5:1.5 A5:.5 | G5:1.5 E5:.5 B4:1 E5:1 | C6:1.5 B5:.5 A5:1 E5:1 |"
    "F5:1 A5:.5 F5:.5 D5:1 F5:1 | G5:1 F5:.5 E5:.5 D5:1 B4:1 | C5:.5 E5:.5 G5:1 E5:.5 G5:.5 C6:1 |"
    "B5:1.5 A5:.5 G5:1 D5:1";

Score MeadowScore(bool speedUp) {
    const auto& chords = MeadowChords();
    Score s;
    s.name = speedUp ? "Background_SpeedUp" : "Background";
    // Sixteen bars are 64 beats: 38.4 seconds at 100 BPM, 30 seconds at 128.
    s.bpm = speedUp ? 128.0 : 100.0;
    s.bars = int(chords.size());
    s.peak = 0.45;  // under full scale with the effects on top
    // The last two values are the echo delay in beats and its feedback; 0.75 beats is 0.45 seconds
    // at 100 BPM. As the first track, the melody can echo directly in the mix, whereas the
    // arpeggio below needs a buffer of its own so that its echo leaves the earlier tracks dry.
    s.tracks.push_back(Track{"melody", Lead(false), Sequencer::Parse(MeadowMelody), 1.0, 0.75, 0.28});
    s.tracks.push_back(Track{"pad", Pad(), PadNotes(chords), 1.0});
    s.tracks.push_back(Track{"bass", Bass(), BassNotes(chords, speedUp), 0.5});
    s.tracks.push_back(Track{"arpeggio", Pluck(), Arpeggio(chords, speedUp), 1.6, 1.5, 0.25});
    s.tracks.push_back(Track{"kick", Kick(), Hits(s.bars, {{0.0, 0.9}, {2.0, 0.7}}), 1.0});
    if (speedUp) {
        std::vector<std::pair<double, double>> sixteenths;
        // Sixteen steps of a quarter beat fill the bar, with every second one softer.
        for (int k = 0; k < 16; ++k) sixteenths.push_back({k * 0.25, k % 2 ? 0.45 : 0.8});
        s.tracks.push_back(Track{"hat", Hat(), Hits(s.bars, sixteenths), 1.0});
        s.tracks.push_back(Track{"snare", Snare(), Hits(s.bars, {{1.0, 0.6}, {3.0, 0.6}}), 0.8});
    } else {
        s.tracks.push_back(Track{"shaker", Shaker(),
                                 Hits(s.bars, {{0.5, 0.9}, {1.0, 0.4}, {1.5, 0.9}, {2.5, 0.9}, {3.0, 0.4}, {3.5, 0.9}}),
                                 1.0});
    }
    return s;
}

}  // namespace

Score MusicScores::Meadow() { return MeadowScore(false); }

Score MusicScores::MeadowSpeedUp() { return MeadowScore(true); }

Score MusicScores::Challenge() {
    static const std::vector<Chord> chords = {
        {"A3+C4+E4", 45}, {"A3+C4+F4", 41}, {"G3+C4+E4", 48}, {"G3+B3+D4", 43},
        {"A3+C4+E4", 45}, {"A3+C4+F4", 41}, {"G3+B3+D4", 43}, {"G#3+B3+E4", 40},
        {"A3+D4+F4", 38}, {"A3+C4+E4", 45}, {"A3+D4+F4", 38}, {"G#3+B3+E4", 40},
        {"A3+C4+F4", 41}, {"G3+B3+D4", 43}, {"A3+C4+E4", 45}, {"G#3+B3+E4", 40},
    };
    // Sixteen bars of four beats, kept in step with the chord table above in the same way as the
    // meadow melody.
    static constexpr const char* melody =
        "A4:.5 C5:.5 E5:.5 A5:.5 G5:.5 E5:.5 C5:.5 E5:.5 | F5:1 E5:.5 D5:.5 C5:1 A4:1 |"
        "G4:.5 C5:.5 E5:.5 G5:.5 F5:.5 E5:.5 D5:.5 C5:.5 | D5:1.5 B4:.5 G4:1 B4:1 |"
        "A4:.5 C5:.5 E5:.5 A5:.5 B5:.5 A5:.5 G5:.5 E5:.5 | F5:1 A5:1 G5:.5 F5:.5 E5:1 |"
        "D5:.5 E5:.5 F5:.5 G5:.5 F5:1 D5:1 | E5:1 G#4:1 B4:1 E5:.5 r:.5 |"
        // The second phrase: iv i iv V VI VII i V, climbing to the top of the range.
        "D5:.5 F5:.5 A5:.5 F5:.5 D5:.5 F5:.5 A5:1 | C6:1 B5:.5 A5:.5 E5:1 C5:1 |"
        "D5:.5 E5:.5 F5:.5 A5:.5 D6:1 C6:.5 A5:.5 | B5:1.5 G#5:.5 E5:1 B4:1 |"
        "A5:.5 G5:.5 F5:.5 E5:.5 F5:1 C5:1 | B4:.5 D5:.5 G5:.5 D5:.5 B5:1 G5:1 |"
        "A5:.5 G5:.5 E5:.5 C5:.5 E5:.5 A5:.5 C6:1 | B5:1 G#5:1 E5:1 r:1";
    Score s;
    s.name = "ChallengeBackground";
    s.bpm = 116.0;
    s.bars = int(chords.size());
    s.peak = 0.45;  // under full scale with the effects on top
    s.tracks.push_back(Track{"melody", Lead(true), Sequencer::Parse(melody), 1.0, 0.75, 0.25});
    s.tracks.push_back(Track{"pad", Pad(), PadNotes(chords), 0.9});
    // The driving eighth-note bass is used throughout; at 116 BPM the 64 beats last about 33.1
    // seconds.
    s.tracks.push_back(Track{"bass", Bass(), BassNotes(chords, true), 0.5});
    s.tracks.push_back(Track{"kick", Kick(), Hits(s.bars, {{0.0, 0.9}, {1.0, 0.7}, {2.0, 0.85}, {3.0, 0.7}}), 1.0});
    s.tracks.push_back(Track{"snare", Snare(), Hits(s.bars, {{1.0, 0.7}, {3.0, 0.75}}), 1.0});
    std::vector<std::pair<double, double>> eighths;
    // The accent is on the off-beats: hits at 0.5, 1.5, 2.5 and 3.5 are the loud ones, between the
    // kicks on the beats.
    for (int k = 0; k < 8; ++k) eighths.push_back({k * 0.5, k % 2 ? 0.9 : 0.5});
    s.tracks.push_back(Track{"hat", Hat(), Hits(s.bars, eighths), 1.0});
    return s;
}

}  // namespace meadow
