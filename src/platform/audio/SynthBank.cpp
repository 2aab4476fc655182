#include "platform/audio/SynthBank.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/mman.h>

#include <span>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/MusicScores.h"
#include "platform/audio/Sequencer.h"
#include "platform/engine/Log.h"

namespace meadow {

struct SynthBank::MusicJob {
    Score score;
    std::string key, path;
    std::shared_ptr<const AudioClip> clip;
};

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

// The cache keys hold everything a clip is made from: the scores and the effect
// table are hashed field by field, and this number stands for the code they go
// through. Raise it whenever the synthesis changes what it makes (Synth's
// oscillators, envelopes and filters, the Sequencer's mixing and echo, the sound
// recipes), so clips cached by an older program are made again; a new build that
// makes the same sound reads the clips an older one cached.
constexpr int kSynthesisVersion = 2;
constexpr char kCacheMagic[8] = {'M', 'D', 'W', 'P', 'C', 'M', '1', '\n'};
// A cached loop's samples start after the magic, the key and the frame count.
constexpr uint64_t kLoopHeaderBytes = 8 + 16 + sizeof(uint64_t);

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
// Its frame count when the file is one for `key` (0 when not).
uint64_t CachedFrames(std::ifstream& in, const std::string& key) {
    char magic[8];
    char storedKey[16];
    uint64_t frames = 0;
    if (!in.read(magic, 8) || std::memcmp(magic, kCacheMagic, 8) != 0) return 0;
    if (!in.read(storedKey, 16) || std::string(storedKey, 16) != key) return 0;
    if (!in.read(reinterpret_cast<char*>(&frames), sizeof frames) || frames > 600ull * 44100) return 0;
    return frames;
}

bool ReadCached(const std::string& path, const std::string& key, std::vector<int16_t>& samples) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const uint64_t frames = CachedFrames(in, key);
    if (frames == 0) return false;
    samples.resize(size_t(frames) * AudioClip::Channels);
    if (!in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * sizeof(int16_t)))) {
        samples.clear();
        return false;
    }
    return true;
}

// True when the loop is in the cache afterwards.
bool WriteCached(const std::string& path, const std::string& key, const std::vector<int16_t>& samples) {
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
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);  // a loop is whole or absent
    return !ec;
}

// The cached set of clips read where they lie in the file (mapped): each clip's
// samples, by pointer and count; empty when the file is not one for `key`.
std::vector<std::span<const int16_t>> MapCachedBank(const MappedFile& file, const std::string& key) {
    const uint8_t* p = file.data();
    const size_t size = file.size();
    uint64_t count = 0;
    if (size < kLoopHeaderBytes || std::memcmp(p, kCacheMagic, 8) != 0 ||
        std::string(reinterpret_cast<const char*>(p + 8), 16) != key)
        return {};
    std::memcpy(&count, p + 24, sizeof count);
    if (count == 0 || count > 1000) return {};
    std::vector<std::span<const int16_t>> clips;
    size_t at = kLoopHeaderBytes;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t frames = 0;
        if (size - at < sizeof frames) return {};
        std::memcpy(&frames, p + at, sizeof frames);
        at += sizeof frames;
        const uint64_t samples = frames * AudioClip::Channels;
        if (frames == 0 || frames > 60ull * 44100 || (size - at) / sizeof(int16_t) < samples) return {};
        clips.emplace_back(reinterpret_cast<const int16_t*>(p + at), size_t(samples));
        at += size_t(samples) * sizeof(int16_t);
    }
    return clips;
}

// A cached set of clips: the magic, the key, the count, then frames and samples of each.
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

// Returns the pages of freed memory to the system: a loop's synthesis frees tens
// of MB of mix buffers on the worker's own malloc arena, which keeps them otherwise.
void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// The cached loop streamed into the clip from its file; false when the cache
// does not hold this score's loop.
bool StreamCached(const SynthBank::MusicJob& job) {
    if (job.path.empty()) return false;
    std::ifstream in(job.path, std::ios::binary);
    const uint64_t frames = in ? CachedFrames(in, job.key) : 0;
    in.close();
    return frames > 0 && job.clip->FillFromFile(job.path, kLoopHeaderBytes, int64_t(frames));
}

