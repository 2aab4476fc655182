/*
 * Renders tones to float samples, mixes them into one interleaved stereo buffer and converts that
 * buffer to a 16-bit clip. A tone runs through RenderMono as oscillator, filter and envelope, in
 * that order, and AddMono then applies volume and pan and sums it into the buffer. AddEcho and
 * MixFrom change the same buffer in place, so an echo repeats just what was mixed before the call,
 * and tones added later stay dry. ToClip comes last: it reads the buffer without changing it and
 * sets the final level, so the mix may exceed 1.0 until then.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/engine/Log.h"

namespace meadow {
namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Rate = AudioClip::SampleRate;
constexpr int SineSize = 4096;

// One period of a sine, with a guard entry for the interpolation.
const std::array<float, SineSize + 1>& SineTable() {
    static const std::array<float, SineSize + 1> table = [] {
        std::array<float, SineSize + 1> t{};
        for (int i = 0; i <= SineSize; ++i) t[i] = float(std::sin(2.0 * Pi * i / SineSize));
        return t;
    }();
    return table;
}

// Sine of a phase in [0, 1).
inline float FastSine(const std::array<float, SineSize + 1>& table, double phase) {
    // The phase must stay below 1: at 0.9999 the index is 4095 and the guard entry 4096 is its
    // right neighbour, while a phase of 1 would read past the table.
    double x = phase * SineSize;
    int i = int(x);
    float f = float(x - i);
    return table[i] + (table[i + 1] - table[i]) * f;
}

// Band-limiting correction for a step in a naive waveform (polynomial BLEP).
inline double PolyBlep(double t, double dt) {
    // `t` is the phase since the step and `dt` the phase per sample, so only the sample on either
    // side of the step is changed. At t = 0 the result is -1, which moves a saw's first sample
    // from -1 to 0, the middle of its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Envelope level while the note is held, at `t` seconds after its start.
inline double HeldLevel(const Envelope& e, double attack, double decay, double t) {
    // Attack and decay must be above zero, which RenderMono ensures with its lower limits. The
    // fall is quadratic: with sustain 0.2, halfway through the decay u is 0.5 and the level 0.2 +
    // 0.8 * 0.25 = 0.4.
    if (t < attack) return t / attack;
    t -= attack;
    if (t < decay) {
        double u = 1.0 - t / decay;
        return e.sustain + (1.0 - e.sustain) * u * u;
    }
    return e.sustain;
}

// RBJ biquad in direct form I.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    // Past inputs and outputs survive a call to Set, so a moving cutoff carries on from the
    // running signal and does not restart the filter.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    void Set(FilterKind kind, double cutoff, double q) {
        // Staying below half the sample rate keeps sin(w), and with it alpha, above zero; the
        // feedback term a2 then stays under 1 in size and the filter does not run away.
        cutoff = std::clamp(cutoff, 20.0, Rate * 0.45);
        q = std::max(q, 0.1);
        double w = 2.0 * Pi * cutoff / Rate;
        double cw = std::cos(w), alpha = std::sin(w) / (2.0 * q);
        double n0 = 1, n1 = 0, n2 = 0;
        switch (kind) {
            case FilterKind::LowPass: n0 = (1 - cw) / 2; n1 = 1 - cw; n2 = (1 - cw) / 2; break;
            case FilterKind::HighPass: n0 = (1 + cw) / 2; n1 = -(1 + cw); n2 = (1 + cw) / 2; break;
            case FilterKind::BandPass: n0 = alpha; n1 = 0; n2 = -alpha; break;
            case FilterKind::None: break;
        }
        double d0 = 1 + alpha;
        b0 = n0 / d0; b1 = n1 / d0; b2 = n2 / d0;
        a1 = -2 * cw / d0; a2 = (1 - alpha) / d0;
    }

    double Run(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1; x1 = x; y2 = y1; y1 = y;
        return y;
    }
};

}  // namespace

Synth::Synth(double seconds, bool looping) : _looping(looping) {
    // Written as a negated comparison so that NaN, which fails every ordered comparison, is
    // refused along with lengths that are too long.
    if (!(seconds <= MaximumSeconds)) {
        Log::Error("[Synth] Buffer of " + std::to_string(seconds) + " s refused; using " +
                   std::to_string(int(MaximumSeconds)) + " s.");
        seconds = MaximumSeconds;
    }
    // Negative lengths become 0 and then one frame. The buffer must never be empty, because
    // AddMono and AddEcho take remainders by `_frames`.
    _frames = std::max<int64_t>(1, int64_t(std::llround(std::max(0.0, seconds) * Rate)));
    _buffer.assign(size_t(_frames) * 2, 0.0f);
}

double Synth::LengthOf(const std::vector<Tone>& tones) {
    double end = 0.0;
    for (const Tone& t : tones) end = std::max(end, t.start + t.Span());
    return end;
}

// Twelve notes double the frequency: 69 gives 440 Hz, 81 gives 880 Hz and 57 gives 220 Hz.
double Synth::NoteFrequency(double midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0); }

void Synth::Add(const std::vector<Tone>& tones) {
    for (const Tone& t : tones) Add(t);
}

namespace {

// One oscillator run into `out`: the waveform is a template argument so the
// per-sample loop carries no switch. Returns nothing; phase state stays local.
template <Waveform W>
void Oscillate(float* out, int64_t count, const Tone& tone, int64_t gateFrames, double sweepStep) {
    const auto& table = SineTable();
    // Turns semitones into a relative frequency change by the linear approximation ln(2) / 12 per
    // semitone: a depth of 0.5 swings the pitch by about 2.9 percent each way.
    const double vibratoAmount = tone.vibratoDepth * std::log(2.0) / 12.0;
    const double vibratoStep = tone.vibratoHz / Rate;
    const double duty = std::clamp(tone.duty, 0.05, 0.95);
    // A xorshift generator stays at zero forever once its state is zero, so seed 0 is replaced by
    // a fixed non-zero value.
    uint32_t noise = tone.seed ? tone.seed : 0x9E3779B9u;
    double freq = tone.frequency;
    double phase = 0.0, vibratoPhase = 0.0;
    for (int64_t i = 0; i < count; ++i) {
        double f = freq;
        if (vibratoAmount != 0.0) {
            f *= 1.0 + vibratoAmount * FastSine(table, vibratoPhase);
            vibratoPhase += vibratoStep;
            if (vibratoPhase >= 1.0) vibratoPhase -= 1.0;
        }
        // With less than half a period per sample, one subtraction is enough to wrap the phase,
        // and the two correction windows of PolyBlep cannot overlap.
        const double dt = std::min(f / Rate, 0.49);
        double v;
        if constexpr (W == Waveform::Sine) {
            v = FastSine(table, phase);
        } else if constexpr (W == Waveform::Triangle) {
            // The shift makes the triangle start at zero and rise, as the sine does: phase 0 gives
            // p = 0.75 and v = 0, phase 0.25 gives p = 0 and v = 1.
            double p = phase + 0.75;
            if (p >= 1.0) p -= 1.0;
            v = 4.0 * std::abs(p - 0.5) - 1.0;
        } else if constexpr (W == Waveform::Saw) {
            v = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
        } else if constexpr (W == Waveform::Square) {
            // The square has two steps, up at phase 0 and down at `duty`. The second correction is
            // subtracted, with the phase measured from the falling edge.
            v = (phase < duty ? 1.0 : -1.0) + PolyBlep(phase, dt);
            double p = phase - duty;
            if (p < 0.0) p += 1.0;
            v -= PolyBlep(p, dt);
        } else {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            // Maps the 32-bit state to about -1..1. Noise draws a new value for each sample, so
            // frequency, sweep and vibrato do not alter it.
            v = double(noise) / 2147483648.0 - 1.0;
        }
        out[i] = float(v);
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        // The sweep stops at note-off, so the release keeps the last pitch reached.
        if (i < gateFrames) freq *= sweepStep;
    }
}

}  // namespace

std::vector<float> Synth::RenderMono(const Tone& tone) {
    // The negated form also refuses NaN. The empty result is ignored by AddMono, so one bad tone
    // is left out and the rest of the mix goes on.
    if (!(tone.duration >= 0.0 && tone.duration + tone.envelope.release <= MaximumSeconds) ||
        !(tone.frequency > 0.0 && tone.frequency < 1e6)) {
        Log::Error("[Synth] Tone skipped: bad duration or frequency.");
        return {};
    }
    const Envelope& env = tone.envelope;
    // The lower limits prevent divisions by zero below and keep a little ramp at both ends of the
    // note, even when the envelope asks for none.
    const double attack = std::max(env.attack, 0.001);
    const double decay = std::max(env.decay, 0.0001);
    const double release = std::max(env.release, 0.002);
    const int64_t gateFrames = int64_t(std::llround(tone.duration * Rate));
    const int64_t count = gateFrames + int64_t(std::ceil(release * Rate));
    std::vector<float> buffer(static_cast<size_t>(count));
    float* mono = buffer.data();

    // Oscillator, with an exponential pitch sweep over the held time.
    double sweepStep = 1.0;
    // The factor is applied once per held frame, so after `gateFrames` steps the pitch has arrived
    // at `frequencyEnd`. The frame count is tested because it is the divisor of the exponent.
    if (tone.frequencyEnd > 0.0 && gateFrames > 0)
        sweepStep = std::pow(tone.frequencyEnd / tone.frequency, 1.0 / double(gateFrames));
    switch (tone.wave) {
        case Waveform::Sine: Oscillate<Waveform::Sine>(mono, count, tone, gateFrames, sweepStep); break;
        case Waveform::Square: Oscillate<Waveform::Square>(mono, count, tone, gateFrames, sweepStep); break;
        case Waveform::Triangle: Oscillate<Waveform::Triangle>(mono, count, tone, gateFrames, sweepStep); break;
        case Waveform::Saw: Oscillate<Waveform::Saw>(mono, count, tone, gateFrames, sweepStep); break;
        case Waveform::Noise: Oscillate<Waveform::Noise>(mono, count, tone, gateFrames, sweepStep); break;
    }

    // Filter; the cutoff moves exponentially over the whole tone, updated in small blocks.
    if (tone.filter.kind != FilterKind::None) {
        // Set needs a sine and a cosine, so the coefficients are renewed once per 16 frames and
        // not for each sample.
        constexpr int64_t FilterBlock = 16;
        Biquad biquad;
        double cutoff = tone.filter.cutoff;
        const bool moving = tone.filter.cutoffEnd > 0.0;
        const double spanFrames = double(gateFrames) + std::ceil(release * Rate);
        const double cutoffStep =
            moving ? std::pow(tone.filter.cutoffEnd / tone.filter.cutoff, double(FilterBlock) / spanFrames) : 1.0;
        biquad.Set(tone.filter.kind, cutoff, tone.filter.q);
        for (int64_t block = 0; block < count; block += FilterBlock) {
            // The first block runs at the start cutoff. A tone of 1600 frames has 100 blocks and
            // 99 steps, so its last block is one step short of `cutoffEnd`.
            if (moving && block > 0) {
                cutoff *= cutoffStep;
                biquad.Set(tone.filter.kind, cutoff, tone.filter.q);
            }
            const int64_t end = std::min(count, block + FilterBlock);
            for (int64_t i = block; i < end; ++i) mono[i] = float(biquad.Run(mono[i]));
        }
    }

    // Envelope: a linear attack, a quadratic fall to the sustain level while held,
    // then a quadratic release from wherever the level was at note-off.
    const double releaseLevel = HeldLevel(env, attack, decay, tone.duration);
    const int64_t attackEnd = std::min(gateFrames, int64_t(attack * Rate));
    const int64_t decayEnd = std::min(gateFrames, int64_t((attack + decay) * Rate));
    const int64_t gateEnd = std::min(gateFrames, count);
    int64_t i = 0;
    // The four loops share `i`, each going on where the last one stopped. When the note ends
    // within the attack, `attackEnd` and `decayEnd` both equal `gateFrames`, and the decay and
    // sustain loops do nothing.
    for (; i < std::min(attackEnd, count); ++i) mono[i] *= float(double(i) / (attack * Rate));
    for (; i < std::min(decayEnd, count); ++i) {
        const double u = 1.0 - (double(i) / Rate - attack) / decay;
        mono[i] *= float(env.sustain + (1.0 - env.sustain) * u * u);
    }
    for (; i < gateEnd; ++i) mono[i] *= float(env.sustain);
    const double releaseFrames = release * Rate;
    for (; i < count; ++i) {
        const double u = 1.0 - double(i - gateFrames) / releaseFrames;
        mono[i] *= u > 0.0 ? float(releaseLevel * u * u) : 0.0f;
    }
    return buffer;
}

void Synth::Add(const Tone& tone) {
    // Checked before rendering because AddMono rounds the start to a frame number, and rounding
    // NaN or infinity to an integer has no defined result.
    if (!std::isfinite(tone.start)) {
        Log::Error("[Synth] Tone skipped: bad start time.");
        return;
    }
    AddMono(RenderMono(tone), tone.start, tone.volume, tone.pan);
}

void Synth::AddMono(const std::vector<float>& mono, double start, double volume, double pan) {
    if (mono.empty()) return;
    int64_t frame = int64_t(std::llround(start * Rate));
    int64_t count = int64_t(mono.size());
    int64_t skip = 0;
    if (_looping) {
        // The remainder of a negative number is negative in C++, hence the second step: in a loop
        // of 1000 frames, frame -100 becomes 900 and sounds at the loop's end.
        frame = ((frame % _frames) + _frames) % _frames;
    } else {
        // A one-shot drops what lies before its start: at frame -100 the first 100 samples are
        // skipped and the rest begins at frame 0. The next line cuts what runs past the end, and a
        // start beyond the end leaves nothing.
        if (frame < 0) skip = -frame, frame = 0;
        count = std::min(count - skip, _frames - frame);
        if (count <= 0) return;
    }
    // Equal-power pan into the stereo mix; a looping synth wraps at its end.
    pan = std::clamp(pan, -1.0, 1.0);
    // The factor sqrt(2) makes the centre neutral: pan 0 gives a gain of 1 on both sides, and pan
    // -1 gives about 1.41 on the left and 0 on the right.
    const float gainL = float(volume * std::cos((pan + 1.0) * Pi / 4.0) * std::sqrt(2.0));
    const float gainR = float(volume * std::sin((pan + 1.0) * Pi / 4.0) * std::sqrt(2.0));
    for (int64_t done = 0; done < count;) {
        // Each run ends at the buffer's end. Samples longer than a loop therefore go round more
        // than once and add onto themselves.
        const int64_t run = std::min(count - done, _frames - frame);
        float* out = _buffer.data() + size_t(frame) * 2;
        const float* in = mono.data() + skip + done;
        for (int64_t k = 0; k < run; ++k) {
            out[k * 2] += in[k] * gainL;
            out[k * 2 + 1] += in[k] * gainR;
        }
        done += run;
        frame = 0;  // only a looping synth gets here with frames left
    }
}

void Synth::AddEcho(double delaySeconds, double feedback, int taps) {
    const int64_t delay = int64_t(std::llround(delaySeconds * Rate));
    if (delay <= 0 || taps <= 0 || feedback <= 0.0) return;
    // Every frame takes the dry frames `delay`, 2 `delay`, ... before it, so the
    // buffer is walked from its end: the frames still to be read are still dry.
    // Only a loop reads past its start into its wrapped tail, which is kept aside.
    struct Tap {
        int64_t shift;  // frames back (within the loop's length)
        float gain;
        bool swap;  // ping-pong between the channels
    };
    std::vector<Tap> echoes;
    double gain = 1.0;
    for (int k = 1; k <= taps; ++k) {
        // Each tap is weaker by the same factor: a feedback of 0.5 gives 0.5, 0.25 and 0.125.
        gain *= feedback;
        const int64_t shift = delay * k;
        // Shifts only grow, so once one reaches past a one-shot's length the later ones do too.
        if (!_looping && shift >= _frames) break;
        // In a loop of 1000 frames a delay of 400 gives shifts of 400, 800 and 200. Odd taps swap
        // the channels, even ones keep them.
        echoes.push_back({_looping ? shift % _frames : shift, float(gain), k % 2 == 1});
    }
    int64_t tailFrames = 0;
    if (_looping)
        for (const Tap& t : echoes) tailFrames = std::max(tailFrames, t.shift);
    // Copied before the walk, which changes the last frames first, while the loop's first frames
    // still need them dry at the very end.
    const std::vector<float> tail(_buffer.end() - std::ptrdiff_t(tailFrames * 2), _buffer.end());
    // The dry frame `shift` before frame i, read before frame i changes.
    auto dryBefore = [&](int64_t i, int64_t shift) -> const float* {
        if (i >= shift) return _buffer.data() + size_t(i - shift) * 2;
        // The tail begins at frame `_frames - tailFrames`. With 1000 frames, a tail of 800 and a
        // shift of 400, frame 100 reads tail entry 500, which is frame 700 of the loop.
        return tail.data() + size_t(tailFrames - shift + i) * 2;  // only a loop wraps
    };
    for (int64_t i = _frames - 1; i >= 0; --i) {
        float* out = _buffer.data() + size_t(i) * 2;
        const float dry[2] = {out[0], out[1]};  // a tap a whole loop back reads the frame itself
        for (const Tap& t : echoes) {
            if (!_looping && i < t.shift) continue;
            const float* in = t.shift == 0 ? dry : dryBefore(i, t.shift);
            const int l = t.swap ? 1 : 0, r = t.swap ? 0 : 1;
            out[0] += t.gain * in[l];
            out[1] += t.gain * in[r];
        }
    }
}

void Synth::MixFrom(const Synth& other, double gain) {
    // Equal frame counts keep the plain index loop below within both buffers.
    if (other._frames != _frames) {
        Log::Error("[Synth] Mix skipped: buffers differ in length.");
        return;
    }
    for (size_t i = 0; i < _buffer.size(); ++i) _buffer[i] += float(gain) * other._buffer[i];
}

double Synth::Peak() const {
    float peak = 0.0f;
    for (float v : _buffer) peak = std::max(peak, std::abs(v));
    return peak;
}

AudioClip Synth::ToClip(std::string name, double peak) const {
    const double current = Peak();
    // A silent mix gets gain 0, which avoids dividing by almost nothing. Otherwise a mix peaking
    // at 2.0 with `peak` 0.5 is scaled by 0.25 * 32767.
    const double gain = current > 1e-9 ? std::clamp(peak, 0.0, 1.0) * 32767.0 / current : 0.0;
    // Fades at the edges of a one-shot: 2 ms in, 6 ms out.
    const int64_t fadeIn = _looping ? 0 : std::min<int64_t>(_frames / 4, int64_t(0.002 * Rate));
    const int64_t fadeOut = _looping ? 0 : std::min<int64_t>(_frames / 4, int64_t(0.006 * Rate));
    std::vector<int16_t> pcm(_buffer.size());
    for (int64_t i = 0; i < _frames; ++i) {
        double edge = 1.0;
        if (i < fadeIn) edge = double(i) / double(fadeIn);
        const int64_t fromEnd = _frames - 1 - i;
        if (fromEnd < fadeOut) edge = std::min(edge, double(fromEnd) / double(fadeOut));
        for (int c = 0; c < 2; ++c) {
            // The fade comes after the peak was measured, so a clip whose loudest sample lies
            // within a fade ends up quieter than `peak`.
            double v = std::round(_buffer[size_t(i) * 2 + c] * gain * edge);
            pcm[size_t(i) * 2 + c] = int16_t(std::clamp(v, -32767.0, 32767.0));
        }
    }
    return AudioClip(std::move(name), std::move(pcm));
}

}  // namespace meadow
