// The bottle flip from the command line: the built-in player repeats its
// attempts for a seed, and the level check proves the levels it is given.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

namespace meadow {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status;
    std::string out;
};

Outcome Meadow(const std::string& args) {
    fs::path out = fs::temp_directory_path() / ("meadow-flip-cli-" + std::to_string(::getpid()) + ".txt");
    std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy \"") + MEADOW_APP + "\" " + args +
                      " >\"" + out.string() + "\" 2>/dev/null";
    int raw = std::system(cmd.c_str());
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    fs::remove(out);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text};
}

TEST(FlipCommandLineTest, TheBuiltInPlayerRepeatsItsAttemptsForASeed) {
    Outcome a = Meadow("--headless --scene FlipJump --autoplay 30 --seed 4");
    Outcome b = Meadow("--headless --scene FlipJump --autoplay 30 --seed 4");
    ASSERT_EQ(a.status, 0);
    // The same attempts to the tenth of a second, however loaded the machine.
    EXPECT_EQ(a.out, b.out);
    const std::regex line(R"(level=\d+ rooms=\d+ result=(complete|fail) revive=[01] taps=\d+ seconds=\d+\.\d)");
    int lines = 0;
    std::string::size_type from = 0;
    for (auto to = a.out.find('\n'); to != std::string::npos; from = to + 1, to = a.out.find('\n', from)) {
        EXPECT_TRUE(std::regex_match(a.out.substr(from, to - from), line)) << a.out.substr(from, to - from);
        ++lines;
    }
    EXPECT_GE(lines, 2) << a.out;
    EXPECT_EQ(a.out.rfind("level=1 rooms=", 0), 0u) << a.out;
}

TEST(FlipCommandLineTest, TheLevelCheckProvesTheLevelsItIsGiven) {
    Outcome ok = Meadow("--check-levels --levels 20-22");
    EXPECT_EQ(ok.status, 0) << ok.out;
    EXPECT_NE(ok.out.find("3 levels checked, 0 cannot be completed"), std::string::npos) << ok.out;
    EXPECT_EQ(Meadow("--check-levels --levels backwards").status, 2);
}

}  // namespace
}  // namespace meadow
