// The bottle flip from the command line: the built-in player repeats its
// attempts for a seed, and the level check proves the levels it is given.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

#include "support/ProgramRun.h"

namespace meadow {
namespace {

TEST(FlipCommandLineTest, TheBuiltInPlayerRepeatsItsAttemptsForASeed) {
    test::ProgramRun a = test::RunMeadow("--headless --scene FlipJump --autoplay 30 --seed 4");
    test::ProgramRun b = test::RunMeadow("--headless --scene FlipJump --autoplay 30 --seed 4");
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

TEST(FlipCommandLineTest, AStalledRunPlaysTheSameAttempts) {
    // Frozen for longer than a save's interval again and again: the wall clock
    // jumps between frames, and the attempts and their seconds stay the same.
    using std::chrono::milliseconds;
    const std::string args = "--headless --scene FlipJump --autoplay 30 --seed 4";
    test::ProgramRun steady = test::RunMeadow(args);
    test::ProgramRun stalled = test::RunMeadowStalled(args, milliseconds(100), milliseconds(600));
    ASSERT_EQ(steady.status, 0);
    ASSERT_EQ(stalled.status, 0);
    EXPECT_NE(steady.out.find("level=2 "), std::string::npos) << steady.out;
    EXPECT_EQ(steady.out, stalled.out);
}

TEST(FlipCommandLineTest, TheLevelCheckProvesTheLevelsItIsGiven) {
    test::ProgramRun ok = test::RunMeadow("--check-levels --levels 20-22");
    EXPECT_EQ(ok.status, 0) << ok.out;
    EXPECT_NE(ok.out.find("3 levels checked, 0 cannot be completed"), std::string::npos) << ok.out;
    EXPECT_EQ(test::RunMeadow("--check-levels --levels backwards").status, 2);
}

}  // namespace
}  // namespace meadow
