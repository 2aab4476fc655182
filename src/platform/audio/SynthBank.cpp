#include "platform/audio/SynthBank.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/MusicScores.h"
#include "platform/audio/Sequencer.h"
#include "platform/engine/Log.h"

namespace meadow {
namespace {

// Pitch ratios of the shared recipes (equal-tempered intervals).
constexpr double Third = 1.2599, Fourth = 1.3348, Fifth = 1.4983, WholeTone = 1.1225, DownFourth = 0.7492;
// Detuning of the variants: 40 cents up and down.
constexpr double VariantUp = 1.0234, VariantDown = 0.9772;

Score ScoreOf(std::string_view musicName) {
    if (musicName == "Background_SpeedUp") return MusicScores::MeadowSpeedUp();
    if (musicName == "ChallengeBackground") return MusicScores::Challenge();
    return MusicScores::Meadow();
}

// Raise when the synthesis itself changes (oscillators, filters, mixing), so
// clips cached by an older program are made again. The key also holds the
// program file's size and time, so another build never reads them either.
constexpr int kSynthesisVersion = 1;

double ProgramStamp() {
    struct stat st {};
    if (::stat("/proc/self/exe", &st) != 0) return 0;
    return double(st.st_size) * 1e-3 + double(st.st_mtim.tv_sec) + double(st.st_mtim.tv_nsec) * 1e-9;
}
constexpr char kCacheMagic[8] = {'M', 'D', 'W', 'P', 'C', 'M', '1', '\n'};

std::string& CacheFolder() {
    static std::string folder;
    return folder;
}

struct Digest {
    uint64_t h = 1469598103934665603ull;
    void Add(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    void Add(double v) { Add(&v, sizeof v); }
    void Add(std::string_view s) { Add(s.data(), s.size()); }
};

void AddTone(Digest& d, const Tone& t) {
    for (double v : {double(t.wave), t.start, t.duration, t.frequency, t.frequencyEnd, t.volume, t.pan, t.duty,
                     t.vibratoHz, t.vibratoDepth, double(t.seed), t.envelope.attack, t.envelope.decay,
                     t.envelope.sustain, t.envelope.release, double(t.filter.kind), t.filter.cutoff,
                     t.filter.cutoffEnd, t.filter.q})
        d.Add(v);
}

std::string CachePath(std::string_view musicName) {
    if (CacheFolder().empty()) return {};
    return (std::filesystem::path(CacheFolder()) / ("music-" + std::string(musicName) + ".pcm")).string();
}

// A cached loop: the magic, the key it was made for, the frame count, the samples.
bool ReadCached(const std::string& path, const std::string& key, std::vector<int16_t>& samples) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    char magic[8];
    char storedKey[16];
    uint64_t frames = 0;
    if (!in.read(magic, 8) || std::memcmp(magic, kCacheMagic, 8) != 0) return false;
    if (!in.read(storedKey, 16) || std::string(storedKey, 16) != key) return false;
    if (!in.read(reinterpret_cast<char*>(&frames), sizeof frames) || frames == 0 || frames > 600ull * 44100) return false;
    samples.resize(size_t(frames) * AudioClip::Channels);
    if (!in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * sizeof(int16_t)))) {
        samples.clear();
        return false;
    }
    return true;
}

void WriteCached(const std::string& path, const std::string& key, const std::vector<int16_t>& samples) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        const uint64_t frames = samples.size() / AudioClip::Channels;
        out.write(kCacheMagic, 8);
        out.write(key.data(), 16);
        out.write(reinterpret_cast<const char*>(&frames), sizeof frames);
        out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size() * sizeof(int16_t)));
        if (!out) {
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    std::filesystem::rename(temp, path, ec);  // a loop is whole or absent
}

// A cached set of clips: the magic, the key, the count, then frames and samples of each.
bool ReadCachedBank(const std::string& path, const std::string& key, std::vector<std::vector<int16_t>>& clips) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    char magic[8];
    char storedKey[16];
    uint64_t count = 0;
    if (!in.read(magic, 8) || std::memcmp(magic, kCacheMagic, 8) != 0) return false;
    if (!in.read(storedKey, 16) || std::string(storedKey, 16) != key) return false;
    if (!in.read(reinterpret_cast<char*>(&count), sizeof count) || count == 0 || count > 1000) return false;
    clips.assign(size_t(count), {});
    for (auto& samples : clips) {
        uint64_t frames = 0;
        if (!in.read(reinterpret_cast<char*>(&frames), sizeof frames) || frames == 0 || frames > 60ull * 44100)
            return false;
        samples.resize(size_t(frames) * AudioClip::Channels);
        if (!in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * sizeof(int16_t))))
            return false;
    }
    return true;
}

