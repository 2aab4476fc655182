#pragma once
// Analytics: the analytics SDK's stand-in on the desktop. It keeps a local
// record of what would be reported: every event is appended as one JSON line
// {"time", "source", "name", "count", "map"} to analytics.jsonl in the data
// folder (one line per event, never rewritten), so a session can be read back.
// Other stand-ins (the tracker bridge, attribution) write their lines the same way.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace meadow {

// An event's values in the caller's order (the order the services receive them).
using EventMap = std::vector<std::pair<std::string, std::string>>;

class Analytics {
public:
    // The SDK's call: logs an event by name (count 1, no values).
    static void LogEvent(std::string_view name);
    // Any event of a local stand-in, `source` naming it ("analytics", "tracker").
    static void Record(std::string_view source, std::string_view name, int count, const EventMap& map);

    // The line of one event (time in UTC milliseconds of the Clock).
    static std::string EventLine(int64_t utcMs, std::string_view source, std::string_view name, int count,
                                 const EventMap& map);
    // Appends one line to a file of the data folder; false (one error line per file) when it cannot.
    static bool AppendLine(const std::string& fileName, const std::string& line);

    static constexpr const char* kFileName = "analytics.jsonl";
    // Lines written by this process (all stand-ins), for tests and the log at exit.
    static int64_t LinesWritten();
    // Closes the open files (tests switch data folders; the next line reopens).
    static void CloseFiles();
};

}  // namespace meadow