// Gives the clip a loop's samples: streamed from the cache when it holds the
// same score, else rendered, cached and streamed from there (held in memory
// when it cannot be cached or mapped).
void LoadLoop(const SynthBank::MusicJob& job) {
    const auto started = std::chrono::steady_clock::now();
    auto done = [&](const char* how) {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        Log::Info("[Audio] Music '" + job.score.name + "' " + how + " in " + std::to_string(ms.count()) + " ms.");
    };
    if (StreamCached(job)) {
        done("streamed from the cache");
        return;
    }
    std::vector<int16_t> samples;
    if (!job.path.empty() && ReadCached(job.path, job.key, samples)) {
        done("read from the cache");
        job.clip->Fill(std::move(samples));
        return;
    }
    samples = Sequencer::Render(job.score).TakeSamples();
    ReturnFreedMemory();
    const bool cached = !job.path.empty() && WriteCached(job.path, job.key, samples);
    if (cached && StreamCached(job)) {
        std::vector<int16_t>().swap(samples);
        ReturnFreedMemory();
        done("rendered, cached and streamed from the cache");
        return;
    }
    done(cached ? "rendered and cached" : "rendered");
    job.clip->Fill(std::move(samples), cached);
}

}  // namespace

// Loops asked for by their clips, loaded one after the other on a thread of
// their own that runs while there is work.
struct SynthBank::MusicWorker {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<MusicJob> queue;
    int busy = 0;  // jobs queued or being loaded
    bool running = false;
    std::thread thread;

    void Add(MusicJob job) {
        std::unique_lock lock(mutex);
        queue.push_back(std::move(job));
        ++busy;
        if (running) return;
        if (thread.joinable()) thread.join();  // done with its last job, or about to return
        running = true;
        try {
            thread = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            running = false;
            lock.unlock();
            Run();  // no thread to be had: load here
        }
    }

    void Run() {
        std::unique_lock lock(mutex);
        while (!queue.empty()) {
            MusicJob job = std::move(queue.front());
            queue.pop_front();
            lock.unlock();
            LoadLoop(job);
            job.clip.reset();
            lock.lock();
            --busy;
            changed.notify_all();
        }
        running = false;
        changed.notify_all();
    }

    void Wait() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return busy == 0; });
    }

    void Stop() {
        Wait();
        std::lock_guard lock(mutex);
        if (thread.joinable()) thread.join();
    }
};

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
    // The cached clips are played where they lie in the file: only the pages of
    // the effects heard are read into memory.
    std::shared_ptr<const MappedFile> file = silent || effectsPath.empty() ? nullptr : MappedFile::Open(effectsPath);
    const std::vector<std::span<const int16_t>> cached =
        file ? MapCachedBank(*file, effectsKey) : std::vector<std::span<const int16_t>>{};
    size_t wanted = 0;
    for (const EffectEntry& e : Effects()) wanted += e.variants > 1 ? 3 : 1;
    const bool fromCache = cached.size() == wanted;
    if (fromCache) madvise(const_cast<uint8_t*>(file->data()), file->size(), MADV_WILLNEED);
    std::vector<std::vector<int16_t>> made;
    std::size_t next = 0;
    for (const EffectEntry& e : Effects()) {
        const std::string name(e.soundName);
        std::vector<AudioClipPtr>& clips = _variants[name];
        auto render = [&](double pitch) -> AudioClipPtr {
            if (fromCache) {
                const std::span<const int16_t> samples = cached[next++];
                return std::make_shared<AudioClip>(name, file, samples.data(), samples.size());
            }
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

    // Music: silent, or loaded on demand on the worker (from the cache, else rendered).
    _music.clear();
    if (!_worker) _worker = std::make_shared<MusicWorker>();
    for (std::string_view name : MusicNames()) {
        const Score score = ScoreOf(name);
        if (silent) {
            _music[std::string(name)] = AudioClip::Silent(std::string(name), score.Seconds());
            continue;
        }
        auto clip = AudioClip::OnDemand(score.name, score.Seconds());
        // Everything the worker needs is made here and handed over, so it reads no
        // shared data of the program.
        MusicJob job{score, MusicKey(name), CachePath(name), nullptr};
        clip->SetLoader([worker = std::weak_ptr<MusicWorker>(_worker), self = std::weak_ptr<const AudioClip>(clip),
                         job = std::move(job)]() mutable {
            auto w = worker.lock();
            auto c = self.lock();
            if (!w || !c) return;
            MusicJob request = job;
            request.clip = std::move(c);
            w->Add(std::move(request));
        });
        _music[std::string(name)] = std::move(clip);
    }
    _built = true;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void SynthBank::WaitForMusic() {
    if (_worker) _worker->Wait();
}

SynthBank::~SynthBank() {
    if (_worker) _worker->Stop();
}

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
                  " music loops " + (AudioSystem::IsSilent() ? "silent." : "loaded when played."));
    }
    return bank;
}

}  // namespace meadow