void WriteCachedBank(const std::string& path, const std::string& key, const std::vector<std::vector<int16_t>>& clips) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        const uint64_t count = clips.size();
        out.write(kCacheMagic, 8);
        out.write(key.data(), 16);
        out.write(reinterpret_cast<const char*>(&count), sizeof count);
        for (const auto& samples : clips) {
            const uint64_t frames = samples.size() / AudioClip::Channels;
            out.write(reinterpret_cast<const char*>(&frames), sizeof frames);
            out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size() * sizeof(int16_t)));
        }
        if (!out) {
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    std::filesystem::rename(temp, path, ec);
}

}  // namespace

const std::vector<SynthBank::EffectEntry>& SynthBank::Effects() {
    static const std::vector<EffectEntry> effects = {
        {"ExploseGold", SoundRecipe::Coin, Fifth, 3},
        {"MergeCompleted", SoundRecipe::Fanfare, 1.0, 1},
        {"TapOnCraft", SoundRecipe::Pop, 1.0, 3},
        {"BoxOpen", SoundRecipe::BoxOpen, 1.0, 1},
        {"BoxAppear", SoundRecipe::Pop, DownFourth, 1},
        {"TapOnButton", SoundRecipe::Tap, 1.0, 1},
        {"Backward", SoundRecipe::Whoosh, 0.8, 1},
        {"Diamonds", SoundRecipe::Diamonds, 1.0, 3},
        {"Coins", SoundRecipe::Coin, 1.0, 3},
        {"Stars", SoundRecipe::Sparkle, 1.0, 3},
        {"LuckyRewardAppear", SoundRecipe::Fanfare, Third, 1},
        {"button", SoundRecipe::Tap, WholeTone, 1},
        {"coin", SoundRecipe::Coin, WholeTone, 3},
        {"gameOver", SoundRecipe::GameOver, 1.0, 1},
        {"tick", SoundRecipe::Tick, 1.0, 1},
        {"rewarded", SoundRecipe::Fanfare, Fourth, 1},
        {"unlock", SoundRecipe::Unlock, 1.0, 1},
        {"hitCar", SoundRecipe::Thud, 1.0, 3},
        {"hitGold", SoundRecipe::Coin, DownFourth, 3},
    };
    return effects;
}

const std::vector<std::string_view>& SynthBank::MusicNames() {
    static const std::vector<std::string_view> names = {"Background", "Background_SpeedUp", "ChallengeBackground"};
    return names;
}

void SynthBank::SetCacheFolder(std::string folder) { CacheFolder() = std::move(folder); }

std::string SynthBank::EffectsKey() {
    Digest d;
    d.Add(double(kSynthesisVersion));
    d.Add(ProgramStamp());
    d.Add(double(AudioClip::SampleRate));
    for (const EffectEntry& e : Effects()) {
        d.Add(e.soundName);
        for (double v : {double(e.recipe), e.pitch, double(e.variants), VariantUp, VariantDown}) d.Add(v);
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(d.h));
    return hex;
}

std::string SynthBank::MusicKey(std::string_view musicName) {
    const Score score = ScoreOf(musicName);
    Digest d;
    d.Add(double(kSynthesisVersion));
    d.Add(ProgramStamp());
    d.Add(double(AudioClip::SampleRate));
    d.Add(score.name);
    for (double v : {score.bpm, double(score.beatsPerBar), double(score.bars), score.peak}) d.Add(v);
    for (const Track& track : score.tracks) {
        d.Add(track.name);
        for (double v : {track.gain, track.echoBeats, track.echoFeedback, double(track.instrument.fixedPitch),
                         track.instrument.gate})
            d.Add(v);
        for (const Tone& layer : track.instrument.layers) AddTone(d, layer);
        for (const Note& n : track.notes)
            for (double v : {n.midi, n.beat, n.beats, n.velocity}) d.Add(v);
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(d.h));
    return hex;
}

