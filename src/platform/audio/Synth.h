#pragma once
// Synth: the small synthesizer behind every sound of the game (there are no
// sound files). A Tone is one oscillator layer with an ADSR envelope, a pitch
// sweep and an optional filter; a Synth mixes tones into a float stereo buffer
// and turns it into an AudioClip. A looping synth wraps tails that run past the
// end back to the start, so a music loop has no seam.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace meadow {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

// Envelope times are seconds; sustain is a level 0..1 held while the note is down.
struct Envelope {
    double attack = 0.004;
    double decay = 0.1;
    double sustain = 0.0;
    double release = 0.05;
};

enum class FilterKind { None, LowPass, HighPass, BandPass };

// A resonant two-pole filter whose cutoff (Hz) moves from start to end over the tone.
struct Filter {
    FilterKind kind = FilterKind::None;
    double cutoff = 1000.0;
    double cutoffEnd = 0.0;  // 0 keeps the cutoff fixed
    double q = 0.707;
};

// One layer: times in seconds from the clip start, frequencies in Hz.
struct Tone {
    Waveform wave = Waveform::Sine;
    double start = 0.0;
    double duration = 0.1;      // time the note is held; the release follows
    double frequency = 440.0;
    double frequencyEnd = 0.0;  // exponential sweep over the held time; 0 = none
    double volume = 0.5;        // linear 0..1
    double pan = 0.0;           // -1 left .. 1 right
    double duty = 0.5;          // pulse width of the square wave
    double vibratoHz = 0.0;
    double vibratoDepth = 0.0;  // semitones
    uint32_t seed = 1;          // noise generator seed
    Envelope envelope;
    Filter filter;

    // Seconds from the tone's start until its release has died out.
    double Span() const { return duration + envelope.release; }
};

class Synth {
public:
    // Longest buffer or tone, in seconds: anything longer is a mistake, not music.
    static constexpr double MaximumSeconds = 600.0;

    // A silent buffer of that many seconds (at least one frame, at most MaximumSeconds).
    explicit Synth(double seconds, bool looping = false);

    // Length in seconds of the tones' longest span, from the clip start.
    static double LengthOf(const std::vector<Tone>& tones);
    // Frequency in Hz of a MIDI note number (69 = A4 = 440 Hz).
    static double NoteFrequency(double midiNote);

    // One tone alone, from its own start, at volume 1 and without pan (mono samples).
    static std::vector<float> RenderMono(const Tone& tone);

    // Mixing: tones, a ping-pong echo (delay in seconds) and other synths of the same length.
    void Add(const Tone& tone);
    // Adds rendered mono samples at `start` seconds with a volume and a pan (-1..1).
    void AddMono(const std::vector<float>& mono, double start, double volume, double pan);
    void Add(const std::vector<Tone>& tones);
    void AddEcho(double delaySeconds, double feedback, int taps = 3);
    void MixFrom(const Synth& other, double gain);

    double Seconds() const { return double(_frames) / AudioClip::SampleRate; }
    int64_t Frames() const { return _frames; }
    bool Looping() const { return _looping; }
    // Largest absolute sample value of the float mix (1.0 = full scale).
    double Peak() const;
    const std::vector<float>& Buffer() const { return _buffer; }

    // Scales the mix so its peak is `peak` of full scale and converts it to 16-bit PCM;
    // a one-shot gets short fades at both edges so it starts and ends on silence.
    AudioClip ToClip(std::string name, double peak) const;

private:
    int64_t _frames = 1;
    bool _looping = false;
    std::vector<float> _buffer;  // interleaved left, right
};

}  // namespace meadow
