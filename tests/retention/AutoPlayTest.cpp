// The built-in player on a fresh save: it goes through the first-run lesson
// like a new player, then uses the lucky wheel, the bonus and the gifts on the
// meadow when they show; two runs of the program with one seed play alike.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "merge/AutoPlayer.h"
#include "merge/TutorialManager.h"
#include "platform/engine/Random.h"
#include "platform/storage/PlayerPrefs.h"
#include "retention/RetentionFixture.h"

namespace meadow {
namespace {

class AutoPlayTest : public RetentionTest {
protected:
    struct Run {
        std::vector<std::string> lines, placements;
        int tutorialTaps = 0, gifts = 0;
        bool tutorialDone = false;
    };
    Run Play(double seconds) {
        engine = std::make_unique<Engine>();
        Pool::Clear();
        MergeHooks::Reset();
        Clock::Freeze(StartMs);
        PlayerPrefs::DeleteAll();
        PlayerData::ResetToDefaults();
        PlayerData::Load();
        // A new player, as the fixture's save would otherwise say the lesson was done.
        PlayerData::SaveTutorial(1, false);
        placements.clear();
        engine->RegisterScene("Scene-Dev", BuildMergeScene);
        engine->LoadScene("Scene-Dev");
        // Seeded after the build: caches filled by the first build in this process draw no numbers later.
        Random::InitState(5);
        AutoPlayer* player = AutoPlayer::Attach(seconds);
        Run run;
        player->output = [&run](const std::string& line) { run.lines.push_back(line); };
        for (int i = 0; i < int(seconds / player->frameSeconds) + 8 && !player->IsFinished(); ++i) engine->RunFrames(1);
        run.placements = placements;
        run.tutorialTaps = player->tutorialTaps;
        run.gifts = player->gifts;
        run.tutorialDone = PlayerData::IsTutorialCompleted(1);
        return run;
    }
};

TEST_F(AutoPlayTest, LearnsThenUsesTheWheelTheBonusAndTheGifts) {
    Run first = Play(720);
    EXPECT_TRUE(first.tutorialDone);
    EXPECT_GE(first.tutorialTaps, 3) << "the three cards";
    auto count = [&](const std::string& p) { return std::count(first.placements.begin(), first.placements.end(), p); };
    EXPECT_GE(count("DoSpinLuckyWheel"), 1);
    EXPECT_GE(count("BonusWatchAdsForReward"), 1);
    EXPECT_GE(first.gifts, 1);
}

// Two runs of the program with one seed print the same lines, wheel, bonus and lesson included.
TEST(AutoPlayProgramTest, TheSameSeedPlaysTheSameGame) {
    auto run = [](const char* name) {
        std::string out = (std::filesystem::temp_directory_path() /
                           ("meadow-retention-autoplay-" + std::to_string(::getpid()) + name)).string();
        std::string cmd = "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy \"" + std::string(MEADOW_APP) +
                          "\" --headless --autoplay 420 --seed 3 >\"" + out + "\" 2>/dev/null";
        int status = std::system(cmd.c_str());
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        std::filesystem::remove(out);
        return std::make_pair(status, text.str());
    };
    auto first = run("a");
    auto second = run("b");
    EXPECT_EQ(first.first, 0);
    EXPECT_EQ(std::count(first.second.begin(), first.second.end(), '\n'), 7);
    EXPECT_EQ(first.second, second.second);
}

}  // namespace
}  // namespace meadow
