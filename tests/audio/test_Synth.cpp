#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio/AudioTestSupport.h"
#include "platform/audio/MusicScores.h"
#include "platform/audio/Sequencer.h"
#include "platform/audio/SoundRecipes.h"
#include "platform/audio/Synth.h"
#include "platform/audio/SynthBank.h"
#include "platform/engine/Log.h"
#include "support/TestFolders.h"

namespace meadow {
namespace {

using audiotest::Left;
using audiotest::PeakOf;
using audiotest::ZeroCrossings;

// Zero crossings per second of the left channel over [fromSeconds, toSeconds).
double CrossingRate(const AudioClip& clip, double fromSeconds, double toSeconds) {
    const auto mono = Left(clip.Samples());
    const auto from = int64_t(fromSeconds * AudioClip::SampleRate);
    const auto to = std::min<int64_t>(int64_t(toSeconds * AudioClip::SampleRate), int64_t(mono.size()) - 1);
    return ZeroCrossings(mono, from, to) / (double(to - from) / AudioClip::SampleRate);
}

TEST(Synth, OscillatorsHitTheirPitchAndSweep) {
    struct Case {
        Waveform wave;
        double hz;
    };
    for (const Case& c : {Case{Waveform::Sine, 440}, Case{Waveform::Triangle, 330}, Case{Waveform::Square, 220},
                          Case{Waveform::Saw, 550}}) {
        Tone t;
        t.wave = c.wave;
        t.frequency = c.hz;
        t.duration = 0.5;
        t.envelope = {0.005, 0.1, 1.0, 0.01};
        Synth s(t.Span());
        s.Add(t);
        const AudioClip clip = s.ToClip("tone", 0.8);
        EXPECT_NEAR(CrossingRate(clip, 0.05, 0.45), 2 * c.hz, 2 * c.hz * 0.03) << int(c.wave);
    }
    // An exponential sweep from 200 to 800 Hz passes 400 Hz half way.
    Tone sweep;
    sweep.frequency = 200;
    sweep.frequencyEnd = 800;
    sweep.duration = 1.0;
    sweep.envelope = {0.005, 0.1, 1.0, 0.01};
    Synth s(sweep.Span());
    s.Add(sweep);
    const AudioClip clip = s.ToClip("sweep", 0.8);
    EXPECT_NEAR(CrossingRate(clip, 0.45, 0.55), 800, 40);
    EXPECT_NEAR(CrossingRate(clip, 0.9, 0.99), 1484, 50);  // mean of 200 * 4^t there is 742 Hz
}

TEST(Synth, EnvelopeAndPanShapeTheTone) {
    Tone t;
    t.frequency = 1000;
    t.duration = 0.2;
    t.pan = -1.0;  // hard left
    t.envelope = {0.05, 0.05, 0.5, 0.1};
    Synth s(0.4);
    s.Add(t);
    const auto& b = s.Buffer();
    auto peakAround = [&](double seconds, int channel) {
        float p = 0;
        const auto at = size_t(seconds * AudioClip::SampleRate);
        for (size_t i = at; i < at + 441; ++i) p = std::max(p, std::abs(b[i * 2 + size_t(channel)]));
        return p;
    };
    EXPECT_NEAR(peakAround(0.05, 0) / peakAround(0.15, 0), 2.0, 0.15);  // full level, then sustain at half
    EXPECT_LT(peakAround(0.02, 0), peakAround(0.05, 0));                   // still rising in the attack
    EXPECT_LT(peakAround(0.29, 0), 0.02f * peakAround(0.15, 0));           // released
    EXPECT_EQ(peakAround(0.15, 1), 0.0f);                                   // nothing on the right

    // Nonsense tones are refused with a line each instead of eating memory.
    Log::Capture log;
    Tone endless = t;
    endless.duration = 1e12;
    Tone silentPitch = t;
    silentPitch.frequency = 0;
    s.Add(endless);
    s.Add(silentPitch);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST(SoundRecipes, EveryRecipeIsAudibleUnclippedAndEndsOnSilence) {
    for (int r = 0; r < int(SoundRecipe::Count); ++r) {
        const auto recipe = SoundRecipe(r);
        const std::string name(SoundRecipes::Name(recipe));
        Log::Capture log;
        const AudioClip clip = SoundRecipes::Render(recipe, 1.0, name);
        EXPECT_TRUE(log.Lines().empty()) << name;
        EXPECT_EQ(clip.Name(), name);
        EXPECT_NEAR(clip.Length(), Synth::LengthOf(SoundRecipes::Tones(recipe)) + 0.005, 1.0 / 44100) << name;
        EXPECT_GT(clip.Length(), 0.01) << name;
        EXPECT_LT(clip.Length(), 2.0) << name;
        const auto mono = Left(clip.Samples());
        const int peak = PeakOf(mono, 0, int64_t(mono.size()) - 1);
        EXPECT_GT(peak, 8000) << name;    // clearly audible
        EXPECT_LT(peak, 32767) << name;   // never at full scale
        EXPECT_EQ(mono.front(), 0) << name;
        EXPECT_EQ(mono.back(), 0) << name;
        // The last 3 ms are a fade of a tail that has died out, not a cut-off note.
        EXPECT_LT(PeakOf(mono, int64_t(mono.size()) - 132, int64_t(mono.size()) - 1), peak / 8) << name;
    }
}

TEST(SoundRecipes, PitchScalesTheFrequencies) {
    const AudioClip low = SoundRecipes::Render(SoundRecipe::Coin, 1.0, "low");
    const AudioClip high = SoundRecipes::Render(SoundRecipe::Coin, 1.5, "high");
    EXPECT_NEAR(CrossingRate(high, 0.1, 0.3) / CrossingRate(low, 0.1, 0.3), 1.5, 0.08);
    Log::Capture log;
    EXPECT_FALSE(SoundRecipes::Render(SoundRecipe::Tap, -2.0, "bad").Empty());  // a bad pitch plays as designed
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST(Sequencer, ParsesNotesChordsAndRests) {
    struct Case {
        const char* pitch;
        int midi;
    };
    for (const Case& c : {Case{"C4", 60}, Case{"A4", 69}, Case{"F#3", 54}, Case{"Bb5", 82}, Case{"C-1", 0},
                          Case{"H4", -1}, Case{"C", -1}, Case{"C4x", -1}, Case{"G9", 127}, Case{"A9", -1}})
        EXPECT_EQ(Sequencer::MidiOf(c.pitch), c.midi) << c.pitch;

    const auto notes = Sequencer::Parse("C4:1 r:.5 E4+G4:1.5 | A4:1", 4.0, 0.5);
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0].midi, 60);
    EXPECT_EQ(notes[0].beat, 4.0);
    EXPECT_EQ(notes[1].beat, 5.5);  // after the rest
    EXPECT_EQ(notes[2].beat, 5.5);  // same chord
    EXPECT_EQ(notes[2].beats, 1.5);
    EXPECT_EQ(notes[3].beat, 7.0);
    EXPECT_EQ(notes[3].velocity, 0.5);
    EXPECT_EQ(Sequencer::EndBeat(notes), 8.0);

    // A bad token is reported and skipped; a bad pitch keeps the time it takes.
    Log::Capture log;
    const auto rough = Sequencer::Parse("C4 X9:1 D4:1 E4:0");
    ASSERT_EQ(rough.size(), 1u);
    EXPECT_EQ(rough[0].beat, 1.0);
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
}

TEST(Sequencer, MusicLoopsFillTheirBarsAndLoopWithoutASeam) {
    for (const Score& score : {MusicScores::Meadow(), MusicScores::MeadowSpeedUp(), MusicScores::Challenge()}) {
        EXPECT_GE(score.bars, 8) << score.name;
        EXPECT_LE(score.bars, 16) << score.name;
        for (const Track& t : score.tracks)
            EXPECT_LE(Sequencer::EndBeat(t.notes), score.Beats()) << score.name << " " << t.name;
        // The melody runs to the end of the loop.
        EXPECT_GE(Sequencer::EndBeat(score.tracks.front().notes), score.Beats() - 1) << score.name;

        Log::Capture log;
        const AudioClip clip = Sequencer::Render(score);
        EXPECT_TRUE(log.Lines().empty()) << score.name;
        EXPECT_NEAR(clip.Length(), score.Seconds(), 1.0 / 44100) << score.name;
        const auto& pcm = clip.Samples();
        int peak = 0, largestStep = 0;
        for (size_t i = 0; i < pcm.size(); ++i) {
            peak = std::max(peak, std::abs(int(pcm[i])));
            if (i >= 2) largestStep = std::max(largestStep, std::abs(pcm[i] - pcm[i - 2]));
        }
        EXPECT_GT(peak, 8000) << score.name;
        EXPECT_LT(peak, 32767) << score.name;
        // The loop point is no bigger a step than the music takes anywhere else (no click),
        // and the loop starts and ends close to silence level.
        for (int c = 0; c < 2; ++c) {
            const int first = pcm[size_t(c)], last = pcm[pcm.size() - 2 + size_t(c)];
            EXPECT_LE(std::abs(first - last), largestStep) << score.name;
            EXPECT_LT(std::abs(first), peak / 8) << score.name;
            EXPECT_LT(std::abs(last), peak / 8) << score.name;
        }
    }
}

TEST(Synth, EchoesRepeatASoundFromSideToSideAndALoopWrapsThemToItsStart) {
    struct Case {
        bool looping;
        int64_t at;                                 // the dry click's frame, on the left
        std::vector<std::pair<int64_t, int>> taps;  // frame and channel of each echo, halving
    };
    const int64_t delay = 4410;                                                 // 0.1 s
    for (const Case& c : {Case{true, 40000, {{310, 1}, {4720, 0}, {9130, 1}}},  // wrapped past the end
                          Case{false, 1000, {{5410, 1}, {9820, 0}, {14230, 1}}},
                          Case{false, 40000, {}}}) {  // echoes past the end are gone
        Synth s(1.0, c.looping);
        ASSERT_EQ(s.Frames(), 44100);
        s.AddMono({1.0f}, double(c.at) / AudioClip::SampleRate, std::sqrt(0.5), -1.0);
        s.AddEcho(double(delay) / AudioClip::SampleRate, 0.5);
        const std::vector<float>& b = s.Buffer();
        std::vector<float> want(b.size(), 0.0f);
        want[size_t(c.at) * 2] = 1.0f;
        float gain = 1.0f;
        for (const auto& [frame, channel] : c.taps) want[size_t(frame) * 2 + size_t(channel)] = gain *= 0.5f;
        for (size_t i = 0; i < b.size(); ++i)
            ASSERT_NEAR(b[i], want[i], 1e-6) << "frame " << i / 2 << " channel " << i % 2 << " at " << c.at;
    }
}

TEST(SynthBank, HasAClipNamedAfterEverySoundAndMusicId) {
    const char* sounds[] = {"ExploseGold", "MergeCompleted", "TapOnCraft", "BoxOpen", "BoxAppear", "TapOnButton",
                            "Backward", "Diamonds", "Coins", "Stars", "LuckyRewardAppear", "button", "coin",
                            "gameOver", "tick", "rewarded", "unlock", "hitCar", "hitGold"};
    SynthBank bank;
    EXPECT_GT(bank.Build(), 0.0);
    EXPECT_EQ(bank.AllEffects().size(), std::size(sounds));
    for (const char* id : sounds) {
        const AudioClipPtr clip = bank.Effect(id);
        ASSERT_TRUE(clip) << id;
        EXPECT_EQ(clip->Name(), id);
        EXPECT_FALSE(clip->Empty()) << id;
    }
    for (const char* id : {"Background", "Background_SpeedUp", "ChallengeBackground"}) {
        const AudioClipPtr clip = bank.Music(id);
        ASSERT_TRUE(clip) << id;
        EXPECT_EQ(clip->Name(), id);
        EXPECT_GT(clip->Length(), 10.0) << id;
    }
    // Variants of a sound share its name and differ a little in pitch.
    const auto coins = bank.Variants("Coins");
    ASSERT_EQ(coins.size(), 3u);
    EXPECT_EQ(coins[0], bank.Effect("Coins"));
    for (const AudioClipPtr& v : coins) EXPECT_EQ(v->Name(), "Coins");
    EXPECT_NE(coins[1]->Samples(), coins[0]->Samples());
    EXPECT_EQ(bank.Variants("MergeCompleted").size(), 1u);

    // The speed-up variant is the same piece, faster.
    EXPECT_LT(bank.Music("Background_SpeedUp")->Length(), bank.Music("Background")->Length());

    Log::Capture log;
    EXPECT_FALSE(bank.Effect("None"));
    EXPECT_FALSE(bank.Music("Nope"));
    EXPECT_TRUE(bank.Variants("None").empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
}

// The next run plays the cached effects where they lie in the cache file; a
// cache cut short is not read: the effects are made (and cached) again.
TEST(SynthBank, EffectsPlayFromTheirCacheFileAndADamagedOneIsMadeAgain) {
    test::TempFolder cache;
    SynthBank::SetCacheFolder(cache.Path());
    auto pcm = [](const AudioClipPtr& clip) { return std::vector<int16_t>(clip->Pcm().begin(), clip->Pcm().end()); };
    std::vector<int16_t> made;
    {
        SynthBank first;
        first.Build();
        EXPECT_FALSE(first.Effect("Coins")->Streamed());
        made = pcm(first.Variants("Coins")[2]);
    }
    const std::string file = cache / "effects.pcm";
    {
        SynthBank next;
        next.Build();
        const AudioClipPtr coin = next.Variants("Coins")[2];
        EXPECT_TRUE(coin->Streamed());
        EXPECT_EQ(pcm(coin), made);
    }
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 2);
    SynthBank damaged;
    damaged.Build();
    EXPECT_FALSE(damaged.Effect("Coins")->Streamed());
    EXPECT_EQ(pcm(damaged.Variants("Coins")[2]), made);
    SynthBank again;  // the cache was written whole again
    again.Build();
    EXPECT_TRUE(again.Effect("Coins")->Streamed());
    SynthBank::SetCacheFolder("");
}

TEST(SynthBank, MusicLoadsOnlyWhenAskedForAndComesFromTheCacheNextTime) {
    test::TempFolder cache;
    SynthBank::SetCacheFolder(cache.Path());
    const std::string file = cache / "music-Background.pcm";
    std::vector<int16_t> made;
    {
        SynthBank bank;
        bank.Build();
        // Building makes no music: each loop waits to be played.
        for (const auto& [name, clip] : bank.AllMusic()) {
            EXPECT_TRUE(clip->IsOnDemand()) << name;
            EXPECT_FALSE(clip->Ready()) << name;
        }
        bank.WaitForMusic();
        EXPECT_FALSE(std::filesystem::exists(file));
        const AudioClipPtr clip = bank.Music("Background");
        clip->Request();
        bank.WaitForMusic();
        ASSERT_TRUE(clip->Ready());
        // Cached, the loop is streamed from the cache file rather than held.
        EXPECT_TRUE(clip->Streamed());
        EXPECT_TRUE(clip->Samples().empty());
        made.assign(clip->Pcm().begin(), clip->Pcm().end());
        EXPECT_NEAR(clip->Length(), MusicScores::Meadow().Seconds(), 1e-3);
        // Only the loop asked for was made, and cached.
        EXPECT_TRUE(std::filesystem::exists(file));
        EXPECT_FALSE(std::filesystem::exists(cache / "music-ChallengeBackground.pcm"));
        EXPECT_FALSE(bank.Music("ChallengeBackground")->Ready());
        // Given back, it is read again from the cache.
        EXPECT_TRUE(clip->Release());
        clip->Request();
        bank.WaitForMusic();
        ASSERT_TRUE(clip->Ready());
        EXPECT_TRUE(std::ranges::equal(clip->Pcm(), made));
    }
    // Another bank (the next run of the program) reads the cache instead of rendering.
    const auto written = std::filesystem::last_write_time(file);
    SynthBank next;
    next.Build();
    const AudioClipPtr clip = next.Music("Background");
    clip->Request();
    next.WaitForMusic();
    ASSERT_TRUE(clip->Ready());
    EXPECT_TRUE(clip->Streamed());
    EXPECT_TRUE(std::ranges::equal(clip->Pcm(), made));
    EXPECT_EQ(std::filesystem::last_write_time(file), written);
    SynthBank::SetCacheFolder("");
}

}  // namespace
}  // namespace meadow
