#pragma once
// SynthBank: every clip of the game, synthesized once at start: one effect per
// sound id name ("ExploseGold", "coin", ...) and one loop per music id name
// ("Background", "Background_SpeedUp", "ChallengeBackground"). The scene
// builders hand these clips to the sound registers; clips are named after their id.
// Sounds heard many times in a row also come in slightly detuned variants, to be
// registered together under their id so repeats do not sound mechanical.
//
// The effects are read from the PCM cache in the cache folder when it holds the
// same set, and otherwise rendered at once (and cached). The music loops are
// long and a scene plays one of them, so each is loaded on demand: when it is
// first played a worker reads it from the cache when that holds the same score,
// and otherwise renders it (and writes it to the cache). Once nothing plays it
// any more its samples are given back and read again at its next play. When the
// audio system is silent nothing is rendered: the clips are silent clips of the
// right lengths.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundRecipes.h"

namespace meadow {

class SynthBank {
public:
    struct EffectEntry {
        std::string_view soundName;
        SoundRecipe recipe;
        double pitch;
        int variants;  // clips rendered: 1, or 3 (as designed, a little higher, a little lower)
    };

    // The sound ids with their recipe and pitch, in id order (1..19).
    static const std::vector<EffectEntry>& Effects();
    // The music ids with a score, in id order (1..3).
    static const std::vector<std::string_view>& MusicNames();

    // Renders every effect and starts the music; returns the seconds it took here.
    double Build();
    bool Built() const { return _built; }
    // Waits until every music loop asked for so far has its samples (tests, benchmarks).
    void WaitForMusic();
    // Where music loops are cached between runs (empty: no cache). Set before Build.
    static void SetCacheFolder(std::string folder);
    // A digest of a score's content and of the synthesis it goes through.
    static std::string MusicKey(std::string_view musicName);
    // The same for the whole set of effects (recipes, pitches, variants).
    static std::string EffectsKey();

    // The clip of a sound or music id name; null with an error line when unknown or not built.
    AudioClipPtr Effect(std::string_view soundName) const;
    AudioClipPtr Music(std::string_view musicName) const;
    // Every variant of a sound, the main clip first; empty with an error line when unknown.
    std::vector<AudioClipPtr> Variants(std::string_view soundName) const;
    const std::map<std::string, AudioClipPtr, std::less<>>& AllEffects() const { return _effects; }
    const std::map<std::string, AudioClipPtr, std::less<>>& AllMusic() const { return _music; }

    // A bank built on first use, shared by the whole program.
    static SynthBank& Shared();

    struct MusicJob;  // a loop to load: its score, cache key and file, and its clip

    SynthBank() = default;
    ~SynthBank();
    SynthBank(const SynthBank&) = delete;
    SynthBank& operator=(const SynthBank&) = delete;

private:
    bool _built = false;
    std::map<std::string, AudioClipPtr, std::less<>> _effects;
    std::map<std::string, std::vector<AudioClipPtr>, std::less<>> _variants;
    std::map<std::string, AudioClipPtr, std::less<>> _music;
    struct MusicWorker;
    std::shared_ptr<MusicWorker> _worker;
};

}  // namespace meadow
