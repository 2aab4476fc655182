// The built-in player: it really plays (buys, merges through the drag, uses
// the touch box), prints one summary a game minute, stops on time, and
// repeats itself exactly under the same seed.
#include <regex>

#include "core/PlayerData.h"
#include "merge/AutoPlayer.h"
#include "merge/GameManager.h"
#include "merge/MergeTestSupport.h"
#include "merge/PointManager.h"
#include "platform/engine/Random.h"
#include "platform/storage/PlayerPrefs.h"

namespace meadow {
namespace {

class AutoPlayerTest : public MergeTest {
protected:
    // Plays `seconds` of game time on a fresh save with the game's own tables.
    std::vector<std::string> Play(double seconds, AutoPlayer** out = nullptr) {
        ResetEngine();
        PlayerPrefs::DeleteAll();
        PlayerData::ResetToDefaults();
        PlayerData::Load();
        Random::InitState(99);
        BuildWorld();
        game->_ItemNodeGroupData = nullptr;
        game->_LevelData = nullptr;
        AutoPlayer* player = AutoPlayer::Attach(seconds);
        std::vector<std::string> lines;
        player->output = [&lines](const std::string& line) { lines.push_back(line); };
        for (int i = 0; i < int(seconds / player->frameSeconds) + 8 && !player->IsFinished(); ++i) Frames(1);
        if (out) *out = player;
        return lines;
    }
};

TEST_F(AutoPlayerTest, PlaysTheMergeWorldAndReportsEveryGameMinute) {
    AutoPlayer* player = nullptr;
    std::vector<std::string> lines = Play(600, &player);
    ASSERT_TRUE(player->IsFinished());
    ASSERT_EQ(lines.size(), 10u);
    std::regex form(R"(t=(\d+) coins=\S+ profit=\S+/s level=\d+ highest=(\d+) animals=(\d+))");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[0], m, form)) << lines[0];
    EXPECT_EQ(m[1], "60");
    ASSERT_TRUE(std::regex_match(lines[9], m, form)) << lines[9];
    EXPECT_EQ(m[1], "600");
    EXPECT_GT(std::stoi(m[2]), 2);  // merges made new levels
    EXPECT_GT(player->merges, 3);
    EXPECT_GT(player->purchases, 0);
    EXPECT_GT(player->touchBoxRewards, 0);
    EXPECT_GT(PlayerData::LastLevelUnlocked, 2);
}

TEST_F(AutoPlayerTest, TheSameSeedPlaysTheSameGame) {
    std::vector<std::string> first = Play(300);
    std::vector<std::string> second = Play(300);
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace meadow
