/*
 * Drives the core managers through a live Engine: events, dialogs, the toast, experience and
 * boosts, sound, number rendering, item images and start-up routing. Tests create the components
 * they need on GameObjects, call them, advance frames with Seconds and then check public state,
 * stored preferences or captured log lines. The mix tests also record the audio output and inspect
 * its samples, waiting on the amount written rather than on engine frames. Preferences, player
 * data, the clock and the shared sound bank are static, so what a test stores before creating a
 * manager decides how that manager starts.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "app/Options.h"
#include "core/ActionEventDispatcher.h"
#include "core/ApplicationManager.h"
#include "core/BigNumber.h"
#include "core/GameActionManager.h"
#include "core/GameConfig.h"
#include "core/GameTables.h"
#include "core/ItemNodeImage.h"
#include "core/LoadingManager.h"
#include "core/MessageManager.h"
#include "core/PlayerData.h"
#include "core/SoundManager.h"
#include "core/StructBigNumber.h"
#include "core/Unit.h"
#include "audio/AudioTestSupport.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/MusicScores.h"
#include "platform/audio/SynthBank.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/MappedFile.h"
#include "platform/engine/Pool.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/render/Texture.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Sprite.h"
#include "scenes/GameScenes.h"
#include "support/FreshSave.h"

namespace meadow {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh save, a running engine and loaded tables. Members are destroyed in
// reverse order, so the engine and its objects go before the save they may still use. The ASSERTs
// in SetUp stop a test from running on tables that failed to load.
class CoreAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(Unit::LoadGame());
        ASSERT_TRUE(GameTables::Load(error)) << error;
    }
    FreshSave save;
    // Converts at 60 frames to the second. The added half rounds to the nearest frame, so a
    // product just below a whole number does not lose one: 1.2 s gives 72 frames.
    void Seconds(float s) { engine.RunFrames(int(s * 60.0f + 0.5f)); }
    Engine engine;
};

// -- Events ------------------------------------------------------------------

struct Listener : Component {};

TEST_F(CoreAppTest, ActionEventsRunInOrderAndSkipDestroyedOwners) {
    auto* hub = GameObject::Create("hub")->AddComponent<ActionEventDispatcher>();
    Listener* a = GameObject::Create("a")->AddComponent<Listener>();
    Listener* b = GameObject::Create("b")->AddComponent<Listener>();
    std::vector<std::string> calls;
    ActionManagerExtension::RegisterActionEvent(a, ActionEnums::ActionID::RefreshUICoins,
                                                [&](const std::any&) { calls.push_back("a"); });
    // Only this token is kept, because b's handler is removed by hand below; a's registration ends
    // with its owner.
    EventToken tb = ActionManagerExtension::RegisterActionEvent(
        b, ActionEnums::ActionID::RefreshUICoins, [&](const std::any&) { calls.push_back("b"); });
    // The post reaches the handlers of both owners, in the order they registered. The component
    // passed in does not narrow who is called.
    ActionManagerExtension::PostActionEvent(a, ActionEnums::ActionID::RefreshUICoins);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));

    // A handler whose owner is gone is never called again.
    GameObject::Destroy(a->gameObject());
    // No frame runs between Destroy and the next post, so a destroyed owner has to be skipped at
    // once.
    calls.clear();
    ActionManagerExtension::PostActionEvent(b, ActionEnums::ActionID::RefreshUICoins);
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));

    // Removing the last handler, then posting, deletes the key; registering adds it again.
    ActionManagerExtension::RemoveActionEvent(b, ActionEnums::ActionID::RefreshUICoins, tb);
    ActionManagerExtension::PostActionEvent(b, ActionEnums::ActionID::RefreshUICoins);
    EXPECT_FALSE(hub->hub().HasKey("refresh_ui_coins"));
    ActionManagerExtension::RegisterActionEvent(b, ActionEnums::ActionID::RefreshUICoins, [](const std::any&) {});
    EXPECT_TRUE(hub->hub().HasKey("refresh_ui_coins"));
}

TEST_F(CoreAppTest, SubscriptionsEndWithTheirHolder) {
    auto* hub = GameObject::Create("hub")->AddComponent<ActionEventDispatcher>();
    Listener* a = GameObject::Create("a")->AddComponent<Listener>();
    int calls = 0;
    auto count = [&](const std::any&) { ++calls; };
    const std::string key = "refresh_ui_coins";
    {
        EventSubscription held =
            ActionManagerExtension::SubscribeActionEvent(a, ActionEnums::ActionID::RefreshUICoins, count);
        EventSubscription moved = std::move(held);  // the move hands the registration over, not a second one
        EXPECT_FALSE(held);
        ActionManagerExtension::PostActionEvent(a, ActionEnums::ActionID::RefreshUICoins);
        EXPECT_EQ(calls, 1);
        // Assigning over a subscription ends the old registration.
        moved = ActionManagerExtension::SubscribeActionEvent(a, ActionEnums::ActionID::RefreshUICoins, count);
        // The right-hand side registers first and the assignment then drops the old registration,
        // so a count of 1 shows that the old one really ended.
        EXPECT_EQ(hub->hub().HandlerCount(key), 1u);
    }
    // Leaving the scope destroys both holders. The moved-from one is empty, so the registration is
    // removed once.
    EXPECT_EQ(hub->hub().HandlerCount(key), 0u);

    // One that outlives its hub lets it go without touching it.
    EventSubscription late =
        ActionManagerExtension::SubscribeActionEvent(a, ActionEnums::ActionID::RefreshUICoins, count);
    GameObject::Destroy(hub->gameObject());
    // A frame runs after Destroy so that the hub's teardown has had its turn before the
    // subscription lets go.
    engine.Frame(0.01f);
    late.Reset();
    EXPECT_FALSE(late);
}

TEST_F(CoreAppTest, PooledOwnerKeepsItsHandlers) {
    GameObject::Create("hub")->AddComponent<ActionEventDispatcher>();
    // The factory builds the object for pool key 3 with its Listener already attached, so a
    // handler can be registered on it as soon as it is taken out.
    Pool::Register(3, "listener", [](GameObject* parent) {
        GameObject* go = GameObject::Create("l", parent);
        go->AddComponent<Listener>();
        return go;
    });
    GameObject* go = Pool::Get(3, true);
    int calls = 0;
    ActionManagerExtension::RegisterActionEvent(go->GetComponent<Listener>(), ActionEnums::ActionID::SpeedUp,
                                                [&](const std::any&) { ++calls; });
    Pool::Put(3, go);  // new handles, same object
    Pool::Get(3, true);
    // With no sender given, the dispatcher is still found. One call shows that the trip through
    // the pool neither dropped the handler nor doubled it.
    ActionManagerExtension::PostActionEvent(nullptr, ActionEnums::ActionID::SpeedUp, true);
    EXPECT_EQ(calls, 1);
}

TEST_F(CoreAppTest, MissingDispatcherIsALoggedNoOp) {
    Log::Capture log;
    Listener* a = GameObject::Create("a")->AddComponent<Listener>();
    // No dispatcher exists in this test. Posting must return null and leave a log line, so callers
    // need not check for a hub first.
    EXPECT_EQ(ActionManagerExtension::PostActionEvent(a, ActionEnums::ActionID::RefreshUICoins), nullptr);
    EXPECT_TRUE(log.Contains("[Action Event] Action Event Dispatcher Is Null!"));
}

// -- Dialogs and toast --------------------------------------------------------

struct Panel : Component, IDialog {
    void EnableHud() override { open = true; }
    void DisableHud() override { open = false; }
    // Hands the manager the component behind the dialog; once that component is destroyed,
    // CurrentDialog has to read as null.
    Component* DialogComponent() override { return this; }
    bool open = false;
};

// Walks through one timeline. Closing a dialog lowers IsDialogEnable at once, while IsJump stays
// up for about three more seconds, and a dialog opened meanwhile must not be cut short by the
// earlier wait.
TEST_F(CoreAppTest, OneDialogAtATimeWithAThreeSecondJumpGrace) {
    auto* app = GameObject::Create("app")->AddComponent<ApplicationManager>();
    Panel* first = GameObject::Create("first")->AddComponent<Panel>();
    Panel* second = GameObject::Create("second")->AddComponent<Panel>();
    first->open = true;
    app->SetDialog(first);
    second->open = true;
    // Registering a second dialog makes the manager call DisableHud on the first, so callers need
    // not close the old one themselves.
    app->SetDialog(second);
    EXPECT_FALSE(first->open);  // the older one closed itself
    EXPECT_EQ(app->CurrentDialog(), second);
    EXPECT_TRUE(app->IsDialogEnable && app->IsJump);

    app->UnSetDialog(second);
    EXPECT_FALSE(app->IsDialogEnable);
    Seconds(2.5f);
    EXPECT_TRUE(app->IsJump);
    // A dialog opened during the grace keeps IsJump up past the old wait.
    app->SetDialog(first);
    // This is 3.5 s after the first close. Had the old three-second wait kept running, it would
    // have lowered IsJump while the new dialog was open.
    Seconds(1.0f);
    EXPECT_TRUE(app->IsJump);
    app->UnSetDialog(first);
    // The wait starts over from this second close, so 3.1 s is just past its end.
    Seconds(3.1f);
    EXPECT_FALSE(app->IsJump);

    // Closing a dialog that is not registered still clears the flag.
    app->SetDialog(first);
    app->UnSetDialog(second);
    EXPECT_FALSE(app->IsDialogEnable);
    EXPECT_EQ(app->CurrentDialog(), first);
    // A destroyed dialog reads as closed.
    GameObject::Destroy(first->gameObject());
    engine.RunFrames(1);
    EXPECT_EQ(app->CurrentDialog(), nullptr);
}

TEST_F(CoreAppTest, ToastHidesAboutASecondAfterTheLastMessage) {
    auto* toast = GameObject::Create("toast")->AddComponent<MessageManager>();
    MessageManagerExtension::ShowMessage(toast, "first");
    EXPECT_TRUE(toast->_IsEnableMessage);
    Seconds(0.5f);
    MessageManagerExtension::ShowMessage(toast, "second");
    EXPECT_EQ(toast->currentText(), "second");
    // Now 1.7 s from the start. A one-second wait counted from the second message would have ended
    // at 1.5 s, so the toast still being up shows that a message arriving mid-cycle gets its time
    // after that cycle.
    Seconds(1.2f);
    EXPECT_TRUE(toast->_IsEnableMessage);
    Seconds(0.4f);  // 2.1 s from the start: one second after the second message's cycle
    EXPECT_FALSE(toast->_IsEnableMessage);
}

// -- Experience and boosts ------------------------------------------------------

TEST_F(CoreAppTest, SetExpRaisesOneLevelPerCallAndStopsAtTheTop) {
    PlayerData::Level = 1;
    auto* app = GameObject::Create("app")->AddComponent<ApplicationManager>();
    auto* actions = app->gameObject()->AddComponent<GameActionManager>();
    // Read after the level is set to 1 and the managers exist, so it is the amount needed to leave
    // level 1.
    int need = Contains::ExpNeedReach;
    ASSERT_GT(need, 0);
    // Three times the need pays for one level only: one share is spent and the other two stay in
    // Exp, in memory and in the stored preference. Callers that want further levels must call
    // again.
    actions->SetExp(need * 3);
    EXPECT_EQ(PlayerData::Level, 2);
    EXPECT_EQ(PlayerData::Exp, need * 2);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerExp"), need * 2);

    // At the top level a gain is dropped whole: Exp stays at 5 instead of growing or being reset.
    PlayerData::Level = GameConfig::_MaxLevel;
    PlayerData::Exp = 5;
    PlayerData::SaveExp();
    actions->SetExp(1000);
    EXPECT_EQ(PlayerData::Exp, 5);
    EXPECT_EQ(PlayerData::Level, GameConfig::_MaxLevel);
}

TEST_F(CoreAppTest, CoinBoostIsCappedAndStampedOnce) {
    // With the clock frozen, time moves only through Advance, so the two stamps can be compared
    // exactly.
    Clock::Freeze(1'700'000'000'000);
    auto* actions = GameObject::Create("g")->AddComponent<GameActionManager>();
    // A request for 300 is cut to the cap of 120.
    actions->SetMultiRewardCoins(300);
    EXPECT_EQ(PlayerData::TotalTimeMultiRewardCoins, 120);
    std::string stamp = PlayerData::_LastTimeMultiRewardCoins;
    Clock::Advance(60'000);
    // A minute later the boost is still running, so adding to it keeps both the cap and the first
    // stamp. A new stamp here would restart the boost and stretch it past its cap.
    actions->SetMultiRewardCoins(30);
    EXPECT_EQ(PlayerData::TotalTimeMultiRewardCoins, 120);
    EXPECT_EQ(PlayerData::_LastTimeMultiRewardCoins, stamp);
    EXPECT_GT(Contains::MultiRewardCoins, 0.99f);
    // The freeze is static and would carry over into later tests. The checks above are EXPECTs,
    // which go on after a failure, so this line is reached either way.
    Clock::Unfreeze();
}

TEST_F(CoreAppTest, FlightsCompleteOnceOrNeverWhenNothingFlies) {
    auto* actions = GameObject::Create("g")->AddComponent<GameActionManager>();
    int done = 0;
    // A zero amount launches nothing, and its completion is never called.
    actions->InstanceFxCoins({0, 0, 0}, {1, 1, 1}, 0, [&] { ++done; });
    EXPECT_EQ(done, 0);
    // No pool template: the completion runs at once so the HUD still refreshes.
    actions->InstanceFxDiamonds({0, 0, 0}, {1, 1, 1}, 25, [&] { ++done; });
    EXPECT_EQ(done, 1);
}

// -- Sound ----------------------------------------------------------------------

std::shared_ptr<AudioClip> Clip(const std::string& name) {
    // One second of stereo silence: 44100 frames of two samples. The tests using it care about a
    // clip's name and identity, not its sound.
    return std::make_shared<AudioClip>(name, std::vector<int16_t>(44100 * 2, 0));
}

TEST_F(CoreAppTest, SoundRegistrationsCountEachTimeAndEmptyIdsGo) {
    auto* sound = GameObject::Create("sound")->AddComponent<SoundManager>();
    auto a = Clip("a"), b = Clip("b");
    sound->RegisterSound({AudioEnums::SoundId::MergeCompleted, a});
    sound->RegisterSound({AudioEnums::SoundId::MergeCompleted, a});
    sound->RegisterSound({AudioEnums::SoundId::MergeCompleted, b});
    // The draw is uniform over registrations, so a clip registered twice plays twice as often.
    const auto& list = sound->_SoundDictionary[int(AudioEnums::SoundId::MergeCompleted)];
    EXPECT_EQ(std::count(list.begin(), list.end(), a), 2);
    EXPECT_EQ(list.size(), 3u);
    sound->PlaySound(AudioEnums::SoundId::MergeCompleted);
    sound->PlaySound(AudioEnums::SoundId::Stars);  // nothing registered: nothing plays, no error
    // Each removal takes out one registration, so the clip registered twice needs two calls.
    sound->RemoveSound({AudioEnums::SoundId::MergeCompleted, a});
    sound->RemoveSound({AudioEnums::SoundId::MergeCompleted, a});
    sound->RemoveSound({AudioEnums::SoundId::MergeCompleted, b});
    // Removing the last registration erases the whole entry. The reference list points into that
    // entry and must not be read from here on.
    EXPECT_EQ(sound->_SoundDictionary.count(int(AudioEnums::SoundId::MergeCompleted)), 0u);
}

// Diamonds and coins flying into the counters each play their effect as they
// arrive, a fifteenth of a second apart: a burst of one effect over the music
// sounds as a cascade, not as a crackle of the mix held at full scale (before,
// twelve diamonds held it there for over a thousand samples; a lone sample where
// an attack meets a peak of the music is not heard).
TEST_F(CoreAppTest, ABurstOfOneEffectOverTheMusicDoesNotClip) {
    audiotest::DiskOutput disk;
    ASSERT_TRUE(disk.opened);
    auto* sound = GameObject::Create("sound")->AddComponent<SoundManager>();
    SynthBank& bank = SynthBank::Shared();
    // The shared bank outlives a single test, so it is built only if no earlier test has done so.
    if (!bank.Built()) bank.Build();
    for (const AudioClipPtr& clip : bank.Variants("Diamonds")) sound->RegisterSound({AudioEnums::SoundId::Diamonds, clip});
    bank.WaitForMusic();
    AudioSource music;
    music.SetClip(bank.Music("Background"));
    music.SetLoop(true);
    music.Play();
    Seconds(0.6f);  // the effects source's fade-in
    for (int i = 0; i < 12; ++i) {
        sound->PlaySound(AudioEnums::SoundId::Diamonds);
        // Waits until another fifteenth of a second of output has been written, so the spacing of
        // the effects is measured in recorded sound and not in engine frames.
        ASSERT_TRUE(disk.WaitForMore(0.2 / 3));
    }
    // Lets the last effects ring out into the recording before it is closed; the five-second limit
    // keeps a stuck voice from hanging the test.
    ASSERT_TRUE(audiotest::WaitFor([&] { return sound->_SoundAudioSource->PlayingOneShots() == 0; }, 5.0));
    music.Stop();
    const auto out = disk.Finish();
    int full = 0;
    // The sample is widened to int before abs, since 32768 does not fit in 16 bits. Both ends of
    // the range count as full scale.
    for (int16_t v : out) full += std::abs(int(v)) >= 32767;
    EXPECT_LT(full, 10) << "samples at full scale";
    // Without a lower bound a silent recording would pass the clipping check.
    EXPECT_GT(audiotest::PeakOf(out, 0, int64_t(out.size()) - 1), int(SoundManager::EffectPeak * 32767 * 0.9))
        << "the burst is heard";
}

// The loudest moment of a merge into a new level: the fanfare, the unlock
// chime, the reward and a shower of coins and diamonds at once over the music.
// The effects share the headroom the music leaves, so the mix never reaches
// full scale; and no effect alone peaks over the music.
TEST_F(CoreAppTest, TheMixNeverReachesFullScaleAndAnEffectStaysUnderTheMusic) {
    // The effects are given the room above MusicPeak, so a score rendered louder than that would
    // break the sum the rest of this test relies on.
    for (const Score& score : {MusicScores::Meadow(), MusicScores::MeadowSpeedUp(), MusicScores::Challenge()})
        EXPECT_LE(float(score.peak), SoundManager::MusicPeak) << score.name;
    audiotest::DiskOutput disk;
    ASSERT_TRUE(disk.opened);
    GameObject* holder = GameObject::Create("sound");
    auto* sound = holder->AddComponent<SoundManager>();
    if (!SynthBank::Shared().Built()) SynthBank::Shared().Build();
    // Registers each variant of every sound under its id, with the names table indexed by the same
    // number. Id 0 is left out.
    for (int id = 1; id < int(AudioEnums::SoundId::Count); ++id)
        for (const AudioClipPtr& clip : SynthBank::Shared().Variants(AudioEnums::SoundNames[size_t(id)]))
            sound->RegisterSound({AudioEnums::SoundId(id), clip});
    Seconds(0.6f);  // the effects source's fade-in
    using Id = AudioEnums::SoundId;
    // Plays one section of the recording and returns the position where it starts. Sections are
    // played one after another, so the start of the next marks the end of the one before.
    auto played = [&](const std::vector<Id>& ids, bool music) {
        // Written counts bytes, and a stereo frame of 16-bit samples takes four, so this is a
        // frame number. It is later used as an index into the finished recording.
        const uintmax_t from = disk.Written() / 4;
        AudioSource tune;
        if (music) {
            SynthBank::Shared().WaitForMusic();
            tune.SetClip(SynthBank::Shared().Music("Background"));
            tune.SetLoop(true);
            tune.Play();
            // Half a second of music goes by first, so the effects start over a tune that is
            // already sounding.
            EXPECT_TRUE(disk.WaitForMore(0.5));
        }
        for (Id id : ids) sound->PlaySound(id);
        // Ten pickups follow the first effects, alternating diamonds and coins a fifteenth of a
        // second apart. They are skipped when an effect is measured alone.
        for (int i = 0; i < 10 && music; ++i) {
            sound->PlaySound(i % 2 ? Id::Coins : Id::Diamonds);
            EXPECT_TRUE(disk.WaitForMore(1.0 / 15));
        }
        // Effects still ringing would leak into the next section and raise its peak, so the
        // section ends only when none is playing.
        EXPECT_TRUE(audiotest::WaitFor([&] { return sound->_SoundAudioSource->PlayingOneShots() == 0; }, 5.0));
        tune.Stop();
        // A short stretch after the stop keeps the end of this section apart from the start of the
        // next.
        EXPECT_TRUE(disk.WaitForMore(0.05));
        return int64_t(from);
    };
    // The loud section must be recorded first: its end is taken from the start of the first effect
    // played alone.
    const int64_t loud = played({Id::MergeCompleted, Id::unlock, Id::rewarded, Id::ExploseGold, Id::Stars, Id::BoxOpen,
                                 Id::LuckyRewardAppear, Id::hitGold},
                                true);
    std::vector<int64_t> alone;
    for (Id id : {Id::MergeCompleted, Id::Diamonds, Id::gameOver, Id::hitCar}) alone.push_back(played({id}, false));
    const auto out = disk.Finish();
    int full = 0;
    for (int64_t i = loud; i < alone.front(); ++i) full += std::abs(int(out[size_t(i)])) >= 32767;
    EXPECT_EQ(full, 0) << "samples at full scale";
    EXPECT_GT(audiotest::PeakOf(out, loud, alone.front() - 1), int(SoundManager::EffectPeak * 32767 * 0.9))
        << "the moment is heard";
    // The end of the recording closes the last section, so four effects have five bounds and
    // section k runs from alone[k] to just before alone[k + 1].
    alone.push_back(int64_t(out.size()));
    for (size_t k = 0; k + 1 < alone.size(); ++k) {
        const int peak = audiotest::PeakOf(out, alone[k], alone[k + 1] - 1);
        // Bounded on both sides: an effect alone must stay at or below the music's peak, yet reach
        // nine tenths of EffectPeak so that silence does not pass.
        EXPECT_LE(peak, int(SoundManager::MusicPeak * 32767)) << "effect " << k;
        EXPECT_GT(peak, int(SoundManager::EffectPeak * 32767 * 0.9)) << "effect " << k << " is heard";
    }
}

// Effects read from the sound cache lie in a mapped file, not in memory: they
// share the headroom all the same, so a burst of one loud effect stops where
// the room runs out instead of piling up.
TEST_F(CoreAppTest, EffectsFromAMappedFileShareTheHeadroomLikeThoseInMemory) {
    std::vector<int16_t> loud(size_t(AudioClip::SampleRate / 2) * AudioClip::Channels);
    // A square wave at full scale that flips every 200 samples, or 100 stereo frames. Playing so
    // loud a clip several times soon uses up the headroom.
    for (size_t i = 0; i < loud.size(); ++i) loud[i] = (i / 200) % 2 ? 32767 : -32767;
    // mkdtemp writes the generated name over the X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char folder[] = "/tmp/meadow-mapped-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/effects.pcm";
    {
        // The inner scope closes the stream, so all samples have been flushed before the file is
        // mapped.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(loud.data()), std::streamsize(loud.size() * sizeof(int16_t)));
    }
    std::shared_ptr<const MappedFile> file = MappedFile::Open(path);
    ASSERT_TRUE(file);
    // Measures how many of six plays are let through. Each run has its own SoundManager, which is
    // destroyed and given 0.1 s to go, so voices of the first run do not take room from the
    // second.
    auto started = [&](AudioClipPtr clip) {
        auto* sound = GameObject::Create("sound")->AddComponent<SoundManager>();
        sound->RegisterSound({AudioEnums::SoundId::Coins, clip});
        Seconds(0.6f);  // the effects source's fade-in
        // All six start without a frame in between, so none has ended and freed its share when the
        // count is taken.
        for (int i = 0; i < 6; ++i) sound->PlaySound(AudioEnums::SoundId::Coins);
        const int playing = sound->_SoundAudioSource->PlayingOneShots();
        GameObject::Destroy(sound->gameObject());
        Seconds(0.1f);
        return playing;
    };
    const int inMemory = started(std::make_shared<AudioClip>("loud", loud));
    const int mapped = started(std::make_shared<AudioClip>("loud", file, reinterpret_cast<const int16_t*>(file->data()),
                                                           loud.size()));
    // Shows that the limit took effect at all. Without this check the comparison below would also
    // hold if both runs let all six through.
    EXPECT_LT(inMemory, 6);
    EXPECT_EQ(mapped, inMemory);
    std::filesystem::remove_all(folder);
}

TEST_F(CoreAppTest, MusicOfTheSameNameGoesOnUnlessReset) {
    auto* sound = GameObject::Create("sound")->AddComponent<SoundManager>();
    auto bg = Clip("Background");
    sound->RegisterMusic({AudioEnums::MusicId::Background, bg});
    sound->PlayMusic(AudioEnums::MusicId::Background, true, false);
    // Long enough for the fade-in to finish, so that any later drop in volume can only come from
    // the next PlayMusic calls.
    Seconds(1.2f);
    AudioSource* music = sound->_MusicAudioSource;
    ASSERT_EQ(music->clip(), bg);
    EXPECT_NEAR(music->volume(), 1.0f, 1e-3);
    sound->PlayMusic(AudioEnums::MusicId::Background, true, false);
    Seconds(0.25f);
    EXPECT_NEAR(music->volume(), 1.0f, 1e-3);  // undisturbed
    // Only the last argument differs from the call before: true restarts the music even though the
    // same clip is already playing.
    sound->PlayMusic(AudioEnums::MusicId::Background, true, true);
    Seconds(0.25f);
    EXPECT_LT(music->volume(), 0.9f);  // fading out to restart
}

TEST_F(CoreAppTest, SwitchingSoundOffDuringItsFadeInEndsMuted) {
    PlayerPrefs::SetInt("IsSoundOn", 1);
    auto* sound = GameObject::Create("sound")->AddComponent<SoundManager>();
    sound->DisableSound(false);
    sound->EnableSound(true);
    Seconds(0.2f);
    float mid = sound->_SoundAudioSource->volume();
    // These two bounds make sure the fade-in is still under way; otherwise the next call would not
    // interrupt anything.
    EXPECT_GT(mid, 0.1f);
    EXPECT_LT(mid, 0.9f);
    sound->DisableSound(true);
    // Time enough for a leftover fade-in to finish too. If it were still running, it would bring
    // the volume back up after the switch-off.
    Seconds(0.6f);
    EXPECT_TRUE(sound->IsSoundOff());
    EXPECT_NEAR(sound->_SoundAudioSource->volume(), 0.0f, 1e-3);
}

TEST_F(CoreAppTest, StoredMusicOffStartsSilentAndMuted) {
    // Stored before the SoundManager is created, because the setting has to take effect as it
    // starts.
    PlayerPrefs::SetInt("IsMusicOn", 0);
    auto* sound = GameObject::Create("sound")->AddComponent<SoundManager>();
    Seconds(0.6f);
    EXPECT_TRUE(sound->_MusicAudioSource->mute());
}

// -- The twin's renderers and the item images ------------------------------------------

TEST_F(CoreAppTest, TheTwinRendersOverItsOwnTableBuilderAndCaches) {
    auto* app = GameObject::Create("app")->AddComponent<ApplicationManager>();
    auto* twin = app->gameObject()->AddComponent<GlobalEffectsData>();
    engine.RunFrames(1);
    // This is a reference to the manager's own text, not a copy. If the twin wrote to the same
    // builder, the text would change behind it, which the comparison with kept would show.
    const std::string& appText = app->AppendFromUnit(12.3456, 1, true);
    std::string kept = appText;
    // Renderings through the twin leave the manager's builder and caches alone.
    EXPECT_EQ(twin->AppendFromUnit(5.0, 2, true), "5.000" + Unit::Game().GetExtensionWithIndex(1));
    EXPECT_EQ(twin->AppendFromUnit(7, 0), "7");
    EXPECT_EQ(twin->AppendFromUnit(2.5f, 0), "2");
    EXPECT_EQ(twin->GetUnit(0), Unit::Game().GetExtensionWithIndex(0));
    EXPECT_EQ(appText, kept);
    EXPECT_EQ(app->GetPlayerCoinsText(3.0, 1), "3.000" + Unit::Game().GetExtensionWithIndex(0));
    EXPECT_EQ(twin->GetPlayerCoinsText(9.0, 1), "9.000" + Unit::Game().GetExtensionWithIndex(0));
    // Asks the manager again after the twin has rendered 9.0 for the same unit; a cache common to
    // both could hand back the twin's text.
    EXPECT_EQ(app->GetPlayerCoinsText(3.0, 1), "3.000" + Unit::Game().GetExtensionWithIndex(0));
    {
        Log::Capture log;
        EXPECT_EQ(twin->GetPlayerCocaText(12.9, 0), "13");
        EXPECT_TRUE(log.Contains("GetPlayerCocaText=> value:12.9 unit:0"));
        twin->DebugToString(42.0);
        EXPECT_TRUE(log.Contains("[Debug] Convert to string: 42"));
    }

    // The number types take their suffixes from the twin's table.
    Unit custom;
    ASSERT_TRUE(custom.LoadFromText(
        R"({"_UnitProperties": [{"Id": 1, "Extension": "k"}, {"Id": 2, "Extension": "mio"}]})", "custom"));
    // The twin is given a pointer to a local table, so the app object is destroyed below before
    // custom goes out of scope.
    twin->SetUnitTable(&custom);
    EXPECT_EQ(BigNumber(2.5, 2).ToString(), "2.5mio");
    // 1500 with unit 0 is carried up one unit on the way: 1500 / 1000 = 1.5, with the first
    // extension, k.
    EXPECT_EQ(StructBigNumber(1500, 0).ToString(), "1.5k");
    EXPECT_EQ(twin->AppendFromUnit(4.0, 1, false), "4k");
    GameObject::Destroy(app->gameObject());
    engine.RunFrames(1);
    // With the twin gone, the number types fall back to the game's own table instead of keeping a
    // pointer to the custom one.
    EXPECT_EQ(BigNumber(2.5, 2).ToString(), "2.5" + Unit::Game().GetExtensionWithIndex(1));
}

TEST_F(CoreAppTest, ItemSpritesAreDrawnOncePerLevelAndModelsBuiltOnDemand) {
    auto* app = GameObject::Create("app")->AddComponent<ApplicationManager>();
    ASSERT_EQ(app->_BaseDisplayItemImage, &ItemNodeImage::Game());
    std::shared_ptr<Sprite> chick = app->GetItemSprite(1);
    ASSERT_TRUE(chick && chick->texture);
    EXPECT_EQ(app->GetItemSprite(1), chick);  // shared by every icon of the level
    EXPECT_EQ(app->GetItemSprite(0), chick);  // outside the table: the nearest level
    // Levels above the table give the sprite of level 30, the last one, just as level 0 gives that
    // of level 1.
    EXPECT_EQ(app->GetItemSprite(99), app->GetItemSprite(30));
    const Texture& t = *chick->texture;
    EXPECT_EQ(t.width(), ItemNodeImage::SpriteSize);
    // A face in the middle on a clear ground.
    EXPECT_NEAR(t.GetPixel(t.width() / 2, t.height() / 2).a, 1.0f, 0.01f);
    EXPECT_EQ(t.GetPixel(1, 1).a, 0.0f);
    // Every level has a face of its own.
    std::set<std::vector<uint8_t>> faces;
    // The set holds raw pixel data and drops duplicates, so it reaches the full count only if no
    // two levels share the same picture.
    for (int level = 1; level <= GameTables::MaxItemLevel; ++level)
        faces.insert(app->GetItemSprite(level)->texture->data());
    EXPECT_EQ(faces.size(), size_t(GameTables::MaxItemLevel));

    GameObject* holder = GameObject::Create("holder");
    // GetItemObj returns a template; the copy made here is what hangs under the holder.
    GameObject* model = Instantiate(app->GetItemObj(12), holder);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->name(), "Model");
    EXPECT_EQ(model->transform()->parent(), holder->transform());
    EXPECT_NE(model->transform()->FindDeep("Head"), nullptr);
}

// -- Start-up routing ------------------------------------------------------------

TEST_F(CoreAppTest, FirstLaunchOpensTheJumpChallengeAndLaterOnesTheMergeWorld) {
    // The fresh save has no BeginScene entry, which is what makes this a first launch.
    StartOptions options;
    GameScenes::Register(engine, options);
    ASSERT_TRUE(GameScenes::Start(engine, options));
    EXPECT_EQ(engine.activeScene()->name(), "Scene-Init");
    ASSERT_NE(LoadingManager::Instance(), nullptr);
    // The loading screen stays at least one second.
    Seconds(0.9f);
    EXPECT_EQ(engine.activeScene()->name(), "Scene-Init");
    EXPECT_TRUE(LoadingManager::Instance()->IsLoading());
    // 1.9 s in all, well past the one-second minimum, so the next scene has become active.
    Seconds(1.0f);
    EXPECT_EQ(engine.activeScene()->name(), "JumpJump");
    // Set on the way into the challenge, so the next launch takes the other route.
    EXPECT_EQ(PlayerPrefs::GetInt("BeginScene"), 1);
    // The new scene is active before the loading screen has gone, so it gets another half second
    // to clear.
    Seconds(0.5f);
    EXPECT_FALSE(LoadingManager::Instance()->IsLoading());
}

TEST_F(CoreAppTest, SecondLaunchOpensTheMergeWorld) {
    // Stands in for an earlier launch, which leaves this value behind. It must be stored before
    // Start chooses the route.
    PlayerPrefs::SetInt("BeginScene", 1);
    StartOptions options;
    GameScenes::Register(engine, options);
    ASSERT_TRUE(GameScenes::Start(engine, options));
    Seconds(2.0f);
    EXPECT_EQ(engine.activeScene()->name(), "Scene-Dev");
}

TEST_F(CoreAppTest, LoadingAMissingSceneLeavesTheScreenUncovered) {
    auto* loading = GameObject::Create("loading")->AddComponent<LoadingManager>();
    Log::Capture log;
    // No scene has been registered with this engine, so the load fails at once. The loading screen
    // must not stay up, since no scene would arrive to take it down.
    loading->Execute("1_GameScene", true, true, "");
    EXPECT_FALSE(loading->IsLoading());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace meadow
