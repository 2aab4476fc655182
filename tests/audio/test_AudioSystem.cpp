#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <ranges>

#include "audio/AudioTestSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "support/TestFolders.h"

namespace meadow {
namespace {

using namespace audiotest;

constexpr int Rate = AudioClip::SampleRate;

// Each test picks its driver; the one of the environment comes back afterwards.
class AudioSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        _hadDriver = driver != nullptr;
        if (driver) _driver = driver;
    }
    void TearDown() override {
        AudioSystem::Close();
        if (_hadDriver) ::setenv("SDL_AUDIODRIVER", _driver.c_str(), 1);
        else ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILE");
        Log::SetQuiet(false);
    }

private:
    bool _hadDriver = false;
    std::string _driver;
};

TEST_F(AudioSystemTest, ToneReachesTheDeviceWithItsLengthAndPitch) {
    DiskOutput disk;
    ASSERT_TRUE(disk.opened);
    EXPECT_EQ(AudioSystem::DriverName(), "disk");
    AudioSource source;
    source.SetClip(SineClip("A4", 440.0, 0.3));
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    ASSERT_TRUE(WaitFor([&] { return !source.IsPlaying(); }, 3.0));
    ASSERT_TRUE(disk.WaitForMore(0.05));  // the tail after the clip is on disk
    const auto out = disk.Finish();
    const auto [first, last] = LoudRange(out, 300);
    ASSERT_GE(first, 0) << "nothing was written";
    EXPECT_NEAR(double(last - first) / Rate, 0.3, 0.01);
    EXPECT_NEAR(ZeroCrossings(out, first, last), 2 * 440 * 0.3, 4);
    EXPECT_NEAR(PeakOf(out, first, last), 0.5 * 32767, 400);
}

TEST_F(AudioSystemTest, LoopsPlayWithoutGapsUntilStopped) {
    DiskOutput disk;
    ASSERT_TRUE(disk.opened);
    AudioSource music;
    music.SetClip(SineClip("loop", 440.0, 0.1));  // exactly 44 periods
    music.SetLoop(true);
    music.Play();
    ASSERT_TRUE(disk.WaitForMore(0.45));
    EXPECT_TRUE(music.IsPlaying());
    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
    ASSERT_TRUE(disk.WaitForMore(0.1));
    const auto out = disk.Finish();
    const auto [first, last] = LoudRange(out, 300);
    ASSERT_GE(first, 0);
    EXPECT_GT(double(last - first) / Rate, 0.3);  // several rounds of the clip
    int64_t longestQuiet = 0;
    for (int64_t i = first, run = 0; i <= last; ++i) {
        run = std::abs(int(out[size_t(i)])) < 300 ? run + 1 : 0;
        longestQuiet = std::max(longestQuiet, run);
    }
    EXPECT_LT(longestQuiet, 4);  // no gap at the loop points
    EXPECT_NEAR(ZeroCrossings(out, first, last) / (double(last - first) / Rate), 880, 10);
}

TEST_F(AudioSystemTest, OneShotsOverlapInsteadOfCuttingEachOther) {
    DiskOutput disk;
    ASSERT_TRUE(disk.opened);
    AudioSource source;
    const AudioClipPtr low = SineClip("low", 440.0, 0.4, 0.4);
    const AudioClipPtr high = SineClip("high", 660.0, 0.4, 0.4);
    source.PlayOneShot(low);
    ASSERT_TRUE(disk.WaitForMore(0.15));
    source.PlayOneShot(high);
    EXPECT_EQ(source.PlayingOneShots(), 2);
    EXPECT_EQ(AudioSystem::PlayingCount(), 2);
    ASSERT_TRUE(WaitFor([&] { return source.PlayingOneShots() == 0; }, 3.0));
    ASSERT_TRUE(disk.WaitForMore(0.05));  // the tail after the clip is on disk
    const auto out = disk.Finish();
    const auto [first, last] = LoudRange(out, 300);
    ASSERT_GE(first, 0);
    // Both clips sound in full: the span is longer than one clip, and where they
    // overlap the mix rises well above a single clip's peak.
    const double span = double(last - first) / Rate;
    EXPECT_GT(span, 0.45);
    EXPECT_LT(span, 0.8);
    EXPECT_LT(PeakOf(out, first, first + Rate / 20), int(0.42 * 32767));
    EXPECT_GT(PeakOf(out, first, last), int(0.6 * 32767));
}

