#include "platform/audio/SynthBank.h"

#include <chrono>
#include <future>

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

double SynthBank::Build() {
    const auto started = std::chrono::steady_clock::now();
    // The music loops are the long part: one worker each while the effects render here
    // (rendered on this thread instead when no thread can be started).
    std::vector<std::future<AudioClip>> music;
    for (std::string_view name : MusicNames())
        music.push_back(std::async(std::launch::async | std::launch::deferred,
                                   [name] { return Sequencer::Render(ScoreOf(name)); }));
    _effects.clear();
    _variants.clear();
    for (const EffectEntry& e : Effects()) {
        const std::string name(e.soundName);
        std::vector<AudioClipPtr>& clips = _variants[name];
        clips.push_back(std::make_shared<AudioClip>(SoundRecipes::Render(e.recipe, e.pitch, name)));
        if (e.variants > 1) {
            clips.push_back(std::make_shared<AudioClip>(SoundRecipes::Render(e.recipe, e.pitch * VariantUp, name)));
            clips.push_back(std::make_shared<AudioClip>(SoundRecipes::Render(e.recipe, e.pitch * VariantDown, name)));
        }
        _effects[name] = clips.front();
    }
    _music.clear();
    for (size_t i = 0; i < music.size(); ++i)
        _music[std::string(MusicNames()[i])] = std::make_shared<AudioClip>(music[i].get());
    _built = true;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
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
        Log::Info("[Audio] Synthesized " + std::to_string(bank._effects.size()) + " sounds and " +
                  std::to_string(bank._music.size()) + " music loops in " +
                  std::to_string(int(seconds * 1000.0 + 0.5)) + " ms.");
    }
    return bank;
}

}  // namespace meadow
