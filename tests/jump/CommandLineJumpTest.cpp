// The real program in the jump scene: a rendered shot during a run, and the
// built-in player's lines, the same for the same seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>

namespace meadow {
namespace {

// Starts the built program through a shell and judges it by what it prints and by the image it
// leaves on disk. RunProgram puts the environment and an argument string into one command and
// returns the whole standard output. The seed test passes that text through Lines, so that it
// compares result lines alone, while the screenshot test ignores the text and looks at the file.
// Offscreen video and dummy audio let both run without a display or sound device.
std::string RunProgram(const std::string& args) {
    std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy MEADOW_DATA_DIR=") +
                      MEADOW_SOURCE_DIR "/data " + MEADOW_APP + " " + args + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    // If popen fails, p is null: the loop and pclose are skipped and the caller gets an empty
    // string.
    if (p) pclose(p);
    return out;
}

std::string Lines(const std::string& out) {
    std::istringstream in(out);
    std::string line, runs;
    while (std::getline(in, line))
        if (line.rfind("run=", 0) == 0) runs += line + "\n";
    return runs;
}

TEST(CommandLineJumpTest, TheBuiltInPlayerRepeatsItsRunsForASeed) {
    std::string a = Lines(RunProgram("--headless --scene JumpJump --autoplay 150 --seed 9"));
    std::string b = Lines(RunProgram("--headless --scene JumpJump --autoplay 150 --seed 9"));
    // Two failed starts would both give empty text and compare equal, so emptiness is ruled out
    // first.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    std::regex line(R"(run=\d+ mode=limited stage=\d+ blocks=\d+ score=\d+ rank=[123] result=(win|fall) revive=[01]\n)");
    std::istringstream in(a);
    std::string l;
    while (std::getline(in, l)) EXPECT_TRUE(std::regex_match(l + "\n", line)) << l;
    // An endless run lasts until a fall: give it time for a few.
    std::string endless = Lines(RunProgram("--headless --scene JumpJump --autoplay 900 --seed 9 --jump-mode infinite"));
    ASSERT_FALSE(endless.empty());
    EXPECT_NE(endless.find("mode=infinite"), std::string::npos);
    EXPECT_NE(endless.find("result=fall"), std::string::npos);
}

TEST(CommandLineJumpTest, AShotOfARun) {
    // The process id keeps test processes running at the same time from sharing one file.
    auto file = std::filesystem::temp_directory_path() / ("meadow-jump-shot-" + std::to_string(::getpid()) + ".png");
    RunProgram("--scene JumpJump --autoplay 30 --seed 2 --size 360x640 --screenshot " + file.string() + " --at 9");
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_GT(std::filesystem::file_size(file), 20000u) << "a scene with blocks, characters and the HUD";
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace meadow
