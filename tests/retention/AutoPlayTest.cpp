// The built-in player on a fresh save: it goes through the first-run lesson
// like a new player, then uses the lucky wheel, the bonus and the gifts on the
// meadow when they show; two runs of the program with one seed play alike.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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
    // videoShare: the share of offered videos the player watches (its profile's when negative).
    Run Play(double seconds, double videoShare = -1) {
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
        if (videoShare >= 0) player->traits.videoShare = videoShare;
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
    // A player who takes every video offered, so that reaching the panels does
    // not hang on how this seed's course falls.
    Run first = Play(1260, 1.0);
    EXPECT_TRUE(first.tutorialDone);
    EXPECT_GE(first.tutorialTaps, 3) << "the three cards";
    auto count = [&](const std::string& p) { return std::count(first.placements.begin(), first.placements.end(), p); };
    EXPECT_GE(count("DoSpinLuckyWheel"), 1);
    EXPECT_GE(count("BonusWatchAdsForReward"), 1);
    EXPECT_GE(first.gifts, 1);
}

// The program's exit status and what it printed on its standard output (the summary lines).
std::pair<int, std::string> RunProgram(const std::string& name, const std::string& args, bool window = false) {
    std::string out =
        (std::filesystem::temp_directory_path() / ("meadow-retention-autoplay-" + std::to_string(::getpid()) + name))
            .string();
    std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy ") +
                      (window ? "SDL_VIDEODRIVER=offscreen " : "") + "\"" + MEADOW_APP + "\" " +
                      (window ? "" : "--headless ") + args + " >\"" + out + "\" 2>/dev/null";
    int status = std::system(cmd.c_str());
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(out);
    return std::make_pair(status, text.str());
}

// Two runs of the program with one seed print the same lines, wheel, bonus and lesson included.
TEST(AutoPlayProgramTest, TheSameSeedPlaysTheSameGame) {
    auto first = RunProgram("a", "--autoplay 420 --seed 3");
    auto second = RunProgram("b", "--autoplay 420 --seed 3");
    EXPECT_EQ(first.first, 0);
    EXPECT_EQ(std::count(first.second.begin(), first.second.end(), '\n'), 8);  // seven minutes and the levels line
    EXPECT_EQ(first.second, second.second);
}

}  // namespace
}  // namespace meadow

namespace meadow {
namespace {

// Each profile repeats itself under one seed, and the profiles play differently.
TEST(AutoPlayProgramTest, EveryProfileRepeatsItself) {
    std::map<std::string, std::string> outputs;
    for (const char* profile : {"casual", "engaged", "idle"}) {
        SCOPED_TRACE(profile);
        const std::string args = std::string("--autoplay 900 --seed 4 --autoplay-profile ") + profile;
        auto first = RunProgram(std::string(profile) + "a", args);
        auto second = RunProgram(std::string(profile) + "b", args);
        EXPECT_EQ(first.first, 0);
        EXPECT_EQ(std::count(first.second.begin(), first.second.end(), '\n'), 16);
        EXPECT_EQ(first.second, second.second);
        outputs[profile] = first.second;
    }
    EXPECT_NE(outputs["casual"], outputs["engaged"]);
    EXPECT_NE(outputs["idle"], outputs["engaged"]);
    EXPECT_EQ(RunProgram("bad", "--autoplay 60 --autoplay-profile lazy").first >> 8, 2);
}

// With one seed the game's course is the same whether frames are drawn or not.
TEST(AutoPlayProgramTest, AWindowPlaysTheSameCourseAsHeadless) {
    const std::string args = "--autoplay 180 --seed 2 --size 180x320";
    auto headless = RunProgram("headless", args);
    auto windowed = RunProgram("window", args, true);
    EXPECT_EQ(headless.first, 0);
    EXPECT_EQ(windowed.first, 0);
    EXPECT_EQ(std::count(headless.second.begin(), headless.second.end(), '\n'), 4);
    EXPECT_EQ(headless.second, windowed.second);
}

}  // namespace
}  // namespace meadow
