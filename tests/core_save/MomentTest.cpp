// The save while playing: moments of balances, counts and field committed
// together, the quit path, and what a kill or a full disk leaves behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/MessageManager.h"
#include "core/PlayerData.h"
#include "core/SaveKeeper.h"
#include "core/DateTime.h"
#include "core/XmlUtil.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/PlayerPrefs.h"
#include "storage/StorageTestSupport.h"
#include "support/FreshSave.h"

namespace meadow {
namespace {

namespace fs = std::filesystem;

class MomentTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::Freeze(DateTime::FromCivil(2026, 3, 14, 9, 26, 53).ms);
        PlayerData::Load();
        PlayerData::CollectAnimalLevels = [this](std::vector<int>& out) { out = field; };
        PlayerPrefs::SetBatching(true);
    }
    void TearDown() override {
        PlayerPrefs::SetBatching(false);
        Clock::Unfreeze();
    }
    // One purchase as the shop makes it: pay, count, and the animal on the field.
    void Buy(int level, double price) {
        PlayerData::Coins -= price;
        PlayerData::SaveCoins();
        PlayerData::SaveItemProfitCoefficient(level, PlayerData::GetNumberBuyItemProfitCoefficient(level) + 1);
        field.push_back(level);
        PlayerData::MarkFieldChanged();
    }
    // A new start on the folder: what a kill or a quit left is what loads.
    void Restart() {
        PlayerPrefs::SetBatching(false);
        PlayerData::CollectAnimalLevels = nullptr;
        save.Restart();
    }
    std::string AnimalFile() const { return (save.dir / "animaldata.xml").string(); }

    FreshSave save;
    std::vector<int> field;
    double now = 100;
};

