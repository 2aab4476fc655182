// Start-up of the game to its first frame of the merge world, measured on the
// real program: each iteration starts `meadow --scene Scene-Dev --frames 1` as a
// new process on a returning player's save, and the bare SDL2 + GL ES 3 program
// (bare_window, with the multisampling the game takes at that size) right after it. Both are given
// their launch time and print when their first frame is swapped and finished;
// the time is the game's, with the bare program's and the ratio as counters.
// The whole processes (with the shutdown and the game's quit save) are counted
// apart.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace meadow {
namespace {

struct Start {
    double firstFrameMs = -1;  // from the launch to the end of the first frame's swap
    double wholeMs = 0;        // the whole process
};

long long WallNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Starts a program with its launch time in MEADOW_LAUNCH_NS and reads its "first frame: N ms" line.
Start Launch(const std::vector<std::string>& args) {
    Start result;
    int out[2];
    if (pipe(out) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "MEADOW_LAUNCH_NS=", 17) != 0) env.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const long long t0 = WallNs();
    env.push_back("MEADOW_LAUNCH_NS=" + std::to_string(t0));
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; spawned && (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    if (spawned) waitpid(pid, &status, 0);
    result.wholeMs = double(WallNs() - t0) / 1e6;
    const size_t at = text.find("first frame: ");
    if (spawned && WIFEXITED(status) && WEXITSTATUS(status) == 0 && at != std::string::npos)
        result.firstFrameMs = std::atof(text.c_str() + at + 13);
    return result;
}

void BM_StartupToFirstFrame(benchmark::State& state) {
    const std::string size = std::to_string(state.range(0)) + "x" + std::to_string(state.range(1));
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("MEADOW_DATA_DIR", MEADOW_SOURCE_DIR "/data", 0);
    std::string folder = (std::filesystem::temp_directory_path() / "meadow-startup-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::vector<std::string> game = {MEADOW_GAME_PROGRAM, "--data-dir", folder,  "--scene",
                                           "Scene-Dev",         "--frames",   "1",     "--size", size};
    const std::vector<std::string> bare = {MEADOW_BARE_PROGRAM, "--size", size};
    // A returning player's save with its music cache made; both programs started once before.
    std::vector<std::string> prepare = game;
    prepare[6] = "120";
    Launch(prepare);
    Launch(bare);
    double gameFirst = 0, bareFirst = 0, gameWhole = 0, bareWhole = 0;
    bool ok = true;
    for (auto _ : state) {
        const Start g = Launch(game);
        const Start b = Launch(bare);
        ok = ok && g.firstFrameMs >= 0 && b.firstFrameMs >= 0;
        state.SetIterationTime(g.firstFrameMs / 1e3);
        gameFirst += g.firstFrameMs;
        bareFirst += b.firstFrameMs;
        gameWhole += g.wholeMs;
        bareWhole += b.wholeMs;
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    if (!ok) {
        state.SkipWithError("a program gave no first-frame mark (no offscreen GL context?)");
        return;
    }
    const double n = double(state.iterations());
    state.counters["bare_ms"] = bareFirst / n;
    state.counters["ratio"] = bareFirst > 0 ? gameFirst / bareFirst : 0;
    state.counters["whole_ms"] = gameWhole / n;
    state.counters["bare_whole_ms"] = bareWhole / n;
}
BENCHMARK(BM_StartupToFirstFrame)
    ->Args({720, 1280})
    ->Args({1080, 1920})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

}  // namespace
}  // namespace meadow
