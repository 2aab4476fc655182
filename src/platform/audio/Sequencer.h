#pragma once
// Sequencer: renders a short score (tracks of notes played by synthesizer
// instruments) into a seamlessly looping music clip. Positions are in beats;
// the tempo turns them into seconds. Tails that ring past the loop end wrap
// to its start, so the last sample flows into the first with no click.
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"

namespace meadow {

// A note: MIDI pitch (60 = C4), start and length in beats, velocity 0..1.
struct Note {
    double midi = 60.0;
    double beat = 0.0;
    double beats = 1.0;
    double velocity = 1.0;
};

// Layers of an instrument: each layer's frequency (and sweep end) is a ratio to
// the note's pitch, or Hz when `fixedPitch` (drums). A layer duration below zero
// means "the note's length times gate"; otherwise it is a fixed time in seconds.
struct Instrument {
    std::vector<Tone> layers;
    bool fixedPitch = false;
    double gate = 0.9;
};

struct Track {
    std::string name;
    Instrument instrument;
    std::vector<Note> notes;
    double gain = 1.0;
    double echoBeats = 0.0;  // ping-pong echo delay in beats; 0 = dry
    double echoFeedback = 0.0;
};

struct Score {
    std::string name;
    double bpm = 100.0;
    int beatsPerBar = 4;
    int bars = 8;
    double peak = 0.5;  // output level of the loudest sample, of full scale
    std::vector<Track> tracks;

    double Beats() const { return double(beatsPerBar) * bars; }
    double Seconds() const { return Beats() * 60.0 / bpm; }
};

class Sequencer {
public:
    // Notes from text: "E5:1 G5:.5 r:.5 C4+E4+G4:4 |" (pitch or chord, a colon and its
    // length in beats; "r" rests; "|" marks a bar and separates like a space), from `startBeat` on.
    // Bad tokens are logged and skipped.
    static std::vector<Note> Parse(std::string_view text, double startBeat = 0.0, double velocity = 1.0);
    // MIDI number of a pitch name such as "C4", "F#3" or "Bb5"; -1 when it is not one.
    static int MidiOf(std::string_view pitch);
    // The beat at which the last note of the list ends.
    static double EndBeat(const std::vector<Note>& notes);
    // The score mixed into a looping synth buffer, before any level change.
    static Synth Mix(const Score& score);
    // Renders the whole score as one loop of Score::Seconds(), at the score's peak level.
    static AudioClip Render(const Score& score);
};

}  // namespace meadow
