#pragma once
// Scratch folders and small file helpers shared by the storage tests.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace meadow::test {

// A fresh folder under the system temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "meadow-storage-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        _path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return _path; }
    std::string operator/(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

// Runs `write(n)` for n = first, first + 1, ... in a forked child that reports
// each n after the call returned, kills the child with SIGKILL once `reports`
// numbers came in and `delayMicros` more passed, and gives the last number
// reported (first - 1 when none). `setup` runs once in the child first; a
// false from it or from `write` ends the child, which the caller sees as
// `killed` being false.
struct KilledWriter {
    int last = 0;
    bool killed = false;

    static KilledWriter Run(int first, int reports, int delayMicros, const std::function<bool()>& setup,
                            const std::function<bool(int)>& write) {
        KilledWriter out;
        out.last = first - 1;
        int fds[2];
        if (::pipe(fds) != 0) return out;
        pid_t child = ::fork();
        if (child < 0) return out;
        if (child == 0) {
            ::close(fds[0]);
            if (setup && !setup()) ::_exit(2);
            for (int n = first;; ++n) {
                if (!write(n)) ::_exit(3);
                if (::write(fds[1], &n, sizeof n) != sizeof n) ::_exit(4);
            }
        }
        ::close(fds[1]);
        int value = 0;
        for (int got = 0; got < reports && ::read(fds[0], &value, sizeof value) == sizeof value; ++got)
            out.last = value;
        ::usleep(useconds_t(delayMicros));
        ::kill(child, SIGKILL);
        while (::read(fds[0], &value, sizeof value) == sizeof value) out.last = value;
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        out.killed = WIFSIGNALED(status);
        return out;
    }
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old, _had = true;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { _had ? ::setenv(_name.c_str(), _old.c_str(), 1) : ::unsetenv(_name.c_str()); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string _name;
    std::string _old;
    bool _had = false;
};

}  // namespace meadow::test