TEST_F(AudioSystemTest, VolumeAndMuteApplyToWhatIsPlaying) {
    DiskOutput disk;
    ASSERT_TRUE(disk.opened);
    AudioSource source;
    source.SetClip(SineClip("long", 440.0, 0.9, 0.8));
    source.SetVolume(0.5f);
    source.Play();
    ASSERT_TRUE(disk.WaitForMore(0.3));
    source.SetMute(true);
    ASSERT_TRUE(disk.WaitForMore(0.3));
    source.SetMute(false);
    source.SetVolume(1.0f);
    ASSERT_TRUE(WaitFor([&] { return !source.IsPlaying(); }, 3.0));
    ASSERT_TRUE(disk.WaitForMore(0.05));  // the tail after the clip is on disk
    const auto out = disk.Finish();
    const auto [first, last] = LoudRange(out, 300);
    ASSERT_GE(first, 0);
    // The muted stretch is the longest quiet run inside the clip; find it in the output
    // rather than from the wall clock, so a slow machine does not move it.
    int64_t gapStart = 0, gapEnd = 0;
    for (int64_t i = first, run = -1; i <= last; ++i) {
        if (std::abs(int(out[size_t(i)])) < 300) {
            if (run < 0) run = i;
            if (i - run > gapEnd - gapStart) gapStart = run, gapEnd = i;
        } else {
            run = -1;
        }
    }
    EXPECT_NEAR(double(gapEnd - gapStart) / Rate, 0.3, 0.1);
    const int full = int(0.8 * 32767);
    EXPECT_NEAR(PeakOf(out, first, gapStart - 1), full / 2, 600);  // at half volume
    EXPECT_NEAR(PeakOf(out, gapEnd + 1, last), full, 600);         // back at full volume
    // The mute did not stop the clip: it ends on time.
    EXPECT_NEAR(double(last - first) / Rate, 0.9, 0.03);
}

// Voices started, stopped and their clips dropped while the audio thread mixes:
// a clip's samples are never read once it is gone (the address sanitizer sees any
// such read), and a stopped voice is silent from the next buffer on.
TEST_F(AudioSystemTest, StoppedVoicesFallSilentAtOnceAndTheirClipsGoSafely) {
    DiskOutput disk;
    ASSERT_TRUE(disk.opened);
    std::vector<VoiceHandle> voices;
    for (int i = 0; i < 150; ++i) {
        AudioClipPtr clip = SineClip("tone " + std::to_string(i), 300.0 + i, 0.03, 0.2);
        voices.push_back(AudioSystem::Play(clip, i % 2 == 0, 0.5f));
        clip.reset();  // the voice holds the only reference
        std::this_thread::sleep_for(std::chrono::microseconds(700));
        if (i % 3 != 2) AudioSystem::Stop(voices.back());  // the others end (or loop) on their own
        AudioSystem::Update();
    }
    for (VoiceHandle v : voices) AudioSystem::Stop(v);
    EXPECT_EQ(AudioSystem::PlayingCount(), 0);

    const VoiceHandle loud = AudioSystem::Play(SineClip("loud", 440.0, 2.0, 0.8), true, 1.0f);
    ASSERT_TRUE(disk.WaitForMore(0.2));
    AudioSystem::Stop(loud);
    // One buffer mixed before the stop may still be on its way to the file.
    const int64_t silentFrom = int64_t(disk.Written() / 4) + 1024;
    ASSERT_TRUE(disk.WaitForMore(0.1));
    const auto out = disk.Finish();
    ASSERT_GT(int64_t(out.size()), silentFrom);
    EXPECT_GT(PeakOf(out, silentFrom - 4096, silentFrom - 1024), int(0.75 * 32767));
    EXPECT_EQ(PeakOf(out, silentFrom, int64_t(out.size()) - 1), 0);
}

