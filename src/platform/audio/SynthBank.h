#pragma once
// SynthBank: every clip of the game, synthesized once at start: one effect per
// sound id name ("ExploseGold", "coin", ...) and one loop per music id name
// ("Background", "Background_SpeedUp", "ChallengeBackground"). The scene
// builders hand these clips to the sound registers; clips are named after their id.
// Sounds heard many times in a row also come in slightly detuned variants, to be
// registered together under their id so repeats do not sound mechanical.
#include <map>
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

    // Renders every effect and music loop (music in parallel); returns the seconds it took.
    double Build();
    bool Built() const { return _built; }

    // The clip of a sound or music id name; null with an error line when unknown or not built.
    AudioClipPtr Effect(std::string_view soundName) const;
    AudioClipPtr Music(std::string_view musicName) const;
    // Every variant of a sound, the main clip first; empty with an error line when unknown.
    std::vector<AudioClipPtr> Variants(std::string_view soundName) const;
    const std::map<std::string, AudioClipPtr, std::less<>>& AllEffects() const { return _effects; }
    const std::map<std::string, AudioClipPtr, std::less<>>& AllMusic() const { return _music; }

    // A bank built on first use, shared by the whole program.
    static SynthBank& Shared();

private:
    bool _built = false;
    std::map<std::string, AudioClipPtr, std::less<>> _effects;
    std::map<std::string, std::vector<AudioClipPtr>, std::less<>> _variants;
    std::map<std::string, AudioClipPtr, std::less<>> _music;
};

}  // namespace meadow
