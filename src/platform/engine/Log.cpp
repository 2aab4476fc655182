#include "platform/engine/Log.h"

#include <cstdio>
#include <mutex>

namespace meadow {
namespace {

struct LogState {
    std::mutex mutex;
    FILE* file = nullptr;
    LogLevel minimum = LogLevel::Info;
    bool quiet = false;
    Log::Capture* capture = nullptr;
};

LogState& State() {
    static LogState state;
    return state;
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
    if (!s.quiet) std::fprintf(stderr, "meadow %s: %.*s\n", Tag(level), int(line.size()), line.data());
    if (s.file) {
        std::fprintf(s.file, "%s: %.*s\n", Tag(level), int(line.size()), line.data());
        std::fflush(s.file);
    }
}

void Log::SetFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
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