TEST_F(AudioSystemTest, ClosingInTheBackgroundStopsEverythingAtOnceAndTheNextOpenStartsAfresh) {
    ASSERT_TRUE(OpenDriver("dummy"));
    const AudioClipPtr clip = SineClip("loop", 220.0, 0.3);
    const VoiceHandle voice = AudioSystem::Play(clip, true, 1.0f);
    ASSERT_TRUE(AudioSystem::IsPlaying(voice));
    AudioSystem::CloseInBackground();
    EXPECT_FALSE(AudioSystem::IsOpen());
    EXPECT_FALSE(AudioSystem::IsPlaying(voice));
    EXPECT_EQ(clip.use_count(), 1);  // no voice holds it any more
    // Opened again while the old device may still be closing: the new one mixes.
    ASSERT_TRUE(AudioSystem::Open());
    const VoiceHandle again = AudioSystem::Play(clip, false, 1.0f);
    EXPECT_TRUE(AudioSystem::IsPlaying(again));
    EXPECT_TRUE(WaitFor([&] { return !AudioSystem::IsPlaying(again); }, 3.0));
}

TEST_F(AudioSystemTest, WithoutADeviceTheGameRunsSilentlyWithOneLogLine) {
    Log::Capture log;
    EXPECT_FALSE(OpenDriver("no-such-audio-driver"));
    EXPECT_FALSE(AudioSystem::IsOpen());
    AudioSource effects, music;
    const AudioClipPtr blip = SineClip("blip", 880.0, 0.05);
    music.SetClip(SineClip("music", 220.0, 0.05));
    music.SetLoop(true);
    music.Play();
    effects.PlayOneShot(blip);
    effects.PlayOneShot(blip, 0.5f);
    effects.SetVolume(0.3f);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("runs silently"));
    // Silent voices still keep time: the one-shots end, the loop goes on until stopped.
    EXPECT_EQ(effects.PlayingOneShots(), 2);
    ASSERT_TRUE(WaitFor([&] { return effects.PlayingOneShots() == 0; }, 2.0));
    EXPECT_TRUE(music.IsPlaying());
    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(AudioSystemTest, PlayRestartsLoopsAndClipChangesStopTheOldClip) {
    DiskOutput disk;
    ASSERT_TRUE(disk.opened);
    AudioSource source;
    EXPECT_FALSE(source.IsPlaying());
    source.SetClip(SineClip("short", 440.0, 0.05));
    source.SetLoop(true);
    source.Play();
    source.PlayOneShot(SineClip("shot", 660.0, 1.0));
    ASSERT_TRUE(disk.WaitForMore(0.15));  // three times the clip's length
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(source.PlayingOneShots(), 1);

    // Play again restarts rather than adding a second copy.
    source.Play();
    EXPECT_EQ(AudioSystem::PlayingCount(), 2);

    // A new clip stops the old one; one-shots go on.
    source.SetClip(SineClip("other", 330.0, 0.05));
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.PlayingOneShots(), 1);
    source.Play();
    EXPECT_EQ(AudioSystem::ClipOf({0, 0}), nullptr);  // stale handles resolve to nothing
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.PlayingOneShots(), 0);
    EXPECT_EQ(AudioSystem::PlayingCount(), 0);
}

// Kilobytes of the process's memory that hold pages of the mapping around `address`.
long ResidentKb(const void* address) {
    std::ifstream smaps("/proc/self/smaps");
    const auto at = reinterpret_cast<uintptr_t>(address);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        unsigned long from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2 && line.find(' ') != std::string::npos &&
            line[line.find('-') + 1] != ' ') {
            inside = at >= from && at < to;
            continue;
        }
        long kb = 0;
        if (inside && std::sscanf(line.c_str(), "Rss: %ld kB", &kb) == 1) return kb;
    }
    return -1;
}

