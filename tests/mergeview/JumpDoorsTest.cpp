// The doors between the meadow and the jump challenge: the departure, the
// winnings paid in once on the way back (also when the game is killed while
// the coins fly), the endless door's lock, its daily runs and the extra-run
// offer, and the built-in player's trips.
#include <cmath>
#include <filesystem>
#include <regex>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "MergeViewFixture.h"
#include "core/ApplicationLanguage.h"
#include "core/ApplicationManager.h"
#include "core/DateTime.h"
#include "core/GameConfig.h"
#include "core/MessageManager.h"
#include "jump/BlockManager.h"
#include "jump/FailedManager.h"
#include "jump/Jump.h"
#include "jump/JumpAutoPlayer.h"
#include "jump/JumpScore.h"
#include "jump/VictoryManager.h"
#include "merge/AutoPlayer.h"
#include "merge/ChallengeTrips.h"
#include "merge/GameManager.h"
#include "merge/OfflineManager.h"
#include "merge/RewardedAds.h"
#include "merge/UIGameManager.h"
#include "panels/AddEndlessManager.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "scenes/JumpScene.h"

namespace meadow {
namespace {

namespace fs = std::filesystem;

constexpr int64_t Hour = 3600000LL;

class JumpDoorsTest : public MergeViewFixture {
protected:
    void SetUp() override {
        MergeViewFixture::SetUp();
        Clock::Freeze(DateTime::FromCivil(2026, 6, 1, 15, 0, 0).ms);
        // No daily gift and no pending jump diamonds unless a test stores some.
        PlayerData::Save<int>("Key_firstVIPCoin", 1);
        PlayerData::Save<std::string>("Key_VIPCoins", Helper::GetUtcTimeString());
        PlayerData::Save<int>("JumpRewardx3", 0);
        PlayerData::Diamonds = 0;
        PlayerData::SaveDiamonds();
        PlayerData::curLevel = 15;
        SetRuns(2, Helper::GetUtcTimeString());
        ChallengeTrips::Reset();
        RewardedAds::isReady = nullptr;
        RewardedAds::show = nullptr;
    }
    void TearDown() override {
        RewardedAds::isReady = nullptr;
        RewardedAds::show = nullptr;
        ChallengeTrips::playVisit = nullptr;
        MergeViewFixture::TearDown();
        Clock::Unfreeze();
    }
    static void SetRuns(int count, const std::string& day) {
        PlayerData::endlessCount = count;
        PlayerData::SaveEndlessCount();
        PlayerData::endlessTime = day;
        PlayerData::SaveEndlessTime();
    }
    void Open() {
        engine->RegisterScene("JumpJump", JumpScene::Build);
        LoadScene();
        Seconds(0.5f);
    }
    std::string Active() const { return engine->activeScene() ? engine->activeScene()->name() : ""; }
    void UntilScene(const std::string& name, float seconds = 15) {
        for (int i = 0; i < int(seconds * 60) && Active() != name; ++i) engine->RunFrames(1);
    }
    static double Coins() { return PlayerData::Coins * std::pow(1000.0, PlayerData::CoinUnit); }
    static std::string Toast() { return MessageManager::Instance() ? MessageManager::Instance()->currentText() : ""; }
    static AddEndlessManager* Offer() { return AddEndlessManager::Instance(); }
    // Copies the store's files as they are now: what a kill at this moment leaves behind.
    fs::path KillHere() {
        fs::path copy = dir / "killed";
        fs::create_directories(copy);
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file() && entry.path().filename().string().rfind("prefs.db", 0) == 0)
                fs::copy_file(entry.path(), copy / entry.path().filename(), fs::copy_options::overwrite_existing);
        return copy;
    }
    // A new game process on the folder: the engine gone, the store opened again and read back.
    void Relaunch(const fs::path& folder) {
        engine.reset();
        Pool::Clear();
        PlayerPrefs::Close();
        DataFolder::SetOverride(folder.string());
        PlayerPrefs::Open(folder.string());
        PlayerData::ResetToDefaults();
        PlayerData::Load();
        engine = std::make_unique<Engine>();
    }
    void RoundTrip(bool endless);
};

// Through a door and back: the departure's marks, the run's end, the payout on
// return, then a kill while the coins and diamonds fly and a new launch.
void JumpDoorsTest::RoundTrip(bool endless) {
    PlayerData::Save<int>("Quit", 0);
    // A best animal of level 20 makes the endless coins large next to what the field earns meanwhile.
    PlayerData::LastLevelUnlocked = 20;
    Open();
    ASSERT_EQ(Active(), "Scene-Dev");
    UIGameManager* hud = UIGameManager::Instance();
    ASSERT_TRUE(hud);
    hud->ToggleChallengeBtn();
    if (endless) hud->OpenInfinite();
    else hud->OpenLimited();
    // A second tap during the fade spends nothing more.
    hud->OpenInfinite();
    UntilScene("JumpJump");
    ASSERT_EQ(Active(), "JumpJump");
    EXPECT_EQ(PlayerData::Read<int>("Quit", 0), 1);
    EXPECT_EQ(PlayerData::Read<int>("JumpMode", -1), endless ? 0 : 1);
    EXPECT_EQ(PlayerData::Read<int>("EndlessCount", -1), endless ? 1 : 2);
    EXPECT_EQ(PlayerData::endlessCount, endless ? 1 : 2);
    Seconds(1);
    BlockManager* blocks = BlockManager::Instance();
    ASSERT_TRUE(blocks);
    EXPECT_EQ(blocks->mode, endless ? InstanceMode::Infinite : InstanceMode::Limited);

    // The run ends: a won stage leaves 2 diamonds, an endless fall coins for its score.
    double coinsBefore = Coins();
    double endlessCoins = 0;
    if (endless) {
        Jump* jump = blocks->PlayerJump();
        ASSERT_TRUE(jump && jump->jumpScore);
        jump->jumpScore->score = 12;
        FailedManager* failed = FailedManager::Instance();
        ASSERT_TRUE(failed);
        failed->EnableHud();
        failed->BackMain(1);
    } else {
        VictoryManager* victory = VictoryManager::Instance();
        ASSERT_TRUE(victory);
        victory->EnableHud();
        victory->VictoryReward();
        EXPECT_EQ(PlayerData::Read<int>("JumpRewardx3", 0), 2);
    }
    // What the run left for the meadow, as it stands when the challenge scene goes.
    for (int i = 0; i < 15 * 60 && Active() == "JumpJump"; ++i) {
        endlessCoins = double(PlayerData::Read<float>("EndlessCoins", 0)) *
                       std::pow(1000.0, PlayerData::Read<int>("EndlessCoinUnits", 0));
        engine->RunFrames(1);
    }
    EXPECT_EQ(endlessCoins > 0, endless);
    UntilScene("Scene-Dev");
    ASSERT_EQ(Active(), "Scene-Dev");
    engine->RunFrames(3);
    // The coins and diamonds are in the air now, and already credited.
    int wantDiamonds = endless ? 0 : 2;
    EXPECT_EQ(PlayerData::Diamonds, wantDiamonds);
    EXPECT_NEAR(Coins() - coinsBefore, endlessCoins, std::max(1.0, endlessCoins * 1e-3));
    EXPECT_EQ(PlayerData::Read<int>("JumpRewardx3", -1), 0);
    EXPECT_EQ(PlayerData::Read<float>("EndlessCoins", 0), 0.0f);
    // Back from a challenge: no offline earnings offered.
    ASSERT_TRUE(OfflineManager::Instance());
    EXPECT_FALSE(OfflineManager::Instance()->IsOpen());
    double credited = Coins();

    // Killed mid-flight: the next launch has the winnings once, and pays nothing again.
    Relaunch(KillHere());
    EXPECT_EQ(PlayerData::Diamonds, wantDiamonds);
    EXPECT_NEAR(Coins(), credited, std::max(1.0, credited * 1e-5));
    Open();
    Seconds(1);
    EXPECT_EQ(PlayerData::Diamonds, wantDiamonds);
    EXPECT_NEAR(Coins(), credited, std::max(1.0, credited * 1e-3));
}

TEST_F(JumpDoorsTest, TheStageDoorGoesAndComesBackWithTheDiamondsPaidOnce) { RoundTrip(false); }

TEST_F(JumpDoorsTest, TheEndlessDoorSpendsARunAndComesBackWithTheCoinsPaidOnce) { RoundTrip(true); }

TEST_F(JumpDoorsTest, TheEndlessDoorIsLockedBelowStageFifteen) {
    PlayerData::curLevel = 14;
    Open();
    GameManager::Instance()->OpenInfinite();
    Seconds(1);
    EXPECT_EQ(Active(), "Scene-Dev");
    EXPECT_EQ(Toast(), ApplicationLanguage::Text_des_notEnoughLevel);
    EXPECT_FALSE(Offer()->IsOpen());
    EXPECT_EQ(PlayerData::endlessCount, 2);
}

TEST_F(JumpDoorsTest, WithTheRunsUsedUpTheOfferSellsOneForTenDiamondsAndClosesCleanly) {
    SetRuns(0, Helper::GetUtcTimeString());
    PlayerData::Diamonds = 9;
    Open();
    GameManager* game = GameManager::Instance();
    ApplicationManager* app = ApplicationManager::Instance();
    game->OpenInfinite();
    engine->RunFrames(2);
    ASSERT_TRUE(Offer()->IsOpen());
    EXPECT_EQ(app->CurrentDialog(), Offer());
    EXPECT_FALSE(game->_IsTouchReady);

    // Closing buys nothing and gives the field back.
    Offer()->Close();
    EXPECT_FALSE(Offer()->IsOpen());
    EXPECT_EQ(app->CurrentDialog(), nullptr);
    EXPECT_TRUE(game->_IsTouchReady);
    EXPECT_EQ(PlayerData::endlessCount, 0);

    // Nine diamonds are not enough; the offer stays.
    game->OpenInfinite();
    Offer()->AddTimeForDiamond();
    EXPECT_TRUE(Offer()->IsOpen());
    EXPECT_EQ(Toast(), ApplicationLanguage::Text_des_notEnoughDiamond);
    EXPECT_EQ(PlayerData::Diamonds, 9);

    // Ten buy the run, which is spent at once on the way in.
    PlayerData::Diamonds = 10;
    Offer()->AddTimeForDiamond();
    EXPECT_EQ(PlayerData::Diamonds, 0);
    UntilScene("JumpJump");
    EXPECT_EQ(Active(), "JumpJump");
    EXPECT_EQ(PlayerData::Read<int>("EndlessCount", -1), 0);
    EXPECT_EQ(PlayerData::Read<int>("JumpMode", -1), 0);
}

TEST_F(JumpDoorsTest, TheOffersVideoAddsARunOnlyWhenWatched) {
    SetRuns(0, Helper::GetUtcTimeString());
    bool watch = false;
    std::vector<std::string> placements;
    RewardedAds::isReady = [] { return true; };
    RewardedAds::show = [&](const std::string& placement, std::function<void()> done, std::function<void()> skip) {
        placements.push_back(placement);
        if (watch) done();
        else if (skip) skip();
    };
    Open();
    GameManager::Instance()->OpenInfinite();
    ASSERT_TRUE(Offer()->IsOpen());
    Offer()->AddTimeForAds();
    EXPECT_TRUE(Offer()->IsOpen());
    EXPECT_EQ(PlayerData::endlessCount, 0);
    watch = true;
    Offer()->AddTimeForAds();
    EXPECT_EQ(placements, (std::vector<std::string>{"AddEndlessTime", "AddEndlessTime"}));
    EXPECT_FALSE(Offer()->IsOpen());
    UntilScene("JumpJump");
    EXPECT_EQ(Active(), "JumpJump");
    EXPECT_EQ(PlayerData::endlessCount, 0);
}

TEST_F(JumpDoorsTest, ANewUtcDayRefillsTheRunsOnceAndAClockSetBackGivesNothing) {
    // Used up yesterday evening; after midnight the door refills to 5 and spends one.
    SetRuns(0, DateTime::FromMs(Clock::UtcNowMs() - 20 * Hour).ToText());
    Open();
    GameManager::Instance()->OpenInfinite();
    EXPECT_FALSE(Offer()->IsOpen());
    UntilScene("JumpJump");
    EXPECT_EQ(Active(), "JumpJump");
    EXPECT_EQ(PlayerData::Read<int>("EndlessCount", -1), Global::maxEndlessCount - 1);

    // Today's runs used up, then the clock goes back a day and forward again:
    // the offer each time, no refill.
    engine.reset();
    Pool::Clear();
    engine = std::make_unique<Engine>();
    PlayerData::endlessCount = 0;
    PlayerData::SaveEndlessCount();
    Clock::Advance(-24 * Hour);
    Open();
    GameManager::Instance()->OpenInfinite();
    EXPECT_TRUE(Offer()->IsOpen());
    EXPECT_EQ(PlayerData::endlessCount, 0);
    Offer()->Close();
    Clock::Advance(24 * Hour);
    GameManager::Instance()->OpenInfinite();
    EXPECT_TRUE(Offer()->IsOpen());
    EXPECT_EQ(PlayerData::endlessCount, 0);
    Offer()->Close();
    // The next day (03:00 UTC) refills.
    Clock::Advance(12 * Hour);
    GameManager::Instance()->OpenInfinite();
    EXPECT_FALSE(Offer()->IsOpen());
    UntilScene("JumpJump");
    EXPECT_EQ(PlayerData::Read<int>("EndlessCount", -1), Global::maxEndlessCount - 1);
}

TEST_F(JumpDoorsTest, TheBuiltInPlayerTakesTheChallengeAndComesBackToTheMeadow) {
    engine->RegisterScene("JumpJump", JumpScene::Build);
    PlayerData::curLevel = 1;
    ChallengeTrips::FirstLookSeconds = 20;
    ChallengeTrips::GoChance = 1.0f;
    ChallengeTrips::playVisit = [] { JumpAutoPlayer::AttachVisit(); };
    std::vector<std::string> lines, away;
    LoadScene();
    AutoPlayer* player = AutoPlayer::Attach(200);
    player->output = [&](const std::string& line) {
        lines.push_back(line);
        if (Active() == "JumpJump") away.push_back(line);
    };
    bool sawJump = false;
    std::string leaving;  // the meadow's own line in its last frame before the first trip
    for (int i = 0; i < 20000 && !player->IsFinished(); ++i) {
        if (!sawJump) leaving = player->Summary();
        engine->RunFrames(1);
        sawJump = sawJump || Active() == "JumpJump";
    }
    ChallengeTrips::FirstLookSeconds = 300;
    ChallengeTrips::GoChance = 0.3f;
    EXPECT_TRUE(sawJump);
    EXPECT_GE(ChallengeTrips::limitedTrips, 1);
    EXPECT_EQ(Active(), "Scene-Dev");
    EXPECT_EQ(GameObject::Find("JumpVisitPlayer"), nullptr);
    // The summary lines keep their form: one a game minute, then the levels line.
    ASSERT_GE(lines.size(), 4u);
    for (size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].rfind("t=", 0), 0u) << lines[i];
    EXPECT_EQ(lines.back().rfind("levels=", 0), 0u) << lines.back();
    EXPECT_NE(lines[0].find(" coins="), std::string::npos);
    // Lines written during the trip give the meadow's figures (from the save),
    // the ones it had when it was left.
    ASSERT_FALSE(away.empty());
    std::regex figures(R"(.* profit=(\S+)/s .* animals=(\d+))");
    auto tail = [&](const std::string& line) {
        std::smatch m;
        EXPECT_TRUE(std::regex_match(line, m, figures)) << line;
        return m.size() == 3 ? m[1].str() + " " + m[2].str() : std::string();
    };
    std::string home = tail(leaving);
    EXPECT_NE(home.substr(home.find(' ') + 1), "0") << leaving;
    for (const std::string& line : away) EXPECT_EQ(tail(line), home) << line;
}

