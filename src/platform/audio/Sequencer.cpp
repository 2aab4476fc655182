#include "platform/audio/Sequencer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <unordered_map>

#include "platform/engine/Log.h"

namespace meadow {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Tokens are split by white space and bar lines.
bool IsSeparator(char c) { return c == '|' || std::isspace(static_cast<unsigned char>(c)); }

bool ParseNumber(std::string_view text, double& out) {
    std::string s(text);
    if (!s.empty() && s[0] == '.') s.insert(s.begin(), '0');
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end;
}

// Identity of a rendered layer: everything but where, how loud and where in the field.
std::string ToneKey(const Tone& t) {
    const double fields[] = {double(t.wave), t.duration, t.frequency, t.frequencyEnd, t.duty, t.vibratoHz,
                             t.vibratoDepth, double(t.seed), t.envelope.attack, t.envelope.decay,
                             t.envelope.sustain, t.envelope.release, double(t.filter.kind), t.filter.cutoff,
                             t.filter.cutoffEnd, t.filter.q};
    return std::string(reinterpret_cast<const char*>(fields), sizeof(fields));
}

// Rendered layers by identity: a loop repeats its chords, bass notes and drum hits,
// so each distinct sound is synthesized once and mixed in wherever it occurs.
using ToneCache = std::unordered_map<std::string, std::vector<float>>;

// The layers of one note, placed on the time line of the loop.
void AddNote(Synth& synth, ToneCache& cache, const Instrument& instrument, const Note& note, double secondsPerBeat,
             double gain) {
    const double start = note.beat * secondsPerBeat;
    const double held = note.beats * secondsPerBeat * instrument.gate;
    const double pitch = Synth::NoteFrequency(note.midi);
    for (const Tone& layer : instrument.layers) {
        Tone t = layer;
        t.duration = layer.duration < 0.0 ? held : layer.duration;
        if (!instrument.fixedPitch) {
            t.frequency = layer.frequency * pitch;
            t.frequencyEnd = layer.frequencyEnd * pitch;
        }
        const std::string key = ToneKey(t);
        auto it = cache.find(key);
        if (it == cache.end()) it = cache.emplace(key, Synth::RenderMono(t)).first;
        synth.AddMono(it->second, start + layer.start, layer.volume * note.velocity * gain, layer.pan);
    }
}

}  // namespace

int Sequencer::MidiOf(std::string_view pitch) {
    static constexpr int Semitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (pitch.size() < 2) return -1;
    const char letter = char(std::toupper(static_cast<unsigned char>(pitch[0])));
    if (letter < 'A' || letter > 'G') return -1;
    int semitone = Semitones[letter - 'A'];
    size_t i = 1;
    if (pitch[i] == '#') { ++semitone; ++i; }
    else if (pitch[i] == 'b') { --semitone; ++i; }
    if (i >= pitch.size()) return -1;
    int octave = 0;
    bool negative = pitch[i] == '-';
    if (negative) ++i;
    auto [ptr, ec] = std::from_chars(pitch.data() + i, pitch.data() + pitch.size(), octave);
    if (ec != std::errc() || ptr != pitch.data() + pitch.size()) return -1;
    if (negative) octave = -octave;
    const int midi = (octave + 1) * 12 + semitone;
    return midi >= 0 && midi <= 127 ? midi : -1;
}

std::vector<Note> Sequencer::Parse(std::string_view text, double startBeat, double velocity) {
    std::vector<Note> notes;
    double beat = startBeat;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = pos;
        while (end < text.size() && !IsSeparator(text[end])) ++end;
        std::string_view token = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        if (token.empty()) continue;
        const size_t colon = token.find(':');
        double beats = 0.0;
        if (colon == std::string_view::npos || !ParseNumber(token.substr(colon + 1), beats) || !(beats > 0.0)) {
            Log::Error("[Sequencer] Bad note '" + std::string(token) + "' skipped.");
            continue;
        }
        std::string_view pitches = token.substr(0, colon);
        if (pitches != "r") {
            // A chord: every pitch starts together.
            size_t p = 0;
            while (p <= pitches.size()) {
                size_t plus = pitches.find('+', p);
                if (plus == std::string_view::npos) plus = pitches.size();
                const int midi = MidiOf(pitches.substr(p, plus - p));
                if (midi < 0)
                    Log::Error("[Sequencer] Bad pitch in '" + std::string(token) + "' skipped.");
                else
                    notes.push_back(Note{double(midi), beat, beats, velocity});
                p = plus + 1;
            }
        }
        beat += beats;
    }
    return notes;
}

double Sequencer::EndBeat(const std::vector<Note>& notes) {
    double end = 0.0;
    for (const Note& n : notes) end = std::max(end, n.beat + n.beats);
    return end;
}

Synth Sequencer::Mix(const Score& score) {
    if (!(score.bpm > 0.0) || score.bars <= 0 || score.beatsPerBar <= 0) {
        Log::Error("[Sequencer] Score '" + score.name + "' has no length; rendering silence.");
        return Synth(0.1, true);
    }
    const double secondsPerBeat = 60.0 / score.bpm;
    Synth mix(score.Seconds(), true);
    bool silent = true;  // nothing mixed yet
    for (const Track& track : score.tracks) {
        // A track's layers are seldom another track's: they are kept only while
        // their track is mixed (a layer two tracks share is simply made twice).
        ToneCache cache;
        if (track.echoBeats > 0.0 && track.echoFeedback > 0.0 && silent) {
            // The first track echoes in the mix itself: the same as mixing its own buffer into silence.
            for (const Note& n : track.notes) AddNote(mix, cache, track.instrument, n, secondsPerBeat, track.gain);
            mix.AddEcho(track.echoBeats * secondsPerBeat, track.echoFeedback);
        } else if (track.echoBeats > 0.0 && track.echoFeedback > 0.0) {
            Synth wet(score.Seconds(), true);
            for (const Note& n : track.notes) AddNote(wet, cache, track.instrument, n, secondsPerBeat, track.gain);
            wet.AddEcho(track.echoBeats * secondsPerBeat, track.echoFeedback);
            mix.MixFrom(wet, 1.0);
        } else {
            for (const Note& n : track.notes) AddNote(mix, cache, track.instrument, n, secondsPerBeat, track.gain);
        }
        silent = silent && track.notes.empty();
    }
    return mix;
}

AudioClip Sequencer::Render(const Score& score) { return Mix(score).ToClip(score.name, score.peak); }

}  // namespace meadow
