/*
 * Turns a run's starting state and its frames into text, and reads that text back with strict
 * checks. The text is built from a header, frames and an end line, so it can be written whole or
 * piece by piece during a run; Read expects the pieces in that order and names the line that is
 * wrong. Digests of the program, the data folder and the saved state share one hash, so that two
 * runs can be compared. TakeSaveImage and RestoreSaveImage are a pair: one collects the save, the
 * other puts it back.
 */
#include "app/Recording.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/JsonRead.h"

namespace meadow {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr const char* kMagic = "meadow-recording";
constexpr const char* kAnimalFile = "animaldata.xml";
constexpr const char* kSettingsFile = "settings.json";
constexpr std::size_t kMaxFileBytes = std::size_t(1) << 30;  // an hour of play is a few MB
// The size of the file says little about the number of frames, since an "F" line of a few bytes
// stands for as many frames as its count says. Frames therefore have a limit of their own.
constexpr long kMaxFrames = 50'000'000;

// FNV-1a, 64 bits: small, stable across machines, enough to tell files apart.
struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void Add(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
    // The length goes in first so that neighbouring strings cannot run together: without it, "ab"
    // then "c" would hash like "a" then "bc". ContentDigest relies on this for names and contents.
    void Add(std::string_view s) {
        const std::uint64_t n = s.size();
        Add(&n, sizeof n);
        Add(s.data(), s.size());
    }
    std::string Hex() const {
        char out[17];
        std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
        return out;
    }
};

// When there is no such file, or it cannot be opened, `text` is left alone. An empty file gives
// true and an empty text, which lets TakeSaveImage tell it from a missing one.
bool ReadWhole(const fs::path& path, std::string& text) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

std::string HexFloat(float v) {
    char out[48];
    std::snprintf(out, sizeof out, "%a", double(v));
    return out;
}

// Takes the whole word or nothing, in decimal or hexadecimal form. strtod also accepts "inf" and
// "nan", hence the isfinite test, and the limit of 1e9 keeps the value within float's range. `out`
// changes only on success.
bool ParseFloat(const std::string& word, float& out) {
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    if (errno != 0 || end != word.c_str() + word.size() || !std::isfinite(v) || std::fabs(v) > 1e9) return false;
    out = float(v);
    return true;
}

bool ParseLong(const std::string& word, long& out) {
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (errno != 0 || end != word.c_str() + word.size()) return false;
    out = v;
    return true;
}

// Each entry becomes a list of three, such as ["coins","i",250], where the letter tells
// PrefsFromJson how to read the value. Floats go as text, 2.5 as "0x1.4p+1", so no decimal
// rounding can alter them.
Json PrefsToJson(const std::vector<PrefsEntry>& prefs) {
    Json list = Json::array();
    for (const PrefsEntry& e : prefs) {
        switch (e.type) {
            case PrefsEntry::Type::Int: list.push_back({e.key, "i", e.intValue}); break;
            case PrefsEntry::Type::Float: list.push_back({e.key, "f", HexFloat(e.floatValue)}); break;
            case PrefsEntry::Type::String: list.push_back({e.key, "s", e.text}); break;
        }
    }
    return list;
}

// Entries are appended as they are read, so after a failure `prefs` holds those before the bad
// one. Messages cut the key to 40 bytes, because it comes from the file and may have any length.
bool PrefsFromJson(const Json& list, std::vector<PrefsEntry>& prefs, std::string& error) {
    if (!list.is_array()) return error = "the saved preferences are not a list", false;
    for (const Json& item : list) {
        if (!item.is_array() || item.size() != 3 || !item[0].is_string() || !item[1].is_string())
            return error = "a saved preference is not [key, type, value]", false;
        PrefsEntry e;
        e.key = item[0].get<std::string>();
        const std::string type = item[1].get<std::string>();
        if (type == "i" && item[2].is_number_integer()) {
            std::int64_t v = 0;
            if (!JsonRead::Whole(item[2], INT32_MIN, INT32_MAX, v))
                return error = "saved preference " + e.key.substr(0, 40) + " is out of range", false;
            e.type = PrefsEntry::Type::Int;
            e.intValue = int(v);
        } else if (type == "f" && item[2].is_string()) {
            e.type = PrefsEntry::Type::Float;
            if (!ParseFloat(item[2].get<std::string>(), e.floatValue) && item[2].get<std::string>() != "0x0p+0")
                return error = "saved preference " + e.key.substr(0, 40) + " is not a number", false;
        } else if (type == "s" && item[2].is_string()) {
            e.type = PrefsEntry::Type::String;
            e.text = item[2].get<std::string>();
        } else {
            return error = "saved preference " + e.key.substr(0, 40) + " has a bad type", false;
        }
        prefs.push_back(std::move(e));
    }
    return true;
}

// Splits a line at spaces.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

}  // namespace

