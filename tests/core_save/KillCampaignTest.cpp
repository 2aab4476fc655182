// The kill campaign: the game plays (autoplay on a kept folder) and is killed
// with SIGKILL at seeded random moments. After each kill the save must be one
// moment the game committed (its digest is in the run's moment trace), with no
// damage reported, and the next launch must start on it cleanly.
//
// MEADOW_KILLS (default 20) and MEADOW_KILL_SEED choose the campaign;
// scripts/kill-campaign.sh runs a thousand.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/PlayerData.h"
#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PlayerPrefs.h"
#include "storage/StorageTestSupport.h"

namespace meadow {
namespace {

namespace fs = std::filesystem;

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

fs::path GameBinary() {
    return fs::read_symlink("/proc/self/exe").parent_path() / ".." / ".." / "src" / "app" / "meadow";
}

std::vector<std::string> Lines(const fs::path& p) {
    std::vector<std::string> out;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Starts the game on the folder; its standard error goes to a file.
pid_t Launch(const fs::path& binary, const fs::path& folder, const std::vector<std::string>& extra, bool trace) {
    pid_t child = fork();
    if (child != 0) return child;
    int err = ::open((folder / "run.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ::dup2(null, 1);
    ::dup2(err, 2);
    if (trace) ::setenv("MEADOW_SAVE_TRACE", (folder / "trace").c_str(), 1);
    std::vector<std::string> args = {binary.string(), "--headless", "--data-dir", folder.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// The moment a save folder holds, read as a new start reads it, on a copy so the
// folder stays as the kill left it. Counts the error lines the load logged.
std::string LoadedMoment(const fs::path& folder, const fs::path& scratch, int& errors, bool& recovered) {
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    for (const char* name : {"prefs.db", "prefs.db-wal", "animaldata.xml", "animaldata.xml.tmp"})
        if (fs::exists(folder / name)) fs::copy_file(folder / name, scratch / name);
    DataFolder::SetOverride(scratch.string());
    PlayerPrefs::Open(scratch.string());
    PlayerData::ResetToDefaults();
    Log::Capture log;
    PlayerData::Load();
    std::string digest = PlayerData::MomentDigest();
    errors = log.Count(LogLevel::Error);
    recovered = log.Contains("not the last saved field");
    PlayerPrefs::Close();
    DataFolder::SetOverride("");
    return digest;
}

bool SanitizerSpoke(const fs::path& errFile) {
    std::ifstream in(errFile);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    return s.find("Sanitizer") != std::string::npos || s.find("runtime error:") != std::string::npos;
}

TEST(KillCampaignTest, EveryKillLeavesOneCommittedMomentAndTheNextLaunchStartsClean) {
    const fs::path binary = GameBinary();
    if (!fs::exists(binary)) GTEST_SKIP() << "no game binary at " << binary;
    const int kills = EnvInt("MEADOW_KILLS", 20);
    const unsigned seed = unsigned(EnvInt("MEADOW_KILL_SEED", 20261225));
    // Kill moments in real time after launch: through start-up and well into play.
    const double scale = EnvInt("MEADOW_KILL_MAX_MS", 3600) / 1000.0;
    Log::SetQuiet(true);
    test::TempFolder temp;
    const fs::path folder = temp.Path() + "/save";
    const fs::path scratch = temp.Path() + "/check";
    fs::create_directories(folder);

    std::mt19937 random(seed);
    int errors = 0;
    bool recovered = false;
    std::string previous = LoadedMoment(folder, scratch, errors, recovered);  // a fresh install
    int atLast = 0, behindOne = 0, behindMore = 0, beforeFirstMoment = 0, recoveries = 0, maxBehind = 0;
    size_t logSeen = 0;
    for (int k = 0; k < kills; ++k) {
        fs::remove(folder / "trace");
        const double delay = std::uniform_real_distribution<double>(0.2, scale)(random);
        pid_t child = Launch(binary, folder,
                             {"--autoplay", "1000000", "--seed", std::to_string(seed + unsigned(k))}, true);
        std::this_thread::sleep_for(std::chrono::duration<double>(delay));
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, WNOHANG), 0) << "kill " << k << ": the game ended before its kill";
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << k;
        EXPECT_FALSE(SanitizerSpoke(folder / "run.err")) << "kill " << k << ": see " << folder / "run.err";

        // The start of this run (on the save the last kill left) logged no damage.
        std::vector<std::string> log = Lines(folder / "meadow.log");
        for (size_t i = logSeen; i < log.size(); ++i)
            EXPECT_EQ(log[i].rfind("error:", 0), std::string::npos) << "kill " << k << ": " << log[i];
        logSeen = log.size();

        std::string moment = LoadedMoment(folder, scratch, errors, recovered);
        EXPECT_EQ(errors, 0) << "kill " << k;
        recoveries += recovered;
        std::vector<std::string> trace = Lines(folder / "trace");
        auto found = std::find(trace.rbegin(), trace.rend(), moment);
        if (found != trace.rend()) {
            int behind = int(found - trace.rbegin());
            maxBehind = std::max(maxBehind, behind);
            (behind == 0 ? atLast : behind == 1 ? behindOne : behindMore)++;
        } else {
            // Killed before this run committed anything: the last run's moment stays.
            EXPECT_EQ(moment, previous) << "kill " << k << " after " << delay << " s: a moment no run committed";
            ++beforeFirstMoment;
        }
        previous = moment;
        if (HasFailure()) break;
    }

    // A plain launch on what the campaign left plays and ends cleanly.
    pid_t last = Launch(binary, folder, {"--frames", "30"}, false);
    int status = 0;
    waitpid(last, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(SanitizerSpoke(folder / "run.err"));
    std::printf("kill campaign: %d kills (seed %u): %d at the last moment, %d one moment behind, %d more "
                "(at most %d), %d before the run's first moment; %d animal files behind the commit\n",
                kills, seed, atLast, behindOne, behindMore, maxBehind, beforeFirstMoment, recoveries);
    Log::SetQuiet(false);
}

}  // namespace
}  // namespace meadow