double SynthBank::Build() {
    const auto started = std::chrono::steady_clock::now();
    WaitForMusic();
    const bool silent = AudioSystem::IsSilent();
    _effects.clear();
    _variants.clear();
    // Effects: from the cache when it holds this very set, else rendered here (and cached).
    const std::string effectsPath = CacheFolder().empty()
                                        ? std::string()
                                        : (std::filesystem::path(CacheFolder()) / "effects.pcm").string();
    const std::string effectsKey = EffectsKey();
    std::vector<std::vector<int16_t>> cached;
    const bool fromCache = !silent && !effectsPath.empty() && ReadCachedBank(effectsPath, effectsKey, cached);
    std::vector<std::vector<int16_t>> made;
    std::size_t next = 0;
    for (const EffectEntry& e : Effects()) {
        const std::string name(e.soundName);
        std::vector<AudioClipPtr>& clips = _variants[name];
        auto render = [&](double pitch) -> AudioClipPtr {
            if (fromCache) return std::make_shared<AudioClip>(name, std::move(cached[next++]));
            AudioClip clip = SoundRecipes::Render(e.recipe, pitch, name);
            if (silent) return AudioClip::Silent(name, clip.Length());
            made.push_back(clip.Samples());
            return std::make_shared<AudioClip>(std::move(clip));
        };
        clips.push_back(render(e.pitch));
        if (e.variants > 1) {
            clips.push_back(render(e.pitch * VariantUp));
            clips.push_back(render(e.pitch * VariantDown));
        }
        _effects[name] = clips.front();
    }
    if (!made.empty() && !effectsPath.empty()) WriteCachedBank(effectsPath, effectsKey, made);

    // Music: from the cache, silent, or pending and rendered on the worker.
    _music.clear();
    // Everything the worker needs is made here and handed over, so it reads no
    // shared data of the program (and may still run while the program ends).
    struct Job {
        Score score;
        std::string key, path;
        std::shared_ptr<AudioClip> clip;
    };
    std::vector<Job> toRender;
    for (std::string_view name : MusicNames()) {
        const Score score = ScoreOf(name);
        const std::string key = MusicKey(name);
        if (silent) {
            _music[std::string(name)] = AudioClip::Silent(std::string(name), score.Seconds());
        } else {
            auto clip = AudioClip::Pending(score.name, score.Seconds());
            _music[std::string(name)] = clip;
            toRender.push_back(Job{score, key, CachePath(name), std::move(clip)});
        }
    }
    if (!toRender.empty()) {
        // Even a cached loop is read there: megabytes the first frame does not need.
        auto render = [jobs = std::move(toRender)] {
            for (const Job& job : jobs) {
                std::vector<int16_t> samples;
                if (job.path.empty() || !ReadCached(job.path, job.key, samples)) {
                    samples = Sequencer::Render(job.score).Samples();
                    if (!job.path.empty()) WriteCached(job.path, job.key, samples);
                }
                job.clip->Fill(std::move(samples));
            }
        };
        try {
            _musicWorker = std::thread(render);
        } catch (const std::system_error&) {
            render();  // no thread to be had: render here
        }
    }
    _built = true;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void SynthBank::WaitForMusic() {
    if (_musicWorker.joinable()) _musicWorker.join();
}

SynthBank::~SynthBank() { WaitForMusic(); }

AudioClipPtr SynthBank::Effect(std::string_view soundName) const {
    auto it = _effects.find(soundName);
    if (it != _effects.end()) return it->second;
    Log::Error("[Audio] No synthesized sound named '" + std::string(soundName) + "'.");
    return nullptr;
}

std::vector<AudioClipPtr> SynthBank::Variants(std::string_view soundName) const {
    auto it = _variants.find(soundName);
    if (it != _variants.end()) return it->second;
    Log::Error("[Audio] No synthesized sound named '" + std::string(soundName) + "'.");
    return {};
}

AudioClipPtr SynthBank::Music(std::string_view musicName) const {
    auto it = _music.find(musicName);
    if (it != _music.end()) return it->second;
    Log::Error("[Audio] No synthesized music named '" + std::string(musicName) + "'.");
    return nullptr;
}

SynthBank& SynthBank::Shared() {
    static SynthBank bank;
    if (!bank._built) {
        const double seconds = bank.Build();
        Log::Info("[Audio] Synthesized " + std::to_string(bank._effects.size()) + " sounds in " +
                  std::to_string(int(seconds * 1000.0 + 0.5)) + " ms; " + std::to_string(bank._music.size()) +
                  " music loops " + (AudioSystem::IsSilent() ? "silent." : "from the cache or on a worker."));
    }
    return bank;
}

}  // namespace meadow
