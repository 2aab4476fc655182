// The log file: lines are written once a frame, warnings and errors at once,
// and nothing pending is lost when the file closes or the program crashes;
// standard error gets the warnings and errors.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/Log.h"

namespace meadow {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/meadow-logtest-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        dir = pattern;
        Log::SetQuiet(true);
    }
    void TearDown() override {
        Log::SetFile("");
        Log::SetQuiet(false);
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(LogFileTest, InfoWaitsForTheFlushWarningsAndErrorsGoAtOnceAndClosingWritesTheRest) {
    fs::path file = dir / "meadow.log";
    Log::SetFile(file.string());
    Log::Info("first");
    Log::Flush();
    EXPECT_EQ(Read(file), "info: first\n");
    Log::Info("second");
    Log::Warning("careful");
    EXPECT_EQ(Read(file), "info: first\ninfo: second\nwarning: careful\n") << "in order, with the lines before";
    Log::Info("third");
    Log::Error("broken");
    Log::Info("last");
    Log::SetFile("");
    EXPECT_EQ(Read(file), "info: first\ninfo: second\nwarning: careful\ninfo: third\nerror: broken\ninfo: last\n");
}

// Standard error gets the warnings and errors, each on one line; the file gets every line as it came.
TEST_F(LogFileTest, StandardErrorCarriesOneLineWarningsAndErrors) {
    fs::path err = dir / "stderr", file = dir / "meadow.log";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (FILE* f = std::freopen(err.c_str(), "w", stderr)) (void)f;
        Log::SetQuiet(false);
        Log::SetFile(file.string());
        Log::Info("<list>\n  <item>5</item>\n</list>");
        Log::Warning("careful");
        Log::Error("broken\nat two places");
        Log::SetFile("");
        std::fflush(stderr);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(Read(err), "meadow warning: careful\nmeadow error: broken at two places\n");
    EXPECT_EQ(Read(file), "info: <list>\n  <item>5</item>\n</list>\nwarning: careful\nerror: broken\nat two places\n");
}

// A child process logs a line it does not flush, then dies.
TEST_F(LogFileTest, APendingLineSurvivesACrash) {
    const struct {
        const char* how;
        int signal;
    } deaths[] = {{"abort", SIGABRT}, {"segmentation fault", SIGSEGV}};
    for (const auto& d : deaths) {
        SCOPED_TRACE(d.how);
        fs::path file = dir / (std::string(d.how) + ".log");
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Quiet: a sanitizer reports the signal on standard error.
            if (FILE* null = std::freopen("/dev/null", "w", stderr)) (void)null;
            Log::SetFile(file.string());
            Log::Info("before the end");
            if (d.signal == SIGABRT) std::abort();
            raise(d.signal);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child died";
        EXPECT_EQ(Read(file), "info: before the end\n");
    }
}

}  // namespace
}  // namespace meadow