TEST_F(MomentTest, NothingReachesTheFileBeforeTheMomentAndEverythingTogetherAfter) {
    PlayerPrefs::Close();
    // The child ends with _exit, as a kill would: nothing after its last moment is kept.
    pid_t child = fork();
    if (child == 0) {
        PlayerPrefs::Open(save.dir.string());
        PlayerPrefs::SetBatching(true);
        Buy(1, 100);
        Buy(1, 100);
        PlayerData::Tick(now);  // the first tick commits at once
        Buy(2, 300);
        PlayerData::Tick(now + PlayerData::CommitSeconds / 2);  // within the batching time: nothing
        ::_exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    PlayerPrefs::Open(save.dir.string());
    Restart();
    EXPECT_EQ(PlayerData::Coins, 19800);
    EXPECT_EQ(PlayerData::animalData.l_animalData, (std::vector<int>{1, 1}));
    EXPECT_EQ(PlayerData::GetNumberBuyItemProfitCoefficient(1), 2);
    EXPECT_EQ(PlayerData::GetNumberBuyItemProfitCoefficient(2), 0);
}

// Moments follow the wall clock, so whether one falls between leaving the
// meadow and coming back depends on how fast the frames run: the field the
// meadow is rebuilt from must be the one it left either way.
TEST_F(MomentTest, TheFieldToRebuildIsTheLastOneShownWithOrWithoutAMomentBetween) {
    PlayerData::Tick(now);
    Buy(3, 1000);
    Buy(5, 4000);
    PlayerData::CollectAnimalLevels = nullptr;  // the meadow is left before the next moment
    EXPECT_EQ(PlayerData::animalData.l_animalData, (std::vector<int>{3, 5}));
    PlayerData::Tick(now + PlayerData::CommitSeconds);
    EXPECT_EQ(PlayerData::animalData.l_animalData, (std::vector<int>{3, 5}));
    Restart();
    EXPECT_EQ(PlayerData::animalData.l_animalData, (std::vector<int>{3, 5}));
}

TEST_F(MomentTest, ABurstOfChangesCostsOneCommitAndTheFileFollows) {
    PlayerData::Tick(now);
    Log::Capture log;
    for (int i = 0; i < 10; ++i) {
        Buy(1, 10);
        PlayerData::Tick(now + 0.01 * i);
    }
    PlayerData::Tick(now + PlayerData::CommitSeconds);
    // One animal file write for ten changes ("Save Data Name" is its log line).
    int writes = 0;
    for (const auto& line : log.Lines()) writes += line.text.rfind("Save Data Name:", 0) == 0;
    EXPECT_EQ(writes, 1);
    S_AnimalData onDisk;
    std::string text;
    ASSERT_TRUE(AtomicFile::ReadAll(AnimalFile(), text));
    ASSERT_TRUE(XmlUtil::Deserialize(text, onDisk));
    EXPECT_EQ(onDisk.l_animalData, std::vector<int>(10, 1));
}

TEST_F(MomentTest, TheFieldCommittedWithTheBalancesWinsOverAnOlderFile) {
    Buy(3, 1000);
    PlayerData::Tick(now);
    // As if killed after the commit, before the file was replaced; and a kill
    // during an earlier atomic write left its temporary file.
    AtomicFile::WriteAtomic(AnimalFile(), XmlUtil::Serializer(S_AnimalData{{7, 7}}));
    test::WriteFile(AnimalFile() + ".tmp", "<animaldata><datal");
    Restart();
    EXPECT_EQ(PlayerData::animalData.l_animalData, (std::vector<int>{3}));
    EXPECT_FALSE(fs::exists(AnimalFile() + ".tmp"));
    S_AnimalData onDisk;
    std::string text;
    ASSERT_TRUE(AtomicFile::ReadAll(AnimalFile(), text));
    ASSERT_TRUE(XmlUtil::Deserialize(text, onDisk));
    EXPECT_EQ(onDisk.l_animalData, (std::vector<int>{3}));
    // A damaged file is no loss either: the committed field comes back.
    test::WriteFile(AnimalFile(), "<animaldata><datalist><anim");
    Restart();
    EXPECT_EQ(PlayerData::animalData.l_animalData, (std::vector<int>{3}));
}

TEST_F(MomentTest, StoredBalanceFollowsTheShownOneWithinAMoment) {
    // 1.096 B to 1.832 B keeps the integer part of the mantissa: the saver alone
    // would leave a kill with 1.096 B.
    PlayerData::Coins = 1.096;
    PlayerData::CoinUnit = 3;
    PlayerData::Coca = 2.5;
    PlayerData::Tick(now);
    PlayerData::Coins = 1.832;
    PlayerData::SaveCoins();
    PlayerData::Coca = 2.75;
    PlayerData::SaveCoca();
    PlayerData::Tick(now + PlayerData::CommitSeconds);
    Restart();
    EXPECT_EQ(PlayerData::Coins, 1.832);
    EXPECT_EQ(PlayerData::CoinUnit, 3);
    EXPECT_EQ(PlayerData::Coca, 2.75);
}

TEST_F(MomentTest, QuitStoresTheTimeOnlineOnceTheOfflineProfitIsSettled) {
    const std::string start = PlayerData::_LastTimeOnline;
    PlayerPrefs::SetString("PlayerTimeOnline", start);
    Clock::Advance(3600 * 1000);
    // Not settled yet (an offline offer still open): the old moment stays, so the
    // next start offers it again.
    PlayerData::SaveOnQuit();
    Restart();
    EXPECT_EQ(PlayerData::_LastTimeOnline, start);
    PlayerData::SettleTimeOnline();
    Clock::Advance(3600 * 1000);
    PlayerData::SaveOnQuit();
    Restart();
    EXPECT_EQ(PlayerData::_LastTimeOnline, DateTime::FromMs(Clock::UtcNowMs()).ToText());
}

TEST_F(MomentTest, EachMomentKeepsTheTimeOnlineCurrentOnceSettled) {
    PlayerData::SettleTimeOnline();
    Clock::Advance(90 * 1000);
    PlayerData::Tick(now);
    // Killed here: the next start counts only the time since this moment as away.
    Restart();
    EXPECT_EQ(PlayerData::_LastTimeOnline, DateTime::FromMs(Clock::UtcNowMs()).ToText());
}

TEST_F(MomentTest, ARunThatEndedInAChallengeStillGetsItsOfflineProfit) {
    PlayerPrefs::SetInt("Quit", 1);  // left for a challenge and killed there
    PlayerData::Save();              // a full save inside the challenge keeps it
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("Quit", 0), 0);
}

