#pragma once
// The program run as a player or a script runs it, by the tests of a target
// that defines MEADOW_APP (the program's path).
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace meadow::test {

struct ProgramRun {
    int status;  // the exit status, -1 when it did not exit
    std::string out;
};

// Runs meadow with arguments (silent, no leak report); its standard output is
// captured, its standard error dropped.
inline ProgramRun RunMeadow(const std::string& args) {
    std::string pattern = (std::filesystem::temp_directory_path() / "meadow-run-XXXXXX").string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) return {-1, ""};
    ::close(fd);
    std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy \"") + MEADOW_APP + "\" " + args +
                      " >\"" + pattern + "\" 2>/dev/null";
    int raw = std::system(cmd.c_str());
    std::ifstream in(pattern);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(pattern);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text};
}

}  // namespace meadow::test
