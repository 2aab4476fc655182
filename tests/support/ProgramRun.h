#pragma once
// The program run as a player or a script runs it, by the tests of a target
// that defines MEADOW_APP (the program's path).
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace meadow::test {

struct ProgramRun {
    int status;  // the exit status, -1 when it did not exit
    std::string out;
    std::string err;  // standard error, kept by RunMeadowWithErrors only
};

namespace detail {

inline bool ScratchFile(std::string& path) {
    path = (std::filesystem::temp_directory_path() / "meadow-run-XXXXXX").string();
    int fd = ::mkstemp(path.data());
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// exec: the shell becomes the program, so signals sent to it reach the program.
inline std::string Command(const std::string& args, const std::string& out, const std::string& err = "/dev/null") {
    return std::string("ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy exec \"") + MEADOW_APP + "\" " + args +
           " >\"" + out + "\" 2>\"" + err + "\"";
}

inline std::string TakeText(const std::string& path) {
    std::string text;
    {
        std::ifstream in(path);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::remove(path);
    return text;
}

}  // namespace detail

// Runs meadow with arguments (silent, no leak report); its standard output is
// captured, its standard error dropped.
inline ProgramRun RunMeadow(const std::string& args) {
    std::string out;
    if (!detail::ScratchFile(out)) return {-1, ""};
    int raw = std::system(detail::Command(args, out).c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, detail::TakeText(out)};
}

// Runs meadow like RunMeadow and keeps its standard error as well.
inline ProgramRun RunMeadowWithErrors(const std::string& args) {
    std::string out, err;
    if (!detail::ScratchFile(out)) return {-1, "", ""};
    if (!detail::ScratchFile(err)) {
        std::filesystem::remove(out);
        return {-1, "", ""};
    }
    int raw = std::system(detail::Command(args, out, err).c_str());
    std::string outText = detail::TakeText(out);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, outText, detail::TakeText(err)};
}

// Runs meadow like RunMeadow, but freezes it now and then for longer than a
// frame takes, the way a loaded machine takes the CPU away from a program: it
// runs for `running`, stands still for `stalled`, and again, until it exits.
inline ProgramRun RunMeadowStalled(const std::string& args, std::chrono::milliseconds running,
                                   std::chrono::milliseconds stalled) {
    std::string out;
    if (!detail::ScratchFile(out)) return {-1, ""};
    std::string cmd = detail::Command(args, out);
    const char* argv[] = {"/bin/sh", "-c", cmd.c_str(), nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
        std::filesystem::remove(out);
        return {-1, ""};
    }
    int raw = 0;
    for (;;) {
        std::this_thread::sleep_for(running);
        if (::waitpid(pid, &raw, WNOHANG) == pid) break;
        ::kill(pid, SIGSTOP);
        std::this_thread::sleep_for(stalled);
        ::kill(pid, SIGCONT);
    }
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, detail::TakeText(out)};
}

}  // namespace meadow::test