// A clip filled from a file plays the file's samples, keeps in memory only the
// seconds around where it plays (and a loop's start near its end), reads the
// rest again when needed, and refuses a file that does not hold its frames.
TEST_F(AudioSystemTest, AStreamedClipPlaysFromItsFileAndKeepsOnlyTheSecondsAroundThePositionInMemory) {
    test::TempFolder folder;
    const std::string path = folder / "loop.pcm";
    const AudioClipPtr tone = SineClip("tone", 440.0, 10.0);
    const uint64_t header = 32;  // bytes before the samples
    {
        std::ofstream out(path, std::ios::binary);
        out << std::string(header, 'h');
        out.write(reinterpret_cast<const char*>(tone->Samples().data()), std::streamsize(tone->Samples().size() * 2));
    }
    auto clip = AudioClip::OnDemand("loop", 10.0);
    EXPECT_FALSE(clip->FillFromFile(path, header, tone->Frames() + 1));  // the file is shorter
    EXPECT_FALSE(clip->FillFromFile(folder / "none.pcm", header, tone->Frames()));
    EXPECT_FALSE(clip->Ready());
    ASSERT_TRUE(clip->FillFromFile(path, header, tone->Frames()));
    ASSERT_TRUE(clip->Streamed());
    EXPECT_EQ(clip->Frames(), tone->Frames());
    EXPECT_TRUE(std::ranges::equal(clip->Pcm(), tone->Samples()));  // every page read once
    const long whole = ResidentKb(clip->Pcm().data());
    EXPECT_GT(whole, 1600);
    const long second = Rate * 4 / 1024;  // kilobytes of a second
    clip->Stream(5 * Rate);
    EXPECT_LE(ResidentKb(clip->Pcm().data()), 4 * second + 16);
    EXPECT_TRUE(std::ranges::equal(clip->Pcm(), tone->Samples()));  // read again from the file
    // Near the end: its last seconds and its start.
    clip->Stream(int64_t(9.5 * Rate));
    EXPECT_LE(ResidentKb(clip->Pcm().data()), 4 * second + 16);
    EXPECT_TRUE(std::ranges::equal(clip->Pcm().subspan(0, 2 * Rate * 2), tone->Samples() | std::views::take(4 * Rate)));

    // Played, the samples are those of the file.
    DiskOutput disk;
    ASSERT_TRUE(disk.opened);
    const VoiceHandle voice = AudioSystem::Play(clip, false, 1.0f);
    ASSERT_TRUE(disk.WaitForMore(0.3));
    AudioSystem::Update();
    AudioSystem::Stop(voice);
    AudioSystem::Update();
    EXPECT_FALSE(clip->Ready());  // given back once stopped: the file is let go
    const auto out = disk.Finish();
    const auto [first, last] = LoudRange(out, 300);
    ASSERT_GE(first, 0) << "nothing was written";
    EXPECT_NEAR(ZeroCrossings(out, first, last) / (double(last - first) / Rate), 880, 10);
}