// The kind is cast by its number, so the first five kinds must stay in the order of
// InputEvent::Kind. Only meaningful when IsInput() is true, since the later kinds are window
// events.
InputEvent RecordedEvent::AsInput() const {
    InputEvent e;
    e.kind = InputEvent::Kind(kind);
    e.position = {x, y};
    e.key = KeyCode(key);
    return e;
}

// Only the fields that matter for the kind are copied: a key event keeps x and y at 0, a pointer
// event keeps key at 0. The comparison operator looks at every field, so leftovers would make
// equal events differ.
RecordedEvent RecordedEvent::FromInput(const InputEvent& e, Source source) {
    RecordedEvent r;
    r.source = source;
    r.kind = Kind(e.kind);
    if (e.kind == InputEvent::Kind::KeyDown || e.kind == InputEvent::Kind::KeyUp) {
        r.key = int(e.key);
    } else {
        r.x = e.position.x;
        r.y = e.position.y;
    }
    return r;
}

// The header has to stay on one line, because Read takes it with a single getline: dump without
// indent adds no line breaks and escapes those inside strings. The replace handler turns bytes
// that are not valid UTF-8 into U+FFFD where dump would otherwise throw. Unset optional fields are
// left out.
std::string Recording::HeaderText() const {
    Json header;
    header["build"] = build;
    header["content"] = content;
    header["seed"] = seed;
    header["clockStartMs"] = clockStartMs;
    header["clockOffset"] = clockOffsetMinutes;
    header["width"] = width;
    header["height"] = height;
    header["scene"] = scene;
    if (autoplay) header["autoplay"] = *autoplay;
    header["args"] = extraArgs;
    header["prefs"] = PrefsToJson(save.prefs);
    if (save.animals) header["animals"] = *save.animals;
    if (save.settings) header["settings"] = *save.settings;
    if (reportFrame >= 0) header["reportFrame"] = reportFrame;
    return std::string(kMagic) + " " + std::to_string(kFormat) + "\n" +
           header.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

// Writes the frames from `from` up to but not including `to`, which is cut to the number there
// are. A run of quiet frames ends at `to`, so writing in pieces may give more lines than writing
// at once, yet they read back as the same frames.
std::string Recording::FramesText(std::size_t from, std::size_t to) const {
    std::string out;
    to = std::min(to, frames.size());
    for (std::size_t i = from; i < to;) {
        const RecordedFrame& f = frames[i];
        if (f.events.empty()) {
            // Five quiet frames of 0.5 s become "F 5 0x1p-1", a single one "f 0x1p-1". A frame
            // with events ends the run, because event lines belong to the one frame before them.
            std::size_t run = 1;
            while (i + run < to && frames[i + run].events.empty() && frames[i + run].dt == f.dt) ++run;
            out += run == 1 ? "f " + HexFloat(f.dt) + "\n" : "F " + std::to_string(run) + " " + HexFloat(f.dt) + "\n";
            i += run;
            continue;
        }
        out += "f " + HexFloat(f.dt) + "\n";
        for (const RecordedEvent& e : f.events)
            out += "e " + std::to_string(int(e.source)) + " " + std::to_string(int(e.kind)) + " " + HexFloat(e.x) + " " +
                   HexFloat(e.y) + " " + std::to_string(e.key) + "\n";
        ++i;
    }
    return out;
}

// Read demands three words on this line, so an empty digest is written as "-".
std::string Recording::EndText() const {
    return "end " + std::to_string(frames.size()) + " " + (endState.empty() ? "-" : endState) + "\n";
}

std::string Recording::Text() const {
    return HeaderText() + FramesText(0, frames.size()) + (ended ? EndText() : std::string());
}

bool Recording::Write(const std::string& path, std::string& error) const {
    if (!AtomicFile::WriteAtomic(path, Text())) return error = "could not write " + path, false;
    return true;
}

// `out` is reset first and then filled as the lines are read, so after false it may be half filled
// and must not be used. A file without an end line is still accepted, with `ended` left false.
bool Recording::Read(const std::string& path, Recording& out, std::string& error) {
    out = Recording{};
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return error = path + " is not a readable recording file", false;
    // If the size cannot be read, file_size returns the largest possible value, so that case is
    // refused here as well.
    if (fs::file_size(path, ec) > kMaxFileBytes) return error = path + " is too large for a recording", false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return error = path + " cannot be read", false;

    std::string line;
    long lineNo = 0;
    auto fail = [&](const std::string& what) {
        error = path + ": line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    ++lineNo;
    if (!std::getline(in, line) || line.rfind(kMagic, 0) != 0) return fail("not a meadow recording");
    if (line != std::string(kMagic) + " " + std::to_string(kFormat)) return fail("a recording format this program does not read");

    ++lineNo;
    if (!std::getline(in, line)) return fail("the header is missing");
    Json header;
    if (!JsonRead::Parse(line, header) || !header.is_object()) return fail("the header is not JSON");
    // A whole number its member cannot hold is of the wrong type: 2^32 + 16 is no width of 16.
    auto whole = [&](const char* key, std::int64_t min, std::int64_t max) {
        std::int64_t v = 0;
        if (!JsonRead::Whole(header.at(key), min, max, v)) throw std::out_of_range(key);
        return v;
    };
    // A missing field, a wrong type and the throw in `whole` all reach the catch below and share
    // one message. `at` makes a field required, while `contains` and `value` allow for those that
    // may be absent. PrefsFromJson reports through its result, which keeps its more exact message.
    try {
        out.build = header.at("build").get<std::string>();
        out.content = header.at("content").get<std::string>();
        out.seed = std::uint32_t(whole("seed", 0, UINT32_MAX));
        out.clockStartMs = whole("clockStartMs", INT64_MIN, INT64_MAX);
        out.clockOffsetMinutes = header.value("clockOffset", 0);
        out.width = int(whole("width", INT32_MIN, INT32_MAX));
        out.height = int(whole("height", INT32_MIN, INT32_MAX));
        out.scene = header.value("scene", std::string());
        if (header.contains("autoplay")) out.autoplay = header.at("autoplay").get<double>();
        if (header.contains("args")) out.extraArgs = header.at("args").get<std::vector<std::string>>();
        if (header.contains("animals")) out.save.animals = header.at("animals").get<std::string>();
        if (header.contains("settings")) out.save.settings = header.at("settings").get<std::string>();
        out.reportFrame = header.value("reportFrame", -1L);
        std::string prefsError;
        if (!PrefsFromJson(header.at("prefs"), out.save.prefs, prefsError)) return fail(prefsError);
    } catch (const std::exception&) {
        return fail("the header lacks a field or has one of the wrong type");
    }
    if (out.width < 16 || out.width > 16384 || out.height < 16 || out.height > 16384) return fail("bad window size");
    if (out.autoplay && !(*out.autoplay >= 0 && *out.autoplay < 1e9)) return fail("bad autoplay length");
    if (out.clockStartMs < 0 || out.clockStartMs > 32503680000000LL) return fail("bad clock start");
    if (out.clockOffsetMinutes < -24 * 60 || out.clockOffsetMinutes > 24 * 60) return fail("bad time zone");

    while (std::getline(in, line)) {
        ++lineNo;
        // Tested before blank lines are skipped, so even an empty line after the end line is an
        // error. The end line's own newline does not produce another line.
        if (out.ended) return fail("text after the end line");
        const std::vector<std::string> w = Words(line);
        if (w.empty()) continue;
        if (w[0] == "f" || w[0] == "F") {
            long count = 1;
            float dt = 0;
            const bool run = w[0] == "F";
            // The word count is tested first, so w[1] exists when a run reads it. The time is the
            // last word in both forms: "F 3 0x1p-1" adds three frames of 0.5 s, "f 0x1p-1" one.
            if (w.size() != (run ? 3u : 2u) || (run && (!ParseLong(w[1], count) || count < 1)) ||
                !ParseFloat(w.back(), dt) || dt < 0 || dt > 60)
                return fail("bad frame line");
            if (long(out.frames.size()) + count > kMaxFrames) return fail("too many frames");
            out.frames.insert(out.frames.end(), std::size_t(count), RecordedFrame{dt, {}});
        } else if (w[0] == "e") {
            long source = 0, kind = 0, key = 0;
            RecordedEvent e;
            if (w.size() != 6 || !ParseLong(w[1], source) || !ParseLong(w[2], kind) || !ParseFloat(w[3], e.x) ||
                !ParseFloat(w[4], e.y) || !ParseLong(w[5], key))
                return fail("bad event line");
            // Tested while the numbers are still long: both enums are one byte wide, so a kind of
            // 256 would turn into 0, PointerDown, if it were cast first.
            if (source < 0 || source > long(RecordedEvent::Source::Game) || kind < 0 ||
                kind > long(RecordedEvent::Kind::Resize) || key < 0 || key >= long(KeyCode::Count))
                return fail("unknown event");
            if (out.frames.empty()) return fail("an event before the first frame");
            if (out.frames.back().events.size() >= 10000) return fail("too many events in one frame");
            e.source = RecordedEvent::Source(source);
            e.kind = RecordedEvent::Kind(kind);
            e.key = int(key);
            if (e.kind == RecordedEvent::Kind::Resize && (e.x < 16 || e.x > 16384 || e.y < 16 || e.y > 16384))
                return fail("bad window size");
            out.frames.back().events.push_back(e);
        } else if (w[0] == "end") {
            long frames = 0;
            if (w.size() != 3 || !ParseLong(w[1], frames)) return fail("bad end line");
            // The count shows whether frame lines were lost or added between the header and the
            // end line.
            if (frames != long(out.frames.size())) return fail("the end line counts other frames than the file holds");
            out.ended = true;
            out.endState = w[2];
        } else {
            return fail("unknown line");
        }
    }
    return true;
}

// Computed once, on the first call, since it reads the whole executable through Linux's /proc. The
// hash takes eight bytes a step and the rest singly: 20 bytes make two steps and four single
// bytes. Its values therefore differ from those of Fnv::Add over the same bytes. If the file
// cannot be read, the result is the fixed hash of nothing.
const std::string& BuildId() {
    static const std::string id = [] {
        std::string bytes;
        Fnv h;
        if (ReadWhole("/proc/self/exe", bytes)) {
            // Eight bytes a step: the program is tens of megabytes.
            const std::size_t words = bytes.size() / 8;
            std::uint64_t x = h.h;
            for (std::size_t i = 0; i < words; ++i) {
                std::uint64_t w;
                std::memcpy(&w, bytes.data() + i * 8, 8);
                x = (x ^ w) * 1099511628211ull;
            }
            h.h = x;
            h.Add(bytes.data() + words * 8, bytes.size() - words * 8);
        }
        return h.Hex();
    }();
    return id;
}

std::string ContentDigest(const std::string& dataRoot) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dataRoot, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file(ec)) files.push_back(it->path());
    }
    std::vector<std::string> names;
    for (const fs::path& p : files) names.push_back(fs::relative(p, dataRoot, ec).generic_string());
    // A directory is listed in no particular order, so the names are sorted to give the same files
    // the same digest. They are relative to the root, so the folder's own place does not count.
    std::sort(names.begin(), names.end());
    Fnv h;
    for (const std::string& name : names) {
        std::string bytes;
        ReadWhole(fs::path(dataRoot) / name, bytes);
        h.Add(name);
        h.Add(bytes);
    }
    return h.Hex();
}

