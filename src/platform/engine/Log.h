#pragma once
// Log: info, warning and error lines for the whole program. Every line goes,
// once a file is set, to the log file in the data folder; warnings and errors
// also go to standard error, each on one line.
// The file gets its lines in one write per Flush (the program flushes once a
// frame); a warning or an error is written at once with the lines before it,
// and what is pending is written when the file closes, at exit and when the
// program dies of a fatal signal (a crash, an abort).
// Tests capture lines with a Log::Capture scope (the game's quoted log texts
// are behaviour, so they are worth asserting on).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace meadow {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void Info(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);
    static void Write(LogLevel level, std::string_view line);

    // Appends every later line to this file (created when missing); empty path closes it.
    static void SetFile(const std::string& path);
    // Writes the lines still pending to the file.
    static void Flush();
    // Lines below this level are dropped (stderr and file alike); captures still see them.
    static void SetMinimumLevel(LogLevel level);
    // Keeps warnings and errors off standard error (tests, benchmarks); the file and captures still get lines.
    static void SetQuiet(bool quiet);

    struct Line {
        LogLevel level;
        std::string text;
    };

    // Collects every line written while it lives; scopes nest.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

        const std::vector<Line>& Lines() const { return _lines; }
        bool Contains(std::string_view fragment) const;
        int Count(LogLevel level) const;
        void Clear() { _lines.clear(); }

    private:
        friend class Log;
        std::vector<Line> _lines;
        Capture* _outer = nullptr;
    };
};

}  // namespace meadow