TEST_F(AudioSystemTest, ClipsOnDemandLoadWhenPlayedAndGiveTheirSamplesBackOnceStopped) {
    DiskOutput disk;
    ASSERT_TRUE(disk.opened);
    const AudioClipPtr tone = SineClip("tone", 440.0, 0.1);
    int loads = 0;
    // The loader hands the samples over later, as the music worker does.
    auto clip = AudioClip::OnDemand("loop", tone->Length(), [&] { ++loads; });
    auto fill = [&] { clip->Fill(tone->Samples()); };
    EXPECT_FALSE(clip->Ready());
    EXPECT_NEAR(clip->Length(), 0.1, 1e-3);  // known before its samples

    AudioSource music;
    music.SetClip(clip);
    music.SetLoop(true);
    music.Play();
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(music.IsPlaying());  // waiting for its samples counts as playing
    music.Play();                    // a restart while loading asks nothing more
    EXPECT_EQ(loads, 1);
    fill();
    AudioSystem::Update();
    ASSERT_TRUE(disk.WaitForMore(0.25));
    EXPECT_TRUE(clip->Ready());

    // A restart within the frame keeps the samples; a stop gives them back at the next update.
    music.Play();
    AudioSystem::Update();
    EXPECT_TRUE(clip->Ready());
    EXPECT_EQ(loads, 1);
    music.Stop();
    EXPECT_TRUE(clip->Ready());
    AudioSystem::Update();
    EXPECT_FALSE(clip->Ready());
    EXPECT_TRUE(clip->Samples().empty());

    // Played again, it is loaded again and sounds again.
    ASSERT_TRUE(disk.WaitForMore(0.05));
    const size_t replayed = size_t(disk.Written() / 4);
    music.Play();
    EXPECT_EQ(loads, 2);
    fill();
    AudioSystem::Update();
    ASSERT_TRUE(disk.WaitForMore(0.25));
    music.Stop();
    AudioSystem::Update();
    const auto all = disk.Finish();
    ASSERT_GT(all.size(), replayed);
    const std::vector<int16_t> out(all.begin() + std::ptrdiff_t(replayed), all.end());
    const auto [first, last] = LoudRange(out, 300);
    ASSERT_GE(first, 0) << "nothing was written after the second play";
    EXPECT_GT(double(last - first) / Rate, 0.15);
    EXPECT_NEAR(ZeroCrossings(out, first, last) / (double(last - first) / Rate), 880, 20);

    // Samples a loader cannot make again cheaply are kept; so are those of ordinary clips.
    auto kept = AudioClip::OnDemand("kept", tone->Length(), [] {});
    kept->Request();
    kept->Fill(tone->Samples(), false);
    EXPECT_FALSE(kept->Release());
    EXPECT_FALSE(tone->Release());
    EXPECT_TRUE(kept->Ready() && tone->Ready());
}

TEST_F(AudioSystemTest, ManyOneShotsGrowTheChannelsThenTheOldestGivesWay) {
    ASSERT_TRUE(OpenDriver("dummy"));
    AudioSource source;
    const AudioClipPtr clip = SineClip("long", 440.0, 2.0);
    Log::Capture log;
    for (int i = 0; i < AudioSystem::MaximumChannels + 6; ++i) source.PlayOneShot(clip);
    EXPECT_EQ(AudioSystem::ChannelCount(), AudioSystem::MaximumChannels);
    EXPECT_EQ(AudioSystem::PlayingCount(), AudioSystem::MaximumChannels);
    EXPECT_EQ(source.PlayingOneShots(), AudioSystem::MaximumChannels);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);

    // Bad input is reported and ignored.
    log.Clear();
    source.PlayOneShot(nullptr);
    source.PlayOneShot(std::make_shared<AudioClip>());
    source.SetVolume(std::nanf(""));
    EXPECT_EQ(source.volume(), 1.0f);
    source.SetVolume(3.0f);
    EXPECT_EQ(source.volume(), 1.0f);
    EXPECT_EQ(log.Lines().size(), 3u);
}

TEST_F(AudioSystemTest, DisablingTheObjectStopsItsSource) {
    ASSERT_TRUE(OpenDriver("dummy"));
    Engine engine;
    GameObject* go = GameObject::Create("Music");
    auto* source = go->AddComponent<AudioSource>();
    source->SetClip(SineClip("loop", 220.0, 0.5));
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(SineClip("shot", 660.0, 1.0));
    engine.RunFrames(2);
    EXPECT_TRUE(source->IsPlaying());
    go->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(AudioSystem::PlayingCount(), 0);
    {
        Log::Capture log;
        source->Play();
        source->PlayOneShot(source->clip());
        EXPECT_EQ(AudioSystem::PlayingCount(), 0);  // a disabled source starts nothing
        EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    }

    go->SetActive(true);
    source->Play();
    GameObject::Destroy(go);
    engine.RunFrames(1);
    EXPECT_EQ(AudioSystem::PlayingCount(), 0);
}

}  // namespace
}  // namespace meadow
