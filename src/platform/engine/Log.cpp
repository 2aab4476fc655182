#include "platform/engine/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <mutex>
#include <string>

namespace meadow {
namespace {

// The lines not yet written to the file. Kept outside the state's lifetime so
// the fatal-signal handler can always reach them.
constexpr size_t PendingCapacity = 64 * 1024;
char pendingBytes[PendingCapacity];
volatile size_t pendingSize = 0;
volatile int fileFd = -1;

// Writes the bytes to the file whole (as far as it takes them).
void WriteAll(const char* bytes, size_t n) {
    for (size_t done = 0; done < n && fileFd >= 0;) {
        const ssize_t w = ::write(fileFd, bytes + done, n - done);
        if (w <= 0) break;
        done += size_t(w);
    }
}

void WritePending() {
    WriteAll(pendingBytes, pendingSize);
    pendingSize = 0;
}

// A crash or an abort writes the pending lines first; then the handler that
// was there before takes over. A fault the processor raised happens again when
// this handler returns and reaches that handler as it came; a signal sent by
// the program (abort) or from outside is sent again.
constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction previousActions[std::size(FatalSignals)];

void OnFatalSignal(int sig, siginfo_t* info, void*) {
    WritePending();
    for (size_t i = 0; i < std::size(FatalSignals); ++i)
        if (FatalSignals[i] == sig) sigaction(sig, &previousActions[i], nullptr);
    if (!info || info->si_code <= 0) raise(sig);
}

void CatchFatalSignals() {
    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(FatalSignals); ++i) sigaction(FatalSignals[i], &action, &previousActions[i]);
}

struct LogState {
    std::mutex mutex;
    LogLevel minimum = LogLevel::Info;
    bool quiet = false;
    Log::Capture* capture = nullptr;
    ~LogState() {
        WritePending();
        if (fileFd >= 0) ::close(fileFd);
        fileFd = -1;
    }
};

LogState& State() {
    static LogState state;
    return state;
}

void Append(const char* bytes, size_t n) {
    if (pendingSize + n > PendingCapacity) WritePending();
    if (n > PendingCapacity) {
        WriteAll(bytes, n);
        return;
    }
    for (size_t i = 0; i < n; ++i) pendingBytes[pendingSize + i] = bytes[i];
    pendingSize = pendingSize + n;
}

const char* Tag(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

}  // namespace

void Log::Info(std::string_view line) { Write(LogLevel::Info, line); }
void Log::Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

void Log::Write(LogLevel level, std::string_view line) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    for (Capture* c = s.capture; c; c = c->_outer) c->_lines.push_back({level, std::string(line)});
    if (level < s.minimum) return;
    // Standard error is for the warnings and errors a player or a script must
    // see (bad content, a broken save), one line each; info is for the file.
    if (!s.quiet && level != LogLevel::Info) {
        std::string one(line);
        std::replace(one.begin(), one.end(), '\n', ' ');
        std::fprintf(stderr, "meadow %s: %s\n", Tag(level), one.c_str());
    }
    if (fileFd < 0) return;
    std::string text = std::string(Tag(level)) + ": ";
    text.append(line.data(), line.size());
    text.push_back('\n');
    Append(text.data(), text.size());
    if (level != LogLevel::Info) WritePending();
}

void Log::Flush() {
    std::lock_guard lock(State().mutex);
    WritePending();
}

void Log::SetFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    WritePending();
    if (fileFd >= 0) ::close(fileFd);
    fileFd = path.empty() ? -1 : ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    static bool caught = false;
    if (fileFd >= 0 && !caught) {
        caught = true;
        CatchFatalSignals();
    }
}

void Log::SetMinimumLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().minimum = level;
}

void Log::SetQuiet(bool quiet) {
    std::lock_guard lock(State().mutex);
    State().quiet = quiet;
}

Log::Capture::Capture() {
    std::lock_guard lock(State().mutex);
    _outer = State().capture;
    State().capture = this;
}

Log::Capture::~Capture() {
    std::lock_guard lock(State().mutex);
    // Scopes end in reverse order of their start.
    State().capture = _outer;
}

bool Log::Capture::Contains(std::string_view fragment) const {
    for (const Line& l : _lines)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

int Log::Capture::Count(LogLevel level) const {
    int n = 0;
    for (const Line& l : _lines) n += l.level == level;
    return n;
}

}  // namespace meadow