// The result depends on the order of `prefs`, so states to be compared must list their entries
// alike. The type is hashed too, because an int 0 and a float 0 have the same bytes, and a fixed
// text stands for a missing animal file so that it differs from an empty one.
std::string StateDigest(const std::vector<PrefsEntry>& prefs, const std::optional<std::string>& animals) {
    Fnv h;
    for (const PrefsEntry& e : prefs) {
        h.Add(e.key);
        const int type = int(e.type);
        h.Add(&type, sizeof type);
        switch (e.type) {
            case PrefsEntry::Type::Int: h.Add(&e.intValue, sizeof e.intValue); break;
            case PrefsEntry::Type::Float: h.Add(&e.floatValue, sizeof e.floatValue); break;
            case PrefsEntry::Type::String: h.Add(e.text); break;
        }
    }
    h.Add(animals ? *animals : std::string("(no animal file)"));
    return h.Hex();
}

SaveImage TakeSaveImage(const std::string& dataFolder) {
    SaveImage save;
    save.prefs = PlayerPrefs::Entries();
    std::string text;
    if (ReadWhole(fs::path(dataFolder) / kAnimalFile, text)) save.animals = text;
    if (ReadWhole(fs::path(dataFolder) / kSettingsFile, text)) save.settings = text;
    return save;
}

// The store is cleared first so that keys the image lacks do not survive. Nothing is rolled back:
// when a file cannot be written, the preferences have already been replaced.
bool RestoreSaveImage(const SaveImage& save, const std::string& dataFolder, std::string& error) {
    PlayerPrefs::DeleteAll();
    for (const PrefsEntry& e : save.prefs) {
        switch (e.type) {
            case PrefsEntry::Type::Int: PlayerPrefs::SetInt(e.key, e.intValue); break;
            case PrefsEntry::Type::Float: PlayerPrefs::SetFloat(e.key, e.floatValue); break;
            case PrefsEntry::Type::String: PlayerPrefs::SetString(e.key, e.text); break;
        }
    }
    std::error_code ec;
    for (const auto& [name, text] : {std::pair{kAnimalFile, save.animals}, std::pair{kSettingsFile, save.settings}}) {
        const std::string path = (fs::path(dataFolder) / name).string();
        if (text) {
            if (!AtomicFile::WriteAtomic(path, *text)) return error = "could not write " + path, false;
        } else {
            // A file the image does not have must go, or the run would start from a leftover one.
            // Removing a file that is not there is no error.
            fs::remove(path, ec);
        }
    }
    return true;
}

}  // namespace meadow
