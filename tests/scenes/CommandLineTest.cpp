// The program as a player or a script runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "support/ProgramRun.h"

namespace meadow {
namespace {

namespace fs = std::filesystem;

TEST(CommandLineTest, BadOptionsAndUnusableDataFoldersExitWithTwo) {
    EXPECT_EQ(test::RunMeadow("--no-such-option").status, 2);
    EXPECT_EQ(test::RunMeadow("--frames many").status, 2);
    EXPECT_EQ(test::RunMeadow("--headless --frames 1 --data-dir /proc/meadow-cannot-be-here").status, 2);
    test::ProgramRun help = test::RunMeadow("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--autoplay"), std::string::npos);
}

TEST(CommandLineTest, ContentCheckPasses) {
    test::ProgramRun check = test::RunMeadow("--check-data");
    EXPECT_EQ(check.status, 0) << check.out;
}

TEST(CommandLineTest, AutoplayWithASeedRepeatsItsSummaryLines) {
    test::ProgramRun a = test::RunMeadow("--headless --autoplay 130 --seed 5");
    test::ProgramRun b = test::RunMeadow("--headless --autoplay 130 --seed 5");
    ASSERT_EQ(a.status, 0);
    ASSERT_EQ(b.status, 0);
    EXPECT_EQ(a.out, b.out);
    // One line a game minute, in the documented form, then the levels line.
    EXPECT_EQ(std::count(a.out.begin(), a.out.end(), '\n'), 3) << a.out;
    EXPECT_NE(a.out.find("\nlevels="), std::string::npos) << a.out;
    EXPECT_EQ(a.out.rfind("t=60 coins=", 0), 0u) << a.out;
    EXPECT_NE(a.out.find(" profit="), std::string::npos);
    EXPECT_NE(a.out.find("/s level="), std::string::npos);
    EXPECT_NE(a.out.find(" highest="), std::string::npos);
    EXPECT_NE(a.out.find(" animals="), std::string::npos);
}

// Standard error carries warnings and errors, one line each; the rest of the
// log, the saved animal list among it, goes to the log file only.
TEST(CommandLineTest, ACleanRunLeavesStandardErrorEmptyAndLogsToTheFile) {
    std::string pattern = (fs::temp_directory_path() / "meadow-quiet-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(pattern.data()));
    const fs::path dir = pattern;
    test::ProgramRun run = test::RunMeadowWithErrors("--headless --scene JumpJump --autoplay 60 --seed 1 --data-dir \"" +
                                                     dir.string() + "\"");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    std::ifstream log(dir / "meadow.log");
    std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(text.find("Save Data Name:animaldata|| string:<animaldata"), std::string::npos) << text;

    // The meadow's built-in player starts its calendar at the same moment each
    // time and runs it on game time: a second run on the same save finds times
    // in the future and warns of them on standard error, one line each, with no
    // info among them.
    const std::string play = "--headless --autoplay 300 --seed 1 --data-dir \"" + dir.string() + "\"";
    test::ProgramRun meadow = test::RunMeadowWithErrors(play);
    EXPECT_EQ(meadow.status, 0);
    EXPECT_EQ(meadow.err, "");
    test::ProgramRun later = test::RunMeadowWithErrors(play);
    EXPECT_EQ(later.status, 0);
    EXPECT_NE(later.err.find("meadow warning: [PlayerData] PlayerTimeOnline = "), std::string::npos) << later.err;
    std::istringstream lines(later.err);
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(line.rfind("meadow warning: ", 0), 0u) << line;
    fs::remove_all(dir);

    test::ProgramRun bad = test::RunMeadowWithErrors("--headless --frames 1 --data-dir /proc/meadow-cannot-be-here");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err.rfind("meadow: ", 0), 0u) << bad.err;
    EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;
}

}  // namespace
}  // namespace meadow

namespace meadow {
namespace {

TEST(CommandLineTest, SigtermAndSighupSaveAndEndTheRunCleanly) {
    namespace fs = std::filesystem;
    for (int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        fs::path dir = fs::temp_directory_path() / ("meadow-signal-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        pid_t child = fork();
        if (child == 0) {
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            execl(MEADOW_APP, MEADOW_APP, "--headless", "--data-dir", dir.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // The signal comes once the frames run: the loading screen's fade is in the log.
        auto logged = [&](const std::string& line) {
            std::ifstream log(dir / "meadow.log");
            std::string text((std::istreambuf_iterator<char>(log)), {});
            return text.find(line) != std::string::npos;
        };
        for (int i = 0; i < 1200 && !logged("FadeIn"); ++i) usleep(50 * 1000);
        const bool running = logged("FadeIn");
        kill(child, running ? sig : SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(running) << "the run never reached its frames";
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        std::ifstream log(dir / "meadow.log");
        std::string text((std::istreambuf_iterator<char>(log)), {});
        EXPECT_NE(text.find("Signal received, saving and quitting"), std::string::npos);
        EXPECT_NE(text.find("save quit"), std::string::npos);
        fs::remove_all(dir);
    }
}

}  // namespace
}  // namespace meadow