TEST_F(JumpDoorsTest, TheBuiltInPlayerBuysAnEndlessRunWithAVideoThatEndsLaterAndPlaysIt) {
    engine->RegisterScene("JumpJump", JumpScene::Build);
    SetRuns(0, Helper::GetUtcTimeString());
    ChallengeTrips::FirstLookSeconds = 20;
    ChallengeTrips::GoChance = 1.0f;
    ChallengeTrips::EndlessChance = 1.0f;
    ChallengeTrips::playVisit = [] { JumpAutoPlayer::AttachVisit(); };
    // The video comes back half a second after it was asked for.
    std::function<void()> pending;
    int waited = 0;
    RewardedAds::isReady = [] { return true; };
    RewardedAds::show = [&](const std::string&, std::function<void()> done, std::function<void()>) {
        pending = std::move(done);
        waited = 0;
    };
    LoadScene();
    AutoPlayer* player = AutoPlayer::Attach(1800);
    player->output = [](const std::string&) {};
    player->traits.videoShare = 1.0;
    // Until the endless run is over and the meadow is back.
    bool sawJump = false;
    for (int i = 0; i < 60000 && !player->IsFinished() && !(sawJump && Active() == "Scene-Dev"); ++i) {
        engine->RunFrames(1);
        if (pending && ++waited > 2) std::exchange(pending, nullptr)();
        sawJump = sawJump || Active() == "JumpJump";
    }
    engine->RunFrames(2);
    ChallengeTrips::FirstLookSeconds = 300;
    ChallengeTrips::GoChance = 0.3f;
    ChallengeTrips::EndlessChance = 0.5f;
    EXPECT_TRUE(sawJump);
    EXPECT_GE(ChallengeTrips::offersAnswered, 1);
    EXPECT_GE(ChallengeTrips::endlessTrips, 1);
    EXPECT_EQ(Active(), "Scene-Dev");
    EXPECT_EQ(GameObject::Find("JumpVisitPlayer"), nullptr);
}

}  // namespace
}  // namespace meadow