// A child buys as fast as it can, ticking a fake clock, until it is killed;
// whatever moment the kill hits, the loaded save has every paid animal and no
// animal that was not paid for.
TEST_F(MomentTest, AKillAtAnyMomentLeavesBalancesCountsAndFieldOfOneMoment) {
    PlayerPrefs::SetBatching(false);
    PlayerData::CollectAnimalLevels = nullptr;
    PlayerPrefs::Close();
    for (int round = 0; round < 3; ++round) {
        auto run = test::KilledWriter::Run(
            1, 20 + 15 * round, 1000 * round,
            [&] {
                PlayerPrefs::Open(save.dir.string());
                PlayerData::ResetToDefaults();
                PlayerData::Load();
                field = PlayerData::animalData.l_animalData;
                PlayerData::CollectAnimalLevels = [this](std::vector<int>& out) { out = field; };
                PlayerPrefs::SetBatching(true);
                return true;
            },
            [&](int n) {
                Buy(1, 1);
                // Merges as the player makes them: two of a level into one of the next.
                for (bool merged = true; merged;) {
                    merged = false;
                    for (size_t i = 0; i < field.size() && !merged; ++i)
                        for (size_t j = i + 1; j < field.size() && !merged; ++j)
                            if (field[i] == field[j]) {
                                int level = field[i];
                                field.erase(field.begin() + long(j));
                                field.erase(field.begin() + long(i));
                                field.push_back(level + 1);
                                PlayerData::MarkFieldChanged();
                                merged = true;
                            }
                }
                PlayerData::Tick(n * 0.1);
                return true;
            });
        ASSERT_TRUE(run.killed);
        PlayerPrefs::Open(save.dir.string());
        PlayerData::ResetToDefaults();
        PlayerData::Load();
        const auto& levels = PlayerData::animalData.l_animalData;
        int value = 0;  // level-1 animals the field is worth
        for (int level : levels) value += 1 << (level - 1);
        int bought = PlayerData::GetNumberBuyItemProfitCoefficient(1);
        EXPECT_EQ(value, bought) << "round " << round;
        EXPECT_EQ(PlayerData::Coins, 20000 - bought) << "round " << round;
        EXPECT_GT(bought, 0);
        PlayerPrefs::Close();
    }
    PlayerPrefs::Open(save.dir.string());
}

// The disk fills up (a file size limit stands in): moments fail whole, the
// player is told once (a log line and a toast), play goes on, and once there is
// room the next moment stores everything.
TEST_F(MomentTest, AFullDiskFailsWholeMomentsAndTheNextOneCatchesUp) {
    PlayerData::Tick(now);
    PlayerPrefs::Close();
    pid_t child = fork();
    if (child == 0) {
        PlayerPrefs::Open(save.dir.string());
        PlayerData::ResetToDefaults();
        PlayerData::Load();
        PlayerData::CollectAnimalLevels = [this](std::vector<int>& out) { out = field; };
        PlayerPrefs::SetBatching(true);
        Log::Capture log;
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit full{0, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &full);
        for (int i = 0; i < 3; ++i) {
            Buy(4, 500);
            PlayerData::Tick(now + (i + 1));
        }
        bool failing = PlayerData::SaveFailing();
        // The keeper tells the player once, with a toast, and play goes on.
        bool toldOnce = false;
        {
            Engine engine;
            auto* toast = GameObject::Create("Toast")->AddComponent<MessageManager>();
            SaveKeeper keeper;
            keeper.OnFrameEnd();
            bool told = !toast->currentText().empty();
            toast->ShowMessage("other");
            keeper.OnFrameEnd();
            toldOnce = told && toast->currentText() == "other";
        }
        failing = failing && toldOnce;
        int lines = 0;
        for (const auto& line : log.Lines()) lines += line.text.find("the save cannot be written") != std::string::npos;
        rlimit room{RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &room);
        PlayerData::Tick(now + 10);
        bool recovered = !PlayerData::SaveFailing();
        ::_exit(failing && lines == 1 && recovered ? 0 : 10 + failing * 4 + (lines == 1) * 2 + recovered);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    PlayerPrefs::Open(save.dir.string());
    PlayerData::ResetToDefaults();
    PlayerData::Load();
    EXPECT_EQ(PlayerData::Coins, 20000 - 1500);
    EXPECT_EQ(PlayerData::animalData.l_animalData, (std::vector<int>{4, 4, 4}));
    EXPECT_EQ(PlayerData::GetNumberBuyItemProfitCoefficient(4), 3);
}

}  // namespace
}  // namespace meadow
