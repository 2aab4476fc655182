/*
 * Turns an event into one line of JSON and appends it to a file of the data folder. LogEvent goes
 * through Record, which has EventLine build the text and AppendLine write it; AppendLine also
 * takes finished lines for other file names. The open files sit in one process-wide map keyed by
 * file name and stay open between lines, until the folder changes or CloseFiles runs.
 */
#include "platform/device/Analytics.h"

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"

namespace meadow {
namespace {

// One append-only file of the data folder, reopened when the folder changes.
struct OpenFile {
    std::string path;
    std::FILE* file = nullptr;
    bool reported = false;  // the failure to open was logged
};

std::map<std::string, OpenFile>& Files() {
    static std::map<std::string, OpenFile> files;
    return files;
}

int64_t linesWritten = 0;

// "yyyy-MM-ddTHH:mm:ss.fffZ" of UTC milliseconds (civil date from the day count).
std::string IsoTime(int64_t ms) {
    // Rounds the day down before 1970 too, so rest stays within 0 to 86399999: ms = -1 gives days
    // -1 and rest 86399999, printed as 23:59:59.999.
    int64_t days = ms >= 0 ? ms / 86400000 : -((-ms + 86399999) / 86400000);
    int64_t rest = ms - days * 86400000;
    // Counts days from 0000-03-01, which puts a leap day at the end of a counted year. Day 0 gives
    // z 719468, era 4, doe 135080, yoe 369, doy 306, mp 10, then d 1 and m 1; January and February
    // belong to the next calendar year, so y goes from 1969 to 1970.
    int64_t z = days + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int64_t d = doy - (153 * mp + 2) / 5 + 1;
    int64_t m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2) ++y;
    char buf[160];  // room for every field at its widest, which the compiler cannot rule out
    std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld.%03lldZ", (long long)y, (long long)m,
                  (long long)d, (long long)(rest / 3600000), (long long)(rest / 60000 % 60),
                  (long long)(rest / 1000 % 60), (long long)(rest % 1000));
    return buf;
}

}  // namespace

void Analytics::LogEvent(std::string_view name) { Record("analytics", name, 1, {}); }

void Analytics::Record(std::string_view source, std::string_view name, int count, const EventMap& map) {
    AppendLine(kFileName, EventLine(Clock::UtcNowMs(), source, name, count, map));
}

std::string Analytics::EventLine(int64_t utcMs, std::string_view source, std::string_view name, int count,
                                 const EventMap& map) {
    // An ordered object keeps the fields in this order; values keep the caller's order.
    nlohmann::ordered_json line;
    line["time"] = IsoTime(utcMs);
    line["source"] = std::string(source);
    line["name"] = std::string(name);
    line["count"] = count;
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    // A key given twice keeps its first place and takes the last value.
    for (const auto& [k, v] : map) values[k] = v;
    line["map"] = std::move(values);
    // Invalid UTF-8 in a name is replaced instead of throwing.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool Analytics::AppendLine(const std::string& fileName, const std::string& line) {
    std::string folder = DataFolder::Path();
    OpenFile& f = Files()[fileName];
    std::string path = folder.empty() ? std::string() : folder + "/" + fileName;
    // Without a data folder path is empty, so losing the folder closes the file as well.
    if (f.file && f.path != path) {
        std::fclose(f.file);
        f.file = nullptr;
        f.reported = false;
    }
    if (!f.file) {
        f.path = path;
        std::string reason;
        if (!path.empty() && DataFolder::Ensure(reason)) f.file = std::fopen(path.c_str(), "a");
        if (!f.file) {
            // Opening is tried again on the next call, but its failure is not logged again while
            // the flag is set.
            if (!f.reported) Log::Error("[Analytics] cannot append to " + (path.empty() ? fileName : path));
            f.reported = true;
            return false;
        }
    }
    bool ok = std::fputs(line.c_str(), f.file) >= 0 && std::fputc('\n', f.file) != EOF && std::fflush(f.file) == 0;
    if (!ok) {
        Log::Error("[Analytics] a line could not be appended to " + path);
        return false;
    }
    ++linesWritten;
    return true;
}

int64_t Analytics::LinesWritten() { return linesWritten; }

void Analytics::CloseFiles() {
    for (auto& [name, f] : Files())
        if (f.file) std::fclose(f.file);
    // Also forgets which failures were logged; the line count goes on.
    Files().clear();
}

}  // namespace meadow
